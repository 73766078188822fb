#include "vhf/VhfEquipment.h"

#include "vhf/VhfDlg.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateVhfEquipment(int id) {
    if (id == CVhfDlg::kIdentifier) return std::make_unique<CVhfDlg>();
    return nullptr;
}

// The VHF set reaches no other equipment.
void LinkVhfEquipment(CAppContext& app) {
    (void)app;
}

} // namespace torvan
