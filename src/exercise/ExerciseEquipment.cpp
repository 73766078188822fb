#include "exercise/ExerciseEquipment.h"

#include "exercise/ExerciseHost.h"

namespace torvan {

std::unique_ptr<CEquipmentDlg> CreateExerciseEquipment(int id) {
    (void)id;
    return nullptr;
}

void LinkExerciseEquipment(CAppContext& app) {
    // Only the application object hosts extensions; a test's own context has none.
    if (auto* sim = dynamic_cast<CSimulatorApp*>(&app))
        sim->AddExtension(std::make_unique<exercise::CExerciseHost>(*sim));
}

} // namespace torvan
