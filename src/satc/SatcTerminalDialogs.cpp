// The template dialogs of the Inmarsat-C message terminal: composing and queueing a message,
// the status and message lists, the displays, the MES procedures and the set-up tables.

#include "platform/Paths.h"
#include "satc/SatCTerminalDlg.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace torvan {

using namespace satcmes;

namespace {

constexpr std::uint32_t kSpace = ' ';
// 4 * 1024 * 1024 = 4194304 bytes, the limit MessageDisplayDialog hands to ReadFileBounded when it
// shows a message from a file.
constexpr qint64 kMaxMessageFile = 4 * 1024 * 1024;

// Pads but does not cut: a text longer than width comes back whole. A caller that needs an exact
// width either uses Column or cuts the text first, as DrawTextWindow does with substr.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// A field of a list line: padded and cut to its column, so that the columns stay in place.
std::string Column(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Formats in the computer's local time zone, which is what fromSecsSinceEpoch gives without a time
// spec. The list lines and the set-up's date fields use this one; a time marked UTC on the screen
// needs UtcTimeText.
std::string TimeText(std::int32_t t, const char* format) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t))
        .toString(QLatin1String(format))
        .toLatin1()
        .toStdString();
}

// A time the screen marks "(UTC)", in UTC.
std::string UtcTimeText(std::int32_t t, const char* format) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t), Qt::UTC)
        .toString(QLatin1String(format))
        .toLatin1()
        .toStdString();
}

// The leading digits of a field as a number (0 when there are none), bounded so that no
// field can overflow it.
std::int32_t FieldNumber(const std::string& text) {
    // The sum is taken in 64 bits, because 999999999 * 10 + 9 no longer fits 32 bits before
    // std::min cuts it back. "12ab" gives 12, "-5" gives -5, "abc" and "-" give 0, and
    // "12345678901" stops at 999999999.
    std::int64_t n = 0;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<std::int64_t>(n * 10 + (text[i] - '0'), 999999999);
    return static_cast<std::int32_t>(negative ? -n : n);
}

// Space (32) counts as typed. SendMsgDialog therefore handles Space on a picked field before it
// uses this test to swallow typing there.
bool IsTypedCharacter(std::uint32_t k) {
    return k < 256 && k >= 32;
}

CTemplateEdit* EditOf(const CTemplateDlg& dlg, int n) {
    return dlg.ControlAs<CTemplateEdit>(n);
}
CTemplateRadio* RadioOf(const CTemplateDlg& dlg, int n) {
    return dlg.ControlAs<CTemplateRadio>(n);
}
CTemplateList* ListOf(const CTemplateDlg& dlg, int n) {
    return dlg.ControlAs<CTemplateList>(n);
}
// A missing control reads as an empty text, so the checks in SendMsgDialog treat it like a field
// left blank.
std::string TextOf(const CTemplateDlg& dlg, int n) {
    const CTemplateEdit* e = EditOf(dlg, n);
    return e ? e->text : std::string();
}
// A missing group reads as 0, the same value as its first choice.
int SelectionOf(const CTemplateDlg& dlg, int n) {
    const CTemplateRadio* r = RadioOf(dlg, n);
    return r ? r->selected : 0;
}
// A stored selection shown in a radio group; a value outside its choices shows the first.
void ShowSelection(CTemplateDlg& dlg, int n, int value, ITemplateTerminal& t) {
    if (CTemplateRadio* r = RadioOf(dlg, n))
        r->SetSelection(value >= 0 && value <= r->LastChoice() ? value : 0, t);
}
void ShowText(CTemplateDlg& dlg, int n, const std::string& text, ITemplateTerminal& t) {
    if (CTemplateEdit* e = EditOf(dlg, n)) e->SetText(text, t);
}

// The message and EGC displays scroll their text to the right by this many columns at most.
constexpr int kMaxScrollColumn = 20;

// Moves a display's window by an arrow key: a column left or right, a line up or down (to
// maxLine at most). False for any other key, which leaves the window where it is.
bool ScrollByArrow(std::uint32_t k, int& line, int& column, int maxLine) {
    switch (k) {
    case key::kLeft:
        column = std::max(0, column - 1);
        return true;
    case key::kRight:
        column = std::min(kMaxScrollColumn, column + 1);
        return true;
    case key::kUp:
        line = std::max(0, line - 1);
        return true;
    case key::kDown:
        // maxLine is the highest first line of the window, not the length of the text. The window
        // may move past the last line; DrawTextWindow then paints blank rows.
        line = std::min(line + 1, maxLine);
        return true;
    default:
        return false;
    }
}

// Fills a message list with a line for every message whose status `listed` takes, numbered
// from 1 in list order; the handles of those messages in the same order. Without the list
// control nothing is listed.
template <class Listed, class Line>
std::vector<int> ListMessages(CTemplateList* list, const std::vector<SListedMessage>& messages,
                              Listed listed, Line line) {
    std::vector<int> handles;
    if (!list) return handles;
    for (const SListedMessage& m : messages) {
        if (!listed(m.record.status)) continue;
        // The handle goes in before the line is made, so handles.size() is already the number of
        // this line. With three messages of which the second is not taken, the others are numbered
        // 1 and 2. Row i of the control belongs to handles[i], so a caller that deletes a row must
        // delete its handle too.
        handles.push_back(m.handle);
        list->AddString(line(static_cast<int>(handles.size()), m.record));
    }
    return handles;
}

// The row the list's selection stands on, or -1 when it is none of the `rows` listed.
int SelectedRow(const CTemplateList& list, std::size_t rows) {
    // The sign is tested before the cast, because a negative index would turn into a very large
    // unsigned number. Callers index a vector or table with the result, so they must leave on -1.
    const int i = list.GetSelection(nullptr);
    return i >= 0 && static_cast<std::size_t>(i) < rows ? i : -1;
}

// A station's name, destination type, destination code and mobile number, in four controls
// from `first` on: the send form and the station info show them in this order.
void ShowStationFields(CTemplateDlg& dlg, int first, const SStationRecord& station,
                       ITemplateTerminal& t) {
    ShowText(dlg, first, station.name, t);
    ShowSelection(dlg, first + 1, station.destinationType, t);
    ShowText(dlg, first + 2, std::to_string(station.destinationCode), t);
    ShowText(dlg, first + 3, std::to_string(station.mobileNumber), t);
}
// The reverse of ShowStationFields, with the same order of controls. An empty or non-numeric code
// or number becomes 0. The record's text is left as it was, so StatInfoDialog reads it from a
// control of its own.
void ReadStationFields(const CTemplateDlg& dlg, int first, SStationRecord& station) {
    station.name = TextOf(dlg, first);
    station.destinationType = SelectionOf(dlg, first + 1);
    station.destinationCode = FieldNumber(TextOf(dlg, first + 2));
    station.mobileNumber = FieldNumber(TextOf(dlg, first + 3));
}

