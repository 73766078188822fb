#pragma once
// The below-deck unit setup menu: its screens as data and the Enter action of each screen as a
// pure function of the screen and the operator's input.

#include <array>
#include <cstdint>
#include <string>

namespace torvan::satb {

// What a screen line is filled in with.
enum class EMenuArg {
    None,
    Satellite,
    TelLine,
    Operability,
    KeyLock,
    Nature,
    Course,
    Speed,
    Region
};

struct SMenuLine {
    const char* text;
    EMenuArg arg = EMenuArg::None;
};

enum class EMenuField { Text, Choice, TwoTexts };
// What the choice field starts on.
enum class EMenuValue { Zero, Operability, KeyLock };

struct SMenuScreen {
    int count; // lines after the empty line
    std::array<SMenuLine, 10> lines;
    EMenuField field;
    int column, width; // box columns of the (first) field on box row 16
    const char* radio = "";
    EMenuValue value = EMenuValue::Zero;
    int column2 = 0, width2 = 0; // the second text field
};

inline constexpr int kMenuScreens = 20;
extern const std::array<SMenuScreen, kMenuScreens> kMenuScreenTable;

// What an Enter on a screen does.
enum class EMenuStore {
    None,
    Satellite,
    TelLine, // the telephone line edited next
    Operability,
    KeyLock,
    ShipName,
    Maritime,
    Nature,
    Course,
    Speed,
    Region, // the ocean region whose access codes are entered next
};
inline constexpr int kMenuRejected = -1;
inline constexpr int kMenuEnd = -2; // the dialog ends with OK
struct SMenuOutcome {
    int next = kMenuRejected;
    EMenuStore store = EMenuStore::None;
    int value = 0;
    bool operator==(const SMenuOutcome&) const = default;
};

// The Enter action of screen on the first field's text (trailing blanks removed, except for the
// ship's name, which is taken as typed) and, on a choice field, its selected index.
SMenuOutcome MenuEnter(int screen, const std::string& text, int choice);

} // namespace torvan::satb
