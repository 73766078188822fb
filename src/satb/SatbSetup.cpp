// The setup and call preparation dialogs of the Inmarsat-B terminal: terminal and editor setup
// with their choice dialogs, the LES and station lists with their edit dialogs, the charges,
// and the dialogs that prepare an automatic telex or a call to a land earth station.

#include "satb/SatbDlg.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <span>

namespace torvan {

namespace {

using satb::ESetting;

// A choice dialog: its template, the setting it edits and its items.
struct SChoiceDialog {
    unsigned templateId;
    ESetting setting;
    // Slots of items past this count are null, so loops run to count and not to items.size().
    int count;
    std::array<const char*, 6> items;
};
// The place of an item is the value stored for the setting, counted from 0 although the labels
// count from 1: choosing "3: 8 char" stores 2 in kTabWidth. The name tables used by Pick follow
// the same order, so items must be reordered in both places together.
constexpr std::array<SChoiceDialog, 14> kChoiceDialogs = {{
    {51047, satb::kDateForm, 3, {"1:YY-MM-DD", "2:MMM-DD-YY", "3:DD-MMM-YY"}},
    {51044, satb::kScreenSaver, 2, {"1:Mode ON", "2:Mode OFF"}},
    {51043, satb::kCommTime, 2, {"1: Display ON", "2: Display OFF"}},
    {51042, satb::kInCallAlarm, 2, {"1: Alarm ON", "2: Alarm OFF"}},
    {51041,
     satb::kSpecialChar,
     6,
     {"1: Default", "2: Norway", "3: Sweden", "4: UK", "5: Spare1", "6: Spare2"}},
    {51039, satb::kDisplayMode, 2, {"1: Normal Mode", "2: Reverse Mode"}},
    {51049, satb::kTextMode, 2, {"1: TELEX", "2: ASCII"}},
    {51050, satb::kEditMode, 2, {"1: Insert", "2: Overwrite"}},
    {51051, satb::kWordWrap, 2, {"1: ON", "2: OFF"}},
    {51052, satb::kLineNumbers, 2, {"1: ON", "2: OFF"}},
    {51053, satb::kTabWidth, 3, {"1: 2 char", "2: 4 char", "3: 8 char"}},
    {51054, satb::kColumnWidth, 1, {"1: 69/line (TELEX)"}},
    {51055, satb::kCursorType, 2, {"1: Block", "2: Underline"}},
    {51056, satb::kScroll, 2, {"1: Full Screen", "2: Half Screen"}},
}};

// Null means that the template is not a choice dialog. SetupListDialog and SetupDialog both rely
// on this to go on to their other cases; 0, the mark for an item that opens nothing, is not in the
// table either.
const SChoiceDialog* ChoiceDialog(unsigned id) {
    for (const SChoiceDialog& c : kChoiceDialogs)
        if (c.templateId == id) return &c;
    return nullptr;
}

// The order ties three places together: the same index in kTermSetupOpens, and the row in
// WriteTermSetupValues, which is 5 plus the index. "3: Date Display Form" has index 2, opens 51047
// and shows its value on row 7.
constexpr std::array<const char*, 9> kTermSetupItems = {
    "1: Date                :", "2: Time                :", "3: Date Display Form   :",
    "4: Screen Saver        :", "5: Comm Time Display   :", "6: Incoming Call Alarm :",
    "7: Special Char        :", "8: Answerback Code     :", "9: Display Mode        :",
};
// What Enter on each terminal setup item opens: a template, or 0 for nothing.
constexpr std::array<unsigned, 9> kTermSetupOpens = {51045, 51046, 51047, 51044, 51043,
                                                     51042, 51041, 0,     51039};
constexpr int kTermValueColumn = 30;

constexpr std::array<const char*, 8> kEditSetupItems = {
    "1: Text Mode     :", "2: Edit Mode     :", "3: Word Wrap     :", "4: Line No.      :",
    "5: Tab Width     :", "6: Column Width  :", "7: Cursor Type   :", "8: Scroll        :",
};
// What Enter on each editor setup item opens: its choice dialog.
constexpr std::array<unsigned, 8> kEditSetupOpens = {51049, 51050, 51051, 51052,
                                                     51053, 51054, 51055, 51056};
constexpr int kEditValueColumn = 24;
// Row of the first item's value; the value of item i goes on row 5 + i, so "8: Scroll" is on row
// 12.
constexpr int kEditValueRow = 5;

// A setup list: its items and what Enter on each of them opens.
struct SSetupList {
    // Both spans only view the constant arrays above and own nothing.
    std::span<const char* const> items;
    std::span<const unsigned> opens;
};
constexpr SSetupList kTermSetupList = {kTermSetupItems, kTermSetupOpens};
constexpr SSetupList kEditSetupList = {kEditSetupItems, kEditSetupOpens};
// SetupListDialog checks the selected index against opens alone, so an item added without its
// entry would be shown but do nothing on Enter. The assertion stops that at build time.
static_assert(kTermSetupItems.size() == kTermSetupOpens.size() &&
              kEditSetupItems.size() == kEditSetupOpens.size());

// The two record lists. Each is browsed in one dialog, where Enter edits the record it is
// pressed on, and chosen from in another, which hands the chosen index to its caller.
struct SRecordList {
    unsigned browse;
    unsigned choose;
    unsigned edit;
    // Number of records, and so the number of list lines; a valid index runs from 0 to count - 1.
    int count;
};
constexpr std::array<SRecordList, 2> kRecordLists = {{
    {satbtpl::kLesList, satbtpl::kLesList1, satbtpl::kLesEdit, satb::kLesRecords},
    {satbtpl::kStatList, satbtpl::kCallStat, satbtpl::kStatEdit, satb::kStations},
}};

// Finds the list by its browse or its choose dialog. The edit dialogs are deliberately not
// matched, so that in SetupDialog they reach their own cases in the switch.
const SRecordList* RecordList(unsigned id) {
    for (const SRecordList& r : kRecordLists)
        if (r.browse == id || r.choose == id) return &r;
    return nullptr;
}

// Names are padded with blanks to the longest in their table, so that a short value written over a
// longer one leaves no old letters behind.
constexpr std::array<const char*, 3> kDateForms = {"YY-MM-DD ", "MMM-DD-YY", "DD-MMM-YY"};
// The stored value is an item index, not a truth value: 0 is ON and 1 is OFF.
constexpr std::array<const char*, 2> kOnOff = {"ON ", "OFF"};
constexpr std::array<const char*, 6> kCharSets = {"Default", "Norway ", "Sweden ",
                                                  "UK     ", "Spare1 ", "Spare2 "};
constexpr std::array<const char*, 2> kDisplayModes = {"Normal ", "Reverse"};
constexpr std::array<const char*, 2> kTextModes = {"TELEX", "ASCII"};
constexpr std::array<const char*, 2> kEditModes = {"Insert   ", "Overwrite"};
constexpr std::array<const char*, 3> kTabWidths = {"2 char", "4 char", "8 char"};
constexpr std::array<const char*, 2> kCursorTypes = {"Block    ", "Underline"};
constexpr std::array<const char*, 2> kScrolls = {"Full Screen", "Half Screen"};

// The index is the priority handed to the caller. The limit 2 in the kPriority case and in
// CallLesDialog comes from the length of this table and must change with it.
constexpr std::array<const char*, 3> kPriorityItems = {"Routine", "Safety", "Urgent"};

// An index outside the table is pulled to the nearest end, so a stored setting can be shown
// whatever it holds: with two names, 7 gives the second and -1 the first.
template <std::size_t N> const char* Pick(const std::array<const char*, N>& names, int index) {
    return names[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(N) - 1))];
}