// One half of the ship's position in "ShipPos.dlg": degrees, minutes, seconds and the
// hemisphere letter in four controls from `first` on, kept as text such as "52:30:00N".
struct SAngleFields {
    int first;
    int degreeDigits, maxDegrees;
    // The hemisphere: `positive` when its letter is typed (in either case), else `negative`.
    char positive, negative;
};
// 99 and 999 are the largest values that fit two and three digits. They keep a latitude at 9
// characters, as in "52:30:00N", and a longitude at 10, as in "004:10:00E". The latitude takes
// controls 0 to 3 and the longitude 4 to 7.
constexpr SAngleFields kLatitudeFields{0, 2, 99, 'N', 'S'};
constexpr SAngleFields kLongitudeFields{4, 3, 999, 'E', 'W'};

void ShowAngle(CTemplateDlg& dlg, const SAngleFields& f, const std::string& angle,
               ITemplateTerminal& t) {
    unsigned d = 0, m = 0, s = 0;
    char h = 0;
    // All four parts must be read, otherwise the fields stay as they are. "52:30:00N" fills them
    // with "52", "30", "0" and "N"; the leading zeros lost here are put back by AngleText.
    if (std::sscanf(angle.c_str(), "%u:%u:%u%c", &d, &m, &s, &h) != 4) return;
    ShowText(dlg, f.first, std::to_string(d), t);
    ShowText(dlg, f.first + 1, std::to_string(m), t);
    ShowText(dlg, f.first + 2, std::to_string(s), t);
    ShowText(dlg, f.first + 3, std::string(1, h), t);
}

// The fields hold two or three digits, so the text fits its place on the screen.
std::string AngleText(const CTemplateDlg& dlg, const SAngleFields& f) {
    const std::string h = TextOf(dlg, f.first + 3);
    // The size test also guards h[0] when the field is empty. The cast to unsigned char is needed
    // because toupper is undefined for negative values, which a plain char above 127 can have.
    const bool positive =
        h.size() == 1 && std::toupper(static_cast<unsigned char>(h[0])) == f.positive;
    char text[32];
    // The "*" takes the width of the degrees from degreeDigits. Latitude fields "5", "7", "30" and
    // "n" give "05:07:30N"; a longitude of 5 degrees starts with "005". Negative numbers are
    // raised to 0, so no minus sign enters the text.
    std::snprintf(text, sizeof text, "%0*d:%02d:%02d%c", f.degreeDigits,
                  std::clamp(FieldNumber(TextOf(dlg, f.first)), 0, f.maxDegrees),
                  std::clamp(FieldNumber(TextOf(dlg, f.first + 1)), 0, 99),
                  std::clamp(FieldNumber(TextOf(dlg, f.first + 2)), 0, 99),
                  positive ? f.positive : f.negative);
    return text;
}

// The selection controls of "Setup11.dlg" and the set-up values they show; control 6 is its
// text.
constexpr std::pair<int, std::int32_t SSysSetup::*> kSysSetupSelections[] = {
    {3, &SSysSetup::oceanRegion}, {4, &SSysSetup::control4}, {5, &SSysSetup::positionSource},
    {7, &SSysSetup::control7},    {8, &SSysSetup::control8}, {9, &SSysSetup::control9},
};
constexpr int kSysSetupText = 6;

// Enter on a row of the LES or station table. A picker (the caller's record in the dialog's
// owner data) takes the row's record and closes; the table itself opens the row's info
// dialog and shows the row again as edited there.
template <class Record, class Line>
int PickOrEditRow(CSatCTerminalDlg& terminal, CTemplateDlg& dlg, CTemplateList& list, int row,
                  Record& record, unsigned infoDialog, Line line) {
    // The type of the owner data is not checked here, so whoever opens a table for picking must
    // pass the record type of that table: SLesRecord for the LES list, SStationRecord for the
    // station list.
    if (Record* picked = terminal.template DialogData<Record>()) {
        *picked = record;
        dlg.result = kTemplateOk;
        return 1;
    }
    // record refers to the row inside the dialog's table, so the info dialog edits the table in
    // place and the table reaches its file when the list dialog closes. The info dialogs change
    // the record on OK alone; after a cancel there is nothing to show again.
    if (terminal.RunDialog(infoDialog, &record) == kTemplateOk) {
        const std::string text = line(record);
        list.SetSelection(row, &text, terminal);
    }
    return 1;
}

// The row number is not part of the line, because LesListDialog shows the numbers in a list of
// their own.
std::string LesListLine(const SLesRecord& les) {
    return les.name;
}
// snprintf cuts the line at 63 characters. With a number of up to two digits and the space after
// it, 60 remain for the name.
std::string StationLine(int number, const SStationRecord& s) {
    char line[64];
    std::snprintf(line, sizeof line, "%2d %s", number, s.name.c_str());
    return line;
}

} // namespace

// ---------------------------------------------------------------- list lines

std::string CSatCTerminalDlg::SendingStatusLine(int number, const SMessageRecord& m) {
    // The parts have fixed widths so that the rows line up: number 4, file 14, a space, station
    // 11, LES 11 and priority 9. The state therefore starts after 4 + 14 + 1 + 11 + 11 + 9 = 50
    // characters.
    char head[8];
    std::snprintf(head, sizeof head, "%02d  ", number);
    std::string line = head + Column(m.fileName, 14) + " " + Column(m.station.name, 11) +
                       Column(m.les.name, 11) + (m.priority == 1 ? "Distress " : "Normal   ");
    // The time and its space take 15 characters, the same as the padded "Waiting" and "Sending",
    // so all three forms fill the same columns. A delivery status other than 1 or 2 adds nothing
    // after the time.
    if (m.status == kMessageSent) {
        line += TimeText(m.time, "yy-MM-dd HH:mm") + " ";
        if (m.deliveryStatus == 1) line += "ITD";
        if (m.deliveryStatus == 2) line += "Complete";
    } else if (m.status == kMessageWaiting) {
        line += "Waiting        ";
    } else {
        line += "Sending        ";
    }
    return line;
}

// The last word comes from the status, so a line that is shown again must be built after the
// status has changed, as ReceivedListDialog does when it saves a message.
std::string CSatCTerminalDlg::ReceivedLine(const SMessageRecord& m) {
    return Column(m.fileName, 14) + Column(m.les.name, 13) +
           (m.priority == 1 ? "Distress " : "Normal   ") + "size  " + std::string(10, ' ') +
           TimeText(m.time, "yy-MM-dd HH:mm") + " " +
           (m.status == kMessageReceived ? "Printed" : "Saved");
}

std::string CSatCTerminalDlg::LogLine(int number, const SMessageRecord& m) {
    char head[8], les[16];
    std::snprintf(head, sizeof head, "%02d ", number);
    std::snprintf(les, sizeof les, "%03d", m.les.id);
    // Any status but kMessageSent is shown as received. That fits deleted messages too, since
    // ReceivedListDialog puts kMessageDeleted on received ones, while a cancelled message to send
    // is removed from the list altogether.
    const bool sent = m.status == kMessageSent;
    // The type is used as an index into the table of names, so a value outside the table is moved
    // to the nearest end instead of reading past it.
    const int type = std::clamp(m.destinationType, 0, kDestinationTypes - 1);
    // The dashes with their two spaces are 10 characters wide, the same as the station column of a
    // sent message, which keeps the columns after it in place.
    return head + std::string(sent ? "S   " : "R   ") + Column(m.fileName, 13) +
           Padded(kDestinationTypeNames[static_cast<std::size_t>(type)], 5) + " " +
           (m.priority == 1 ? "Dis " : "Nrm ") + TimeText(m.time, "yy-MM-dd HH:mm ") + les + " " +
           (sent ? Column(m.station.name, 10) : std::string(" -------- ")) + " " + "Size " + " " +
           (sent ? "Success" : "   -   ");
}

