#include "navtex/NavtexEquipment.h"

#include "navtex/NavtexDlg.h"
#include "traffic/TrafficHub.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateNavtexEquipment(int id) {
    if (id == CNavtexDlg::kIdentifier) return std::make_unique<CNavtexDlg>();
    return nullptr;
}

void LinkNavtexEquipment(CAppContext& app) {
    // The receiver hears the hub from start-up, whether or not its window is ever shown.
    auto* hub = app.Traffic();
    auto* navtex = dynamic_cast<CNavtexDlg*>(app.GetEquipment(CNavtexDlg::kIdentifier));
    if (hub && navtex) hub->Subscribe(navtex);
}

} // namespace torvan
