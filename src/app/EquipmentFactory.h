#pragma once
// The program's equipment factory: one object of the right class per equipment identifier.

#include "shell/SimulatorApp.h"

namespace torvan {

SEquipmentFactory MakeEquipmentFactory();

} // namespace torvan
