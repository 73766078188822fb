#include "satb/SatbEquipment.h"

#include "satb/SatbDlg.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateSatbEquipment(int id) {
    if (id == CSatbDlg::kIdentifier) return std::make_unique<CSatbDlg>();
    return nullptr;
}

void LinkSatbEquipment(CAppContext& app) {
    // The terminal asks the application for the own answerback when it needs it.
    (void)app;
}

} // namespace torvan
