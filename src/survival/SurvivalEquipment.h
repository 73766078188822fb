#pragma once
// Creation of the survival craft devices for the application's equipment table.

#include "framework/EquipmentDlg.h"

#include <memory>

namespace torvan {

// The SART for identifier 7, the EPIRB for 8; null for every other identifier.
std::unique_ptr<CEquipmentDlg> CreateSurvivalEquipment(int id);
// Connects this subsystem's objects once every equipment object exists.
void LinkSurvivalEquipment(CAppContext& app);

} // namespace torvan
