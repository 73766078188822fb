/*
 * Runs the screen, keyboard and radio side of a telex terminal. Typed and received characters meet
 * in PutLinkChar, which gathers them in lines_ and hands a finished typed line to PublishLine for
 * the traffic hub. The steps of a call, file sending, scanning and the remote answer advance with
 * timer expiries that OnEquipmentTimer hands out. link_ holds the frequencies, mode and switches
 * that DrawStatusArea shows, so code that changes them redraws it afterwards. The tables of
 * stations, channels and programs are loaded in the constructor and saved in the destructor.
 */
#include "nbdp/NbdpDlg.h"

#include "framework/RecordFile.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace torvan {

using namespace nbdp;

namespace {

// A message file is read whole; this bounds what one may cost.
constexpr qint64 kMaxMessageFileBytes = 4 * 1024 * 1024;
// Private command: show a message a timer raised while the window was hidden.
constexpr unsigned kPendingMessageCommand = 65001;

// snprintf returns the length it wanted to write, or a negative number on failure. The clamp turns
// that into what the buffer holds: a wanted length of 200 gives the first 127 characters, a
// failure gives an empty string.
std::string Printf(const char* format, auto... args) {
    char buffer[128];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, static_cast<std::size_t>(std::clamp(n, 0, 127)));
}

// Text that is already longer comes back uncut, so a caller that needs an exact width has to cut
// it as well.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

} // namespace

// The tables are read before the timers start, because the timer and scan steps work from them.
// The timer operation check then runs once a second from here on; switching timer operation on or
// off changes link_.timerOp, not this timer.
CNbdpDlg::CNbdpDlg()
    : CTerminalDlg(kIdentifier),
      tablesFile_(kIdentifier, TablesPath(), QStringLiteral("data\\nbdp.dat")) {
    LoadMenu(kMenuId);
    SetMessageDirectory(QStringLiteral("\\nbdp\\"), QStringLiteral("\\nbdp\\*.*"));
    SetDocumentWindow(1, 2, 5, 77, 20);
    SetDocumentWindow(2, 3, 6, 78, 21);
    SetPlacementMode(1);
    SetRulerAndStatus(true);
    LoadTables();
    SetEquipmentTimer(kClockTimer, 30000);
    SetEquipmentTimer(kTimerOperationTimer, 1000);
    DrawStatusArea();
    // The new period takes over from the next expiry: the clock first runs after 30 s.
    SetEquipmentTimer(kClockTimer, 1000);
}

// The hub is left first, so that no traffic is delivered to an object that is being taken apart. A
// file still being sent is dropped without the redraw that CancelSending would do.
CNbdpDlg::~CNbdpDlg() {
    if (HasApp())
        if (auto* hub = TheApp().Traffic()) hub->Unsubscribe(this);
    CloseSendFile();
    SaveTables();
}

QString CNbdpDlg::TablesPath() {
    return JoinPath(TheApp().GetBasePath(), QStringLiteral("\\data\\nbdp.dat"));
}

QString CNbdpDlg::SystemPath() {
    return JoinPath(TheApp().GetBasePath(), QStringLiteral("\\data\\nbdpsystem.dat"));
}

void CNbdpDlg::LoadTables() {
    // One byte more than the format can hold tells an oversized file from a full one.
    const QByteArray bytes = tablesFile_.Read(kMaxNbdpFileBytes + 1);
    const ELoad result = ParseNbdpTables(bytes, tables_);
    // A file that was not taken exactly as it stood is damaged: it is kept aside before the
    // save at exit replaces it with what could be read.
    const QByteArray contents = SerializeNbdpTables(tables_);
    // A result of Loaded is not enough by itself: the parsed tables are turned back into bytes,
    // and one byte that differs from the file makes the first argument false.
    tablesFile_.Parsed(result == ELoad::Loaded && contents == bytes, contents);
}

bool CNbdpDlg::SaveTables() {
    return tablesFile_.SaveReported(SerializeNbdpTables(tables_));
}

void CNbdpDlg::OnCreate() {
    CTerminalDlg::OnCreate();
    DrawMenuBar();
    DrawStatusArea();
    // Posted instead of shown here, so that the dialog runs from OnCommand and not in the middle
    // of creating the window.
    if (!pendingMessage_.empty()) PostCommand(kPendingMessageCommand);
}

// ---------------------------------------------------------------- screen

bool CNbdpDlg::WindowFree() const {
    // True when nothing lies over the link text. RedrawWindow and WriteNewestLine draw nothing
    // otherwise, but lines_ goes on filling, so a later redraw shows what came in meanwhile.
    return !Document(1).open && !Document(2).open && !TemplateDialogOpen() && !PulldownOpen() &&
           SavedScreens() == 0;
}

void CNbdpDlg::UpdateNow() {
    if (IsWindow()) UpdateWindow();
}

int CNbdpDlg::ArqTime() const {
    // Zero without a link. A clock set back during the link also gives 0 instead of a negative
    // time, and the upper bound keeps the value within an int.
    if (!Flags().connect) return 0;
    const auto t = Services().Clock().Now() - Flags().connectTime;
    return static_cast<int>(std::clamp<std::time_t>(t, 0, 999999));
}

void CNbdpDlg::DrawClock() {
    // A ship's radio log is kept in UTC, so the clock shows UTC and says so. It changes once a
    // minute: the text is made then, and in UTC, which needs no time-zone lookup.
    const std::time_t minute = Services().Clock().Now() / 60;
    // The empty text covers the first draw, when clockMinute_ holds no drawn minute yet. For a
    // time of 125 s the minute is 2, which goes back to 120 s and prints as 1970-01-01 00-02(UTC).
    if (clockText_.empty() || minute != clockMinute_) {
        clockMinute_ = minute;
        clockText_ = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(minute) * 60, Qt::UTC)
                         .toString(QStringLiteral("yyyy-MM-dd HH-mm'(UTC)'"))
                         .toStdString();
    }
    PutStringAbs(kClockPos.col, kClockPos.row, clockText_, 0);
}