// The dialogs use this to keep typing out of fields that are filled by choosing. They test for
// Space first, since it also counts as a character and opens the choice.
bool IsCharacter(std::uint32_t k) {
    return k < 256;
}

// The callback gets the record index from 0; any numbering from 1 is up to the callback. Without a
// list control nothing is added.
void FillList(CTemplateList* list, int count, const std::function<std::string(int)>& line) {
    if (!list) return;
    for (int i = 0; i < count; ++i)
        list->AddString(line(i));
}

// A missing control and an empty field both give an empty string. Code that stores the result
// checks dlg.Control first to tell them apart.
std::string EditText(const CTemplateDlg& dlg, int n) {
    const auto* edit = dlg.ControlAs<CTemplateEdit>(n);
    return edit ? edit->text : std::string();
}

// Fills in an edit field before its dialog is first drawn.
void SetEditText(CTemplateDlg& dlg, int n, const std::string& text) {
    if (auto* edit = dlg.ControlAs<CTemplateEdit>(n)) edit->text = text;
}

// A text field of an edit dialog: its control, the record's text it edits and the size of
// that text with its NUL.
struct STextField {
    int control;
    // Points into the record being edited and does not own it; TakeTexts writes through it, so the
    // record must outlive the dialog call.
    std::string* text;
    int size;
};

