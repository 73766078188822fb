#include "navtex/NavtexEquipment.h"

#include "navtex/NavtexDlg.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateNavtexEquipment(int id) {
    if (id == CNavtexDlg::kIdentifier) return std::make_unique<CNavtexDlg>();
    return nullptr;
}

void LinkNavtexEquipment(CAppContext& app) {
    (void)app;
}

} // namespace torvan