// Draws from the top down and stops where something covers the rest: nothing under a pull-down or
// template dialog, no frequencies or link text with document 1 open, and nothing below the
// frequencies with document 2 open. Callers can therefore call it after a change without looking
// at what is open.
void CNbdpDlg::DrawStatusArea() {
    if (PulldownOpen() || TemplateDialogOpen()) return;
    const std::string dashes(static_cast<std::size_t>(kCols), '-');
    PutStringAbs(0, kTopRuleRow, dashes, 0);
    DrawClock();
    // The name runs up to the flags; a shorter name covers a longer one.
    constexpr std::size_t kStationWidth = kPrintPos.col - kStationPos.col;
    // Padding and then cutting gives exactly kStationWidth characters, so a long name cannot run
    // into the Print flag on its right.
    PutStringAbs(
        kStationPos.col, kStationPos.row,
        Padded("Station Name    : " + link_.stationName, kStationWidth).substr(0, kStationWidth),
        0);
    // A switch that is off is wiped with as many blanks as its name has letters. The Connect,
    // Send, Lock and Error words below stay on the screen instead and change just their last
    // argument.
    const auto flag = [this](SScreenPos p, const char* text, int on) {
        PutStringAbs(p.col, p.row, on ? std::string(text) : std::string(std::strlen(text), ' '),
                     on ? 1 : 0);
    };
    flag(kPrintPos, "Print", link_.print);
    flag(kScanPos, "Scan", link_.scan);
    flag(kTimerOpPos, "T.Op", link_.timerOp);
    flag(kHighTensionPos, "HT", link_.highTension);
    if (Document(1).open) return;
    // Frequencies are whole numbers of 100 Hz. 42105 splits into 4210 and 5, and the 5 times 10
    // prints as 4210.50; 42100 prints as 4210.0 with a blank behind it, so the columns stay in
    // place.
    const std::int32_t tx = link_.transmit_100Hz, rx = link_.receive_100Hz;
    PutStringAbs(kFrequencyPos.col, kFrequencyPos.row,
                 Printf("Ferquency (T/R) : %5ld.%-2d / %5ld.%-2d(kHz)", static_cast<long>(tx / 10),
                        static_cast<int>(tx % 10) * 10, static_cast<long>(rx / 10),
                        static_cast<int>(rx % 10) * 10),
                 0);
    if (Document(2).open) return;
    PutStringAbs(kStatusPos.col, kStatusPos.row, "Comm Status     : ", 0);
    PutStringAbs(kConnectPos.col, kConnectPos.row, "Connect", Flags().connect ? 1 : 0);
    PutStringAbs(kSendPos.col, kSendPos.row, "Send", Flags().send ? 1 : 0);
    PutStringAbs(kLockPos.col, kLockPos.row, "Lock", Flags().lock ? 1 : 0);
    PutStringAbs(kErrorPos.col, kErrorPos.row, "Error", Flags().error ? 1 : 0);
    // The mode indexes kModeNames, so a value outside 0 to 2 must not get through.
    const int mode = std::clamp(link_.mode, 0, 2);
    PutStringAbs(kModePos.col, kModePos.row, std::string("Comm Mode : ") + kModeNames[mode], 0);
    // The error count wraps for display, so 33 errors show as 1; the count itself is left as it
    // is.
    PutStringAbs(kCountersPos.col, kCountersPos.row,
                 Printf("Sending Volume  : %3d(%%)    ARQ Error : %2d    ARQ Time : %3d Sec",
                        link_.volume, Flags().arqErrors % 32, ArqTime()),
                 0);
    PutStringAbs(0, kBottomRuleRow, dashes, 0);
    RedrawWindow();
    UpdateNow();
}

// Fills the rows from the bottom up, newest line lowest. With three lines in lines_, the bottom
// row shows index 2, the row above it index 1, the next index 0, and the remaining rows are
// blanked. Each line is padded so that nothing of a longer line drawn there before stays visible.
void CNbdpDlg::RedrawWindow() {
    if (!WindowFree()) return;
    const int n = static_cast<int>(lines_.size());
    const int shown = std::min(n, kWindowRows);
    for (int i = 0; i < kWindowRows; ++i) {
        const int row = kWindowBottom - i;
        if (i < shown) {
            const std::string& line = lines_[static_cast<std::size_t>(n - 1 - i)];
            PutStringAbs(0, row, Padded(line, static_cast<std::size_t>(kLinkLineMax)), 0);
        } else {
            PutStringAbs(0, row, std::string(70, ' '), 0);
        }
    }
    if (CurrentDocument() == 0) {
        const int col = lines_.empty() ? 0 : static_cast<int>(lines_.back().size());
        // The caret stands behind the last character of the newest line, held back to the last
        // column when that line fills the row. It is left alone while a document is current, since
        // it belongs to the editor then.
        PlaceCaret(std::min(col, kCols - 1), kWindowBottom);
        ShowCaret();
    }
}

// Quick path for one added character: it draws the bottom row alone and without padding, which is
// enough while the line just grows. When a line is begun the rows move up, and that needs
// RedrawWindow.
void CNbdpDlg::WriteNewestLine() {
    if (!WindowFree() || lines_.empty()) return;
    PutStringAbs(0, kWindowBottom, lines_.back(), 0);
    if (CurrentDocument() == 0) {
        PlaceCaret(std::min(static_cast<int>(lines_.back().size()), kCols - 1), kWindowBottom);
        ShowCaret();
    }
}

