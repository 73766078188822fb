#pragma once
// The NBDP subsystem's equipment: the HF radiotelex terminal (15).

#include "framework/EquipmentDlg.h"

#include <memory>

namespace torvan {

// The NBDP terminal for identifier 15; null for every other identifier.
std::unique_ptr<CEquipmentDlg> CreateNbdpEquipment(int id);
// Gives the terminal the HF SSB set once every equipment object exists.
void LinkNbdpEquipment(CAppContext& app);

} // namespace torvan
