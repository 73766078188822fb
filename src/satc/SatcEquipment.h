#pragma once
// Creation of the Inmarsat-C equipment for the application's equipment table.

#include "framework/EquipmentDlg.h"

#include <memory>

namespace torvan {

// The Inmarsat-C equipment: the distress alert unit (12), the below-deck unit (13) and the
// message terminal (14); null for every other identifier.
std::unique_ptr<CEquipmentDlg> CreateSatcEquipment(int id);
// Connects this subsystem's objects once every equipment object exists.
void LinkSatcEquipment(CAppContext& app);

} // namespace torvan
