#pragma once
// Creation of the NAVTEX receiver for the application's equipment table.

#include "framework/EquipmentDlg.h"

#include <memory>

namespace torvan {

// The NAVTEX receiver for identifier 9; null for every other identifier.
std::unique_ptr<CEquipmentDlg> CreateNavtexEquipment(int id);
// Connects this subsystem's objects once every equipment object exists.
void LinkNavtexEquipment(CAppContext& app);

} // namespace torvan
