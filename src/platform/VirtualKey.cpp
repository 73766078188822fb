#include "platform/VirtualKey.h"

#include <QKeyEvent>

#include <array>

namespace torvan {

namespace {

// Qt key to virtual key. The keypad digits 9 and 3 are the page keys of the terminals, so
// they are listed with the keypad flag; with Num Lock off the same keys arrive as the page
// keys with the keypad flag and mean the same.
constexpr std::array kVirtualKeys = {
    VirtualKeyRow{Qt::Key_Backspace, false, vk::kBack},
    VirtualKeyRow{Qt::Key_Tab, false, vk::kTab},
    VirtualKeyRow{Qt::Key_Backtab, false, vk::kTab},
    VirtualKeyRow{Qt::Key_Return, false, vk::kReturn},
    VirtualKeyRow{Qt::Key_Enter, true, vk::kReturn},
    VirtualKeyRow{Qt::Key_Enter, false, vk::kReturn},
    VirtualKeyRow{Qt::Key_Shift, false, vk::kShift},
    VirtualKeyRow{Qt::Key_Control, false, vk::kControl},
    VirtualKeyRow{Qt::Key_Alt, false, vk::kMenu},
    VirtualKeyRow{Qt::Key_Escape, false, vk::kEscape},
    VirtualKeyRow{Qt::Key_PageUp, false, vk::kPrior},
    VirtualKeyRow{Qt::Key_PageDown, false, vk::kNext},
    VirtualKeyRow{Qt::Key_PageUp, true, vk::kNumpad9},
    VirtualKeyRow{Qt::Key_PageDown, true, vk::kNumpad3},
    VirtualKeyRow{Qt::Key_End, false, vk::kEnd},
    VirtualKeyRow{Qt::Key_End, true, vk::kEnd},
    VirtualKeyRow{Qt::Key_Home, false, vk::kHome},
    VirtualKeyRow{Qt::Key_Home, true, vk::kHome},
    VirtualKeyRow{Qt::Key_Left, false, vk::kLeft},
    VirtualKeyRow{Qt::Key_Left, true, vk::kLeft},
    VirtualKeyRow{Qt::Key_Up, false, vk::kUp},
    VirtualKeyRow{Qt::Key_Up, true, vk::kUp},
    VirtualKeyRow{Qt::Key_Right, false, vk::kRight},
    VirtualKeyRow{Qt::Key_Right, true, vk::kRight},
    VirtualKeyRow{Qt::Key_Down, false, vk::kDown},
    VirtualKeyRow{Qt::Key_Down, true, vk::kDown},
    VirtualKeyRow{Qt::Key_Insert, false, vk::kInsert},
    VirtualKeyRow{Qt::Key_Insert, true, vk::kInsert},
    VirtualKeyRow{Qt::Key_Delete, false, vk::kDelete},
    VirtualKeyRow{Qt::Key_Delete, true, vk::kDelete},
    VirtualKeyRow{Qt::Key_3, true, vk::kNumpad3},
    VirtualKeyRow{Qt::Key_9, true, vk::kNumpad9},
};

} // namespace

unsigned VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::kF1 + (qtKey - Qt::Key_F1);
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    for (const auto& row : kVirtualKeys)
        if (row.qtKey == qtKey && row.keypad == keypad) return row.virtualKey;
    return 0;
}

unsigned VirtualKeyOf(const QKeyEvent& event) {
    return VirtualKeyOf(event.key(), event.modifiers());
}

} // namespace torvan