void ShowTexts(CTemplateDlg& dlg, std::span<const STextField> fields) {
    for (const STextField& f : fields)
        SetEditText(dlg, f.control, *f.text);
}

// Takes the texts back on OK. A field the dialog file lacks leaves its text as it was, so
// that a damaged installation does not blank the record.
void TakeTexts(const CTemplateDlg& dlg, std::span<const STextField> fields) {
    for (const STextField& f : fields)
        if (dlg.Control(f.control)) *f.text = satb::FitField(EditText(dlg, f.control), f.size);
}

} // namespace

// Writes rows 7 to 13, the values of items 3 to 9. Items 1 and 2, date and time, get no value
// here.
void CSatbDlg::WriteTermSetupValues() {
    const auto& s = data_.settings;
    PutStringAbs(kTermValueColumn, 7, Pick(kDateForms, s[satb::kDateForm]), 0);
    PutStringAbs(kTermValueColumn, 8, Pick(kOnOff, s[satb::kScreenSaver]), 0);
    PutStringAbs(kTermValueColumn, 9, Pick(kOnOff, s[satb::kCommTime]), 0);
    PutStringAbs(kTermValueColumn, 10, Pick(kOnOff, s[satb::kInCallAlarm]), 0);
    PutStringAbs(kTermValueColumn, 11, Pick(kCharSets, s[satb::kSpecialChar]), 0);
    // Fixed text: the answerback item has no setting behind it and its entry in kTermSetupOpens is
    // 0.
    PutStringAbs(kTermValueColumn, 12, "Registered", 0);
    PutStringAbs(kTermValueColumn, 13, Pick(kDisplayModes, s[satb::kDisplayMode]), 0);
}

void CSatbDlg::WriteEditSetupValues() {
    const auto& s = data_.settings;
    // Must stay in the order of kEditSetupItems, because the place in this array decides the row.
    // The column width is a fixed "69", as its choice dialog offers a single item.
    const std::array<const char*, 8> values = {
        Pick(kTextModes, s[satb::kTextMode]),     Pick(kEditModes, s[satb::kEditMode]),
        Pick(kOnOff, s[satb::kWordWrap]),         Pick(kOnOff, s[satb::kLineNumbers]),
        Pick(kTabWidths, s[satb::kTabWidth]),     "69",
        Pick(kCursorTypes, s[satb::kCursorType]), Pick(kScrolls, s[satb::kScroll]),
    };
    for (int i = 0; i < 8; ++i)
        PutStringAbs(kEditValueColumn, kEditValueRow + i, values[static_cast<std::size_t>(i)], 0);
}

// A record without a name counts as empty and is shown without its code, even if one is stored.
// LES numbers start at 0 and station numbers at 1: index 5 is shown as 005 here and as 006 by
// StationLine.
std::string CSatbDlg::LesLine(int i) const {
    const satb::SLes& l = data_.les[static_cast<std::size_t>(i)];
    char text[96];
    if (!l.name.empty())
        std::snprintf(text, sizeof text, "  %03d    : %10d    : %s", i, l.code, l.name.c_str());
    else
        std::snprintf(text, sizeof text, "  %03d    :               :", i);
    return text;
}

// Like LesLine, takes the name as the sign that the record is in use. Text too long for the buffer
// is cut by snprintf, not written past its end.
std::string CSatbDlg::StationLine(int i) const {
    const satb::SStation& s = data_.stations[static_cast<std::size_t>(i)];
    char text[96];
    if (!s.name.empty())
        std::snprintf(text, sizeof text, "  %03d    : %-10s ", i + 1, s.name.c_str());
    else
        std::snprintf(text, sizeof text, "  %03d    :", i + 1);
    return text;
}

