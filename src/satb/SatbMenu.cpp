// The below-deck unit setup menu of the Inmarsat-B terminal: a line-oriented console that runs
// inside NBDPCommSetup.dlg, one screen appended below the other in a 16-line text area.

#include "satb/SatbMenu.h"

#include "satb/SatbData.h"
#include "satb/SatbDlg.h"

#include <algorithm>
#include <cstdio>

namespace torvan {

namespace satb {

using A = EMenuArg;

// The screens in state order: lines after the empty line, the input field (first column and
// width on box row 16) and, for a choice field, its choices and what it starts on.
const std::array<SMenuScreen, kMenuScreens> kMenuScreenTable = {{
    // 0
    {6,
     {{{"[Main Menu]"},
       {"1: Ocean Region          5: Self test"},
       {"2: Terminal Setup"},
       {"3: DMG      Setup"},
       {"4: Network  Setup"},
       {"Enter JOB No. :"}}},
     EMenuField::Text,
     17,
     3},
    // 1
    {3,
     {{{"[Ocean Region]"}, {"1: Satellite        E: Exit"}, {"Enter JOB No. :"}}},
     EMenuField::Text,
     17,
     3},
    // 2
    {2,
     {{{"[Satellite]"}, {"SATELLITE(%d)-    (0:AUTO 1:AOR-E 2:POR 3:IOR 4:AOR-W)", A::Satellite}}},
     EMenuField::Text,
     15,
     2},
    // 3
    {10,
     {{{"[Terminal setup]"},
       {" "},
       {"1: Tel No. 1          7: Data"},
       {"2: Tel No. 2          8: Telex"},
       {"3: Tel No. 3"},
       {"4: Tel No. 4"},
       {"5: Tel No. 5"},
       {"6: Tel No. 6"},
       {"E: Exit"},
       {"Enter JOB No.:"}}},
     EMenuField::Text,
     17,
     3},
    // 4
    {5,
     {{{"[Tel No. %d]", A::TelLine},
       {"1: Operability     : %s (Fixed)", A::Operability},
       {"2: Key locked      : %s (Fixed)", A::KeyLock},
       {"E: Exit"},
       {"Press ENTER key to continue"}}},
     EMenuField::Text,
     29,
     2},
    // 5
    {2,
     {{{"[Tel No. %d]", A::TelLine}, {"Operability:                  only"}}},
     EMenuField::Choice,
     14,
     14,
     "0 Normal Incoming",
     EMenuValue::Operability},
    // 6
    {2,
     {{{"[Tel No. %d]", A::TelLine}, {"Key Lock:"}}},
     EMenuField::Choice,
     14,
     14,
     "0 Ignore Valid",
     EMenuValue::KeyLock},
    // 7
    {2, {{{"[DATA]"}, {"Key Lock:"}}}, EMenuField::Choice, 12, 12, "0 Ignore Valid"},
    // 8
    {2, {{{"[TELEX]"}, {"Key Lock:"}}}, EMenuField::Choice, 12, 12, "0 Ignore Valid"},
    // 9
    {5,
     {{{"[DMG Setup]"},
       {"1: Abbr. Ship Name       4: Course"},
       {"2: Maritime or not       5: Speed"},
       {"3: Nature of Distress    E: Exit"},
       {"Enter JOB No. :"}}},
     EMenuField::Text,
     17,
     3},
    // 10
    {2, {{{"[Addr. Ship's Name]"}, {"Abbr Ship Name :"}}}, EMenuField::Text, 18, 17},
    // 11
    {2,
     {{{"[Maritime or not]"}, {"Maritime :"}}},
     EMenuField::Choice,
     12,
     12,
     "0 Maritime Non-Maritime"},
    // 12
    {7,
     {{{"[Nature of Distress]"},
       {"1: Fire/Explosion           6: Sinking"},
       {"2: Flodding                 7: Disabled and Adrift"},
       {"3: Collision                8: Undesignated"},
       {"4: Grounding                9: Abandoning ship"},
       {"5: Listing"},
       {"Select No.(%d)", A::Nature}}},
     EMenuField::Text,
     15,
     2},
    // 13
    {2, {{{"[Course]"}, {"Course(%d):     (000-359)", A::Course}}}, EMenuField::Text, 13, 3},
    // 14
    {2, {{{"[Speed]"}, {"Speed(%d):     (00-99)", A::Speed}}}, EMenuField::Text, 13, 2},
    // 15
    {4,
     {{{"[Network Setup]"},
       {"1: Preferred LES"},
       {"2: Additional Area Type         E:Exit"},
       {"Enter JOB No.:"}}},
     EMenuField::Text,
     17,
     3},
    // 16
    {6,
     {{{"[Preferred LES]"},
       {"1: AOR-E"},
       {"2: POR"},
       {"3: IOR                  E: Exit"},
       {"4: AOR-W"},
       {"Enter JOB No.:"}}},
     EMenuField::Text,
     17,
     3},
    // 17
    {3,
     {{{"Enter LES Access Code."}, {"       NCS Backup    Distress"}, {"%s", A::Region}}},
     EMenuField::TwoTexts,
     8,
     4,
     "",
     EMenuValue::Zero,
     22,
     4},
    // 18
    {6,
     {{{"[Additional Area Type]"},
       {"1: WMO"},
       {"2: IMO"},
       {"3: ICAO"},
       {"4: Navarea        E: Exit"},
       {"Enter JOB No.:"}}},
     EMenuField::Text,
     17,
     3},
    // 19
    {2,
     {{{"           No. 1      No.2"}, {"Navarea:"}}},
     EMenuField::TwoTexts,
     8,
     4,
     "",
     EMenuValue::Zero,
     22,
     4},
}};

namespace {

// A job number list: the digit chosen and the screen it leads to.
struct SJob {
    int number;
    // An index into kMenuScreenTable, so inserting a screen there shifts these numbers and the
    // case labels of MenuEnter as well.
    int next;
};

// Builds the outcome of an accepted entry. With the default arguments the caller only changes the
// screen; value counts only when store names a setting that takes a number.
SMenuOutcome Go(int next, EMenuStore store = EMenuStore::None, int value = 0) {
    return {next, store, value};
}

// A screen of job numbers with an "E" exit to screen exitTo (none when exitTo is rejected).
template <std::size_t N>
SMenuOutcome Jobs(bool exit, int exitTo, std::optional<std::int32_t> n,
                  const std::array<SJob, N>& jobs) {
    // The exit is tested before the number, so "E" wins whatever n holds. A number that is not in
    // jobs falls through to the default outcome below.
    if (exit) return Go(exitTo);
    if (!n) return {};
    for (const SJob& j : jobs)
        if (j.number == *n) return Go(j.next);
    return {};
}

// Both limits are inclusive and the number is stored as typed, never clamped: 359 passes as a
// course, 360 is turned down.
SMenuOutcome InRange(std::optional<std::int32_t> n, int low, int high, int next, EMenuStore s) {
    if (!n || *n < low || *n > high) return {};
    return Go(next, s, *n);
}

} // namespace

// Decides what Enter means on a screen without touching any dialog state: the result names the
// next screen and the setting to store, and CSatbDlg::MenuEnter carries it out. The case labels
// are positions in kMenuScreenTable and must stay in step with it. raw matters to the text
// screens, choice to the radio screens.
SMenuOutcome MenuEnter(int screen, const std::string& raw, int choice) {
    std::string text = raw;
    // Trailing blanks and tabs go first so that "E  " still compares equal to "E". Leading blanks
    // stay, and a lower-case "e" is no exit.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    const bool exit = text == "E";
    const std::optional<std::int32_t> n = LeadingDigits(text);
    switch (screen) {
    case 0:
        // The main menu is the one screen whose "E" ends the dialog instead of leading to another
        // screen. Job 5 leads to screen 0 itself, so the main menu is appended once more.
        return Jobs(exit, kMenuEnd, n,
                    std::array<SJob, 5>{{{1, 1}, {2, 3}, {3, 9}, {4, 15}, {5, 0}}});
    case 1:
        return Jobs(exit, 0, n, std::array<SJob, 1>{{{1, 2}}});
    case 2:
        // Anything that starts with no digit reads as 0, automatic satellite choice.
        return InRange(n, 0, 4, 0, EMenuStore::Satellite);
    case 3:
        if (exit) return Go(0);
        // Lines are numbered from 1 on the screen and from 0 in the settings: typing 4 stores 3,
        // and screen 4 then heads itself "[Tel No. 4]" by adding the 1 back.
        if (n && *n >= 1 && *n <= 6) return Go(4, EMenuStore::TelLine, *n - 1);
        // "E" has already been dealt with above, hence the constant false; only jobs 7 and 8 are
        // left to match.
        return Jobs(false, 0, n, std::array<SJob, 2>{{{7, 7}, {8, 8}}});
    case 4:
        return Jobs(exit, 3, n, std::array<SJob, 2>{{{1, 5}, {2, 6}}});
    case 5:
        // The choice is the position in the screen's radio text, 0 for Normal and 1 for Incoming,
        // and is stored as that number. The menu then goes back to the line list, screen 3, not to
        // the line's own screen 4.
        return Go(3, EMenuStore::Operability, std::clamp(choice, 0, 1));
    case 6:
        return Go(3, EMenuStore::KeyLock, std::clamp(choice, 0, 1));
    case 7:
    case 8:
        return Go(3);
    case 9:
        return Jobs(exit, 0, n, std::array<SJob, 5>{{{1, 10}, {2, 11}, {3, 12}, {4, 13}, {5, 14}}});
    case 10:
        // The outcome carries no text. The caller stores the field's own text, so the trimming
        // done above does not reach the name.
        return Go(9, EMenuStore::ShipName);
    case 11:
        // The radio lists Maritime first, as choice 0, while the stored flag is 1 for maritime, so
        // the value is turned round here.
        return Go(9, EMenuStore::Maritime, choice == 0 ? 1 : 0);
    case 12:
        // The lower limit of 1 also turns down an entry without a leading digit, which reads as 0.
        return InRange(n, 1, 9, 9, EMenuStore::Nature);
    case 13:
        return InRange(n, 0, 359, 9, EMenuStore::Course);
    case 14:
        return InRange(n, 0, 99, 9, EMenuStore::Speed);
    case 15:
        return Jobs(exit, 0, n, std::array<SJob, 2>{{{1, 16}, {2, 18}}});
    case 16:
        if (exit) return Go(0);
        // Stores the region counted from 0, the index into kRegionLabels: typing 3 stores 2, and
        // screen 17 shows "IOR:".
        if (n && *n >= 1 && *n <= 4) return Go(17, EMenuStore::Region, *n - 1);
        return {};
    case 17:
    case 19:
        return Go(15);
    case 18:
        return Jobs(exit, 0, n, std::array<SJob, 1>{{{4, 19}}});
    default:
        return {};
    }
}

} // namespace satb

namespace {

// The order must follow the numbered lines of screen 16, because region_ is the number typed there
// less 1.
constexpr std::array<const char*, 4> kRegionLabels = {"AOR-E:", "POR:", "IOR:", "AOR-W:"};
// The input row is also the row of the newest menu line, so the last line of each screen serves as
// the prompt to the left of its field. On screen 0 "Enter JOB No. :" fills columns 1 to 15 and the
// field starts at 17.
constexpr int kFieldRow = 16;

} // namespace

// Keeps the index inside the per-line settings whatever telLine_ holds.
std::size_t CSatbDlg::TelLineIndex() const {
    return static_cast<std::size_t>(std::clamp(telLine_, 0, satb::kTelLines - 1));
}

// Keeps the newest kMenuLines lines; older ones drop off the top, which is what makes the console
// scroll.
void CSatbDlg::AddMenuLine(const std::string& line) {
    menuLines_.push_back(line);
    while (static_cast<int>(menuLines_.size()) > kMenuLines)
        menuLines_.pop_front();
}

void CSatbDlg::DrawMenuLines(CTemplateDlg& dlg) {
    (void)dlg;
    // Draws upwards from the newest line. After the first screen's empty line and six text lines,
    // rows 10 to 16 are written and the rows above are left alone.
    int row = kFieldRow;
    for (auto it = menuLines_.rbegin(); it != menuLines_.rend() && row >= 1; ++it, --row) {
        std::string text = *it;
        // Padding to the full width wipes what a longer line, or the previous input field, left on
        // the row; a line over 70 characters is cut.
        text.resize(kMenuWidth, ' ');
        PutStringRel(1, row, text, 0);
    }
}

void CSatbDlg::ShowMenuScreen(int screen, CTemplateDlg& dlg) {
    using satb::EMenuArg;
    // The focus goes before the controls do, so nothing acts on a freed control.
    if (dlg.focused) dlg.focused->SetFocus(false, *this);
    // focused points at an object that controls owns, so it must be null before the list is
    // emptied.
    dlg.focused = nullptr;
    dlg.controls.clear();

    // The clamp keeps the table lookup in range. menuScreen_ is also what the next Enter is judged
    // by, so it must always match the controls built below.
    menuScreen_ = std::clamp(screen, 0, satb::kMenuScreens - 1);
    const satb::SMenuScreen& s = satb::kMenuScreenTable[static_cast<std::size_t>(menuScreen_)];
    AddMenuLine(std::string());
    for (int i = 0; i < s.count; ++i) {
        const satb::SMenuLine& line = s.lines[static_cast<std::size_t>(i)];
        char text[128];
        const std::size_t tel = TelLineIndex();
        // The table text is itself the format string, so its single conversion must suit its
        // argument: %s for Operability, KeyLock and Region, %d for the other values. Plain lines
        // go through "%s" so that a percent sign in them would be harmless. Values are fixed when
        // the line is added; lines scrolled up keep the old ones.
        switch (line.arg) {
        case EMenuArg::None:
            std::snprintf(text, sizeof text, "%s", line.text);
            break;
        case EMenuArg::Satellite:
            std::snprintf(text, sizeof text, line.text, data_.satellite);
            break;
        case EMenuArg::TelLine:
            std::snprintf(text, sizeof text, line.text, telLine_ + 1);
            break;
        case EMenuArg::Operability:
            std::snprintf(text, sizeof text, line.text,
                          data_.operability[tel] ? "Incoming" : "Normal");
            break;
        case EMenuArg::KeyLock:
            std::snprintf(text, sizeof text, line.text, data_.keyLock[tel] ? "Valid" : "Ignore");
            break;
        case EMenuArg::Nature:
            std::snprintf(text, sizeof text, line.text, data_.nature);
            break;
        case EMenuArg::Course:
            std::snprintf(text, sizeof text, line.text, data_.course);
            break;
        case EMenuArg::Speed:
            std::snprintf(text, sizeof text, line.text, data_.speed);
            break;
        case EMenuArg::Region:
            std::snprintf(text, sizeof text, line.text,
                          kRegionLabels[static_cast<std::size_t>(std::clamp(region_, 0, 3))]);
            break;
        }
        AddMenuLine(text);
    }

    if (s.field == satb::EMenuField::Choice) {
        auto radio = std::make_unique<CTemplateRadio>(s.column, kFieldRow, s.width, 1, 0, s.radio);
        const std::size_t tel = TelLineIndex();
        // Choice screens without a stored setting behind them start on the first choice.
        int value = 0;
        if (s.value == satb::EMenuValue::Operability) value = data_.operability[tel];
        if (s.value == satb::EMenuValue::KeyLock) value = data_.keyLock[tel];
        // Limits the stored number to the choices the radio has, as the settings come from a file.
        radio->selected = std::clamp(value, 0, radio->LastChoice());
        dlg.controls.push_back(std::move(radio));
    } else {
        dlg.controls.push_back(
            std::make_unique<CTemplateEdit>(s.column, kFieldRow, s.width, 1, 0, std::string()));
        // Every field of the menu is number 0, the second one too; the focus moves between
        // the two by their order (MoveMenuFocus).
        if (s.field == satb::EMenuField::TwoTexts)
            dlg.controls.push_back(std::make_unique<CTemplateEdit>(s.column2, kFieldRow, s.width2,
                                                                   1, 0, std::string()));
    }
    // The lines go first because the newest one is drawn across the whole input row and would
    // cover the fields. The loop skips control 0, which receives the focus right after.
    DrawMenuLines(dlg);
    for (std::size_t i = 1; i < dlg.controls.size(); ++i)
        dlg.controls[i]->Draw(*this);
    SetTemplateFocus(0, dlg);
}

void CSatbDlg::MenuEnter(CTemplateDlg& dlg) {
    // The text is copied out because ShowMenuScreen destroys the control it came from. A screen's
    // first control is either an edit field or a radio, so one of the two keeps its default.
    std::string text;
    int choice = 0;
    if (auto* edit = dlg.ControlAs<CTemplateEdit>(0)) text = edit->text;
    if (auto* radio = dlg.ControlAs<CTemplateRadio>(0)) choice = radio->selected;
    const satb::SMenuOutcome out = satb::MenuEnter(menuScreen_, text, choice);
    // A rejected entry empties the field and stays on the same screen, with nothing stored and no
    // line added.
    if (out.next == satb::kMenuRejected) {
        if (auto* edit = dlg.ControlAs<CTemplateEdit>(0)) edit->SetText(std::string(), *this);
        return;
    }
    // Only the result is set here. Settings were written as each screen was accepted, so leaving
    // the menu has nothing more to store.
    if (out.next == satb::kMenuEnd) {
        dlg.result = kTemplateOk;
        return;
    }
    const std::size_t tel = TelLineIndex();
    switch (out.store) {
    case satb::EMenuStore::None:
        break;
    case satb::EMenuStore::Satellite:
        data_.satellite = out.value;
        break;
    case satb::EMenuStore::TelLine:
        telLine_ = out.value;
        break;
    case satb::EMenuStore::Operability:
        data_.operability[tel] = out.value;
        break;
    case satb::EMenuStore::KeyLock:
        data_.keyLock[tel] = out.value;
        break;
    case satb::EMenuStore::ShipName:
        shipName_ = text;
        break;
    case satb::EMenuStore::Maritime:
        maritime_ = out.value;
        break;
    case satb::EMenuStore::Nature:
        data_.nature = out.value;
        break;
    case satb::EMenuStore::Course:
        data_.course = out.value;
        break;
    case satb::EMenuStore::Speed:
        data_.speed = out.value;
        break;
    case satb::EMenuStore::Region:
        region_ = out.value;
        break;
    }
    // Comes after the store so that the new screen's lines and radio already show the new value,
    // such as the line number just picked.
    ShowMenuScreen(out.next, dlg);
}

int CSatbDlg::BdeuDialog(int phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase == satb::kPhaseOpen) {
        ShowMenuScreen(0, dlg);
        return 1;
    }
    // Enter is taken before the default handling because here it submits the current screen; only
    // the main menu's exit closes the dialog.
    if (phase == satb::kPhaseKey && k == key::kEnter) {
        MenuEnter(dlg);
        return 1;
    }
    if (phase == satb::kPhaseKey && MoveMenuFocus(k, dlg)) return 1;
    return DefaultTemplateHandling(phase, k, dlg);
}

