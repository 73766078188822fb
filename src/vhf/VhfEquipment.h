#pragma once
// The VHF radiotelephone subsystem's equipment: the VHF set with DSC (3).

#include "framework/EquipmentDlg.h"

#include <memory>

namespace torvan {

// The equipment object for an identifier this subsystem builds, null for any other.
std::unique_ptr<CEquipmentDlg> CreateVhfEquipment(int id);
// Connects this subsystem's objects once every equipment object exists.
void LinkVhfEquipment(CAppContext& app);

} // namespace torvan