// ---------------------------------------------------------------- dispatch

int CSatCTerminalDlg::OnTemplateDialog(unsigned id, int rawPhase, std::uint32_t k,
                                       CTemplateDlg& dlg) {
    const auto phase = static_cast<EDialogPhase>(rawPhase);
    using namespace satctpl;
    // A case that returns has handled the event completely, including any call to
    // DefaultTemplateHandling. A case that breaks adds its own drawing and then gets the default
    // handling after the switch. Ids not listed here go to the base class.
    switch (id) {
    case kError:
        if (const auto* box = DialogData<std::array<std::string, 3>>();
            phase == EDialogPhase::Open && box) {
            // The first line is drawn even when it is empty. An empty second or third line is
            // skipped, so nothing is written on its row.
            const auto& lines = *box;
            for (int i = 0; i < 3; ++i)
                if (i == 0 || !lines[static_cast<std::size_t>(i)].empty())
                    PutStringRel(1, 1 + i, lines[static_cast<std::size_t>(i)], 0);
        }
        break;
    case kWait:
        if (phase == EDialogPhase::Open) {
            int seconds = 0;
            // The caller passes the number of seconds as text. Without it the pause is 0 seconds,
            // and "90" is cut to 60.
            if (const std::string* text = DialogData<std::string>())
                seconds = std::clamp(FieldNumber(*text), 0, 60);
            // The box is painted before the pause starts, so that it can be seen during the wait.
            // It then closes by itself from its Open phase, without a key.
            if (IsWindow()) UpdateWindow();
            PauseSeconds(seconds);
            dlg.result = kTemplateOk;
            return 1;
        }
        break;
    case kSendMsg:
        return SendMsgDialog(phase, k, dlg);
    case kSendCancel:
    case kReqDelStat:
    case kMsgStat:
        return StatusListDialog(id, phase, k, dlg);
    case kRecvDisp:
    case kSaveMsg:
    case kDeleteMsg:
        return ReceivedListDialog(id, phase, k, dlg);
    case kSatcLog:
        return LogDialog(phase, k, dlg);
    case kMsgDisp:
        return MessageDisplayDialog(phase, k, dlg);
    case kEgcDisp:
        return EgcDisplayDialog(phase, k, dlg);
    case satctpl::kLogin:
        return LoginDialog(phase, k, dlg);
    case satctpl::kLogout:
        return LogoutDialog(phase, k, dlg);
    case kAbort:
        return AbortDialog(phase, k, dlg);
    case kScan:
        return ScanDialog(phase, k, dlg);
    case kNcsSelect:
        return NcsSelectDialog(phase, k, dlg);
    case kPvTest:
        return PvTestDialog(phase, k, dlg);
    case kPvTestRes:
        // The time is taken from the station when the box opens, so SetLastPvTest must have run
        // before that.
        if (phase == EDialogPhase::Open)
            PutStringRel(26, 3,
                         UtcTimeText(static_cast<std::int32_t>(mes_.LastPvTest()),
                                     "yy - MM - dd HH:mm(UTC)"),
                         0);
        break;
    case kCommTest:
        return CommTestDialog(phase, k, dlg);
    case kDistress:
    case kDistressUpdate:
    case kActDistress:
        return DistressDialog(id, phase, k, dlg);
    case kDistType:
        return DistTypeDialog(phase, k, dlg);
    case kSetup:
        return SetupDialog(phase, k, dlg);
    case kEgcSetup:
        return EgcSetupDialog(phase, k, dlg);
    case kTerm:
    case kEditor:
        return SettingsDialog(id, phase, k, dlg);
    case kShipPos:
        return ShipPosDialog(phase, k, dlg);
    case kLesList:
        return LesListDialog(phase, k, dlg);
    case kLesInfo:
        return LesInfoDialog(phase, k, dlg);
    case kStatList:
        return StatListDialog(phase, k, dlg);
    case kStatInfo:
        return StatInfoDialog(phase, k, dlg);
    default:
        return CTerminalDlg::OnTemplateDialog(id, rawPhase, k, dlg);
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

// ---------------------------------------------------------------- composing a message

int CSatCTerminalDlg::SendMsgDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    using namespace satctext;
    // The form goes through three stages. Opening resets it, keys fill the fields through pickers
    // or typing, and Enter checks them, builds the record, asks for confirmation and queues the
    // message. The next key after that closes the form.
    if (phase == EDialogPhase::Open) {
        // With a document open in the editor the form sends that document. The kEdited text in
        // control 1 stands for it, and Enter compares the field with kEdited to know that the
        // document must first be saved.
        if (CurrentDocument() != 0) ShowText(dlg, 1, kEdited, *this);
        PutStringAbs(64, 6, "0", 0);
        messageQueued_ = false;
        return DefaultTemplateHandling(phase, k, dlg);
    }
    if (phase != EDialogPhase::Key) return DefaultTemplateHandling(phase, k, dlg);
    // This test comes before all other key handling, so that the key pressed after the queued
    // notice closes the form, whichever it is, and does not change a field or queue the message
    // again.
    if (messageQueued_) {
        dlg.result = kTemplateOk;
        return 1;
    }
    const int focus = GetTemplateFocus(dlg);
    // The message file, the station and the LES id are filled only by their pickers.
    const bool picked = focus == 1 || focus == 2 || focus == 6;
    if (k == kSpace && picked) {
        // While a document is open the file picker is not offered, because that document is the
        // message. Space is still consumed here, so it does not reach the field as a character.
        if (focus == 1 && CurrentDocument() == 0) {
            std::string buffer = "\\sat-c\\*.*";
            if (RunDialog(tpl::kOpenText, &buffer) == kTemplateOk && !buffer.empty())
                ShowText(dlg, 1, buffer, *this);
        } else if (focus == 2) {
            // Passing a record as owner data puts the station table into its picking mode (see
            // PickOrEditRow). sendStation_ keeps the whole record, including the text that the
            // four fields do not show. After a cancel the previous station stays.
            SStationRecord station;
            if (RunDialog(satctpl::kStatList, &station) == kTemplateOk) {
                sendStation_ = station;
                ShowStationFields(dlg, 2, station, *this);
            }
        } else if (focus == 6) {
            SLesRecord les;
            if (RunDialog(satctpl::kLesList, &les) == kTemplateOk) {
                // The field shows the id alone, while the message later takes the whole record
                // from sendLes_. The two must be set together.
                sendLes_ = les;
                ShowText(dlg, 6, std::to_string(les.id), *this);
            }
        }
        SetTemplateFocus(focus, dlg);
        return 1;
    }
    // Typing and erasing are swallowed in these fields. An edited LES id would otherwise differ
    // from sendLes_, and the message would go through another station than the one on the screen.
    if (picked && (IsTypedCharacter(k) || k == key::kBackspace || k == key::kDelete)) return 1;
    if (k != key::kEnter) return DefaultTemplateHandling(phase, k, dlg);

    const bool distress = SelectionOf(dlg, 0) == 1;
    struct SCheck {
        int control;
        bool failed;
        const char* message;
    };
    // The checks run in the order of the controls, and the first that fails is reported and gets
    // the focus. A distress message may go without a destination code.
    const SCheck checks[] = {
        {1, TextOf(dlg, 1).empty(), kMessageFileMissing},
        {2, TextOf(dlg, 2).empty(), kStationMissing},
        {4, TextOf(dlg, 4).empty() && !distress, kCodeMissing},
        {6, TextOf(dlg, 6).empty(), kLesMissing},
    };
    for (const SCheck& c : checks) {
        if (!c.failed) continue;
        ErrorBox(c.message);
        SetTemplateFocus(c.control, dlg);
        return 1;
    }

    // The record the caller gets; a dialog opened without one composes into a scratch record.
    SMessageRecord scratch;
    SMessageRecord* given = DialogData<SMessageRecord>();
    SMessageRecord& record = given ? *given : scratch;
    // The destination type, code and mobile number can be changed by hand after a station was
    // picked, so the fields are read back over sendStation_ before it is copied into the record.
    ReadStationFields(dlg, 2, sendStation_);
    // The caller's record is cleared and filled before Confirm and Refused run. It can therefore
    // hold a complete message although nothing was queued.
    record = SMessageRecord{};
    record.type = 'S';
    record.priority = distress ? 1 : 0;
    const std::string file = TextOf(dlg, 1);
    if (file != kEdited) {
        record.fileName = file;
        record.chosenFromDirectory = 1;
    } else {
        char name[32];
        // The number runs from 000 to 999 and then starts again, so the name keeps its 12
        // characters and fits the file columns of the lists. "edit_msg.000" is written again by
        // the thousand and first message, over the old file.
        std::snprintf(name, sizeof name, "edit_msg.%03d", editCounter_ % 1000);
        const SDocument& d = Document(CurrentDocument());
        // The file goes to the current directory under a bare name, which is where
        // MessageDisplayDialog looks for a name without a path. If the write fails, the counter
        // stays, so the next try uses the same name.
        if (!SaveFileAtomically(QDir::current().filePath(QString::fromLatin1(name)),
                                SerializeDocument(d.lines, d.breaks))) {
            ErrorBox(std::string("Cannot write ") + name);
            return 1;
        }
        ++editCounter_;
        record.fileName = name;
        record.chosenFromDirectory = 0;
    }
    record.les = sendLes_;
    record.station = sendStation_;
    record.destinationType = SelectionOf(dlg, 3);
    record.status = kMessageWaiting;
    record.deliveryStatus = 0;
    record.copyReceived = 0;
    record.time = static_cast<std::int32_t>(Now());

    if (!Confirm(satcconfirm::kSendMessage)) return 1;
    // Both conditions are tested before messageQueued_ is set and the send script started, so
    // neither happens while the unit is silent or the MES is logged out.
    if (Refused(dlg, {{!UnitResponds(), 4, kNoResponse},
                      {!mes_.LoggedIn(), 1, kNotLoggedIn1, kNotLoggedIn2}}))
        return 1;
    PutStringAbs(12, 15, kQueued, 1);
    messageQueued_ = true;
    StartSend();
    return 1;
}

// ---------------------------------------------------------------- status lists

int CSatCTerminalDlg::CloseWithNoMessage(CTemplateDlg& dlg) {
    // Callers return this value directly, so the default handling does not run for an event that
    // ended with an empty list.
    ErrorBox(satctext::kNoMessage);
    dlg.result = kTemplateOk;
    return 1;
}

int CSatCTerminalDlg::RemoveSelectedRow(CTemplateList& list, int row, CTemplateDlg& dlg) {
    // The handle and the row must go together, since rows are matched to handles by position. row
    // has to be the selected row, because DeleteSelected takes no index. When the last row goes,
    // the dialog closes with the same notice as a list that opens empty.
    listHandles_.erase(listHandles_.begin() + row);
    list.DeleteSelected();
    if (list.GetCount() == 0) return CloseWithNoMessage(dlg);
    list.Draw(*this);
    return 1;
}

// One handler for three lists. The cancel list holds waiting messages, and Space takes one out of
// the queue. The other two hold everything from waiting to sent; of these, Space changes a row in
// kReqDelStat alone, and there only for a message already sent.
int CSatCTerminalDlg::StatusListDialog(unsigned id, EDialogPhase phase, std::uint32_t k,
                                       CTemplateDlg& dlg) {
    CTemplateList* list = ListOf(dlg, 0);
    const bool cancelling = id == satctpl::kSendCancel;
    if (phase == EDialogPhase::Open) {
        listHandles_ = ListMessages(
            list, mes_.Messages(),
            [cancelling](int s) {
                return cancelling ? s == kMessageWaiting
                                  : s >= kMessageWaiting && s <= kMessageSent;
            },
            SendingStatusLine);
        if (listHandles_.empty()) return CloseWithNoMessage(dlg);
        return DefaultTemplateHandling(phase, k, dlg);
    }
    if (phase == EDialogPhase::Key && k == kSpace && list && list->GetCount() > 0) {
        const int i = SelectedRow(*list, listHandles_.size());
        if (i < 0) return 0;
        const int handle = listHandles_[static_cast<std::size_t>(i)];
        // The record is looked up again by its handle at each key press, because the scripts can
        // change the message list while the dialog is open. A message that was waiting when the
        // list was filled may be on the air by now, so its status is tested again as well.
        SListedMessage* m = Message(handle);
        if (cancelling) {
            // Only a message still waiting can leave the queue; the one on the air cannot.
            if (!m || m->record.status != kMessageWaiting || handle == mes_.SendingHandle())
                return 0;
            mes_.RemoveMessage(handle);
            return RemoveSelectedRow(*list, i, dlg);
        }
        if (id == satctpl::kReqDelStat && m && m->record.status == kMessageSent) {
            m->record.deliveryStatus = 2;
            // i + 1 is the number ListMessages gave this row. It still holds, because no row is
            // removed from the list in this dialog; the removing branch above belongs to the
            // cancel list.
            const std::string line = SendingStatusLine(i + 1, m->record);
            list->SetSelection(i, &line, *this);
        }
        return 1;
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

// One handler for displaying, saving and deleting received messages. The three dialogs list the
// same messages, received or saved, and differ in what Space does to the selected one.
int CSatCTerminalDlg::ReceivedListDialog(unsigned id, EDialogPhase phase, std::uint32_t k,
                                         CTemplateDlg& dlg) {
    CTemplateList* list = ListOf(dlg, 0);
    if (phase == EDialogPhase::Open) {
        listHandles_ = ListMessages(
            list, mes_.Messages(),
            [](int s) { return s == kMessageReceived || s == kMessageReceivedSaved; },
            [](int, const SMessageRecord& m) { return ReceivedLine(m); });
        if (listHandles_.empty()) return CloseWithNoMessage(dlg);
        return DefaultTemplateHandling(phase, k, dlg);
    }
    if (phase == EDialogPhase::Key && k == kSpace && list && list->GetCount() > 0) {
        const int i = SelectedRow(*list, listHandles_.size());
        if (i < 0) return 0;
        SListedMessage* m = Message(listHandles_[static_cast<std::size_t>(i)]);
        if (!m) return 0;
        if (id == satctpl::kRecvDisp) {
            // The path and the text are copied before the display opens. m points into the
            // station's message vector, which may change while the nested dialog runs, so m is not
            // used after it.
            std::string path = m->record.textPath;
            shownText_ = m->text;
            const std::vector<int> handles = listHandles_;
            RunDialog(satctpl::kMsgDisp, &path);
            // MessageDisplayDialog prefers shownText_ to a path, so a text left here would be
            // shown in place of the next message. listHandles_ is shared by the list dialogs and
            // is put back in case one of them was opened in the meantime.
            shownText_.reset();
            listHandles_ = handles;
        } else if (id == satctpl::kSaveMsg) {
            m->record.status = kMessageReceivedSaved;
            const std::string line = ReceivedLine(m->record);
            list->SetSelection(i, &line, *this);
        } else {
            // Deleting marks the record and leaves it in the station's list, where LogDialog still
            // finds it. The row leaves this list, which takes received and saved messages only.
            m->record.status = kMessageDeleted;
            return RemoveSelectedRow(*list, i, dlg);
        }
        return 1;
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

int CSatCTerminalDlg::LogDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase == EDialogPhase::Open) {
        // Every message sent or received stays in the log, a deleted one too.
        const auto logged = [](int s) { return s >= kMessageSent && s <= kMessageDeleted; };
        if (ListMessages(ListOf(dlg, 0), mes_.Messages(), logged, LogLine).empty())
            return CloseWithNoMessage(dlg);
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

// ---------------------------------------------------------------- displays

void CSatCTerminalDlg::DrawTextWindow(const std::vector<std::string>& lines, int firstLine,
                                      int firstColumn, const STextWindow& window) {
    for (int r = 0; r < window.rows; ++r) {
        const std::size_t line = static_cast<std::size_t>(firstLine) + static_cast<std::size_t>(r);
        std::string text;
        // The line index is tested before the line is read, and the column against the length of
        // the line, because substr throws when it starts past the end. With a window 60 wide, a
        // line of 70 characters and a first column of 20, substr gives the last 50 characters.
        if (line < lines.size() && static_cast<std::size_t>(firstColumn) < lines[line].size())
            text = lines[line].substr(static_cast<std::size_t>(firstColumn),
                                      static_cast<std::size_t>(window.width));
        // Each row is padded to the full width, past the end of the text too, so that what the
        // window showed before is wiped out.
        PutStringAbs(window.left, window.top + r,
                     Padded(text, static_cast<std::size_t>(window.width)), 0);
    }
}

void CSatCTerminalDlg::DrawMessageText() {
    // Scrolled fully to the right, the window reaches 20 + 60 = 80 columns of the text.
    DrawTextWindow(msgText_.lines, msgLine_, msgColumn_, {7, 5, 18, 60});
}

int CSatCTerminalDlg::MessageDisplayDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase == EDialogPhase::Open) {
        msgLine_ = msgColumn_ = 0;
        // The old text is dropped first. If the file cannot be used, the window then shows an
        // empty document and not the message displayed before.
        msgText_ = SDocumentText{};
        if (shownText_) {
            // A message from shore brings its text with it.
            msgText_.lines.clear();
            std::string line;
            for (char c : *shownText_) {
                if (c == '\n') {
                    msgText_.lines.push_back(std::move(line));
                    // A string that was moved from has an unspecified content, so it is cleared
                    // before the next line is collected in it.
                    line.clear();
                } else {
                    line += c;
                }
            }
            // What follows the last line break is a line of its own, even when empty. "A\nB" gives
            // two lines, "A\nB\n" gives three with the last one empty, and an empty text gives one
            // empty line.
            msgText_.lines.push_back(std::move(line));
        } else if (const std::string* name = DialogData<std::string>()) {
            // A bare name is in the working directory; a full path is used as given.
            QString path = QString::fromLatin1(name->c_str());
            // Names from the terminal use backslashes, as in the "\\sat-c\\*.*" pattern of the
            // send form, while Qt separates directories with '/'.
            path.replace(QLatin1Char('\\'), QLatin1Char('/'));
            const QString file = QDir::current().filePath(path);
            if (!path.isEmpty() && IsRegularFile(file))
                ParseDocument(ReadFileBounded(file, kMaxMessageFile), msgText_);
        }
        DrawMessageText();
        return DefaultTemplateHandling(phase, k, dlg);
    }
    if (phase == EDialogPhase::Key && ScrollByArrow(k, msgLine_, msgColumn_, kMaxDocumentLines)) {
        DrawMessageText();
        return 1;
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

// The pages kept in files come first and the received messages follow, so the count grows as
// messages arrive, even while the display is open.
int CSatCTerminalDlg::EgcPageCount() const {
    return kEgcPages + static_cast<int>(mes_.Egc().size());
}

std::vector<std::string> CSatCTerminalDlg::EgcPageLines(int page) const {
    if (page <= kEgcPages) return LoadEgcPage(EgcPagePath(basePath_, page));
    // Pages count from 1, so page kEgcPages + 1 is the message at index 0 of Egc(). A page past
    // the last message gives no lines, and the window is drawn blank.
    const std::size_t i = static_cast<std::size_t>(page - kEgcPages - 1);
    if (i >= mes_.Egc().size()) return {};
    return EgcLines(mes_.Egc()[i]);
}

void CSatCTerminalDlg::DrawEgcPage() {
    // The lines are fetched again at each redraw, so the file pages go through LoadEgcPage for
    // every scroll step and nothing is kept between two keys.
    DrawTextWindow(EgcPageLines(egcPage_), egcLine_, egcColumn_, {7, 6, 13, 50});
    PutStringAbs(7, 19, "Ctrl+P:print", 1);
    // Row 19 is the first one below the text window, 6 + 13 = 19. On the first or last page the
    // hint is overwritten with as many blanks as it has characters, 10 here and 7 for the next
    // page, so an old hint does not stay on the screen.
    if (egcPage_ > 1)
        PutStringAbs(20, 19, "P:previous", 1);
    else
        PutStringAbs(20, 19, std::string(10, ' '), 0);
    if (egcPage_ < EgcPageCount())
        PutStringAbs(31, 19, "N:next ", 1);
    else
        PutStringAbs(31, 19, std::string(7, ' '), 0);
}

int CSatCTerminalDlg::EgcDisplayDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase == EDialogPhase::Open) {
        // The display opens at its first page, or at a message that is shown at once.
        egcPage_ = egcShowPage_ > 0 && egcShowPage_ <= EgcPageCount() ? egcShowPage_ : 1;
        egcShowPage_ = 0;
        egcLine_ = egcColumn_ = 0;
        DrawEgcPage();
        return DefaultTemplateHandling(phase, k, dlg);
    }
    if (phase == EDialogPhase::Key) {
        // The first key ends a sounding EGC alarm and does nothing else.
        if (EndEgcAlarm()) return 1;
        // N and P turn the page; the window keeps its line and column on the new page.
        if (k == 'N' || k == 'n')
            egcPage_ = std::min(EgcPageCount(), egcPage_ + 1);
        else if (k == 'P' || k == 'p')
            egcPage_ = std::max(1, egcPage_ - 1);
        else if (!ScrollByArrow(k, egcLine_, egcColumn_, kEgcMaxLines))
            return DefaultTemplateHandling(phase, k, dlg);
        // Reached when the key turned the page or moved the window. ScrollByArrow does its move
        // while it is being tested as a condition, so every other key has already left through the
        // default handling.
        DrawEgcPage();
        return 1;
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

// ---------------------------------------------------------------- procedures

int CSatCTerminalDlg::LoginDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    // All the work is done while the box opens. After that it just waits for a key, and closing it
    // does not stop the login, which goes on in the timed script.
    if (phase != EDialogPhase::Open) return CloseOnAnyKey(phase, k, dlg);
    if (!Confirmed(satcconfirm::kStart, dlg)) return 1;
    WaitBox(1);
    if (Refused(dlg, {{!UnitResponds(), 3, satctext::kNoResponse}})) return 1;
    PutStringRel(7, 2, "Logon in progress", 0);
    PutStringRel(5, 3, "Press any key to escape", 0);
    LogActivity(QStringLiteral("Logging in"));
    StartLogin();
    // The lamp goes on when the login starts and does not wait for the script to finish.
    Lamp(kBduLampLoggedIn, true);
    return 1;
}

int CSatCTerminalDlg::LogoutDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase != EDialogPhase::Open) return CloseOnAnyKey(phase, k, dlg);
    if (!Confirmed(satcconfirm::kStart, dlg)) return 1;
    WaitBox(1);
    // MesIdle ignores a running receive script and an idle send poll, so neither of them holds up
    // a logout.
    if (Refused(dlg, {{!UnitResponds(), 3, satctext::kNoResponse},
                      {!MesIdle(), 3, satctext::kLogoutBusy1, satctext::kLogoutBusy2}}))
        return 1;
    PutStringRel(7, 2, "Logout in progress", 0);
    PutStringRel(5, 3, "Press any key to escape", 0);
    LogActivity(QStringLiteral("Logging out"));
    // The state changes before the script starts. The status area drawn next therefore shows the
    // logout at once and does not wait for the first one-second step of the timer.
    mes_.BeginLogout();
    DrawStatusArea();
    StartLogout();
    Lamp(kBduLampLoggedIn, false);
    return 1;
}

int CSatCTerminalDlg::AbortDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase != EDialogPhase::Open) return CloseOnAnyKey(phase, k, dlg);
    if (!Confirmed(satcconfirm::kStart, dlg)) return 1;
    // There must be a transmission or a scan to stop. Both abort calls below are then made,
    // whichever of the two is under way.
    if (Refused(dlg, {{!Sending() && !Scanning(), 0, satctext::kCannotAbort}})) return 1;
    AbortScan();
    // A transmission is stopped too, so that "Process Aborted" is what happened.
    AbortSend();
    PutStringAbs(13, 7, "Process Aborted", 0);
    PutStringAbs(9, 8, "Press any key to escape", 0);
    return 1;
}