// Returns true when the key was used, either by the field or to change the focus; false hands it
// to the default handling.
bool CSatbDlg::MoveMenuFocus(std::uint32_t k, CTemplateDlg& dlg) {
    // The default handling finds the focused field by its number, which both fields of a
    // two-field screen share; here the keys that move the focus go by the fields' order.
    const std::size_t count = dlg.controls.size();
    // Single-field screens, and key codes with nothing in bits 8 to 15, are left to the default
    // handling.
    if (count < 2 || (k & 0xff00u) == 0 || !dlg.focused) return false;
    const bool forward = k == key::kTab || k == key::kRight || k == key::kDown;
    const bool back = k == key::kLeft || k == key::kUp;
    if (!forward && !back) return false;
    // A key the field takes itself (the caret moving inside the text) stays with it.
    if (dlg.focused->HandleKey(k)) {
        dlg.focused->Draw(*this);
        return true;
    }
    std::size_t at = 0;
    while (at < count && dlg.controls[at].get() != dlg.focused)
        ++at;
    // Wraps round at both ends. With two fields, forward from 1 gives (1 + 1) % 2 = 0 and back
    // from 0 gives (0 + 2 - 1) % 2 = 1; adding count first keeps the unsigned index from dropping
    // below zero.
    const std::size_t next = forward ? (at + 1) % count : (at + count - 1) % count;
    SetTemplateFocus(static_cast<int>(next), dlg);
    return true;
}

} // namespace torvan
