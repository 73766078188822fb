#pragma once
// The HF radiotelephone subsystem's equipment: the HF SSB set (4) and the 2182 kHz watch
// receiver (6).

#include "framework/EquipmentDlg.h"

#include <memory>

namespace torvan {

// The equipment object for an identifier this subsystem builds, null for any other.
std::unique_ptr<CEquipmentDlg> CreateHfEquipment(int id);
// Connects this subsystem's objects once every equipment object exists.
void LinkHfEquipment(CAppContext& app);

} // namespace torvan
