/*
 * Passes an equipment object's log entries, timers and help requests to the application under the
 * object's own identifier. F12 opens the help by two routes: key codes in OnKeyCode and window key
 * events in OnKeyPress.
 */
#include "framework/EquipmentDlg.h"

#include "framework/KeyCode.h"
#include "platform/VirtualKey.h"

#include <QKeyEvent>

namespace torvan {

CEquipmentDlg::CEquipmentDlg(int identifier) : identifier_(identifier) {}

CEquipmentDlg::~CEquipmentDlg() = default;

void CEquipmentDlg::Create() {
    CreateWindowObject(TheApp().MainWindowWidget());
}

void CEquipmentDlg::ShowHelp() {
    if (!helpEnabled_) return;
    // Topic numbers are offset by 25000, so equipment 7 opens topic 25007.
    Services().Help().ShowTopic(TheApp().GetHelpFilePath(), 25000 + identifier_);
}

void CEquipmentDlg::LogActivity(const QString& text) {
    TheApp().AddLogEntry(identifier_, text);
}

unsigned CEquipmentDlg::SetEquipmentTimer(unsigned timerId, int period_ms) {
    return TheApp().SetEquipmentTimer(identifier_, timerId, period_ms);
}

int CEquipmentDlg::KillEquipmentTimer(unsigned timerId) {
    return TheApp().KillEquipmentTimer(identifier_, timerId);
}

void CEquipmentDlg::OnKeyCode(std::uint32_t keyCode) {
    // A key code carries the virtual key times 256, hence key::kF12 here but vk::kF12 in
    // OnKeyPress.
    if (keyCode == key::kF12) ShowHelp();
}

bool CEquipmentDlg::OnKeyPress(QKeyEvent& event) {
    const unsigned key = VirtualKeyOf(event);
    if (key == vk::kF12) ShowHelp();
    // Enter and Escape never close an equipment window; every other key has no effect here.
    return key == vk::kF12 || key == vk::kReturn || key == vk::kEscape;
}

} // namespace torvan
