#include "hf/HfEquipment.h"

#include "hf/HfSsbDlg.h"
#include "hf/Receiver2182Dlg.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateHfEquipment(int id) {
    switch (id) {
    case CHfSsbDlg::kIdentifier:
        return std::make_unique<CHfSsbDlg>();
    case C2182ReceiverDlg::kIdentifier:
        return std::make_unique<C2182ReceiverDlg>();
    default:
        return nullptr;
    }
}

void LinkHfEquipment(CAppContext& app) {
    (void)app;
}

ISsbControl* GetSsbControl(const CAppContext& app) {
    // Equipment 4 is the HF SSB set in the program; a test application may hold a placeholder
    // there, which is no set to tune.
    return dynamic_cast<CHfSsbDlg*>(app.GetEquipment(CHfSsbDlg::kIdentifier));
}

} // namespace torvan