int CSatCTerminalDlg::ScanDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    CTemplateList* list = ListOf(dlg, 0);
    if (phase == EDialogPhase::Open && list) {
        for (const char* choice : kScanChoices)
            list->AddString(choice);
        // The first entry of the list is not a region, so region r stands at position r + 1:
        // region 2 selects entry 3. Without a current region the first entry is selected.
        list->selected =
            CurrentRegion() >= 0 && CurrentRegion() < kOceanRegions ? CurrentRegion() + 1 : 0;
    }
    if (phase == EDialogPhase::Key && k == key::kEnter) {
        // StartScan takes the position in the list, not the region number, so the shift by one is
        // left to the station. When the operator declines, the key is consumed and the list stays.
        if (Confirm(satcconfirm::kScan)) StartScan(list ? list->selected : 0);
        return 1;
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

int CSatCTerminalDlg::NcsSelectDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase == EDialogPhase::Key) {
        // Left and Right are turned into Up and Down before the default handling at the end sees
        // them, so all four arrows move the choice. Typed characters are dropped.
        if (k == key::kLeft) k = key::kUp;
        if (k == key::kRight) k = key::kDown;
        if (IsTypedCharacter(k)) return 1;
    }
    if (phase == EDialogPhase::Close && dlg.result == kTemplateOk) {
        const int focus = GetTemplateFocus(dlg);
        // The position of the focused control is the region number; a focus outside the regions
        // selects none. The region is set before StartLogin so that the login finds the new
        // choice.
        mes_.SelectRegion(focus >= 0 && focus < kOceanRegions ? focus : kRegionNone);
        StartLogin();
        // A login started here lights the logged-in lamp as the login dialog does.
        Lamp(kBduLampLoggedIn, true);
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

int CSatCTerminalDlg::PvTestDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase != EDialogPhase::Open) return DefaultTemplateHandling(phase, k, dlg);
    if (!Confirmed(satcconfirm::kStart, dlg)) return 1;
    WaitBox(1);
    if (Refused(dlg, {{!UnitResponds(), 3, satctext::kNoResponse},
                      {!mes_.LoggedIn(), 1, satctext::kPvNotLoggedIn},
                      {!MesIdle(), 2, satctext::kPvBusy}}))
        return 1;
    // The dialog closes as soon as the test has started. The test itself runs on in its timed
    // script, which does not need this box.
    StartPvTest();
    dlg.result = kTemplateOk;
    return 1;
}

