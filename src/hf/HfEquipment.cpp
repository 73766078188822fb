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

} // namespace torvan
