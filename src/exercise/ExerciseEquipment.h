#pragma once
// Links the exercises into the application: no equipment of their own, and the exercise host
// added as an application extension once every set exists.

#include "framework/EquipmentDlg.h"

#include <memory>

namespace torvan {

// Exercises build no equipment: null for every identifier.
std::unique_ptr<CEquipmentDlg> CreateExerciseEquipment(int id);
// Adds the exercise host to the application.
void LinkExerciseEquipment(CAppContext& app);

} // namespace torvan