int CSatCTerminalDlg::CommTestDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase != EDialogPhase::Open) return DefaultTemplateHandling(phase, k, dlg);
    if (!Confirmed(satcconfirm::kCommTest, dlg)) return 1;
    // A unit that answers goes into its test mode; one that does not is refused.
    const bool testing = UnitResponds() && mes_.Bdu()->SetTestMode(true);
    if (Refused(dlg, {{!testing, 3, satctext::kNoResponse}})) return 1;
    LogActivity(QStringLiteral("Testing communication unit."));
    PutStringRel(10, 5, "Now Communication Unit-Testing", 0);
    // The notice is painted before the pause of 8 seconds, so that the operator sees it while the
    // test lasts.
    if (IsWindow()) UpdateWindow();
    PauseSeconds(8);
    // The unit leaves its test mode before the result box opens. There is no return between
    // switching the mode on and this line, and a new one must not skip it.
    mes_.Bdu()->SetTestMode(false);
    RunDialog(satctpl::kCommTestRes);
    dlg.result = kTemplateOk;
    return 1;
}

// Three dialogs share this form. kDistressUpdate stores the texts in the distress file, while
// kDistress and kActDistress start the distress alert test. Filling the form and choosing the
// nature of distress are the same for all.
int CSatCTerminalDlg::DistressDialog(unsigned id, EDialogPhase phase, std::uint32_t k,
                                     CTemplateDlg& dlg) {
    if (phase == EDialogPhase::Open) {
        // The defaults are set first and the result of the parse is not tested, so the form is
        // filled whatever the file holds.
        SDistressData data = DefaultDistressData();
        SParseCheck check;
        ParseDistressData(distressFile_.Read(kMaxSatcSettingsBytes), data, &check);
        distressFile_.Parsed(check, SerializeDistressData(data));
        // DistressTextControl gives the control that belongs to text i. The update reads the texts
        // back through the same mapping, which keeps each text in its place in the file.
        for (int i = 0; i < kDistressTexts; ++i)
            ShowText(dlg, DistressTextControl(i), data.texts[static_cast<std::size_t>(i)], *this);
        // Control 7 starts at its first choice on every opening. The update stores the texts and
        // not this selection.
        ShowSelection(dlg, 7, 0, *this);
        distressDone_ = false;
        return DefaultTemplateHandling(phase, k, dlg);
    }
    if (phase != EDialogPhase::Key) return DefaultTemplateHandling(phase, k, dlg);
    if (distressDone_) {
        dlg.result = kTemplateOk;
        return 1;
    }
    if (k == kSpace && GetTemplateFocus(dlg) == 8) {
        int nature = 0;
        // DistTypeDialog writes the selected row into nature. The range is tested here because it
        // becomes an index into kDistressNatures, the table that filled that list in the same
        // order.
        if (RunDialog(satctpl::kDistType, &nature) == kTemplateOk && nature >= 0 &&
            nature < static_cast<int>(kDistressNatures.size()))
            ShowText(dlg, 8, kDistressNatures[static_cast<std::size_t>(nature)], *this);
        SetTemplateFocus(8, dlg);
        return 1;
    }
    if (k != key::kEnter) return DefaultTemplateHandling(phase, k, dlg);
    if (id == satctpl::kDistressUpdate) {
        if (!Confirm(satcconfirm::kUpdate)) return 0;
        if (Refused(dlg, {{!UnitResponds(), 3, satctext::kNoResponse}})) return 0;
        SDistressData data;
        for (int i = 0; i < kDistressTexts; ++i)
            data.texts[static_cast<std::size_t>(i)] = TextOf(dlg, DistressTextControl(i));
        // If the file cannot be written, distressDone_ stays false. The form remains in use and
        // Enter tries again, whereas after a successful write the next key closes it.
        if (!SaveDataFile(distressFile_, SerializeDistressData(data),
                          "Distress data could not be written"))
            return 1;
        distressDone_ = true;
        return 1;
    }
    if (!Confirm(satcconfirm::kSendDistress)) return 0;
    // Refusing here leaves the texts in the form as typed. A receive script does not count as
    // busy, as MesIdle leaves it out.
    if (Refused(dlg, {{!UnitResponds(), 3, satctext::kNoResponse},
                      {!MesIdle(), 3, satctext::kDistressBusy}}))
        return 0;
    distressDone_ = true;
    LogActivity(QStringLiteral("Sending distress alert test"));
    StartDistressTest();
    dlg.result = kTemplateOk;
    return 1;
}

