#pragma once
// The terminal subsystem's equipment. The telex terminals that stand on CTerminalDlg come
// with their own subsystems; this one builds no equipment of its own.

#include "framework/EquipmentDlg.h"

#include <memory>

namespace torvan {

inline std::unique_ptr<CEquipmentDlg> CreateTerminalEquipment(int id) {
    (void)id;
    return nullptr;
}

inline void LinkTerminalEquipment(CAppContext& app) {
    (void)app;
}

} // namespace torvan
