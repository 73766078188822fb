#include "dsc/DscEquipment.h"

#include "dsc/DscReceiverDlg.h"
#include "dsc/MfHfDscDlg.h"
#include "hf/SsbControl.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateDscEquipment(int id) {
    switch (id) {
    case CMfHfDscDlg::kIdentifier:
        return std::make_unique<CMfHfDscDlg>();
    case CDscReceiverDlg::kIdentifier:
        return std::make_unique<CDscReceiverDlg>();
    default:
        return nullptr;
    }
}

void LinkDscEquipment(CAppContext& app) {
    // The terminal keeps the HF SSB set it tunes (equipment 4, when the application has one).
    if (auto* dsc = dynamic_cast<CMfHfDscDlg*>(app.GetEquipment(CMfHfDscDlg::kIdentifier)))
        dsc->SetSsbControl(GetSsbControl(app));
}

} // namespace torvan