// Serves both setup screens, which differ only in their item table and in the values beside it. It
// handles opening and Enter; for anything else it returns -1.
int CSatbDlg::SetupListDialog(unsigned id, int phase, std::uint32_t k, CTemplateDlg& dlg) {
    const bool terminal = id == satbtpl::kTermSetup;
    const SSetupList& setup = terminal ? kTermSetupList : kEditSetupList;
    // The values stand right of the items and are written again after each choice.
    auto writeValues = [&] {
        if (terminal)
            WriteTermSetupValues();
        else
            WriteEditSetupValues();
    };
    auto* list = dlg.ControlAs<CTemplateList>(0);
    if (phase == satb::kPhaseOpen) {
        if (list)
            for (const char* item : setup.items)
                list->AddString(item);
        // The default handling needs the items in the list already, and the values must come after
        // it so that nothing it draws covers them. This is why it is called here and its result
        // passed on.
        const int r = DefaultTemplateHandling(phase, k, dlg);
        writeValues();
        return r;
    }
    if (phase == satb::kPhaseKey && k == key::kEnter) {
        // Without a list control the index is -1, and the range check below then skips the
        // dialogs.
        const int item = list ? list->GetSelection(nullptr) : -1;
        if (item >= 0 && item < static_cast<int>(setup.opens.size())) {
            const unsigned opens = setup.opens[static_cast<std::size_t>(item)];
            // Three cases: a template in kChoiceDialogs gets the setting it edits, another one
            // such as 51045 or 51046 runs with empty data, and 0 opens nothing.
            if (const SChoiceDialog* c = ChoiceDialog(opens)) {
                satb::SDialogData data;
                // The choice dialog gets the address of the stored setting and writes to it itself
                // on OK, so there is nothing to copy back, and a cancelled choice leaves the
                // setting alone.
                data.setting = &data_.settings[static_cast<std::size_t>(c->setting)];
                RunDialog(opens, data);
            } else if (opens != 0) {
                satb::SDialogData none;
                RunDialog(opens, none);
            }
        }
        writeValues();
        return 1;
    }
    return -1;
}

