#pragma once
// Virtual-key codes of the desktop keyboard, the equipment's key vocabulary.
//
// A Qt key event becomes a virtual key through one table (kVirtualKeys). The terminals build
// their key codes from it (virtual key x 256 for special keys); equipment windows see F12 as
// virtual key 123.

#include <Qt>

#include <cstdint>

class QKeyEvent;

namespace torvan {

namespace vk {
constexpr unsigned kBack = 8, kTab = 9, kReturn = 13, kShift = 16, kControl = 17, kMenu = 18,
                   kEscape = 27, kPrior = 33, kNext = 34, kEnd = 35, kHome = 36, kLeft = 37,
                   kUp = 38, kRight = 39, kDown = 40, kInsert = 45, kDelete = 46, kNumpad3 = 99,
                   kNumpad9 = 105, kF1 = 112, kF12 = 123, kF24 = 135;
}

struct VirtualKeyRow {
    int qtKey;
    bool keypad; // true: only with the keypad modifier; false: only without it
    unsigned virtualKey;
};

// Returns the virtual key of a key event, or 0 when the key has none in the table.
unsigned VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
unsigned VirtualKeyOf(const QKeyEvent& event);

} // namespace torvan
