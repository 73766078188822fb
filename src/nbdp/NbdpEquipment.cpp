#include "nbdp/NbdpEquipment.h"

#include "nbdp/NbdpDlg.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateNbdpEquipment(int id) {
    if (id == CNbdpDlg::kIdentifier) return std::make_unique<CNbdpDlg>();
    return nullptr;
}

void LinkNbdpEquipment(CAppContext& app) {
    if (auto* nbdp = dynamic_cast<CNbdpDlg*>(app.GetEquipment(CNbdpDlg::kIdentifier))) {
        nbdp->SetRadio(GetSsbControl(app));
        // The terminal hears the hub from start-up, whether or not its window is ever shown.
        if (auto* hub = app.Traffic()) hub->Subscribe(nbdp);
    }
}

} // namespace torvan
