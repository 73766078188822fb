#pragma once
// The Inmarsat-B subsystem's equipment: the telex terminal of the ship earth station (11).

#include "framework/EquipmentDlg.h"

#include <memory>

namespace torvan {

// The equipment object for an identifier this subsystem builds, null for any other.
std::unique_ptr<CEquipmentDlg> CreateSatbEquipment(int id);
// Connects this subsystem's objects once every equipment object exists.
void LinkSatbEquipment(CAppContext& app);

} // namespace torvan