// Central handler of the setup dialogs. The tables are asked first, for choice dialogs and then
// for record lists; what is left goes to the switch by template. Input and result pass through
// dialogData_, whose pointers lead straight into the stored records, so a change made on OK is in
// place when the dialog returns.
int CSatbDlg::SetupDialog(unsigned id, int phase, std::uint32_t k, CTemplateDlg& dlg) {
    auto* list = dlg.ControlAs<CTemplateList>(0);
    if (const SChoiceDialog* choice = ChoiceDialog(id)) {
        // Null when the dialog was opened without a setting; the items are then still listed, but
        // nothing is preselected or stored.
        std::int32_t* setting = dialogData_ ? dialogData_->setting : nullptr;
        if (phase == satb::kPhaseOpen && list) {
            for (int i = 0; i < choice->count; ++i)
                list->AddString(choice->items[static_cast<std::size_t>(i)]);
            const int r = DefaultTemplateHandling(phase, k, dlg);
            // Follows the default handling, so that the stored value has the last word on which
            // item is selected.
            if (setting) list->SetSelection(*setting, nullptr, *this);
            return r;
        }
        // The clamp keeps the stored value within the dialog's items: with two items it is 0 or 1,
        // and a selection of -1 becomes 0.
        if (phase == satb::kPhaseClose && dlg.result == kTemplateOk && setting && list)
            *setting = std::clamp(list->GetSelection(nullptr), 0, choice->count - 1);
        return -1;
    }
    if (const SRecordList* records = RecordList(id)) {
        const bool les = records->edit == satbtpl::kLesEdit;
        // The same function fills the list and renews a line after an edit, so both always have
        // the same format.
        auto line = [&](int i) { return les ? LesLine(i) : StationLine(i); };
        if (phase == satb::kPhaseOpen) FillList(list, records->count, line);
        // Applies to the browsing dialog only. In the choosing dialog Enter is left alone, and the
        // selection is read when that dialog closes with OK.
        if (id == records->browse && phase == satb::kPhaseKey && k == key::kEnter && list) {
            const int i = list->GetSelection(nullptr);
            if (i >= 0 && i < records->count) {
                const auto at = static_cast<std::size_t>(i);
                satb::SDialogData data;
                if (les)
                    data.les = &data_.les[at];
                else
                    data.station = &data_.stations[at];
                // The edit dialog changes the record in place. The line is built again afterwards
                // because the name, and for a LES the code, may have changed; after a cancel it
                // comes out the same.
                RunDialog(records->edit, data);
                const std::string text = line(i);
                list->SetSelection(i, &text, *this);
            }
            return 1;
        }
        if (id == records->choose && phase == satb::kPhaseClose && dlg.result == kTemplateOk &&
            list && dialogData_)
            dialogData_->chosen = list->GetSelection(nullptr);
        return -1;
    }
    switch (id) {
    case satbtpl::kTermSetup:
    case satbtpl::kEditSetup:
        return SetupListDialog(id, phase, k, dlg);
    case satbtpl::kPriority:
        if (phase == satb::kPhaseOpen)
            for (const char* item : kPriorityItems)
                if (list) list->AddString(item);
        if (phase == satb::kPhaseClose && dlg.result == kTemplateOk && list && dialogData_)
            dialogData_->chosen = std::clamp(list->GetSelection(nullptr), 0, 2);
        return -1;
    // Controls: 0 code, 1 name, 2 and 3 the two rates, 4 remarks. Name and remarks go through the
    // text table; code and rates are numbers and are converted separately.
    case satbtpl::kLesEdit: {
        satb::SLes* les = dialogData_ ? dialogData_->les : nullptr;
        if (!les) return -1;
        const std::array<STextField, 2> texts = {{
            {1, &les->name, satb::kTextField},
            {4, &les->remarks, satb::kRemarks},
        }};
        if (phase == satb::kPhaseOpen) {
            SetEditText(dlg, 0, std::to_string(les->code));
            SetEditText(dlg, 2, satb::FormatRate(les->charge.rate1));
            SetEditText(dlg, 3, satb::FormatRate(les->charge.rate2));
            ShowTexts(dlg, texts);
            return -1;
        }
        if (phase == satb::kPhaseKey) {
            const int focus = GetTemplateFocus(dlg);
            if (focus == 2 || focus == 3) {
                if (k == ' ') {
                    satb::SDialogData data;
                    // The charge dialog works on the record itself, so its OK takes effect at once
                    // and does not wait for this dialog to close.
                    data.charge = &les->charge;
                    RunDialog(satbtpl::kCharge, data);
                    // One run of the charge dialog can change both rates, so both fields are
                    // renewed whichever of them had the focus.
                    for (int n = 2; n <= 3; ++n)
                        if (auto* e = dlg.ControlAs<CTemplateEdit>(n))
                            e->SetText(
                                satb::FormatRate(n == 2 ? les->charge.rate1 : les->charge.rate2),
                                *this);
                    return RedrawFocus(dlg);
                }
                // The rates change only through the charge dialog.
                if (IsCharacter(k) || k == key::kBackspace || k == key::kDelete) return 1;
            }
            return -1;
        }
        if (phase == satb::kPhaseClose && dlg.result == kTemplateOk) {
            // Text that cannot be read as a number gives code 0. If the control is missing, the
            // code stays as it was.
            if (dlg.Control(0)) les->code = satb::ParseDecimal(EditText(dlg, 0)).value_or(0);
            TakeTexts(dlg, texts);
        }
        return -1;
    }
    // Two charges of three controls: 0 to 2 are the first rate and its two texts, 3 to 5 the
    // second. The rates are formatted on opening and parsed back on OK; a rate whose control is
    // missing keeps its value.
    case satbtpl::kCharge: {
        satb::SCharge* charge = dialogData_ ? dialogData_->charge : nullptr;
        if (!charge) return -1;
        const std::array<STextField, 4> texts = {{
            {1, &charge->text1a, satb::kChargeText1},
            {2, &charge->text1b, satb::kChargeText2},
            {4, &charge->text2a, satb::kChargeText1},
            {5, &charge->text2b, satb::kChargeText2},
        }};
        if (phase == satb::kPhaseOpen) {
            SetEditText(dlg, 0, satb::FormatRate(charge->rate1));
            SetEditText(dlg, 3, satb::FormatRate(charge->rate2));
            ShowTexts(dlg, texts);
        }
        if (phase == satb::kPhaseClose && dlg.result == kTemplateOk) {
            if (dlg.Control(0)) charge->rate1 = satb::ParseRate(EditText(dlg, 0));
            if (dlg.Control(3)) charge->rate2 = satb::ParseRate(EditText(dlg, 3));
            TakeTexts(dlg, texts);
        }
        return -1;
    }
    case satbtpl::kStatEdit: {
        satb::SStation* station = dialogData_ ? dialogData_->station : nullptr;
        if (!station) return -1;
        const std::array<STextField, 4> texts = {{
            {0, &station->name, satb::kTextField},
            {1, &station->number, satb::kTextField},
            {2, &station->third, satb::kTextField},
            {3, &station->fourth, satb::kTextField},
        }};
        if (phase == satb::kPhaseOpen) ShowTexts(dlg, texts);
        if (phase == satb::kPhaseClose && dlg.result == kTemplateOk) TakeTexts(dlg, texts);
        return -1;
    }
    case satbtpl::kAutotel:
        return AutotelDialog(phase, k, dlg);
    case satbtpl::kCallLes:
        return CallLesDialog(phase, k, dlg);
    default:
        return -1;
    }
}

