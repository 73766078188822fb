#pragma once
// The DSC subsystem's equipment: the MF/HF DSC terminal (5) and the DSC watch receiver (16).
// The VHF set (3), the second model on the same controller, is built by its own subsystem.

#include "framework/EquipmentDlg.h"

#include <memory>

namespace torvan {

// The equipment object for an identifier this subsystem builds, null for any other.
std::unique_ptr<CEquipmentDlg> CreateDscEquipment(int id);
// Connects this subsystem's objects once every equipment object exists.
void LinkDscEquipment(CAppContext& app);

} // namespace torvan