int CSatCTerminalDlg::DistTypeDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    CTemplateList* list = ListOf(dlg, 0);
    if (phase == EDialogPhase::Open && list)
        for (const char* nature : kDistressNatures)
            list->AddString(nature);
    // The caller's number is written on OK alone, so after a cancel it keeps the value it had.
    if (int* choice = DialogData<int>();
        phase == EDialogPhase::Close && dlg.result == kTemplateOk && choice && list)
        *choice = list->GetSelection(nullptr);
    return DefaultTemplateHandling(phase, k, dlg);
}

// ---------------------------------------------------------------- set-ups

int CSatCTerminalDlg::SetupDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase == EDialogPhase::Open) {
        // Year, month and day are shown for information. They are not read back when the dialog
        // closes, so a change to them has no effect.
        const std::time_t now = Now();
        ShowText(dlg, 0, TimeText(static_cast<std::int32_t>(now), "yy"), *this);
        ShowText(dlg, 1, TimeText(static_cast<std::int32_t>(now), "MM"), *this);
        ShowText(dlg, 2, TimeText(static_cast<std::int32_t>(now), "dd"), *this);
        SSysSetup setup;
        // If the file cannot be read, the controls keep what they showed before, and OK then
        // stores those values.
        if (ReadSysSetupFile(setup)) {
            for (const auto& [control, value] : kSysSetupSelections)
                ShowSelection(dlg, control, setup.*value, *this);
            ShowText(dlg, kSysSetupText, setup.text, *this);
        }
    }
    if (phase == EDialogPhase::Close && dlg.result == kTemplateOk) {
        SSysSetup setup;
        // The same table pairs controls and values on opening and on closing. A new selection
        // needs one entry there and its place in SSysSetup, not a change in both loops.
        for (const auto& [control, value] : kSysSetupSelections)
            setup.*value = SelectionOf(dlg, control);
        setup.text = TextOf(dlg, kSysSetupText);
        // The region and the position source are applied before the file is written, so they hold
        // for this run even when the write fails.
        mes_.SelectRegion(setup.SelectedRegion());
        positionSource_ = setup.positionSource;
        SaveDataFile(sysSetupFile_, SerializeSysSetup(setup), "System setup could not be written");
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

int CSatCTerminalDlg::EgcSetupDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase == EDialogPhase::Open) {
        SEgcSetup setup;
        SParseCheck check;
        const bool taken = ParseEgcSetup(egcSetupFile_.Read(kMaxSatcSettingsBytes), setup, &check);
        egcSetupFile_.Parsed(check, SerializeEgcSetup(setup));
        if (taken) {
            // The controls run in this order: texts 0 to 7, a selection at 8, a text at 9 and nine
            // selections from 10 to 18. The closing branch must read them in the same order, or a
            // value would be stored under another field.
            for (int i = 0; i < 8; ++i)
                ShowText(dlg, i, setup.texts[static_cast<std::size_t>(i)], *this);
            ShowSelection(dlg, 8, setup.selection8, *this);
            ShowText(dlg, 9, setup.text9, *this);
            for (int i = 0; i < 9; ++i)
                ShowSelection(dlg, 10 + i, setup.selections[static_cast<std::size_t>(i)], *this);
        }
    }
    if (phase == EDialogPhase::Close && dlg.result == kTemplateOk) {
        SEgcSetup setup;
        for (int i = 0; i < 8; ++i)
            setup.texts[static_cast<std::size_t>(i)] = TextOf(dlg, i);
        setup.selection8 = SelectionOf(dlg, 8);
        setup.text9 = TextOf(dlg, 9);
        for (int i = 0; i < 9; ++i)
            setup.selections[static_cast<std::size_t>(i)] = SelectionOf(dlg, 10 + i);
        // Reception asks its client for the EGC set-up as it is stored, so a new selection counts
        // for bulletins once it has been written here.
        SaveDataFile(egcSetupFile_, SerializeEgcSetup(setup), "EGC setup could not be written");
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

int CSatCTerminalDlg::SettingsDialog(unsigned id, EDialogPhase phase, std::uint32_t k,
                                     CTemplateDlg& dlg) {
    const bool terminal = id == satctpl::kTerm;
    // The pointer leads straight into main_, and control i shows element i. OK changes the values
    // in memory; this handler writes no file.
    std::int32_t* values = terminal ? main_.terminal.data() : main_.editor.data();
    const int count =
        terminal ? static_cast<int>(main_.terminal.size()) : static_cast<int>(main_.editor.size());
    if (phase == EDialogPhase::Open)
        for (int i = 0; i < count; ++i)
            ShowSelection(dlg, i, values[i], *this);
    if (phase == EDialogPhase::Close && dlg.result == kTemplateOk)
        for (int i = 0; i < count; ++i)
            values[i] = SelectionOf(dlg, i);
    return DefaultTemplateHandling(phase, k, dlg);
}

int CSatCTerminalDlg::ShipPosDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase == EDialogPhase::Open) {
        // The fields show the position entered last, so that leaving the dialog keeps it.
        ShowAngle(dlg, kLatitudeFields, manualLat_, *this);
        ShowAngle(dlg, kLongitudeFields, manualLon_, *this);
    }
    // The result is not tested, so the position is taken over however the dialog closes. AngleText
    // also brings it into its fixed form: "5" degrees comes back as "05".
    if (phase == EDialogPhase::Close) {
        manualLat_ = AngleText(dlg, kLatitudeFields);
        manualLon_ = AngleText(dlg, kLongitudeFields);
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

// ---------------------------------------------------------------- LES and station tables

int CSatCTerminalDlg::LesListDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    constexpr int kNumberList = 4;
    if (phase == EDialogPhase::Open) {
        SParseCheck check;
        // One byte more than the layout tells a longer file from a whole one.
        lesTable_ = ParseLesTable(lesFile_.Read(kLesFileBytes + 1), &check);
        lesFile_.Parsed(check, SerializeLesTable(lesTable_));
        // Empty slots get a row as well, so that row r of a list is slot r of that region. Enter
        // relies on this when it indexes the table with the selected row.
        for (int region = 0; region < kOceanRegions; ++region)
            if (CTemplateList* list = ListOf(dlg, region))
                for (const SLesRecord& les : lesTable_[static_cast<std::size_t>(region)])
                    list->AddString(LesListLine(les));
        if (CTemplateList* numbers = ListOf(dlg, kNumberList))
            for (int i = 1; i <= kLesPerRegion; ++i) {
                char n[8];
                std::snprintf(n, sizeof n, "%2d", i);
                numbers->AddString(n);
            }
        return DefaultTemplateHandling(phase, k, dlg);
    }
    if (phase == EDialogPhase::Key) {
        const int focus = GetTemplateFocus(dlg);
        if (k == key::kUp || k == key::kDown) {
            // The five lists scroll together.
            for (int i = 0; i <= kNumberList; ++i)
                if (CTemplateList* list = ListOf(dlg, i)) {
                    // Each list gets the same key, the number column included, so the same row
                    // stays selected in all five and the number beside it is the right one.
                    list->HandleKey(k);
                    list->Draw(*this);
                }
            return 1;
        }
        // Focus moves among the four regions only; the number column is never a region.
        if (k == key::kRight || k == key::kTab) {
            // The focus wraps around the four regions: Right from 3 goes to 0, and Left from 0
            // goes to 3. Should the focus be on the number column, Right leads to 0 and Left to 3.
            SetTemplateFocus(focus >= kOceanRegions - 1 ? 0 : focus + 1, dlg);
            return 1;
        }
        if (k == key::kLeft) {
            SetTemplateFocus(focus <= 0 || focus >= kOceanRegions ? kOceanRegions - 1 : focus - 1,
                             dlg);
            return 1;
        }
        if (k == key::kEnter) {
            CTemplateList* list = ListOf(dlg, focus);
            if (focus < 0 || focus >= kOceanRegions || !list) return 0;
            // The row is checked against the slots of a region, because it becomes an index into
            // the table on the next lines.
            const int row = SelectedRow(*list, kLesPerRegion);
            if (row < 0) return 0;
            SLesRecord& les =
                lesTable_[static_cast<std::size_t>(focus)][static_cast<std::size_t>(row)];
            if (DialogData<SLesRecord>() && les.id == -1)
                return 0; // an empty slot is no LES to send through
            return PickOrEditRow(*this, dlg, *list, row, les, satctpl::kLesInfo, LesListLine);
        }
    }
    // Closing writes the table only when it changed: a pick writes nothing.
    if (phase == EDialogPhase::Close)
        SaveDataFile(lesFile_, SerializeLesTable(lesTable_), "LES list could not be written");
    return DefaultTemplateHandling(phase, k, dlg);
}

