#include "satb/SatbEquipment.h"

#include "satb/SatbDlg.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateSatbEquipment(int id) {
    if (id == CSatbDlg::kIdentifier) return std::make_unique<CSatbDlg>();
    return nullptr;
}

void LinkSatbEquipment(CAppContext& app) {
    // The terminal asks the application for the own answerback when it needs it; it hears the
    // hub from start-up, whether or not its window is ever shown.
    auto* hub = app.Traffic();
    auto* satb = dynamic_cast<CSatbDlg*>(app.GetEquipment(CSatbDlg::kIdentifier));
    if (hub && satb) hub->Subscribe(satb);
}

} // namespace torvan