namespace {

// The SEND/CANCEL list of the call dialogs.
void FillSendCancel(CTemplateDlg& dlg) {
    if (auto* list = dlg.ControlAs<CTemplateList>(3)) {
        // The order matters: SendChosen takes index 0 as SEND. The list is control 3, the same
        // number the dialogs test as the focus and MoveCallFocus jumps to.
        list->AddString("SEND");
        list->AddString("CANCEL");
    }
}

// Without the list control this is false, so the callers end with cancel and nothing is sent by
// mistake.
bool SendChosen(const CTemplateDlg& dlg) {
    const auto* list = dlg.ControlAs<CTemplateList>(3);
    return list && list->GetSelection(nullptr) == 0;
}

} // namespace

// Draws the focused control again after a dialog opened from it has closed. It returns 1 so that a
// key handler can end with this call and mark the key as used.
int CSatbDlg::RedrawFocus(CTemplateDlg& dlg) {
    if (dlg.focused) dlg.focused->Draw(*this);
    return 1;
}

// True means the key is dealt with and the caller returns 1 at once. Down on field 2 and Up on
// field 0 are used up without moving, which keeps the default handling from carrying the focus out
// of the fields.
bool CSatbDlg::MoveCallFocus(std::uint32_t k, int focus, CTemplateDlg& dlg) {
    // The focus stays inside the three fields; Right goes to the command list.
    if ((k == key::kDown && focus == 2) || (k == key::kUp && focus == 0)) return true;
    if (k == key::kRight) {
        SetTemplateFocus(3, dlg);
        return true;
    }
    return false;
}

// True only if the list was closed with OK on a valid record and the field exists to show it.
// CallLesDialog depends on this to know that a LES has really been chosen.
bool CSatbDlg::ChooseLes(CTemplateEdit* field) {
    satb::SDialogData choice;
    // Anything but OK becomes -1 whatever the data holds, so one range check covers both a cancel
    // and a bad index.
    const int chosen = RunDialog(satbtpl::kLesList1, choice) == kTemplateOk ? choice.chosen : -1;
    if (chosen < 0 || chosen >= satb::kLesRecords || !field) return false;
    char text[16];
    // The field gets the LES code, not its index in the list, padded to at least three places:
    // code 12 is written as " 12".
    std::snprintf(text, sizeof text, "%3d", data_.les[static_cast<std::size_t>(chosen)].code);
    field->SetText(text, *this);
    return true;
}