// Adds a whole line and leaves an empty one behind it for further typing. An empty last line is
// replaced, so "ABC", "" plus "X" becomes "ABC", "X", ""; a half-typed last line is kept above the
// new one. Nothing goes to the hub from here.
void CNbdpDlg::PutLinkLine(const std::string& line) {
    if (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
    lines_.push_back(line.substr(0, static_cast<std::size_t>(kLinkLineMax)));
    lines_.emplace_back();
    RedrawWindow();
}

// ---------------------------------------------------------------- the link

void CNbdpDlg::PutLinkChar(std::uint32_t k, bool fromRemote) {
    // Without a link no character is taken from either side. The remote station's characters also
    // need the radio on, and typed ones need Flags().turn, which says that this side may send.
    if (Flags().connect && fromRemote && !RadioOn()) return;
    if (!Flags().connect) return;
    if (!fromRemote && !Flags().turn) return;
    // Only Enter ends a line; other non-character keys carry nothing over the link.
    const bool enter = k == key::kEnter;
    if (!enter && (k > 0xff || k < 0x20)) return;
    // Typing with the radio off is passed to received_ as an error. While TypingError returns
    // false the character is still taken below; once it returns true the link is dropped and the
    // character with it.
    if (!fromRemote && !RadioOn()) {
        if (received_.TypingError()) {
            Disconnect();
            return;
        }
        DrawStatusArea();
    }
    if (enter) {
        // Published before the next line is begun, because lines_.back() is still the typed one
        // here. Received lines are not sent back to the hub.
        if (!fromRemote && !lines_.empty()) PublishLine(lines_.back());
        lines_.emplace_back();
        RedrawWindow();
        return;
    }
    if (lines_.empty()) lines_.emplace_back();
    // A full line wraps before the character is added, so a line does not grow past kLinkLineMax
    // and keeps to the width that RedrawWindow pads to.
    if (static_cast<int>(lines_.back().size()) >= kLinkLineMax) {
        lines_.emplace_back();
        RedrawWindow();
    }
    lines_.back().push_back(static_cast<char>(k));
    WriteNewestLine();
}

// Numbers below kFirstItuChannel are looked up in the user's own channels, the others in the ITU
// table, which ends at a record with channel -1. Both results are in units of 100 Hz. When nothing
// is found the two outputs are left untouched, so a caller that goes on regardless keeps the
// frequencies it had.
bool CNbdpDlg::LookupChannel(std::int32_t channel, std::int32_t& transmit,
                             std::int32_t& receive) const {
    if (channel < kFirstItuChannel) {
        // The last record with that number counts.
        const SUserChannel* found = nullptr;
        for (const SUserChannel& c : tables_.userChannels)
            if (c.number == channel) found = &c;
        if (!found) return false;
        // User channels are stored in units of 10 Hz and link frequencies in 100 Hz: 421050
        // becomes 42105, and a last digit is dropped.
        transmit = found->transmit_10Hz / 10;
        receive = found->receive_10Hz / 10;
        return true;
    }
    std::int32_t rx = 0, tx = 0;
    for (const SItuRecord& r : TheApp().ItuTable()) {
        if (r.channel == -1) break;
        if (r.channel == channel) {
            // The receive frequency comes before the transmit one in this call, the reverse of
            // this method's own parameters.
            TheApp().GetItuFrequencies(channel, rx, tx);
            receive = rx;
            transmit = tx;
            return true;
        }
    }
    return false;
}

unsigned CNbdpDlg::RunDialog(unsigned templateId, nbdp::SDialogData& data) {
    return RunDialogWith(templateId, dialogData_, data);
}

void CNbdpDlg::ShowTimedMessage(int seconds, const std::string& text) {
    // Without a window nobody sees the box; the call's steps keep their time anyway.
    if (!IsWindow()) return;
    nbdp::SDialogData data;
    // Kept to two digits: 120 seconds become 99, and a negative time becomes 0.
    data.seconds = std::clamp(seconds, 0, 99);
    data.text = text;
    RunDialog(nbdp::tpl::kTimedMessage, data);
}

// Without a window the text waits in pendingMessage_, where a later message replaces an earlier
// one, until OnCreate posts the command that shows it.
void CNbdpDlg::ShowMessage(const std::string& text) {
    if (!IsWindow()) {
        // Shown when the window is next created.
        pendingMessage_ = text;
        return;
    }
    nbdp::SDialogData data;
    data.text = text;
    RunDialog(nbdp::tpl::kMessage, data);
}

void CNbdpDlg::Refuse() {
    ShowMessage("CONNECTING");
}

// The argument is the caller's own busy flag, true while its dialog or dwell is still running
// further up the stack. That second start is answered with a beep, while a link that is up is
// answered with a message.
bool CNbdpDlg::MayStart(bool starting) {
    if (starting) {
        Services().Beeper().Beep();
        return false;
    }
    if (Flags().connect) {
        Refuse();
        return false;
    }
    return true;
}

void CNbdpDlg::ReportRadioOff() {
    ShowMessage("Check interconnection between radio and main");
}

void CNbdpDlg::TuneLink() {
    // With no radio set the frequencies still change in link_ and on the screen.
    if (radio_) radio_->SetFrequencies(link_.transmit_100Hz, link_.receive_100Hz);
    DrawStatusArea();
}

// May be called with no scan running. It leaves the entry and position as they are; ScanStartStop
// sets both anew when it starts a scan.
void CNbdpDlg::StopScan() {
    link_.scan = 0;
    KillEquipmentTimer(kScanTimer);
}

void CNbdpDlg::Disconnect() {
    // A received ARQ call ends through its link, which prints the end and shows the link down.
    if (received_.Disconnect()) {
        KillEquipmentTimer(kReceiveTimer);
        return;
    }
    if (!Flags().connect) return;
    // The file goes first, because its timer would otherwise go on feeding characters into a link
    // that is being closed.
    if (linesToSend_ > 0 || sendFile_) CancelSending();
    received_.EndCall();
    received_.Disconnected();
    // Brings back the mode that CallOperation or ShowLink put aside before setting the one for the
    // link.
    link_.mode = link_.savedMode;
    if (radio_) radio_->SetTransmit(false);
    LogActivity(QStringLiteral("Link disconnected"));
    DrawStatusArea();
}

// ---------------------------------------------------------------- keys and commands

void CNbdpDlg::OnTerminalKey(std::uint32_t k) {
    if (k == key::F(2) && CurrentDocument() == 0) return;
    // The codes from F1 to F10 leave values between them that are not function keys; a low byte of
    // zero picks out the real ones.
    const bool functionKey = k >= key::kF1 && k <= key::F(10) && (k & 0xffu) == 0;
    // A title left selected by a pull-down takes the arrows, Enter and Esc.
    if (functionKey || SelectedTitle() >= 0) {
        // The menu has the first choice. A function key it does not want is dropped, while an
        // arrow, Enter or Esc it does not want goes on to the editor or the link.
        if (MenuKeyHandling(k)) return;
        if (functionKey) return;
    }
    if (k == key::kF12) {
        ShowHelp();
        return;
    }
    if (CurrentDocument() != 0)
        EditorKeyHandling(k);
    else
        PutLinkChar(k, false);
}

// Tries the table of plain dialogs first, then the terminal's own commands, then the base class.
// The first two report the command as handled even when it was refused, so the base does not act
// on it as well.
bool CNbdpDlg::OnCommand(unsigned c) {
    for (const SDialogCommand& d : kDialogCommands) {
        if (d.command != c) continue;
        // A dialog that changes link data is refused while connected, as the link in use depends
        // on that data. The status area needs a redraw just when such a dialog ended with OK.
        if (!d.changesLink)
            RunTemplateDialog(d.templateId, nullptr);
        else if (Flags().connect)
            Refuse();
        else if (RunTemplateDialog(d.templateId, nullptr) == kTemplateOk)
            DrawStatusArea();
        return true;
    }
    switch (c) {
    case nbdp::cmd::kPrint:
        // Flips between 0 and 1; kHighTension works in the same way.
        link_.print ^= 1;
        DrawStatusArea();
        return true;
    case nbdp::cmd::kHighTension:
        link_.highTension ^= 1;
        DrawStatusArea();
        return true;
    case nbdp::cmd::kClearWindow:
        lines_.clear();
        RedrawWindow();
        return true;
    case nbdp::cmd::kCall:
        CallOperation();
        return true;
    case nbdp::cmd::kMacro: {
        std::string pattern = "\\nbdp\\*.MCR";
        RunTemplateDialog(torvan::tpl::kOpenText, &pattern);
        return true;
    }
    case nbdp::cmd::kFileToSend:
        FileToSend();
        return true;
    case nbdp::cmd::kCancelSending:
        CancelSending();
        return true;
    case nbdp::cmd::kScan:
        ScanStartStop();
        return true;
    case nbdp::cmd::kTimerOperation:
        TimerOperationStartStop();
        return true;
    case nbdp::cmd::kManualCall:
        ManualCall();
        return true;
    case nbdp::cmd::kRemoteAnswerback:
        SendAnswerback(received_.RemoteAnswerback().toLatin1().toStdString(), true);
        return true;
    case nbdp::cmd::kOwnAnswerback:
        // The own answerback in its telex form: the telex number, the call sign and X.
        SendAnswerback(TheApp().GetAnswerback(1).toStdString(), false);
        return true;
    case nbdp::cmd::kOver:
        Over();
        return true;
    case nbdp::cmd::kDisconnect:
        Disconnect();
        return true;
    case kPendingMessageCommand: {
        // The text is taken out and the member emptied before the box opens, so a message stored
        // while the box is up is not wiped afterwards. The clear is needed because a moved-from
        // string may still hold something.
        const std::string text = std::move(pendingMessage_);
        pendingMessage_.clear();
        if (!text.empty()) ShowMessage(text);
        return true;
    }
    default:
        break;
    }
    const bool handled = BaseCommand(c);
    // The base close takes the document's window away while its slot still counts as open,
    // so the rows it covered are drawn again once the slot is closed.
    if (c == torvan::cmd::kClose) DrawStatusArea();
    return handled;
}

void CNbdpDlg::SendAnswerback(const std::string& text, bool remoteForm) {
    // The ARQ mode alone is enough to pass here, but PutLinkChar still drops each character while
    // there is no link.
    if (!Flags().connect && link_.mode != kModeArq) return;
    if (remoteForm) {
        received_.SetSending(false);
        DrawStatusArea();
    }
    // The remote station's answerback is shown on the link, not sent by this ship.
    remoteAnswerback_ = remoteForm;
    // This Enter closes a line that is half typed, so that the answerback stands on its own line;
    // the one after the loop finishes it. For the own answerback that last Enter also publishes
    // it, while remoteAnswerback_ makes PublishLine drop the remote form.
    PutLinkChar(key::kEnter, false);
    for (char c : text) {
        // Without the cast a character above 0x7f could turn into a huge key value where char is
        // signed, and PutLinkChar would ignore it. The update after each character lets the text
        // appear letter by letter.
        PutLinkChar(static_cast<unsigned char>(c), false);
        UpdateNow();
    }
    PutLinkChar(key::kEnter, false);
    remoteAnswerback_ = false;
    if (remoteForm) {
        received_.SetSending(true);
        DrawStatusArea();
    }
}

// Gives the turn to the remote station. When received_ accepts that, RemoteAnswerStep runs every
// 250 ms and prints the answer at four characters a second.
void CNbdpDlg::Over() {
    if (!(Flags().connect || link_.mode == kModeArq) || !received_.Over()) return;
    SetEquipmentTimer(kRemoteTimer, 250);
    DrawStatusArea();
}

// Prints one waiting character per timer expiry. When none is left it writes kOverEnd in one go,
// hands the turn back through RemoteTurnOver and stops its own timer.
void CNbdpDlg::RemoteAnswerStep() {
    // The called station's own answer when it gave one over the hub, else the sample.
    const auto asKey = [](char c) {
        // A line feed must become Enter here, since PutLinkChar ignores codes below 0x20 and the
        // answer would run on in one line.
        return c == '\n' ? key::kEnter : std::uint32_t(static_cast<unsigned char>(c));
    };
    if (const auto c = received_.RemoteChar()) {
        PutLinkChar(asKey(*c), true);
        return;
    }
    for (const char* c = kOverEnd; *c; ++c)
        PutLinkChar(asKey(*c), true);
    received_.RemoteTurnOver();
    KillEquipmentTimer(kRemoteTimer);
    DrawStatusArea();
}

// ---------------------------------------------------------------- the call

void CNbdpDlg::CallOperation() {
    // A call already being set up (waiting in its channel dwell) is not started again inside
    // its own wait.
    if (!MayStart(inCall_)) return;
    // The guard clears the flag on each of the many ways out of this method. OnTraffic also reads
    // the flag and treats the receiver as busy while it is set.
    inCall_ = true;
    struct SGuard {
        bool& flag;
        ~SGuard() { flag = false; }
    } guard{inCall_};
    nbdp::SDialogData choice;
    if (RunDialog(nbdp::tpl::kCallStation, choice) != kTemplateOk) return;
    const int index = choice.chosen;
    if (!RadioOn()) {
        ReportRadioOff();
        return;
    }
    // A dialog closed without a usable choice, or an index past the end of the station list, ends
    // the call here.
    if (index < 0 || index >= static_cast<int>(tables_.stations.size())) return;
    // Worked on as a copy, so that Repair leaves the table unchanged and the station stays valid
    // if the tables change during the dwell. The scan entry below is copied for the same reasons.
    SStation station = tables_.stations[static_cast<std::size_t>(index)];
    Repair(station);
    if (station.kind == kKindScanEntry) {
        // For a station of this kind the channel field is an index into scanEntries, not a channel
        // number, so it is checked against that list.
        if (station.channel < 0 || station.channel >= static_cast<int>(tables_.scanEntries.size()))
            return;
        SScanEntry entry = tables_.scanEntries[static_cast<std::size_t>(station.channel)];
        Repair(entry);
        // Must come before the loop, where the count is the divisor of the remainder.
        if (entry.channelCount == 0) return;
        for (int i = 0; i < Services().Random().Rand() % entry.channelCount; ++i) {
            LookupChannel(NthChannel(entry, i), link_.transmit_100Hz, link_.receive_100Hz);
            TuneLink();
            // The dwell is stored in tenths of a second and the pause takes whole seconds, rounded
            // down: 25 becomes 2.
            PauseSeconds(entry.dwell_100ms / 10);
        }
    } else {
        LookupChannel(station.channel, link_.transmit_100Hz, link_.receive_100Hz);
        TuneLink();
    }
    if (Flags().connect) return; // a link came up while the dwell waited
    // Saved before the next line overwrites it, so that Disconnect can bring it back. Station
    // records number their modes from 0 and link_ one higher, so station mode 0 becomes link mode
    // 1.
    link_.savedMode = link_.mode;
    link_.mode = station.mode + 1;
    link_.stationName = station.name;
    LogActivity(QStringLiteral("Call to %1").arg(QString::fromLatin1(station.name.c_str())));
    StartCallSequence(station.identifier);
}

// Common start for a station call and a manual call. BeginCall has to set up the state before the
// timer runs, as CallStep advances it once a second from then on.
void CNbdpDlg::StartCallSequence(std::int32_t called) {
    received_.BeginCall(called);
    DrawStatusArea();
    SetEquipmentTimer(kCallTimer, 1000);
}

// Uses no station record: the number called is link_.manualId, on whatever frequencies and mode
// link_ holds once the dialog has closed with OK.
void CNbdpDlg::ManualCall() {
    if (!MayStart(inCall_)) return;
    if (RunTemplateDialog(nbdp::tpl::kManualCall, nullptr) != kTemplateOk) return;
    DrawStatusArea();
    StartCallSequence(link_.manualId);
}

void CNbdpDlg::CallStep() {
    // Passes the state of the radio anew each second, so that switching it off during the call is
    // noticed. A false result means that no further steps are due.
    if (!received_.CallSecond(RadioOn(), Services().Clock().Now())) KillEquipmentTimer(kCallTimer);
}

void CNbdpDlg::ShowCallMessage(int seconds, const char* text) {
    ShowTimedMessage(seconds, text);
}

// Needs radio_ to be set. The frequencies go in before the transmitter is switched on, so that it
// does not start on the old ones.
void CNbdpDlg::CallTransmit() {
    radio_->SetFrequencies(link_.transmit_100Hz, link_.receive_100Hz);
    radio_->SetTransmit(true);
    received_.SetSending(true);
    DrawStatusArea();
    PublishCall();
}

void CNbdpDlg::CallAbandoned() {
    // The timer stops before the box, which would otherwise wait with the steps running on.
    KillEquipmentTimer(kCallTimer);
    DrawStatusArea();
    ReportRadioOff();
}

void CNbdpDlg::CallLinkUp() {
    LogActivity(QStringLiteral("Link connected"));
    DrawStatusArea();
}

// ---------------------------------------------------------------- sending a file

void CNbdpDlg::FileToSend() {
    // One file at a time: the first two tests cover a file being sent, inFileStart_ covers the
    // time its dialog is open.
    if (linesToSend_ > 0 || sendFile_ || inFileStart_) return;
    link_.volume = 0;
    if (!Flags().lock) return;
    inFileStart_ = true;
    // Goes into the dialog as the search pattern and comes back as the chosen file name.
    std::string name = "\\nbdp\\*.*";
    const unsigned result = RunTemplateDialog(torvan::tpl::kOpenText, &name);
    inFileStart_ = false;
    // A name, or a link in its place, that leads out of the message folder is refused.
    if (result != kTemplateOk || name.empty() || !IsAllowedMessageFile(name)) return;
    if (linesToSend_ > 0 || sendFile_) return;
    const QString path = QDir(MessageDirectory()).filePath(QString::fromLatin1(name.c_str()));
    if (!IsRegularFile(path)) return;
    auto file = std::make_unique<CRecordReader>(ReadFileBounded(path, kMaxMessageFileBytes));
    // The file holds the number of lines, then the first line, then for each further line a number
    // that says whether a line end comes before it, followed by its text.
    const std::int32_t count = file->Int32();
    // A file without lines (or one that cannot be read) ends at once; no timer runs for it.
    if (!file->Ok() || count <= 0) return;
    std::string first = file->ArchiveString();
    if (!file->Ok()) return;
    // The sending state is filled in after the count and first line have been read without error,
    // so a bad file leaves nothing behind. At 250 ms a character, a line of 60 takes 15 seconds.
    sendFile_ = std::move(file);
    linesToSend_ = count;
    sendLine_ = std::move(first);
    SetEquipmentTimer(kSendTimer, 250);
}

// Sends one character per expiry. For two lines "AB" and "CD" with a line end between them, the
// first two expiries send A and B, the third sends Enter and loads "CD", the next two send C and
// D, and the sixth finds one line left and ends. The last line therefore gets no Enter of its own.
void CNbdpDlg::SendFileStep() {
    if (!sendFile_) {
        CancelSending();
        return;
    }
    if (!sendLine_.empty()) {
        const unsigned char c = static_cast<unsigned char>(sendLine_.front());
        // Taken out before it is sent, because PutLinkChar may disconnect and so clear sendLine_.
        // A character that the link does not accept is used up all the same.
        sendLine_.erase(0, 1);
        PutLinkChar(c, false);
        return;
    }
    if (linesToSend_ <= 1) {
        CancelSending();
        return;
    }
    // The line just sent keeps its line end even when the file ends right after its flag, so
    // that the next file sent does not run on in the same line.
    const std::int32_t lineBreak = sendFile_->Int32();
    if (sendFile_->Ok() && lineBreak != 0) PutLinkChar(key::kEnter, false);
    std::string next = sendFile_->ArchiveString();
    // A file that ends before its announced lines stops the sending.
    if (!sendFile_->Ok()) {
        CancelSending();
        return;
    }
    --linesToSend_;
    sendLine_ = std::move(next);
}

// Drops the reader and the rest of the current line but leaves the count and the timer, which
// CancelSending sees to.
void CNbdpDlg::CloseSendFile() {
    sendFile_.reset();
    sendLine_.clear();
}

void CNbdpDlg::CancelSending() {
    // Read before the fields are cleared. This method is also the normal end of a file and may be
    // called with nothing being sent, in which case no redraw is needed.
    const bool was = linesToSend_ > 0 || sendFile_;
    KillEquipmentTimer(kSendTimer);
    linesToSend_ = 0;
    CloseSendFile();
    if (was) RedrawWindow();
}

// ---------------------------------------------------------------- timers

void CNbdpDlg::OnEquipmentTimer(unsigned id) {
    // Step methods that have an end stop their own timer once they reach it; for the receive timer
    // that is done here, when Second returns false.
    switch (id) {
    case kClockTimer:
        // Only the screen follows this timer; showing the window draws the status area anew.
        if (!IsWindow()) break;
        if (SavedScreens() == 0) DrawClock();
        if (!TemplateDialogOpen()) UpdateNow();
        // Writes the seconds alone over the old ones, which spares a redraw of the whole status
        // area on each tick.
        if (Flags().connect && CurrentDocument() == 0 && WindowFree())
            PutStringAbs(kArqTimePos.col, kArqTimePos.row, Printf("%3d", ArqTime()), 0);
        break;
    case kRemoteTimer:
        RemoteAnswerStep();
        break;
    case kSendTimer:
        SendFileStep();
        break;
    case kCallTimer:
        CallStep();
        break;
    case kTimerOperationTimer:
        TimerOperationCheck();
        break;
    case kProgramTimer:
        // Started with a timer program; it has nothing to do.
        KillEquipmentTimer(kProgramTimer);
        break;
    case kScanTimer:
        ScanStep();
        break;
    case kReceiveTimer:
        if (!received_.Second()) KillEquipmentTimer(kReceiveTimer);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- scan and timer operation

void CNbdpDlg::ScanStartStop() {
    if (!MayStart(inScanStart_)) return;
    if (link_.scan) {
        StopScan();
    } else {
        inScanStart_ = true;
        nbdp::SDialogData choice;
        // The result is not looked at: what counts is which entries are marked as selected in the
        // tables once the dialog has closed.
        RunDialog(nbdp::tpl::kScanSelect, choice);
        inScanStart_ = false;
        StopScan();
        for (int i = 0; i < static_cast<int>(tables_.scanEntries.size()); ++i) {
            SScanEntry& e = tables_.scanEntries[static_cast<std::size_t>(i)];
            if (e.selected != 1) continue;
            if (RadioOn()) {
                // Works on the table's own entry, so the repaired values stay and are saved at
                // exit. It has to come before the dwell is read for the timer.
                Repair(e);
                link_.scanEntry = i;
                link_.scan = 1;
                // Minus one means not tuned yet, so the first ScanStep begins with slot 0. The
                // dwell in tenths of a second times 100 gives milliseconds: 25 becomes 2500. If a
                // later entry is selected too, it takes over from this one.
                link_.scanPos = -1;
                SetEquipmentTimer(kScanTimer, e.dwell_100ms * 100);
            } else {
                ReportRadioOff();
            }
        }
        if (link_.scan) LogActivity(QStringLiteral("Scan started"));
    }
    DrawStatusArea();
}

// Moves on to the next slot that holds a known user channel. With slots 0 and 2 filled, the first
// step tunes 0, the second passes over 1 and tunes 2, and the third wraps round to 0 again. If the
// walk finds nothing else, the radio stays on its frequency.
void CNbdpDlg::ScanStep() {
    if (link_.scanEntry < 0 || link_.scanEntry >= static_cast<int>(tables_.scanEntries.size())) {
        // The entry went away (deleted in the scan entry dialog): scanning ends.
        StopScan();
        DrawStatusArea();
        return;
    }
    const SScanEntry& e = tables_.scanEntries[static_cast<std::size_t>(link_.scanEntry)];
    const int start = link_.scanPos;
    int pos = start;
    // Every slot is tried at most once a step: the walk ends back at the start, or at the
    // wrap when the scan has not tuned yet.
    for (int probes = 0;; ++probes) {
        ++pos;
        if (pos >= kScanSlots) {
            pos = 0;
            // From -1 the position could not come back to its start, so the wrap has to end the
            // walk.
            if (start == -1) break;
        }
        if (pos == start || probes == kScanProbesPerStep) break;
        const std::int32_t channel = e.channels[static_cast<std::size_t>(pos)];
        // Zero marks an empty slot. The number is looked up among the user channels alone, so one
        // that is not there is passed over.
        const SUserChannel* c = channel != 0 ? FindUserChannel(channel) : nullptr;
        if (!c) continue;
        link_.scanPos = pos;
        link_.transmit_100Hz = c->transmit_10Hz / 10;
        link_.receive_100Hz = c->receive_10Hz / 10;
        TuneLink();
        return;
    }
    link_.scanPos = pos;
}

void CNbdpDlg::TimerOperationStartStop() {
    if (!MayStart(inTimerStart_)) return;
    if (link_.timerOp) {
        link_.timerOp = 0;
    } else {
        inTimerStart_ = true;
        nbdp::SDialogData choice;
        RunDialog(nbdp::tpl::kTimerSelect, choice);
        inTimerStart_ = false;
        // Decided from the tables after the dialog, whichever way it was closed. Without an active
        // program the operation stays off.
        link_.timerOp = std::any_of(tables_.timerPrograms.begin(), tables_.timerPrograms.end(),
                                    [](const STimerProgram& p) { return p.active == 1; })
                            ? 1
                            : 0;
    }
    DrawStatusArea();
}

void CNbdpDlg::TimerOperationCheck() {
    if (!link_.timerOp) return;
    // Start times are compared with local time, unlike the clock on the screen, which shows UTC.
    const QTime now = Services().Clock().LocalNow().time();
    const int second = now.hour() * 3600 + now.minute() * 60 + now.second();
    // One start per second of the day, however often the check runs in it.
    if (second == lastProgramSecond_) return;
    // The first active program whose hour, minute and second all match is started, and the return
    // passes over the ones behind it.
    for (int i = 0; i < static_cast<int>(tables_.timerPrograms.size()); ++i) {
        const STimerProgram& p = tables_.timerPrograms[static_cast<std::size_t>(i)];
        if (p.active != 1 || p.onOff == 0) continue;
        if (p.start[kHour] != now.hour() || p.start[kMinute] != now.minute() ||
            p.start[kSecond] != now.second())
            continue;
        lastProgramSecond_ = second;
        link_.startedProgram = i;
        PutLinkLine(Printf("--- (%2d:%2d:%2d) Timer Operation %s Started ---", now.hour(),
                           now.minute(), now.second(), p.name.c_str()));
        SetEquipmentTimer(kProgramTimer, 250);
        return;
    }
}

// Takes the first record with the number and gives null when there is none. The pointer leads into
// tables_.userChannels, so it must not be kept across a change to that list.
const SUserChannel* CNbdpDlg::FindUserChannel(std::int32_t number) const {
    for (const SUserChannel& c : tables_.userChannels)
        if (c.number == number) return &c;
    return nullptr;
}

// An index outside the list gives an empty name, so callers need not check it first.
std::string CNbdpDlg::StationName(int index) const {
    if (index < 0 || index >= static_cast<int>(tables_.stations.size())) return {};
    return tables_.stations[static_cast<std::size_t>(index)].name;
}

// ---------------------------------------------------------------- reception

traffic::SWatch CNbdpDlg::Watching() const {
    // Built anew on each call from link_ and the tables, so it follows tuning and scanning without
    // any update of its own.
    traffic::SWatch w;
    // The terminal receives through the HF SSB set: with the set off it hears nothing.
    if (!RadioOn()) return w;
    if (link_.receive_100Hz > 0) w.AddTelex(link_.receive_100Hz);
    // While scanning it hears every frequency of the entry, as its receiver dwells on each.
    if (link_.scan && link_.scanEntry >= 0 &&
        link_.scanEntry < static_cast<int>(tables_.scanEntries.size())) {
        const SScanEntry& e = tables_.scanEntries[static_cast<std::size_t>(link_.scanEntry)];
        // The frequency the set is tuned to was added above and is left out here. Both sides have
        // to be in units of 100 Hz for that: a channel stored as 421050 equals a tuned 42105.
        for (std::int32_t channel : e.channels)
            if (const SUserChannel* c = channel != 0 ? FindUserChannel(channel) : nullptr)
                if (c->receive_10Hz / 10 != link_.receive_100Hz) w.AddTelex(c->receive_10Hz / 10);
    }
    return w;
}

void CNbdpDlg::OnTraffic(const traffic::SMessage& message) {
    // Other kinds of traffic give a null pointer and are ignored.
    const auto* call = std::get_if<traffic::STelexCall>(&message.body);
    if (!call) return;
    // A link of the terminal's own (or a call being set up) keeps the receiver busy, but the
    // station it calls may answer it.
    const bool busy = Flags().connect != 0 || received_.CallStep() != 0 || inCall_;
    // Must come before Receive: while busy, a message may be the awaited answer of the called
    // station, and it would otherwise be treated as a new call to a busy terminal.
    if (busy && received_.TakeAnswer(*call, TheApp().OwnShip().SelCall)) return;
    const nbdp::EReceive r = received_.Receive(*call, TheApp().OwnShip().SelCall,
                                               TheApp().GetAnswerback(1), busy, RadioOn());
    if (r == nbdp::EReceive::Taken) SetEquipmentTimer(kReceiveTimer, kReceiveStep_ms);
}

void CNbdpDlg::PrintLine(const QString& line) {
    PutLinkLine(line.toLatin1().toStdString());
}

// A kind of None reports that the link is gone and puts the earlier mode back. Any other kind
// tunes the set to the call and shows the caller as the station.
void CNbdpDlg::ShowLink(nbdp::ELinkKind kind, bool connected) {
    if (kind == nbdp::ELinkKind::None) {
        link_.mode = link_.savedMode;
        DrawStatusArea();
        return;
    }
    // The set stops on the frequency it heard the call on.
    if (link_.scan) StopScan();
    // Changes the receive frequency alone and keeps the transmit one. Without a known frequency,
    // or when already tuned to it, the radio is left as it is.
    if (const auto f = received_.Frequency_100Hz(); f && *f != link_.receive_100Hz) {
        link_.receive_100Hz = *f;
        TuneLink();
    }
    link_.savedMode = link_.mode;
    link_.mode = kind == nbdp::ELinkKind::Arq ? kModeArq : kModeFec;
    link_.stationName = received_.Caller().toLatin1().toStdString();
    received_.ReceivedLinkUp(connected, Services().Clock().Now());
    DrawStatusArea();
}

// Sends a typed line to the hub. Nothing goes out without a link, for an empty line, or while
// SendAnswerback is showing the remote station's answerback.
void CNbdpDlg::PublishLine(const std::string& typed) {
    if (!Flags().connect || typed.empty() || remoteAnswerback_) return;
    QString line = QString::fromLatin1(typed.c_str());
    if (line.size() > traffic::kTelexLineMax) {
        // Logged before the cut, while the full length is still known.
        LogActivity(QStringLiteral("Telex line cut from %1 to %2 characters")
                        .arg(line.size())
                        .arg(traffic::kTelexLineMax));
        line.truncate(traffic::kTelexLineMax);
    }
    const nbdp::ELinkKind kind =
        link_.mode == kModeFec ? nbdp::ELinkKind::Fec : nbdp::ELinkKind::Arq;
    // Stays empty when the transmit frequency is unset or not a maritime one. An ARQ line can go
    // out without it, but FEC is a broadcast that listeners find by its frequency, so such a line
    // is dropped.
    std::optional<int> frequency;
    if (link_.transmit_100Hz > 0 && traffic::IsMaritimeFrequency(link_.transmit_100Hz))
        frequency = link_.transmit_100Hz;
    if (kind == nbdp::ELinkKind::Fec && !frequency) return;
    auto* hub = TheApp().Traffic();
    if (!hub) return;
    hub->Publish(kIdentifier,
                 nbdp::CNbdpLink::OutgoingLine(kind, frequency, TheApp().GetAnswerback(1), line));
    LogActivity(QStringLiteral("Telex line sent: %1").arg(line));
}

// Announces a call in ARQ mode; in the other modes the hub hears nothing of it until a line is
// published. OutgoingCall may also give no message, and then nothing is sent.
void CNbdpDlg::PublishCall() {
    if (link_.mode != kModeArq) return;
    auto* hub = TheApp().Traffic();
    if (!hub) return;
    const auto call =
        nbdp::CNbdpLink::OutgoingCall(received_.Called(), TheApp().OwnShip().SelCall,
                                      link_.transmit_100Hz, TheApp().GetAnswerback(1));
    if (call) hub->Publish(kIdentifier, *call);
}

// A link that received_ reports as active names its own kind. For any other link the mode decides,
// and whatever is not FEC counts as ARQ, just as in PublishLine.
const char* CNbdpDlg::LinkKindName() const {
    if (received_.Active()) return nbdp::kLinkKindNames[static_cast<std::size_t>(received_.Kind())];
    if (!Flags().connect) return "none";
    return link_.mode == kModeFec ? "fec" : "arq";
}

// ---------------------------------------------------------------- state

QStringList CNbdpDlg::DescribeState() const {
    // Gives one name and value per entry in a fixed order. Without a caller the entry is the bare
    // word, and a mode that is neither ARQ nor FEC reads Auto. The four counts are user channels,
    // scan entries, stations and timer programs.
    return {
        QStringLiteral("tx %1").arg(link_.transmit_100Hz),
        QStringLiteral("rx %1").arg(link_.receive_100Hz),
        QStringLiteral("mode %1").arg(QLatin1String(link_.mode == kModeArq   ? "ARQ"
                                                    : link_.mode == kModeFec ? "FEC"
                                                                             : "Auto")),
        QStringLiteral("connect %1").arg(Flags().connect),
        QStringLiteral("lock %1").arg(Flags().lock),
        QStringLiteral("send %1").arg(Flags().send),
        QStringLiteral("error %1").arg(Flags().error),
        QStringLiteral("turn %1").arg(Flags().turn),
        QStringLiteral("step %1").arg(received_.CallStep()),
        QStringLiteral("scanning %1").arg(link_.scan),
        QStringLiteral("link %1").arg(QLatin1String(LinkKindName())),
        received_.Caller().isEmpty() ? QStringLiteral("caller")
                                     : QStringLiteral("caller %1").arg(received_.Caller()),
        QStringLiteral("counts %1 %2 %3 %4")
            .arg(tables_.userChannels.size())
            .arg(tables_.scanEntries.size())
            .arg(tables_.stations.size())
            .arg(tables_.timerPrograms.size()),
    };
}

} // namespace torvan