int CSatCTerminalDlg::LesInfoDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    SLesRecord* les = DialogData<SLesRecord>();
    if (phase == EDialogPhase::Open && les) {
        ShowText(dlg, 0, les->name, *this);
        // An id of -1 marks an empty slot and is shown as an empty field. On OK an empty field
        // reads as 0 and becomes -1 again, so an empty slot stays empty when nothing is typed, and
        // clearing the id empties a slot.
        ShowText(dlg, 1, les->id == -1 ? std::string() : std::to_string(les->id), *this);
        ShowText(dlg, 2, les->text, *this);
    }
    if (phase == EDialogPhase::Close && dlg.result == kTemplateOk && les) {
        les->name = TextOf(dlg, 0);
        const std::int32_t id = FieldNumber(TextOf(dlg, 1));
        les->id = id == 0 ? -1 : id;
        les->text = TextOf(dlg, 2);
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

int CSatCTerminalDlg::StatListDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    CTemplateList* list = ListOf(dlg, 0);
    if (phase == EDialogPhase::Open) {
        SParseCheck check;
        // As with the LES table, one byte more than the layout is read, so that a file that is too
        // long can be told from a whole one.
        stationTable_ = ParseStationTable(stationFile_.Read(kStationFileBytes + 1), &check);
        stationFile_.Parsed(check, SerializeStationTable(stationTable_));
        if (list)
            for (int i = 0; i < kStations; ++i)
                list->AddString(StationLine(i + 1, stationTable_[static_cast<std::size_t>(i)]));
    }
    if (phase == EDialogPhase::Key && k == key::kEnter && list) {
        const int i = SelectedRow(*list, kStations);
        if (i < 0) return 0;
        // The line function keeps i, so the row carries the same number after an edit as it had
        // when the list was filled.
        return PickOrEditRow(*this, dlg, *list, i, stationTable_[static_cast<std::size_t>(i)],
                             satctpl::kStatInfo,
                             [i](const SStationRecord& s) { return StationLine(i + 1, s); });
    }
    if (phase == EDialogPhase::Close)
        SaveDataFile(stationFile_, SerializeStationTable(stationTable_),
                     "Station list could not be written");
    return DefaultTemplateHandling(phase, k, dlg);
}

int CSatCTerminalDlg::StatInfoDialog(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    SStationRecord* station = DialogData<SStationRecord>();
    if (phase == EDialogPhase::Open && station) {
        ShowStationFields(dlg, 0, *station, *this);
        ShowText(dlg, 4, station->text, *this);
    }
    if (phase == EDialogPhase::Close && dlg.result == kTemplateOk && station) {
        // The fields are copied into the record on OK alone. After a cancel the caller's record,
        // often a row of the station table, is as it was.
        ReadStationFields(dlg, 0, *station);
        station->text = TextOf(dlg, 4);
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

} // namespace torvan
