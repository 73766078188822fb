/*
 * Holds the constant data that steers the controller: where a key or a lapse of time leads from a
 * given screen and step, and the fixed texts of the selection lists. The functions in check run at
 * compile time through the static_asserts, so a faulty row stops the build before kSharedTables
 * hands both transition tables on. Selection lists are a title, then a short and a long text for
 * each choice, then nullptr. A choice is known by its position counted from 0, and settings and
 * call fields store that position, so reordering a list changes what stored values mean.
 */
#pragma once
// The tables of the DSC controller shared by both models: the key transitions, the timed
// transitions, the call-type table and the shared selection lists.
//
// Each row reads as the records of one screen: {screen, from step, key, kind, target}, kinds
// S (screen target, step 0), P (step target), CS (push, then screen), CP (push, then step).
// The compiler checks the keys, that no (screen, from step, key) appears twice and that every
// target exists.

#include "dsc/DscController.h"

#include <algorithm>
#include <array>
#include <span>

namespace torvan::dsc {

namespace tables {
// The one-letter forms keep a transition row short enough to read as a record. They sit in a
// namespace of their own so that names like S and P do not spread to code that uses torvan::dsc.
inline constexpr int S = kScreen, P = kStep, CS = kCallScreen, CP = kCallStep;
} // namespace tables

// clang-format off
inline constexpr STransition kTransitions[] = {
    // screen 0, the idle display
    {0, 0, 14, tables::CS, 2}, {0, 0, 15, tables::CS, 3}, {0, 0, 8, tables::CS, 4},
    {0, 0, 9, tables::CS, 5}, {0, 0, 16, tables::CS, 1}, {0, 0, 3, tables::CS, 48},
    {0, 0, 11, tables::CS, 56},
    // 1
    {1, 2, 12, tables::S, 0}, {1, 3, 12, tables::S, 0},
    // 2
    {2, 0, 15, tables::S, 0},
    // 3
    {3, 0, 14, tables::CP, 1},
    // 7
    {7, 0, 14, tables::CP, 1}, {7, 0, 15, tables::P, 2}, {7, 0, 12, tables::S, 0},
    {7, 1, 15, tables::P, 2}, {7, 2, 14, tables::CP, 3}, {7, 2, 15, tables::P, 4},
    {7, 2, 12, tables::S, 0}, {7, 4, 18, tables::P, 5}, {7, 4, 12, tables::S, 0},
    {7, 5, 12, tables::S, 0}, {7, 6, 12, tables::S, 0}, {7, 7, 12, tables::S, 0},
    // 8
    {8, 0, 14, tables::CP, 1}, {8, 0, 15, tables::CP, 2}, {8, 0, 12, tables::S, 0},
    {8, 1, 15, tables::P, 2}, {8, 2, 14, tables::CP, 3}, {8, 2, 12, tables::S, 0},
    {8, 2, 15, tables::CP, 4}, {8, 4, 14, tables::P, 5}, {8, 4, 12, tables::S, 0},
    {8, 6, 14, tables::CP, 7}, {8, 6, 12, tables::S, 0},
    // 10
    {10, 0, 14, tables::CP, 1}, {10, 0, 12, tables::S, 0}, {10, 0, 15, tables::CP, 2},
    {10, 2, 14, tables::CP, 3}, {10, 2, 12, tables::S, 0},
    // 11
    {11, 0, 14, tables::CP, 1}, {11, 0, 15, tables::P, 2}, {11, 0, 12, tables::S, 0},
    {11, 1, 15, tables::P, 2}, {11, 2, 14, tables::CP, 3}, {11, 2, 12, tables::S, 0},
    {11, 2, 15, tables::P, 4}, {11, 3, 15, tables::P, 4}, {11, 4, 14, tables::CP, 5},
    {11, 4, 12, tables::S, 0}, {11, 4, 15, tables::P, 6}, {11, 5, 15, tables::P, 6},
    {11, 6, 14, tables::CP, 7}, {11, 6, 12, tables::S, 0}, {11, 6, 15, tables::P, 8},
    {11, 7, 15, tables::P, 8}, {11, 8, 14, tables::CP, 9}, {11, 8, 12, tables::S, 0},
    {11, 9, 12, tables::S, 0},
    // 12
    {12, 0, 15, tables::CS, 11}, {12, 0, 14, tables::CP, 1}, {12, 1, 15, tables::CS, 11},
    // 18
    {18, 0, 14, tables::CP, 1}, {18, 0, 15, tables::CP, 4}, {18, 0, 12, tables::S, 0},
    {18, 2, 15, tables::CP, 4}, {18, 3, 15, tables::CP, 4}, {18, 4, 14, tables::CP, 5},
    {18, 4, 12, tables::S, 0}, {18, 4, 15, tables::CP, 6}, {18, 5, 15, tables::P, 6},
    {18, 6, 18, tables::P, 7}, {18, 6, 12, tables::S, 0}, {18, 7, 12, tables::S, 0},
    {18, 8, 12, tables::S, 0}, {18, 9, 15, tables::P, 4}, {18, 9, 12, tables::S, 0},
    // 19
    {19, 0, 14, tables::P, 1}, {19, 0, 15, tables::CP, 2}, {19, 0, 12, tables::S, 0},
    {19, 1, 15, tables::P, 2}, {19, 2, 12, tables::S, 0}, {19, 2, 18, tables::P, 3},
    {19, 3, 12, tables::S, 0}, {19, 4, 12, tables::S, 0},
    // 25
    {25, 1, 15, tables::P, 0}, {25, 2, 15, tables::P, 0}, {25, 3, 15, tables::P, 0},
    {25, 4, 15, tables::CP, 5}, {25, 5, 15, tables::P, 0}, {25, 6, 15, tables::CP, 7},
    {25, 7, 15, tables::CP, 8}, {25, 8, 15, tables::CP, 9}, {25, 9, 15, tables::CP, 10},
    {25, 10, 15, tables::CP, 11}, {25, 11, 15, tables::CP, 12}, {25, 12, 15, tables::P, 0},
    {25, 13, 15, tables::P, 0}, {25, 14, 15, tables::P, 0},
    // 26
    {26, 1, 11, tables::P, 2}, {26, 1, 15, tables::P, 0}, {26, 2, 10, tables::P, 1},
    {26, 2, 15, tables::P, 0},
    // 27
    {27, 1, 15, tables::S, 0}, {27, 2, 15, tables::S, 0},
    // 30
    {30, 0, 15, tables::P, 2}, {30, 0, 14, tables::CP, 1}, {30, 1, 15, tables::P, 2},
    {30, 0, 12, tables::S, 0}, {30, 2, 15, tables::P, 4}, {30, 2, 14, tables::CP, 3},
    {30, 2, 12, tables::S, 0}, {30, 3, 15, tables::P, 4}, {30, 4, 18, tables::P, 5},
    {30, 4, 12, tables::S, 0}, {30, 5, 12, tables::S, 0}, {30, 6, 12, tables::S, 0},
    {30, 7, 12, tables::S, 0},
    // 31
    {31, 0, 18, tables::CP, 1}, {31, 0, 12, tables::S, 0}, {31, 1, 12, tables::S, 0},
    {31, 2, 12, tables::S, 0}, {31, 3, 12, tables::S, 0},
    // 33, 34, 35, 36 (each)
    {33, 0, 15, tables::P, 1}, {33, 1, 12, tables::S, 0}, {33, 1, 15, tables::S, 0},
    {34, 0, 15, tables::P, 1}, {34, 1, 12, tables::S, 0}, {34, 1, 15, tables::S, 0},
    {35, 0, 15, tables::P, 1}, {35, 1, 12, tables::S, 0}, {35, 1, 15, tables::S, 0},
    {36, 0, 15, tables::P, 1}, {36, 1, 12, tables::S, 0}, {36, 1, 15, tables::S, 0},
    // 37, the position entry
    {37, 0, 11, tables::P, 1}, {37, 1, 11, tables::P, 2}, {37, 1, 10, tables::P, 0},
    {37, 2, 11, tables::P, 3}, {37, 2, 10, tables::P, 1}, {37, 3, 11, tables::P, 4},
    {37, 3, 10, tables::P, 2}, {37, 4, 10, tables::P, 3},
    // 38
    {38, 0, 11, tables::P, 1}, {38, 0, 15, tables::S, 0}, {38, 1, 11, tables::P, 2},
    {38, 1, 10, tables::P, 0}, {38, 1, 15, tables::S, 0}, {38, 2, 11, tables::P, 3},
    {38, 2, 10, tables::P, 1}, {38, 2, 15, tables::S, 0}, {38, 3, 10, tables::P, 2},
    {38, 3, 15, tables::S, 0},
    // 40
    {40, 0, 11, tables::P, 1}, {40, 1, 10, tables::P, 0},
    // 43
    {43, 0, 15, tables::S, 0},
    // 44
    {44, 0, 14, tables::CP, 1}, {44, 0, 15, tables::P, 2}, {44, 1, 15, tables::P, 2},
    {44, 2, 14, tables::CP, 3}, {44, 2, 15, tables::P, 4}, {44, 3, 15, tables::P, 4},
    {44, 4, 14, tables::CP, 5}, {44, 4, 15, tables::P, 6},
    // 45
    {45, 0, 14, tables::CP, 1}, {45, 0, 15, tables::P, 2}, {45, 0, 12, tables::S, 0},
    {45, 1, 15, tables::P, 2}, {45, 2, 14, tables::CP, 3}, {45, 2, 15, tables::P, 4},
    {45, 2, 12, tables::S, 0}, {45, 3, 15, tables::P, 4}, {45, 4, 12, tables::S, 0},
    // 49
    {49, 0, 14, tables::CP, 1}, {49, 0, 15, tables::P, 2}, {49, 0, 12, tables::S, 0},
    {49, 1, 15, tables::P, 2}, {49, 2, 12, tables::S, 0}, {49, 2, 18, tables::P, 3},
    {49, 3, 12, tables::S, 0}, {49, 4, 12, tables::S, 0}, {49, 5, 12, tables::S, 0},
    {49, 6, 12, tables::S, 0},
    // 50: no records (the area entry keys are handled by OnKey)
    // 52
    {52, 0, 15, tables::P, 2}, {52, 0, 14, tables::CP, 1}, {52, 1, 15, tables::P, 2},
    {52, 0, 12, tables::S, 0}, {52, 2, 15, tables::P, 4}, {52, 2, 14, tables::CP, 3},
    {52, 2, 12, tables::S, 0}, {52, 3, 15, tables::P, 4}, {52, 4, 12, tables::S, 0},
};

// A row is {screen, step, seconds, kind, target}: the first says that 5 seconds at step 0 of
// screen 1 lead to its step 2. A row may name its own step as target, as {30, 7, 280, P, 7} does.
// The rows are not in screen order (31 stands before 30), so a search must not count on one.
inline constexpr STimedTransition kTimedTransitions[] = {
    {1, 0, 5, tables::P, 2},
    {1, 1, 5, tables::P, 2},
    {1, 2, 40, tables::P, 3},
    {1, 3, 222, tables::S, 6},
    {7, 5, 10, tables::P, 6},
    {18, 7, 8, tables::P, 8},
    {18, 8, 300, tables::P, 10},
    {19, 3, 2, tables::P, 4},
    {19, 4, 300, tables::CS, 0},
    {31, 1, 2, tables::P, 2},
    {31, 2, 10, tables::P, 3},
    {31, 3, 280, tables::P, 4},
    {30, 5, 3, tables::P, 6},
    {30, 6, 10, tables::P, 7},
    {30, 7, 280, tables::P, 7},
    {49, 3, 3, tables::P, 4},
    {49, 4, 8, tables::P, 5},
    {45, 4, 3, tables::P, 5},
    {45, 5, 8, tables::P, 6},
    {36, 1, 10, tables::P, 2},
    {48, 0, 3, tables::P, 1},
    {48, 1, 4, tables::P, 2},
};
// clang-format on

// Every screen number of the controller (both models); targets must be one of these.
inline constexpr int kScreens[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 18,
                                   19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 32,
                                   33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
                                   46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56};
// One upper bound serves all screens; step 14 of screen 25 is the highest the transition table
// uses. A row that leads to a higher step does not compile until this is raised.
inline constexpr int kMaxStep = 14;

namespace check {

// The screen numbers have gaps (9, 13 to 17 and 28), so a range test would not do and the list is
// searched. A new screen must be entered in kScreens before a row can name it.
constexpr bool IsScreen(int s) {
    return std::find(std::begin(kScreens), std::end(kScreens), s) != std::end(kScreens);
}
// The kind decides how the target is read, so the same number can be right for one and wrong for
// another: 13 is accepted as a step but refused as a screen. A kind outside the four is refused.
constexpr bool TargetExists(int kind, int target) {
    if (kind == kScreen || kind == kCallScreen) return IsScreen(target);
    if (kind == kStep || kind == kCallStep) return 0 <= target && target <= kMaxStep;
    return false;
}
// Keys 0 to 19 are the shared keys; a model table may also use its keys of 20 and above.
constexpr bool KeysValid(std::span<const STransition> table, bool modelKeys) {
    // A negative key is refused for either sort of table. The flag lifts just the upper limit: key
    // 20 passes with modelKeys set and fails without it.
    for (const auto& r : table)
        if (r.key < 0 || (!modelKeys && r.key >= kFirstModelKey)) return false;
    return true;
}
// Compares each row with those after it. Two rows agreeing in screen, step and key would give one
// key press two targets, while {8, 0, 14} and {8, 0, 15} may stand together because their keys
// differ. The work is done by the compiler, so the pairwise search costs nothing at run time.
constexpr bool NoDuplicates(std::span<const STransition> table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (table[i].screen == table[j].screen && table[i].fromStep == table[j].fromStep &&
                table[i].key == table[j].key)
                return false;
    return true;
}
// Time has no key to tell rows apart, so a screen and step may have one timed row at most. {1, 0}
// and {1, 1} are different steps and do not clash.
constexpr bool NoDuplicates(std::span<const STimedTransition> table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (table[i].screen == table[j].screen && table[i].step == table[j].step) return false;
    return true;
}
// The screen a row starts from is checked as well as its target, since a mistyped source would
// leave a row that no screen ever uses.
constexpr bool TargetsExist(std::span<const STransition> table) {
    for (const auto& r : table)
        if (!IsScreen(r.screen) || !TargetExists(r.kind, r.target)) return false;
    return true;
}
// Besides the screen and target, the delay must be above zero: a timed row with 0 seconds would
// give its step no time to be seen.
constexpr bool TargetsExist(std::span<const STimedTransition> table) {
    for (const auto& r : table)
        if (!IsScreen(r.screen) || r.seconds <= 0 || !TargetExists(r.kind, r.target)) return false;
    return true;
}

} // namespace check

// Both models use this table, so false is passed and a key that belongs to one model cannot slip
// into it.
static_assert(check::KeysValid(kTransitions, false), "a shared transition key is not 0 to 19");
static_assert(check::NoDuplicates(std::span<const STransition>(kTransitions)),
              "a (screen, from step, key) is in the transition table twice");
static_assert(check::NoDuplicates(std::span<const STimedTransition>(kTimedTransitions)),
              "a (screen, step) is in the timed table twice");
// A target counts as existing when its number is in kScreens or its step is within kMaxStep.
// Adding a row for a new screen therefore starts with the screen list, not with the row.
static_assert(check::TargetsExist(std::span<const STransition>(kTransitions)),
              "a transition leads to a screen or step that does not exist");
static_assert(check::TargetsExist(std::span<const STimedTransition>(kTimedTransitions)),
              "a timed transition leads to a screen or step that does not exist");

// Joins the two checked tables in the form the controller takes. The third member is left empty
// here.
inline constexpr SDscTables kSharedTables{kTransitions, kTimedTransitions, {}};

// The call-type table: code and name by call type.
struct SCallTypeName {
    // The code is the abbreviation and the name the full text; some carry marks or extra blanks
    // that are part of what is shown, so they should not be tidied.
    const char* code;
    const char* name;
};
// The position of a row is the call type number, and a row put in between would rename the types
// after it. On the MF/HF set the File menu takes menu index 1, which becomes type 0 and so reads
// "Individual" here.
inline constexpr SCallTypeName kCallTypes[] = {
    {"IND", "Individual"},    {"TEL", "PSTN call"},     {"ALL", "All ships"},
    {"RA", "Relay all"},      {"RS", "Relay select"},   {"DIS>", "Distress call"},
    {"<GRP", "Group   call"}, {"GEO", "Geograph area"}, {"POS", "Pos. requst"},
    {"POL", "Polling call"},  {"MED", "Medical trans"}, {"NEU", "Neutral craft"},
};

// Shared selection lists.
inline constexpr const char* kCategoryList[] = {"Category", "DIS  ", "Distress", "URG  ",
                                                "Urgency",  "SAF  ", "Safety",   "ROU  ",
                                                "Routine",  nullptr};
// Choice i has its short text at 1 + 2i and its long text right after. Choice 3 is thus V23 at
// position 7, with "600/1200 bps" at 8. The modems are not in numerical order (V32 comes before
// V26bis), and the stored number follows this order.
inline constexpr const char* kModemList[] = {
    "Modem type ",   "V21",    "300bps dup",   "V22",    "1200bps dup",   "V22bis",
    "2400bps dup",   "V23",    "600/1200 bps", "V32",    "9600bps dup",   "V26bis",
    "2400/1200 bps", "V26ter", "2400 bps dup", "V27ter", "4800/2400 bps", nullptr};
// Able is choice 0 and Unable choice 1, the reverse of the comply setting, where 1 means able.
// Screen 20 converts in both directions and depends on this order.
inline constexpr const char* kComplyList[] = {"Comply Status", "ABLE    ", "Able",
                                              "UNABLE  ",      "Unable  ", nullptr};
// The position is stored as the reason for being unable to comply: 0 is no reason, 1 busy, 2
// equipment disabled, 3 channel and 4 mode. Screen 20 asks for it after Unable has been chosen.
inline constexpr const char* kUnableList[] = {"Unable ",        "NOR ", "No reason",     "BSY ",
                                              "Busy",           "DSA ", "Equip disable", "CH  ",
                                              "Unable channel", "MOD ", "Unable mode",   nullptr};
// The position is stored as it is, so a keyClick of 0 means on and 1 means off, against the usual
// reading of such a flag.
inline constexpr const char* kKeyClickList[] = {
    "Keyboard click   ", "ON  ", "On", "OFF  ", "Off", nullptr};
// Here too the setting is the position: printOut 0 is automatic and 1 is manual.
inline constexpr const char* kPrintOutList[] = {"Print out  ", "Auto  ", "Automatic",
                                                "Manu",        "Manual", nullptr};
// This menu stores nothing itself. Screen 27 uses the choice to open one of the two lists that
// follow, so its order is tied to the steps of that screen.
inline constexpr const char* kAlarmList[] = {"Alarm      ", "ON/OFF   ", "ON/OFF",
                                             "TYPE",        "Type",      nullptr};
// As with the key click, ordinaryAlarm 0 is on and 1 is off. The blanks before the first ON are
// part of the displayed text.
inline constexpr const char* kOrdinaryAlarmList[] = {
    "Ordinary alarm", "         ON ", "ON", "OFF", "OFF", nullptr};
// The short and the long text of a choice are the same digit, which is why each appears twice. The
// ten choices run from 0, so the position stored in distressAlarmType equals the digit shown.
inline constexpr const char* kDistressAlarmList[] = {"Distress alarm type",
                                                     "0",
                                                     "0",
                                                     "1",
                                                     "1",
                                                     "2",
                                                     "2",
                                                     "3",
                                                     "3",
                                                     "4",
                                                     "4",
                                                     "5",
                                                     "5",
                                                     "6",
                                                     "6",
                                                     "7",
                                                     "7",
                                                     "8",
                                                     "8",
                                                     "9",
                                                     "9",
                                                     nullptr};
// The order differs from the nature field: undesignated stands first here but is nature 8, and
// Fire is choice 1 but nature 0. NatureOfChoice in the screens converts between them, so an entry
// added or moved here needs the same change there and in kNatureNames.
inline constexpr const char* kNatureList[] = {"N of d",
                                              "  UND",
                                              "Undesignated",
                                              "FIR",
                                              "Fire, explosion",
                                              "FLO",
                                              "Flooding",
                                              "COL",
                                              "Collision",
                                              "GND",
                                              "Grounding",
                                              "LIS",
                                              "Listing, capsizing",
                                              "SIN",
                                              "Sinking",
                                              "ADR",
                                              "Disabled & Adrift",
                                              "ABA",
                                              "Abandoning",
                                              "EPB",
                                              "Epirb emission",
                                              nullptr};

// The order matches the choices of kCategoryList, so one number serves for both: 0 is Distress and
// 3 Routine. The screens clamp the category to 0 to 3 before reading this table, and a further
// name would need that limit raised.
inline constexpr const char* kCategoryNames[] = {"Distress", "Urgency", "Safety", "Routine"};
// Nature-of-distress names by the nature field.
inline constexpr const char* kNatureNames[] = {
    "Fire, explosion",       "Flooding",      "Collision",         "Grounding",
    "Listing, capsizing",    "Sinking",       "Disabled & adrift", "Abandoning",
    "Undesignated Distress", "Epirb Emission"};

} // namespace torvan::dsc
