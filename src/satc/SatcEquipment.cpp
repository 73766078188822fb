#include "satc/SatcEquipment.h"

#include "satc/SatCDistressDlg.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateSatcEquipment(int id) {
    if (id == CSatCDistressDlg::kIdentifier) return std::make_unique<CSatCDistressDlg>();
    return nullptr;
}

void LinkSatcEquipment(CAppContext& app) { (void)app; }

} // namespace torvan
