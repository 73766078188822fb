/*
 * Maps an equipment identifier to a newly built panel owned by the caller; the linking step leaves
 * the application context untouched.
 */
#include "survival/SurvivalEquipment.h"

#include "survival/EpirbDlg.h"
#include "survival/SartDlg.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateSurvivalEquipment(int id) {
    if (id == CSartDlg::kIdentifier) return std::make_unique<CSartDlg>();
    if (id == CEpirbDlg::kIdentifier) return std::make_unique<CEpirbDlg>();
    return nullptr;
}

void LinkSurvivalEquipment(CAppContext& app) {
    (void)app;
}

} // namespace torvan