// Fields 0 to 2 are station, LES and text file, and control 3 is the command list. Space on a
// field opens the dialog that fills it. The caller receives the station index; the LES and the
// file name are kept as the text of their fields.
int CSatbDlg::AutotelDialog(int phase, std::uint32_t k, CTemplateDlg& dlg) {
    // The station chosen so far lives in the caller's index: -1 while none is chosen.
    int* station = dialogData_ ? &dialogData_->chosen : nullptr;
    if (phase == satb::kPhaseOpen) {
        if (station) *station = -1;
        FillSendCancel(dlg);
        return -1;
    }
    if (phase != satb::kPhaseKey) return -1;
    const int focus = GetTemplateFocus(dlg);
    if (MoveCallFocus(k, focus, dlg)) return 1;
    if (k == ' ' && focus == 0) {
        satb::SDialogData choice;
        const int chosen =
            RunDialog(satbtpl::kCallStat, choice) == kTemplateOk ? choice.chosen : -1;
        // A cancelled choice fails this test, so a station chosen earlier stays both in the index
        // and in the field.
        if (chosen >= 0 && chosen < satb::kStations) {
            if (station) *station = chosen;
            if (auto* e = dlg.ControlAs<CTemplateEdit>(0))
                e->SetText(data_.stations[static_cast<std::size_t>(chosen)].name, *this);
        }
        return RedrawFocus(dlg);
    }
    if (k == ' ' && focus == 1) {
        ChooseLes(dlg.ControlAs<CTemplateEdit>(1));
        return RedrawFocus(dlg);
    }
    if (k == ' ' && focus == 2) {
        // Goes in as the search pattern and comes back as the chosen file, so it is read only
        // after OK.
        std::string name = "\\satb\\*.*";
        if (RunTemplateDialog(tpl::kOpenText, &name) == kTemplateOk && !name.empty())
            if (auto* e = dlg.ControlAs<CTemplateEdit>(2)) e->SetText(name, *this);
        return RedrawFocus(dlg);
    }
    if (k == key::kEnter) {
        // Enter ends the dialog only from the command list and only once a station is chosen, for
        // CANCEL as well as SEND. The LES and the text file are not required here.
        if (focus == 3 && station && *station >= 0)
            dlg.result = SendChosen(dlg) ? kTemplateOk : kTemplateCancel;
        return 1;
    }
    // Typed characters are used up in every field, so the fields are filled by choosing with
    // Space.
    if (IsCharacter(k)) return 1;
    return -1;
}

int CSatbDlg::CallLesDialog(int phase, std::uint32_t k, CTemplateDlg& dlg) {
    // The caller's index holds the chosen priority, -1 while none is chosen; the chosen LES
    // is kept in the dialog's own field.
    int* priority = dialogData_ ? &dialogData_->chosen : nullptr;
    if (phase == satb::kPhaseOpen) {
        if (priority) *priority = -1;
        // This flag belongs to the object and outlives the dialog, so without the reset a LES from
        // an earlier call would still count as chosen.
        lesChosen_ = false;
        FillSendCancel(dlg);
        return -1;
    }
    if (phase != satb::kPhaseKey) return -1;
    const int focus = GetTemplateFocus(dlg);
    if (MoveCallFocus(k, focus, dlg)) return 1;
    if (k == ' ' && focus == 0) {
        // Set on success and not cleared on a cancel, because the field then still shows the LES
        // chosen before.
        if (ChooseLes(dlg.ControlAs<CTemplateEdit>(0))) lesChosen_ = true;
        return RedrawFocus(dlg);
    }
    if (k == ' ' && focus == 1) {
        satb::SDialogData choice;
        const int chosen =
            RunDialog(satbtpl::kPriority, choice) == kTemplateOk ? choice.chosen : -1;
        if (chosen >= 0 && chosen <= 2) {
            if (priority) *priority = chosen;
            if (auto* e = dlg.ControlAs<CTemplateEdit>(1))
                e->SetText(kPriorityItems[static_cast<std::size_t>(chosen)], *this);
        }
        return RedrawFocus(dlg);
    }
    if (k == key::kEnter) {
        // Enter leads the operator to what is missing, the LES first and then the priority. With a
        // LES but no priority, Enter on SEND moves the focus to field 1. With both chosen, it ends
        // the dialog from the command list and does nothing on the fields.
        if (!lesChosen_)
            SetTemplateFocus(0, dlg);
        else if (!priority || *priority < 0)
            SetTemplateFocus(1, dlg);
        else if (focus == 3)
            dlg.result = SendChosen(dlg) ? kTemplateOk : kTemplateCancel;
        return 1;
    }
    // Field 2 is the one that can be typed into. Space pressed there also gets this far, since the
    // Space cases above cover only fields 0 and 1.
    if (IsCharacter(k) && focus != 2) return 1;
    return -1;
}

} // namespace torvan
