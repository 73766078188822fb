#pragma once
// Key codes of the character terminals and their template dialogs, named once.
//
// A special key is its virtual key x 256, a typed character its character code. The two
// release codes carry the top bit: Shift released reaches the editor (it ends a selection),
// Alt released only clears the terminal's Alt-held flag. The terminal window, its editor, the
// template controls and the derived terminals all use these names.

#include <cstdint>

namespace torvan::key {

constexpr std::uint32_t kSpecial = 256; // key code = virtual key x kSpecial

constexpr std::uint32_t Of(unsigned virtualKey) {
    return virtualKey * kSpecial;
}

constexpr std::uint32_t kBackspace = Of(8), kTab = Of(9), kEnter = Of(13), kShift = Of(16),
                        kAlt = Of(18), kEsc = Of(27), kEnd = Of(35), kHome = Of(36), kLeft = Of(37),
                        kUp = Of(38), kRight = Of(39), kDown = Of(40), kInsert = Of(45),
                        kDelete = Of(46), kF1 = Of(112), kF12 = Of(123), kF23 = Of(134);
// Page down and page up are the keypad's 3 and 9, not the dedicated page keys.
constexpr std::uint32_t kPageDown = Of(99), kPageUp = Of(105);

constexpr std::uint32_t kReleased = 0x80000000u;
constexpr std::uint32_t kShiftReleased = kReleased | kShift;
constexpr std::uint32_t kAltReleased = kReleased | kAlt;

// F1 to F23.
constexpr std::uint32_t F(int n) {
    return kF1 + kSpecial * static_cast<std::uint32_t>(n - 1);
}

// Whether a key code is a special key (its second byte is set), and its virtual key.
constexpr bool IsSpecial(std::uint32_t code) {
    return (code & 0xff00u) != 0;
}
constexpr unsigned VirtualKeyOf(std::uint32_t code) {
    return (code & ~kReleased) / kSpecial;
}

// Function key number (1 for F1) of a key code, 0 when it is none of F1..Flast.
constexpr int FunctionKeyNumber(std::uint32_t code, int last = 23) {
    if (code < kF1 || code > F(last) || (code & 0xffu) != 0) return 0;
    return static_cast<int>((code - kF1) / kSpecial) + 1;
}

// The key codes of the terminal's key table.
static_assert(kLeft == 9472 && kRight == 9984 && kUp == 9728 && kDown == 10240);
static_assert(kEnter == 3328 && kEsc == 6912 && kBackspace == 2048 && kDelete == 11776);
static_assert(kShift == 4096 && kHome == 9216 && kEnd == 8960 && kPageUp == 26880);
static_assert(kPageDown == 25344 && kTab == 2304 && kAlt == 4608 && kInsert == 11520);
static_assert(kF1 == 28672 && kF12 == 31488 && F(12) == kF12 && F(23) == kF23);
static_assert(kShiftReleased == 2147487744u);

} // namespace torvan::key
