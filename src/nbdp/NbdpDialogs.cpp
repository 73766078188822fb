// The NBDP terminal's template dialogs: the entry tables, the selections, the setup, the self
// test and the messages.

#include "nbdp/NbdpDlg.h"

#include "framework/RecordFile.h"
#include "platform/Paths.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>

namespace torvan {

using namespace nbdp;

namespace {

std::string Decimal(std::int32_t v) {
    return std::to_string(v);
}

// Dwell in tenths of a second as "%.1f" of the seconds.
std::string DwellText(std::int32_t dwell_100ms) {
    // 25 becomes "2.5". std::abs keeps a second minus sign out of the decimal digit.
    return std::to_string(dwell_100ms / 10) + "." + std::to_string(std::abs(dwell_100ms % 10));
}

// An empty string counts as blank too, since all_of holds over no characters.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

// Keeps one byte of the record's field free: a 10 byte field takes at most 9 bytes of text.
// fieldBytes must be at least 1, as a negative count would convert to a huge one and cut nothing.
std::string Cut(const std::string& s, int fieldBytes) {
    return s.substr(0, static_cast<std::size_t>(fieldBytes - 1));
}

// Trailing blanks of an edit field are not part of a name.
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The keys after which EntryTableDialog checks that the focus has not crossed between the lists
// and the fields.
bool IsArrowOrTab(std::uint32_t k) {
    return k == key::kTab || k == key::kUp || k == key::kDown || k == key::kLeft ||
           k == key::kRight;
}

// Line numbers in list 1 of an entry table; EntryTableDialog must add "Create" and "Change" in
// this order.
constexpr int kCreate = 0, kChange = 1;

// How a record stands in its table's list: a user channel by its number, the others by name.
std::string ItemText(const SUserChannel& c) {
    return Decimal(c.number);
}
// Taken for records with a name; for SUserChannel the plain overload above is the better match.
template <class R> std::string ItemText(const R& record) {
    return record.name;
}

} // namespace

// ---------------------------------------------------------------- control helpers

void CNbdpDlg::SetEdit(CTemplateDlg& dlg, int control, const std::string& text) {
    // A control that is absent or of another type is skipped, so callers need not test for it. The
    // reading helpers below answer with an empty text or choice 0 in that case.
    if (auto* e = dlg.ControlAs<CTemplateEdit>(control)) e->SetText(text, *this);
}

void CNbdpDlg::SetChoice(CTemplateDlg& dlg, int control, int choice) {
    if (auto* r = dlg.ControlAs<CTemplateRadio>(control)) r->SetSelection(choice, *this);
}

std::string CNbdpDlg::EditText(const CTemplateDlg& dlg, int control) const {
    const auto* e = dlg.ControlAs<CTemplateEdit>(control);
    return e ? e->text : std::string();
}

int CNbdpDlg::RadioChoice(const CTemplateDlg& dlg, int control) const {
    const auto* r = dlg.ControlAs<CTemplateRadio>(control);
    return r ? r->selected : 0;
}

// ---------------------------------------------------------------- dispatch

int CNbdpDlg::OnTemplateDialog(unsigned id, int phase, std::uint32_t k, CTemplateDlg& dlg) {
    // A case that returns has dealt with the event itself; one that breaks lets
    // DefaultTemplateHandling finish it, often after changing dlg.result or link_ first.
    // Identifiers not listed go to the base class.
    switch (id) {
    case nbdp::tpl::kUserChannels:
        return EntryTableDialog(ETable::UserChannels, phase, k, dlg);
    case nbdp::tpl::kStations:
        return EntryTableDialog(ETable::Stations, phase, k, dlg);
    case nbdp::tpl::kScanEntries:
        return EntryTableDialog(ETable::ScanEntries, phase, k, dlg);
    case nbdp::tpl::kTimerPrograms:
        return EntryTableDialog(ETable::TimerPrograms, phase, k, dlg);
    case nbdp::tpl::kCallStation:
        return SelectionDialog(ETable::Stations, phase, k, dlg);
    case nbdp::tpl::kScanSelect:
        return SelectionDialog(ETable::ScanEntries, phase, k, dlg);
    case nbdp::tpl::kTimerSelect:
        return SelectionDialog(ETable::TimerPrograms, phase, k, dlg);
    case nbdp::tpl::kSystemSetup:
        return SystemSetupDialog(phase, k, dlg);
    case nbdp::tpl::kSelfTest:
        return SelfTestDialog(phase, k, dlg);
    case nbdp::tpl::kYesNo:
        // Enter means Yes only while control 0 has the focus. The test of dlg.focused keeps a
        // missing focus from matching a missing control 0, as both would be null.
        if (phase == nbdp::kPhaseKey && k == key::kEnter) {
            dlg.result =
                dlg.focused && dlg.focused == dlg.Control(0) ? kTemplateOk : kTemplateCancel;
            return 1;
        }
        break;
    case nbdp::tpl::kTimedMessage:
        if (phase == nbdp::kPhaseOpen && dialogData_) {
            // Both values are copied before the pause, so dialogData_ is not read again after it.
            const int seconds = dialogData_->seconds;
            const std::string text = dialogData_->text;
            // Centres the text in 39 columns starting at column 21: 19 characters start at (39 -
            // 19) / 2 + 21 = 31.
            PutStringAbs((39 - static_cast<int>(text.size())) / 2 + 21, 12, text, 0);
            UpdateNow();
            PauseSeconds(seconds);
            // The result is set while the dialog is still opening, so it needs no key to end.
            dlg.result = kTemplateOk;
            return 1;
        }
        break;
    case nbdp::tpl::kMessage:
        if (phase == nbdp::kPhaseOpen && dialogData_) {
            PutStringAbs(16, 12, dialogData_->text, 0);
            return 1;
        }
        if (phase == nbdp::kPhaseKey) {
            dlg.result = kTemplateOk;
            return 1;
        }
        break;
    case nbdp::tpl::kSetFrequency:
        if (phase == nbdp::kPhaseOpen) {
            DefaultTemplateHandling(kPhaseOpen, 0, dlg);
            // Turns units of 100 Hz into kHz: 21745 gives "2174.50" and 21740 gives "2174.0". On
            // closing, the fields are read back with one decimal, which is the same unit.
            const auto text = [](std::int32_t f) {
                return std::to_string(f / 10) + "." + std::to_string((f % 10) * 10);
            };
            SetEdit(dlg, 0, text(link_.transmit_100Hz));
            SetEdit(dlg, 1, text(link_.receive_100Hz));
            return 1;
        }
        // Returning 1 swallows characters other than digits and the point before the edit field
        // sees them. Codes from 256 up go on to the default handling.
        if (phase == nbdp::kPhaseKey && k < 256 && !(k >= '0' && k <= '9') && k != '.') return 1;
        if (phase == nbdp::kPhaseClose && dlg.result == kTemplateOk) {
            link_.transmit_100Hz = ParseFixed(EditText(dlg, 0), 1);
            link_.receive_100Hz = ParseFixed(EditText(dlg, 1), 1);
        }
        break;
    case nbdp::tpl::kManualCall:
        if (phase == nbdp::kPhaseClose && dlg.result == kTemplateOk) {
            const std::int32_t id = ParseDecimal(EditText(dlg, 1));
            // An identifier of 0 turns OK into Cancel, so whoever ran the dialog does not go on
            // with the call, and link_ keeps its earlier values.
            if (id == 0) {
                dlg.result = kTemplateCancel;
                ShowMessage("Input Error : Wrong Id");
            } else {
                link_.manualId = id;
                // The mode must be saved before the next line overwrites it. Choices 0 and 1
                // become modes 1 and 2, so a manual call never sets mode 0, which the receive mode
                // dialog can.
                link_.savedMode = link_.mode;
                link_.mode = std::clamp(RadioChoice(dlg, 0), 0, 1) + 1;
            }
        }
        break;
    case nbdp::tpl::kReceiveMode:
        if (phase == nbdp::kPhaseClose && dlg.result == kTemplateOk)
            link_.mode = std::clamp(RadioChoice(dlg, 0), 0, 2);
        break;
    case nbdp::tpl::kTest:
    case nbdp::tpl::kNmea:
    case nbdp::tpl::kDistressFrequencies:
        break;
    default:
        return CTerminalDlg::OnTemplateDialog(id, phase, k, dlg);
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

// ---------------------------------------------------------------- entry tables

template <class AnyTables, class F>
decltype(auto) CNbdpDlg::WithTable(AnyTables& tables, ETable t, F f) {
    // Calls f with the records of one table and their capacity. The record types differ, so f has
    // to be generic, but it must return the same type for all four tables because decltype(auto)
    // deduces just one. AnyTables may be const, which lets the const methods share this. A new
    // table needs its own test here, as whatever is left over is taken for the timer programs.
    if (t == ETable::UserChannels) return f(tables.userChannels, kUserChannelCapacity);
    if (t == ETable::ScanEntries) return f(tables.scanEntries, kScanEntryCapacity);
    if (t == ETable::Stations) return f(tables.stations, kStationCapacity);
    return f(tables.timerPrograms, kTimerProgramCapacity);
}

int CNbdpDlg::TableCount(ETable t) const {
    return WithTable(tables_, t, [](const auto& v, int) { return static_cast<int>(v.size()); });
}

int CNbdpDlg::TableCapacity(ETable t) const {
    return WithTable(tables_, t, [](const auto&, int capacity) { return capacity; });
}

// i must be the index of an existing record; it is not checked here.
std::string CNbdpDlg::TableItem(ETable t, int i) const {
    const auto at = static_cast<std::size_t>(i);
    return WithTable(tables_, t, [at](const auto& v, int) { return ItemText(v[at]); });
}

void CNbdpDlg::TableErase(ETable t, int i) {
    WithTable(tables_, t, [i](auto& v, int) { v.erase(v.begin() + i); });
}

void CNbdpDlg::TableFill(ETable t, CTemplateDlg& dlg) {
    auto* list = dlg.ControlAs<CTemplateList>(0);
    // The list is filled in table order because a line's number is used as the record's index
    // everywhere else. The switch then resets what an earlier use of the dialog left in the
    // working members.
    for (int i = 0; i < TableCount(t); ++i)
        list->AddString(TableItem(t, i));
    switch (t) {
    case ETable::Stations:
        stationScan_ = -1;
        break;
    case ETable::ScanEntries:
        scanScroll_ = 0;
        scanChannels_ = {};
        scanChoices_ = {};
        if (!tables_.scanEntries.empty()) {
            scanChannels_ = tables_.scanEntries[0].channels;
            scanChoices_ = tables_.scanEntries[0].channelChoices;
        }
        ShowScanRows(dlg, 5, scanChannels_, scanChoices_, scanScroll_, true);
        break;
    case ETable::TimerPrograms:
        chosenStation_ = -1;
        break;
    case ETable::UserChannels:
        break;
    }
}

// Prepares the fields for Create. The working members are reset along with the controls, otherwise
// a station, scan entry or slot list chosen for another record would be stored in the new one.
void CNbdpDlg::TableClear(ETable t, CTemplateDlg& dlg) {
    switch (t) {
    case ETable::UserChannels:
        SetEdit(dlg, 2, "");
        SetEdit(dlg, 3, "0.00");
        SetEdit(dlg, 4, "0.00");
        break;
    case ETable::Stations:
        SetEdit(dlg, 2, "");
        SetEdit(dlg, 3, "");
        SetChoice(dlg, 4, 0);
        SetChoice(dlg, 5, 0);
        SetEdit(dlg, 6, "0");
        stationScan_ = -1;
        break;
    case ETable::ScanEntries:
        SetEdit(dlg, 2, "");
        SetEdit(dlg, 3, "");
        SetChoice(dlg, 4, 0);
        scanChannels_ = {};
        scanChoices_ = {};
        scanScroll_ = 0;
        ShowScanRows(dlg, 5, scanChannels_, scanChoices_, scanScroll_, true);
        break;
    case ETable::TimerPrograms:
        chosenStation_ = -1;
        SetEdit(dlg, 2, "");
        SetEdit(dlg, 3, "");
        // Controls 4 to 6 hold the start hour, minute and second, 7 to 9 those of the stop.
        for (int c = 4; c <= 9; ++c)
            SetEdit(dlg, c, "0");
        SetChoice(dlg, 10, 0);
        SetEdit(dlg, 11, "");
        break;
    }
}

// Writes the fields into record i. An i equal to the count appends a record, which is how Create
// uses it. Only a user channel number out of range is refused.
bool CNbdpDlg::TableStore(ETable t, int i, CTemplateDlg& dlg) {
    const auto at = static_cast<std::size_t>(i);
    // Grows the table when i is new, so anything needed from the old record must be read before
    // this is called.
    const auto slot = [at](auto& v) -> auto& {
        if (at >= v.size()) v.resize(at + 1);
        return v[at];
    };
    switch (t) {
    case ETable::UserChannels: {
        // The number is checked before slot is called, so a refused one neither grows the table
        // nor alters an existing record.
        const std::int32_t number = ParseDecimal(EditText(dlg, 2));
        // User channels are numbered 1 to 99; 0 marks an empty scan slot, 100 on are ITU.
        if (number < 1 || number >= kFirstItuChannel) return false;
        SUserChannel& c = slot(tables_.userChannels);
        c.number = number;
        // Two decimals of a kHz figure make units of 10 Hz: 2174.50 is held as 217450.
        c.transmit_10Hz = ParseFixed(EditText(dlg, 3), 2);
        c.receive_10Hz = ParseFixed(EditText(dlg, 4), 2);
        return true;
    }
    case ETable::Stations: {
        // Read before s.kind is overwritten below; -1 marks a station that did not exist yet.
        const int previousKind = at < tables_.stations.size() ? tables_.stations[at].kind : -1;
        const int previousChannel = at < tables_.stations.size() ? tables_.stations[at].channel : 0;
        SStation& s = slot(tables_.stations);
        s.name = Cut(Trimmed(EditText(dlg, 2)), kStationNameBytes);
        s.identifier = ParseDecimal(EditText(dlg, 3));
        s.mode = std::clamp(RadioChoice(dlg, 4), 0, 1);
        s.kind = std::clamp(RadioChoice(dlg, 5), 0, 1);
        // channel holds a channel number or the index of a scan entry, depending on kind. For a
        // scan entry the field shows a name, so the index cannot be read from it: it comes from
        // the choice made with Space, or else from the old record. A station changed from channel
        // 401 to a scan entry with nothing chosen gets 0, since 401 was no scan index.
        if (s.kind == kKindChannel)
            s.channel = ParseDecimal(EditText(dlg, 6));
        else if (stationScan_ >= 0)
            s.channel = stationScan_;
        else
            s.channel = previousKind == kKindScanEntry ? previousChannel : 0;
        Repair(s);
        return true;
    }
    case ETable::ScanEntries: {
        // The rows on screen live only in their controls until this call; without it the latest
        // edits to them would be lost.
        StoreScanRows(dlg);
        SScanEntry& e = slot(tables_.scanEntries);
        e.name = Cut(Trimmed(EditText(dlg, 2)), kScanNameBytes);
        // A dwell below the minimum becomes the default, not the minimum, while one above the
        // maximum is lowered to the maximum.
        const std::int32_t dwell = ParseFixed(EditText(dlg, 3), 1);
        e.dwell_100ms =
            dwell < kMinDwell_100ms ? kDefaultDwell_100ms : std::min(dwell, kMaxDwell_100ms);
        e.choice = RadioChoice(dlg, 4);
        e.channels = scanChannels_;
        e.channelChoices = scanChoices_;
        // Counted last, because it works on the channels just copied into the record.
        e.channelCount = CountChannels(e);
        return true;
    }
    case ETable::TimerPrograms: {
        STimerProgram& p = slot(tables_.timerPrograms);
        p.name = Cut(Trimmed(EditText(dlg, 2)), kProgramNameBytes);
        p.text = Cut(EditText(dlg, 11), kProgramTextBytes);
        // An index that no longer fits the station table is stored as -1, no station.
        p.station = chosenStation_ >= 0 && chosenStation_ < TableCount(ETable::Stations)
                        ? chosenStation_
                        : -1;
        // The constants pick the place in the record's arrays, while the controls run in the order
        // hour, minute, second.
        p.start[kHour] = ParseDecimal(EditText(dlg, 4));
        p.start[kMinute] = ParseDecimal(EditText(dlg, 5));
        p.start[kSecond] = ParseDecimal(EditText(dlg, 6));
        p.stop[kHour] = ParseDecimal(EditText(dlg, 7));
        p.stop[kMinute] = ParseDecimal(EditText(dlg, 8));
        p.stop[kSecond] = ParseDecimal(EditText(dlg, 9));
        p.onOff = RadioChoice(dlg, 10);
        return true;
    }
    }
    return false;
}

// Carries out what the operator confirmed with Yes and keeps list 0 in step with the table, line
// for record. False makes the caller beep. Control 2, the name or the channel number, decides:
// left blank, it drops a new record or deletes the one being changed.
bool CNbdpDlg::TableConfirm(ETable t, CTemplateDlg& dlg) {
    auto* list0 = dlg.ControlAs<CTemplateList>(0);
    auto* list1 = dlg.ControlAs<CTemplateList>(1);
    const bool create = list1->selected == kCreate;
    const bool noName = Blank(EditText(dlg, 2));
    const int count = TableCount(t);
    if (create) {
        // Nothing was entered, so nothing is made, and true keeps the beeper quiet.
        if (noName) return true;
        if (count >= TableCapacity(t)) return false;
        if (!TableStore(t, count, dlg)) {
            // A record that could not be taken is not left half made.
            if (TableCount(t) > count) TableErase(t, count);
            return false;
        }
        // Appended at the end of the list, just as the record was appended to the table, so both
        // keep the same index.
        list0->AddString(TableItem(t, count));
        return true;
    }
    const int index = list0->GetSelection(nullptr);
    if (count == 0 || index < 0 || index >= count) return false;
    if (noName) {
        TableErase(t, index);
        list0->DeleteSelected();
        return true;
    }
    if (!TableStore(t, index, dlg)) return false;
    // Read back from the table rather than from the field, because storing may have trimmed or
    // shortened the name.
    const std::string item = TableItem(t, index);
    list0->SetSelectedText(item);
    return true;
}

// True means the table has used up the key; false leaves it to the default handling. With the
// focus on list 0 the handlers also reload the fields from the selected record, which is why
// EntryTableDialog calls this with kUp merely to refresh them.
bool CNbdpDlg::TableKey(ETable t, std::uint32_t k, CTemplateDlg& dlg) {
    switch (t) {
    case ETable::UserChannels:
        return UserChannelKey(k, dlg);
    case ETable::Stations:
        return StationKey(k, dlg);
    case ETable::ScanEntries:
        return ScanEntryKey(k, dlg);
    case ETable::TimerPrograms:
        return TimerProgramKey(k, dlg);
    }
    return false;
}

// Runs the four entry tables alike: list 0 holds the records, list 1 Create and Change, and the
// fields start at control 2. Enter leads from the record to the action, from there to the fields,
// and from the fields to a Yes/No question, after which the dialog starts over at the first
// record. Arrows and Tab cannot cross between lists and fields, so that the action is always
// settled before a field is edited.
int CNbdpDlg::EntryTableDialog(ETable t, int phase, std::uint32_t k, CTemplateDlg& dlg) {
    auto* list0 = dlg.ControlAs<CTemplateList>(0);
    auto* list1 = dlg.ControlAs<CTemplateList>(1);
    // A template without its two lists can only be left again.
    if (!list0 || !list1 || !dlg.Control(2)) return DefaultTemplateHandling(phase, k, dlg);
    if (phase == nbdp::kPhaseOpen) {
        DefaultTemplateHandling(kPhaseOpen, 0, dlg);
        list1->AddString("Create");
        list1->AddString("Change");
        TableFill(t, dlg);
        // With no record to change, the dialog starts on Create with the focus already in the
        // fields.
        if (list0->GetCount() == 0) {
            list1->SetSelection(kCreate, nullptr, *this);
            list0->Draw(*this);
            SetTemplateFocus(2, dlg);
        } else {
            list1->SetSelection(kChange, nullptr, *this);
            list0->SetSelection(0, nullptr, *this);
        }
        // No key was pressed: kUp only makes the handler load the selected record. If the focus is
        // on the fields, the handlers leave them as they are.
        TableKey(t, key::kUp, dlg);
        if (t == ETable::ScanEntries) HighlightScanRow(dlg);
        return 1;
    }
    if (phase != nbdp::kPhaseKey) return DefaultTemplateHandling(phase, k, dlg);

    const int focus = GetTemplateFocus(dlg);
    const bool inList = focus <= 1;
    int result = 1;
    if (k == key::kEnter) {
        if (focus == 0) {
            SetTemplateFocus(1, dlg);
            list1->SetSelection(kChange, nullptr, *this);
        } else if (focus == 1) {
            const bool create = list1->selected == kCreate;
            // Create on a full table and Change on an empty one are refused.
            if (create ? TableCount(t) >= TableCapacity(t) : TableCount(t) == 0) {
                Services().Beeper().Beep();
                return 1;
            }
            // Change needs no clearing, as the fields already show the selected record.
            if (create) TableClear(t, dlg);
            SetTemplateFocus(2, dlg);
        } else {
            // Both stay -1 for a template that has no entry in kYesNoPositions.
            int x = -1, y = -1;
            for (const SYesNoPos& p : kYesNoPositions)
                if (p.templateId == dlg.templateId) x = p.x, y = p.y;
            // TableConfirm runs only after Yes, so the beep tells of a refused change and not of a
            // No.
            if (RunTemplateDialog(nbdp::tpl::kYesNo, nullptr, x, y) == kTemplateOk &&
                !TableConfirm(t, dlg))
                Services().Beeper().Beep();
            // Reached after either answer. Going back to the first record reloads the fields from
            // the table, so edits that were declined or refused vanish from the screen. The action
            // is set to Change first because UserChannelKey loads nothing under Create.
            if (list0->GetCount() > 0) {
                list1->SetSelection(kChange, nullptr, *this);
                list0->SetSelection(0, nullptr, *this);
                SetTemplateFocus(0, dlg);
                TableKey(t, key::kUp, dlg);
            } else {
                list1->SetSelection(kCreate, nullptr, *this);
                list0->Draw(*this);
                SetTemplateFocus(2, dlg);
            }
        }
    } else if (IsArrowOrTab(k)) {
        if (inList) {
            result = DefaultTemplateHandling(kPhaseKey, k, dlg);
            const int now = GetTemplateFocus(dlg);
            // An unchanged focus means the key may have moved the selection, so the fields are
            // reloaded. A focus that has left the two lists is put back, since only Enter leads
            // into the fields.
            if (now == focus)
                TableKey(t, k, dlg);
            else if (now > 1)
                SetTemplateFocus(focus, dlg);
        } else {
            // The table sees the key first, as scan rows and chosen fields give some arrows their
            // own meaning. If the default handling then wraps round into the lists, the focus
            // returns to the field it came from.
            if (!TableKey(t, k, dlg)) result = DefaultTemplateHandling(kPhaseKey, k, dlg);
            if (GetTemplateFocus(dlg) <= 1) SetTemplateFocus(focus, dlg);
        }
    } else if (!TableKey(t, k, dlg)) {
        result = DefaultTemplateHandling(kPhaseKey, k, dlg);
    }
    // The focus may have moved in any branch above, so the highlight is brought up to date here,
    // unless the dialog already has a result and is ending.
    if (t == ETable::ScanEntries && dlg.result == 0) HighlightScanRow(dlg);
    return result;
}

// ---------------------------------------------------------------- user channels

bool CNbdpDlg::UserChannelKey(std::uint32_t, CTemplateDlg& dlg) {
    const auto* list1 = dlg.ControlAs<CTemplateList>(1);
    const int focus = GetTemplateFocus(dlg);
    // Under Create, or once the focus is in the fields, nothing is loaded, so typed values are not
    // overwritten. The method returns false throughout, leaving the key to the default handling.
    if (list1->selected != kChange || focus > 1) return false;
    const int i = dlg.ControlAs<CTemplateList>(0)->GetSelection(nullptr);
    if (i < 0 || i >= TableCount(ETable::UserChannels)) return false;
    const SUserChannel& c = tables_.userChannels[static_cast<std::size_t>(i)];
    SetEdit(dlg, 2, Decimal(c.number));
    SetEdit(dlg, 3, FormatHundredths(c.transmit_10Hz));
    SetEdit(dlg, 4, FormatHundredths(c.receive_10Hz));
    return false;
}

// ---------------------------------------------------------------- stations

void CNbdpDlg::ShowStationFields(int index, int first, CTemplateDlg& dlg) {
    // first is the control that takes the name: 2 in the entry table, 1 in the selection dialog,
    // which has a single list. An index outside the table shows an empty station.
    SStation s;
    s.kind = kKindChannel;
    if (index >= 0 && index < TableCount(ETable::Stations))
        s = tables_.stations[static_cast<std::size_t>(index)];
    else
        s = SStation{};
    // Works on the local copy, so showing a station does not alter the table.
    Repair(s);
    SetEdit(dlg, first, s.name);
    // Without a record the identifier is left blank rather than shown as 0.
    SetEdit(dlg, first + 1,
            index >= 0 && index < TableCount(ETable::Stations) ? Decimal(s.identifier) : "");
    SetChoice(dlg, first + 2, s.mode);
    SetChoice(dlg, first + 3, s.kind);
    // The station entry shows a scan entry by its name; the selection shows the number.
    if (first == 2 && s.kind == kKindScanEntry) {
        // The stored index may point past the scan entries there are now; the name is then left
        // empty.
        const bool known = s.channel >= 0 && s.channel < TableCount(ETable::ScanEntries);
        SetEdit(dlg, first + 4,
                known ? tables_.scanEntries[static_cast<std::size_t>(s.channel)].name : "");
    } else {
        SetEdit(dlg, first + 4, Decimal(s.channel));
    }
}

bool CNbdpDlg::StationKey(std::uint32_t k, CTemplateDlg& dlg) {
    const int focus = GetTemplateFocus(dlg);
    if (focus == 0) {
        // Forgets a scan entry picked for another station, so that it is not stored in the one now
        // selected.
        stationScan_ = -1;
        ShowStationFields(dlg.ControlAs<CTemplateList>(0)->GetSelection(nullptr), 2, dlg);
        return false;
    }
    // Control 6 is the channel field. While control 5 says channel, its keys pass on and a number
    // can be typed.
    if (focus == 6 && RadioChoice(dlg, 5) == kKindScanEntry) {
        if (k == ' ') {
            nbdp::SDialogData choice;
            const int index =
                RunDialog(nbdp::tpl::kScanSelect, choice) == kTemplateOk ? choice.chosen : -1;
            // After Cancel, or OK on an empty list, the index is -1 and the earlier choice stays.
            if (index >= 0 && index < TableCount(ETable::ScanEntries)) {
                stationScan_ = index;
                SetEdit(dlg, 6, tables_.scanEntries[static_cast<std::size_t>(index)].name);
            }
            return true;
        }
        // The field names the chosen entry; only Space changes it.
        if (k < 256 || k == key::kBackspace || k == key::kDelete) return true;
    }
    return false;
}

// ---------------------------------------------------------------- scan entries

void CNbdpDlg::ShowBesideRow(int row, std::int32_t channel) {
    // Channel 0 and a number with no user channel both write eight blanks, which wipe the
    // frequencies an earlier channel left beside the row.
    const int screenRow = kScanFirstRow + row;
    const SUserChannel* c = channel != 0 ? FindUserChannel(channel) : nullptr;
    PutStringAbs(kScanReceiveColumn, screenRow,
                 c ? FormatHundredths(c->receive_10Hz, 5) : std::string(8, ' '), 0);
    PutStringAbs(kScanTransmitColumn, screenRow,
                 c ? FormatHundredths(c->transmit_10Hz, 5) : std::string(8, ' '), 0);
}

void CNbdpDlg::ShowScanRows(CTemplateDlg& dlg, int firstControl,
                            const std::array<std::int32_t, kScanSlots>& channels,
                            const std::array<std::int32_t, kScanSlots>& choices, int offset,
                            bool slotNumbers) {
    // Each row takes two controls, the channel at firstControl + 2 * r and its choice right after
    // it. Slots are numbered from 1 on screen: at offset 3 the top row reads " 4".
    offset = std::clamp(offset, 0, kScanMaxScroll);
    for (int r = 0; r < kScanRows; ++r) {
        const auto slot = static_cast<std::size_t>(offset + r);
        const std::int32_t channel = channels[slot];
        SetEdit(dlg, firstControl + 2 * r, channel != 0 ? Decimal(channel) : std::string());
        SetChoice(dlg, firstControl + 2 * r + 1, choices[slot]);
        if (slotNumbers) {
            char number[8];
            std::snprintf(number, sizeof number, "%2d", offset + r + 1);
            PutStringAbs(kScanSlotColumn, kScanFirstRow + r, number, 0);
        }
        ShowBesideRow(r, channel);
    }
}

// Copies the visible rows back into the slots they were drawn from, so it must run before
// scanScroll_ changes. With a scroll of 2, row 1 goes to slot 3, read from controls 7 and 8.
void CNbdpDlg::StoreScanRows(CTemplateDlg& dlg) {
    for (int r = 0; r < kScanRows; ++r) {
        const auto slot = static_cast<std::size_t>(scanScroll_ + r);
        scanChannels_[slot] = ParseDecimal(EditText(dlg, 5 + 2 * r));
        scanChoices_[slot] = RadioChoice(dlg, 6 + 2 * r);
    }
}

void CNbdpDlg::HighlightScanRow(CTemplateDlg& dlg) {
    // The channel choice of the focused row is shown highlighted with its channel field.
    const int focus = GetTemplateFocus(dlg);
    for (int r = 0; r < kScanRows; ++r) {
        auto* radio = dlg.ControlAs<CTemplateRadio>(6 + 2 * r);
        if (!radio) continue;
        const bool lit = focus == 5 + 2 * r || focus == 6 + 2 * r;
        // Only a row whose state changes is redrawn. Setting the flag affects the control alone;
        // the dialog's own focus stays on the channel field.
        if (radio->focused == lit) continue;
        radio->focused = lit;
        radio->Draw(*this);
    }
}

// Decides whether the focus may leave a row, and also refreshes the frequencies beside it. A blank
// field passes, as it stands for an empty slot.
bool CNbdpDlg::CheckScanChannel(int row, CTemplateDlg& dlg) {
    const std::string text = EditText(dlg, 5 + 2 * row);
    if (Blank(text)) {
        ShowBesideRow(row, 0);
        return true;
    }
    // Only user channels can be scanned.
    const std::int32_t channel = ParseDecimal(text);
    if (channel > 0 && channel < kFirstItuChannel && FindUserChannel(channel)) {
        ShowBesideRow(row, channel);
        return true;
    }
    ShowMessage("No such Channel");
    return false;
}

void CNbdpDlg::ShowScanFields(int index, int first, CTemplateDlg& dlg) {
    // Without a record the dwell is set to 0, which shows as an empty field instead of the default
    // of a new entry.
    SScanEntry e;
    if (index >= 0 && index < TableCount(ETable::ScanEntries))
        e = tables_.scanEntries[static_cast<std::size_t>(index)];
    else
        e.dwell_100ms = 0;
    SetEdit(dlg, first, e.name);
    SetEdit(dlg, first + 1, e.dwell_100ms > 0 ? DwellText(e.dwell_100ms) : std::string());
    SetChoice(dlg, first + 2, e.choice);
    // Only the entry table, with its name in control 2, loads the working slots that later edits
    // go to. The selection dialog draws from the record's copy, always from the first slot, and
    // leaves the working slots alone.
    if (first == 2) {
        scanChannels_ = e.channels;
        scanChoices_ = e.channelChoices;
        ShowScanRows(dlg, 5, scanChannels_, scanChoices_, scanScroll_, true);
    } else {
        ShowScanRows(dlg, first + 3, e.channels, e.channelChoices, 0, false);
    }
}

bool CNbdpDlg::ScanEntryKey(std::uint32_t k, CTemplateDlg& dlg) {
    const int focus = GetTemplateFocus(dlg);
    if (focus == 0) {
        ShowScanFields(dlg.ControlAs<CTemplateList>(0)->GetSelection(nullptr), 2, dlg);
        return false;
    }
    // Channel fields are controls 5, 7, 9 and so on: focus 9 is row 2. A choice control or any
    // other one gives -1.
    const int row =
        focus >= 5 && focus < 5 + 2 * kScanRows && (focus - 5) % 2 == 0 ? (focus - 5) / 2 : -1;
    const auto channelField = [](int r) { return 5 + 2 * r; };
    if (k == key::kDown) {
        if (focus == 4) {
            SetTemplateFocus(channelField(0), dlg);
            return true;
        }
        if (row >= 0 && row < kScanRows - 1) {
            // A channel that cannot be scanned keeps the focus on its row. The key counts as used
            // either way, or the default handling would move the focus after all.
            if (CheckScanChannel(row, dlg)) SetTemplateFocus(channelField(row + 1), dlg);
            return true;
        }
        if (row == kScanRows - 1) {
            // On the last row the focus stays and the slots move under it. The rows are stored
            // before the scroll changes and redrawn after it; in another order the edits would
            // land in the wrong slots.
            if (scanScroll_ < kScanMaxScroll) {
                StoreScanRows(dlg);
                ++scanScroll_;
                ShowScanRows(dlg, 5, scanChannels_, scanChoices_, scanScroll_, true);
            }
            return true;
        }
        return false;
    }
    if (k == key::kUp) {
        if (row == 0) {
            // At the top slot Up leaves the rows for control 4; further down it scrolls back by
            // one, in the same order as above.
            if (scanScroll_ == 0) {
                SetTemplateFocus(4, dlg);
            } else {
                StoreScanRows(dlg);
                --scanScroll_;
                ShowScanRows(dlg, 5, scanChannels_, scanChoices_, scanScroll_, true);
            }
            return true;
        }
        if (row > 0) {
            if (CheckScanChannel(row, dlg)) SetTemplateFocus(channelField(row - 1), dlg);
            return true;
        }
        return false;
    }
    if ((k == key::kLeft || k == key::kRight) && row >= 0) {
        // Left and Right in a channel field work the choice beside it, so it can be changed
        // without ever taking the focus.
        if (auto* radio = dlg.ControlAs<CTemplateRadio>(channelField(row) + 1)) {
            radio->HandleKey(k);
            radio->Draw(*this);
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- timer programs

void CNbdpDlg::ShowProgramFields(int index, int first, CTemplateDlg& dlg) {
    // first is the control of the name, with the station, three start fields, three stop fields,
    // the on/off choice and the text following. With first = 2 these are the controls TableStore
    // reads.
    const bool known = index >= 0 && index < TableCount(ETable::TimerPrograms);
    STimerProgram p;
    if (known) p = tables_.timerPrograms[static_cast<std::size_t>(index)];
    SetEdit(dlg, first, p.name);
    SetEdit(dlg, first + 1, StationName(p.station));
    // Puts the record's values in screen order whatever the order of the array indices.
    const int order[] = {kHour, kMinute, kSecond};
    for (int i = 0; i < 3; ++i) {
        SetEdit(dlg, first + 2 + i,
                known ? Decimal(p.start[static_cast<std::size_t>(order[i])]) : "");
        SetEdit(dlg, first + 5 + i,
                known ? Decimal(p.stop[static_cast<std::size_t>(order[i])]) : "");
    }
    SetChoice(dlg, first + 8, p.onOff);
    SetEdit(dlg, first + 9, p.text);
}

bool CNbdpDlg::TimerProgramKey(std::uint32_t k, CTemplateDlg& dlg) {
    const int focus = GetTemplateFocus(dlg);
    if (focus == 0) {
        const int i = dlg.ControlAs<CTemplateList>(0)->GetSelection(nullptr);
        ShowProgramFields(i, 2, dlg);
        // Takes over the record's own station, so that storing the program without opening the
        // station list keeps it.
        chosenStation_ = i >= 0 && i < TableCount(ETable::TimerPrograms)
                             ? tables_.timerPrograms[static_cast<std::size_t>(i)].station
                             : -1;
        return false;
    }
    if (focus == 3) {
        if (k == ' ') {
            nbdp::SDialogData choice;
            // Cancel keeps the previous station, while OK on an empty station list gives -1 and
            // clears it.
            if (RunDialog(nbdp::tpl::kCallStation, choice) == kTemplateOk)
                chosenStation_ = choice.chosen >= 0 && choice.chosen < TableCount(ETable::Stations)
                                     ? choice.chosen
                                     : -1;
            SetEdit(dlg, 3, StationName(chosenStation_));
            return true;
        }
        // The station field shows the chosen station; only Space changes it.
        if (k < 256 || k == key::kBackspace || k == key::kDelete) return true;
    }
    return false;
}

// ---------------------------------------------------------------- selections

std::int32_t* CNbdpDlg::SelectionMark(ETable t, int i) {
    // Stations and user channels have no mark, so they give null just as a bad index does. The
    // pointer leads into the table itself and holds only until records are added or removed.
    if (i < 0 || i >= TableCount(t)) return nullptr;
    const auto at = static_cast<std::size_t>(i);
    if (t == ETable::ScanEntries) return &tables_.scanEntries[at].selected;
    if (t == ETable::TimerPrograms) return &tables_.timerPrograms[at].active;
    return nullptr;
}

// Tables with a mark get one character in front, "*" when it is 1 and a blank otherwise, so the
// names stay aligned. Stations are listed by name alone.
std::string CNbdpDlg::SelectionItem(ETable t, int i) {
    const std::int32_t* mark = SelectionMark(t, i);
    return mark ? (*mark == 1 ? "*" : " ") + TableItem(t, i) : TableItem(t, i);
}

void CNbdpDlg::ShowSelectedFields(ETable t, int i, CTemplateDlg& dlg) {
    switch (t) {
    case ETable::Stations:
        ShowStationFields(i, 1, dlg);
        break;
    case ETable::ScanEntries:
        ShowScanFields(i, 1, dlg);
        break;
    case ETable::TimerPrograms:
        ShowProgramFields(i, 1, dlg);
        break;
    case ETable::UserChannels:
        break;
    }
}

// Lets the operator pick one record from list 0 while the fields show the selected one. The pick
// goes back through dialogData_, which StationKey and TimerProgramKey read as choice.chosen. In
// tables with a mark, Space also switches it.
int CNbdpDlg::SelectionDialog(ETable t, int phase, std::uint32_t k, CTemplateDlg& dlg) {
    auto* list = dlg.ControlAs<CTemplateList>(0);
    if (!list) return DefaultTemplateHandling(phase, k, dlg);
    if (phase == nbdp::kPhaseOpen) {
        const int r = DefaultTemplateHandling(kPhaseOpen, 0, dlg);
        for (int i = 0; i < TableCount(t); ++i)
            list->AddString(SelectionItem(t, i));
        list->Draw(*this);
        // On an empty table, index 0 is out of range and the fields are shown without a record.
        ShowSelectedFields(t, 0, dlg);
        return r;
    }
    if (phase == nbdp::kPhaseKey && GetTemplateFocus(dlg) == 0) {
        // The list must handle the key first, so that the selection read next is already the new
        // one.
        int r = DefaultTemplateHandling(kPhaseKey, k, dlg);
        const int i = list->GetSelection(nullptr);
        // The mark is changed in tables_ at once, not when the dialog closes, and the line is
        // rewritten to show it.
        if (std::int32_t* mark = k == ' ' ? SelectionMark(t, i) : nullptr) {
            *mark = *mark == 1 ? 0 : 1;
            const std::string text = SelectionItem(t, i);
            list->SetSelection(i, &text, *this);
            r = 1;
        }
        ShowSelectedFields(t, i, dlg);
        return r;
    }
    // An empty list reports -1 even after OK, so callers have to check the index.
    if (phase == nbdp::kPhaseClose && dlg.result == kTemplateOk && dialogData_)
        dialogData_->chosen = list->GetCount() > 0 ? list->GetSelection(nullptr) : -1;
    return DefaultTemplateHandling(phase, k, dlg);
}

// ---------------------------------------------------------------- system setup and self test

int CNbdpDlg::SystemSetupDialog(int phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase == nbdp::kPhaseOpen) {
        const int r = DefaultTemplateHandling(kPhaseOpen, 0, dlg);
        if (auto* list = dlg.ControlAs<CTemplateList>(11)) {
            list->AddString("Self Test");
            list->Draw(*this);
        }
        const QDateTime now = Services().Clock().LocalNow();
        SetEdit(dlg, 8, now.toString(QStringLiteral("yyyy/MM/dd")).toStdString());
        SetEdit(dlg, 9, now.toString(QStringLiteral("HH:mm:ss")).toStdString());
        SSystemSettings values{};
        // If the settings cannot be parsed, the controls are left as the default handling set them
        // up.
        if (ParseSystemSettings(LoadRecordFile(SystemPath(), kSystemFileBytes), values))
            for (int i = 0; i < kSystemValues; ++i)
                SetChoice(dlg, kSystemControls[static_cast<std::size_t>(i)],
                          values[static_cast<std::size_t>(i)]);
        return r;
    }
    if (phase == nbdp::kPhaseKey) {
        const int focus = GetTemplateFocus(dlg);
        // On the first choice of control 0 the setup holds the focus there.
        if (focus == 0 && RadioChoice(dlg, 0) == 0 && k != key::kLeft && k != key::kRight) return 1;
        // The self test runs to its end inside this call; Enter then still goes on to the default
        // handling below.
        if (focus == 11 && k == key::kEnter) RunTemplateDialog(nbdp::tpl::kSelfTest, nullptr);
        if (focus == 11 && k == key::kUp) {
            SetTemplateFocus(10, dlg);
            return 1;
        }
    }
    if (phase == nbdp::kPhaseClose && dlg.result == kTemplateOk) {
        SSystemSettings values{};
        // Values are collected through kSystemControls, the same table that spread them over the
        // controls on opening. Changing its order would assign the values of an existing file to
        // other controls.
        for (int i = 0; i < kSystemValues; ++i)
            values[static_cast<std::size_t>(i)] =
                RadioChoice(dlg, kSystemControls[static_cast<std::size_t>(i)]);
        // A failed save is reported, but the dialog still closes with OK.
        if (!SaveFileAtomically(SystemPath(), SerializeSystemSettings(values)))
            ShowMessage("Save Error : nbdpsystem.dat");
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

// The whole test runs in the open phase, one line after another; after that, a key closes the
// dialog.
int CNbdpDlg::SelfTestDialog(int phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase == nbdp::kPhaseOpen) {
        LogActivity(QStringLiteral("Self test started"));
        constexpr int n = static_cast<int>(std::size(kSelfTestLines));
        for (int i = 0; i < n; ++i) {
            const char* line = kSelfTestLines[i];
            if (i == 3 && !RadioOn()) line = kSelfTestRadioOff;
            PutStringAbs(kSelfTestColumn, 8 + i, line, 0);
            // Brings the line to the screen before the pause; otherwise the lines would not be
            // sure to appear one by one.
            UpdateNow();
            // There is no pause after the last line, so n lines take n - 1 seconds.
            if (i + 1 < n) PauseSeconds(1);
        }
        return 1;
    }
    if (phase == nbdp::kPhaseKey) {
        dlg.result = kTemplateOk;
        return 1;
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

} // namespace torvan
