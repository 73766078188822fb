/*
 * Joins the Inmarsat-C terminal's screen to the simulated station in mes_, which holds the
 * procedures and the message list. Menu commands open template dialogs; a composed message goes to
 * the log file and then to the station, which calls back through ISatcClient for timers, the
 * clock, settings and the final Transmit onto the traffic hub. Traffic from the hub goes the other
 * way, into the station, and may raise an EGC alarm that takes the next key. Drawing reads the
 * station's state afresh, so a change shows at the next DrawStatusArea.
 */
#include "satc/SatCTerminalDlg.h"

#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cstdio>

namespace torvan {

using namespace satcmes;

namespace {

constexpr SHotKey kHotKeys[] = {
    {'N', 30000}, {'O', 30100}, {'Q', 30200}, {'D', 30300}, {'S', 30400},
    {'P', 30500}, {'X', 31000}, {'C', 31200}, {'V', 31950}, {0, 0},
};

constexpr unsigned kMenuId = 55000;
// A message file sent out is read up to this size.
constexpr qint64 kMaxSentFile = 4 * 1024 * 1024;

// Pads but does not cut: "Idle" at width 6 gains two spaces, a longer text comes back whole. The
// padding wipes what a longer text left on the grid.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// The terminal's clock texts are marked "(UTC)", so they show UTC: a ship's radio log is kept
// in it, and local time under that mark would be plainly wrong.
QString UtcTime(std::time_t t, const char* format) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t), Qt::UTC)
        .toString(QLatin1String(format));
}

// One byte for each character, so the widths counted in Padded match cells on the grid. Characters
// outside Latin-1 are lost.
std::string Latin(const QString& s) {
    return s.toLatin1().toStdString();
}

} // namespace

CSatCTerminalDlg::CSatCTerminalDlg() : CTerminalDlg(kIdentifier) {
    SetMessageDirectory(QStringLiteral("\\sat-c\\"), QStringLiteral("\\sat-c\\*.*"));
    SetRulerAndStatus(true);
    SetPlacementMode(0);
    LoadMenu(kMenuId);
    SetDocumentWindow(1, 1, 4, 78, 17);
    SetDocumentWindow(2, 2, 4, 78, 17);
    SetHotKeys(kHotKeys);

    // Set before the file keepers and the log are made, because DataPath builds their paths from
    // it.
    basePath_ = TheApp().GetBasePath();
    // 86400 seconds is one day, so a run starts with the last PV test dated 24 hours back.
    mes_.SetLastPvTest(Now() - 86400);
    const auto file = [this](const char* name) {
        return CDataFile(kIdentifier, DataPath(name),
                         QStringLiteral("data\\") + QString::fromLatin1(name));
    };
    mainFile_ = file(kSatcMainFile);
    sysSetupFile_ = file(kSatcSysSetupFile);
    lesFile_ = file(kSatcLesFile);
    stationFile_ = file(kSatcStationFile);
    egcSetupFile_ = file(kSatcEgcSetupFile);
    distressFile_ = file(kSatcDistressFile);
    SParseCheck check;
    // The limit is one byte over kMainFileBytes, so a file that is too long can be told from one
    // of exactly that size.
    main_ = ParseMainSettings(mainFile_.Read(kMainFileBytes + 1), &check);
    mainFile_.Parsed(check, SerializeMainSettings(main_));
    SSysSetup setup;
    // Region and position source are taken over only from an accepted file. Otherwise the station
    // keeps its own region and positionSource_ stays 0, which shows the manual position.
    if (ReadSysSetupFile(setup)) {
        mes_.SelectRegion(setup.SelectedRegion());
        positionSource_ = setup.positionSource;
    }
    log_ = std::make_unique<CSatcMessageLog>(DataPath(kSatcLogFile));
    lesTable_ = DefaultLesTable();

    // The station calls back into this object, so receiving starts only once the files, the log
    // and the LES table are in place.
    mes_.StartReceive();
    SetEquipmentTimer(kTimerRefresh, kRefreshPeriod_ms);
    DrawStatusArea();
}

CSatCTerminalDlg::~CSatCTerminalDlg() {
    // The terminal and editor settings are kept for the next run. At program end there is no
    // screen left to report on: a file that cannot be written is skipped, and the one on disk
    // stays whole because the save is atomic.
    mainFile_.Save(SerializeMainSettings(main_));
    // Takes the terminal off the hub so that no traffic reaches a destroyed object. The
    // application or its hub may be absent by now, hence both checks.
    if (HasApp())
        if (auto* hub = TheApp().Traffic()) hub->Unsubscribe(this);
}

bool CSatCTerminalDlg::SaveDataFile(CDataFile& file, const QByteArray& contents,
                                    const char* failure) {
    // Unchanged counts as success, since the file already holds these contents. Kept and Failed
    // each tell the operator and return false, so a caller can leave its dialog open or drop the
    // change.
    const CDataFile::ESave result = file.Save(contents);
    if (result == CDataFile::ESave::Kept) file.ReportSave(result);
    if (result == CDataFile::ESave::Failed) ErrorBox(failure);
    return result == CDataFile::ESave::Unchanged || result == CDataFile::ESave::Written;
}

bool CSatCTerminalDlg::ReadSysSetupFile(SSysSetup& setup) {
    SParseCheck check;
    // setup is filled in and handed to the keeper whether or not the file was accepted, so a
    // caller must look at the result before using its values.
    const bool taken = ParseSysSetup(sysSetupFile_.Read(kMaxSatcSettingsBytes), setup, &check);
    sysSetupFile_.Parsed(check, SerializeSysSetup(setup));
    return taken;
}

std::time_t CSatCTerminalDlg::Now() const {
    return Services().Clock().Now();
}

QString CSatCTerminalDlg::DataPath(const char* name) const {
    return SatcDataPath(basePath_, name);
}

// ---------------------------------------------------------------- the communication unit

void CSatCTerminalDlg::QueueMessage(const SMessageRecord& record) {
    // The message is sent whatever becomes of its log entry; the operator learns that the
    // communication log on disk misses it.
    if (!log_->Append(record)) ErrorBox("Communication log could not be written");
    mes_.AddMessage(record);
    LogActivity(QString::asprintf("Priority : %s, File : %s, Station : %s, LES : %s",
                                  record.priority == 1 ? "Distress" : "Normal",
                                  record.fileName.c_str(), record.station.name.c_str(),
                                  record.les.name.c_str()));
}

void CSatCTerminalDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId == kTimerRefresh) {
        DrawStatusArea();
        return;
    }
    // The beat stops itself if it fires once more after the alarm flag was cleared.
    if (timerId == kTimerEgcAlarm) {
        if (egcAlarm_)
            Services().Beeper().Beep();
        else
            KillEquipmentTimer(kTimerEgcAlarm);
        return;
    }
    mes_.OnScriptTimer(timerId);
}

// ---------------------------------------------------------------- the station's client

void CSatCTerminalDlg::SetScriptTimer(unsigned timerId, int period_ms) {
    // Script timers share their numbers with kTimerRefresh and kTimerEgcAlarm. A script numbered
    // like either would be caught in OnEquipmentTimer and not reach the station.
    SetEquipmentTimer(timerId, period_ms);
}

void CSatCTerminalDlg::KillScriptTimer(unsigned timerId) {
    KillEquipmentTimer(timerId);
}

std::int32_t CSatCTerminalDlg::OwnNumber() const {
    return TheApp().GetSatCNumber();
}

std::string CSatCTerminalDlg::FilePath() const {
    return Latin(TheApp().GetFilePath());
}

std::optional<traffic::SPosition> CSatCTerminalDlg::OwnPosition() const {
    if (auto* hub = TheApp().Traffic()) return hub->OwnPosition();
    return std::nullopt;
}

SEgcSelection CSatCTerminalDlg::EgcSelection() {
    // Read as stored now: the set-up dialog writes the file on OK, and a damaged file keeps
    // the template's values, which select no area.
    SEgcSetup setup;
    SParseCheck check;
    if (!ParseEgcSetup(egcSetupFile_.Read(kMaxSatcSettingsBytes), setup, &check)) {
        egcSetupFile_.Parsed(check, SerializeEgcSetup(setup));
        // Built from a fresh SEgcSetup and not from setup, which a failed parse may have left
        // partly filled.
        return EgcSelectionOf(SEgcSetup{});
    }
    return EgcSelectionOf(setup);
}

void CSatCTerminalDlg::EgcAlarm(std::size_t index) {
    egcAlarm_ = true;
    // Beeps now because the timer's first beat comes a whole period later. A second alarm during
    // the first just sets the same flag and timer again.
    Services().Beeper().Beep();
    SetEquipmentTimer(kTimerEgcAlarm, kEgcAlarmPeriod_ms);
    // Shown at once: the EGC display opens at the message on the shown terminal unless a dialog
    // or menu is open; otherwise the operator finds it with the EGC display after the alarm.
    if (IsWindow() && !TemplateDialogOpen() && !PulldownOpen()) {
        // The installed pages are numbered from 1 and the kept messages follow them: with 10
        // installed pages, index 0 opens page 11 and index 2 page 13.
        egcShowPage_ = kEgcPages + 1 + static_cast<int>(index);
        // Posted rather than run here, so the reception that raised the alarm finishes before the
        // dialog opens and waits for keys.
        PostCommand(satccmd::kEgcDisp);
    }
}

bool CSatCTerminalDlg::EndEgcAlarm() {
    // False tells OnTerminalKey that the key was not used up and goes on to the menu and the
    // editor.
    if (!egcAlarm_) return false;
    egcAlarm_ = false;
    KillEquipmentTimer(kTimerEgcAlarm);
    Lamp(kBduLampDistress, false);
    LogActivity(QStringLiteral("EGC alarm ended by the operator"));
    return true;
}

void CSatCTerminalDlg::Transmit(traffic::SShoreMessage message, const SMessageRecord& record) {
    // The text of the message file, as the editor stored it; a file that is gone sends none.
    QString path = QString::fromLatin1(
        (record.chosenFromDirectory ? FilePath() + "\\sat-c\\" + record.fileName : record.fileName)
            .c_str());
    // Stored paths use backslashes, which are not separators on every platform; Qt takes forward
    // slashes on all of them.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A relative path is taken from the current directory; filePath returns an absolute one
    // unchanged.
    const QString file = QDir::current().filePath(path);
    if (!path.isEmpty() && IsRegularFile(file)) {
        SDocumentText text;
        ParseDocument(ReadFileBounded(file, kMaxSentFile), text);
        QStringList lines;
        for (const std::string& l : text.lines)
            lines << QString::fromLatin1(l.c_str());
        message.text = lines.join(QLatin1Char('\n'));
    }
    auto* hub = TheApp().Traffic();
    // No hub and a Publish result of 0 are treated alike: the message is still logged, marked as
    // not on the air.
    const bool out = hub && hub->Publish(kIdentifier, message) != 0;
    // All four texts go into one arg call, so a subject that itself contains "%2" is not taken for
    // a place to fill.
    LogActivity(QStringLiteral("Inmarsat-C message %1 sent to %2 via %3%4")
                    .arg(message.subject, message.address,
                         QString::fromLatin1(record.les.name.c_str()),
                         out ? QString() : QStringLiteral(" (not on the air)")));
}

std::string CSatCTerminalDlg::LesName(int les, int region) const {
    // The range check guards the table index. An unknown region, an unlisted LES or one with an
    // empty name falls through to the numbered name.
    if (region >= 0 && region < kOceanRegions)
        for (const SLesRecord& r : lesTable_[static_cast<std::size_t>(region)])
            if (r.id == les && !r.name.empty()) return r.name;
    char name[16];
    // The clamp keeps the number to three digits, so the text fits the buffer: 44 gives "LES 044",
    // -5 gives "LES 000" and 1200 gives "LES 999".
    std::snprintf(name, sizeof name, "LES %03d", std::clamp(les, 0, 999));
    return name;
}

// ---------------------------------------------------------------- reception

traffic::SWatch CSatCTerminalDlg::Watching() const {
    traffic::SWatch w;
    // With no region being listened to, the watch stays empty.
    if (const auto region = mes_.ListeningRegion()) w.AddSatC(*region);
    return w;
}

void CSatCTerminalDlg::OnTraffic(const traffic::SMessage& message) {
    if (const auto* egc = std::get_if<traffic::SEgcBulletin>(&message.body)) {
        // Redraws only when the station reports that it took the bulletin. Message kinds other
        // than these two are ignored.
        if (mes_.ReceiveEgc(*egc)) DrawStatusArea();
    } else if (const auto* shore = std::get_if<traffic::SShoreMessage>(&message.body)) {
        mes_.ReceiveShore(*shore);
    }
}

// ---------------------------------------------------------------- status area

void CSatCTerminalDlg::DrawStatusArea() {
    // The middle of the screen belongs to the status page only while no document, menu or dialog
    // covers it. The lines above and below are drawn in any case.
    if (CurrentDocument() == 0 && !PulldownOpen() && !TemplateDialogOpen()) DrawStatusPage();
    const std::string line =
        kDistressLines[static_cast<std::size_t>(std::clamp(mes_.DistressLine(), 0, 2))];
    PutStringAbs(1, 1, line, mes_.DistressLine() != 0 ? 1 : 0);
    PutStringAbs(1, 2, std::string(78, '-'), 0);
    PutStringAbs(1, 21, std::string(78, '-'), 0);
    PutStringAbs(
        2, 22,
        "Current state : " +
            Padded(kMesStateNames[static_cast<std::size_t>(mes_.MesState())], kMesStateWidth),
        0);
    PutStringAbs(2, 23, Padded(mes_.Progress(), 35), 0);
    PutStringAbs(
        40, 22,
        Padded(kSyncNames[static_cast<std::size_t>(mes_.SyncState())].statusLine, kSyncNameWidth),
        0);
    // Both login texts have the same length, so "LOGIN" fully covers an earlier "LOGOUT".
    PutStringAbs(40, 23,
                 std::string("NCS:") +
                     kOceanRegionNames[static_cast<std::size_t>(mes_.CurrentRegion())] +
                     (mes_.LoggedIn() ? " LOGIN        " : " LOGOUT       "),
                 0);
    PutStringAbs(60, 22, Latin(UtcTime(Now(), "yy-MM-dd HH-mm(UTC)")), 0);
    // Source 1 takes the application's position; any other value shows the one held in manualLat_
    // and manualLon_.
    std::string lat = positionSource_ == 1 ? Latin(TheApp().GetLatitudeText()) : manualLat_;
    std::string lon = positionSource_ == 1 ? Latin(TheApp().GetLongitudeText()) : manualLon_;
    // The position ends at the grid's edge, covering what a longer one left.
    constexpr std::size_t kPositionWidth = kCols - 68;
    // The label fills columns 63 to 67, so the value starts at 68; on an 80-column grid 12
    // characters remain. The cut keeps a long text inside the row.
    PutStringAbs(63, 23, "LAT: " + Padded(lat.substr(0, kPositionWidth), kPositionWidth), 0);
    PutStringAbs(63, 24, "LON: " + Padded(lon.substr(0, kPositionWidth), kPositionWidth), 0);
    // The refresh timer runs with the window closed too: the grid is still brought up to date and
    // just the repaint is left out.
    if (IsWindow()) UpdateWindow();
}

void CSatCTerminalDlg::DrawStatusPage() {
    // One clock reading serves both fields, so date and time cannot fall on either side of
    // midnight.
    const std::time_t now = Now();
    const SSyncNames& names = kSyncNames[static_cast<std::size_t>(mes_.SyncState())];
    // "Position" and its padding take 17 cells, so LON lands under LAT at column 21.
    const std::string blank17(17, ' ');
    PutStringAbs(4, 4, "Date", 0);
    PutStringAbs(4, 5, "Time", 0);
    PutStringAbs(21, 4, Latin(UtcTime(now, "yy-MM-dd")), 0);
    PutStringAbs(21, 5, Latin(UtcTime(now, "HH-mm(UTC)")), 0);
    PutStringAbs(4, 7, "Position         LAT", 0);
    PutStringAbs(4, 8, blank17 + "LON", 0);
    PutStringAbs(4, 9, "Waypoint         LAT", 0);
    PutStringAbs(4, 10, blank17 + "LON", 0);
    PutStringAbs(4, 11, "Course                 DEG", 0);
    PutStringAbs(4, 12, "Speed                  KTS", 0);
    PutStringAbs(4, 13, "Current NCS", 0);
    PutStringAbs(21, 13,
                 std::string(kOceanRegionNames[static_cast<std::size_t>(mes_.CurrentRegion())]) +
                     " " + (mes_.LoggedIn() ? "LOGIN        " : "LOGOUT       "),
                 0);
    PutStringAbs(4, 14, "Current Channel  " + Padded(names.channel, kSyncNameWidth), 0);
    PutStringAbs(4, 15,
                 mes_.LoggedIn() ? "Current TDM      " + Padded(names.tdm, kTdmNameWidth)
                                 : std::string("Current TDM      UNSYNC "),
                 0);
    PutStringAbs(4, 16, MesIdle() ? "MES Status       Idle" : "MES Status       Busy", 0);
    PutStringAbs(4, 17, "GPS Status       ****", 0);
    PutStringAbs(4, 19, "DCS Memory       32818 Bytes free", 0);
    // Fixed texts by row; no station state changes them. Row 14 is left empty.
    static constexpr std::array<std::pair<int, const char*>, 15> kRight{{
        {4, "BBER                 000"},
        {5, "C/N                  OK ( 40dB)"},
        {6, "Send Level           OK (   0)"},
        {7, "RxIF AGC Level       OK ( 133)"},
        {8, "REF Offset Freq      OK "},
        {9, "Synthe 1st local     OK "},
        {10, "       3rd local     OK "},
        {11, "       Synthesizer   OK "},
        {12, "       Tx2nd Local   OK "},
        {13, "Antenna Power Supply OK "},
        {15, "Water Temperature          DEG"},
        {16, "Water Current          "},
        {17, "      Direction            DEG"},
        {18, "      Speed                KTS"},
        {19, "Depth                "},
    }};
    for (const auto& [row, text] : kRight)
        PutStringAbs(40, row, text, 0);
}

// ---------------------------------------------------------------- keys and commands

void CSatCTerminalDlg::OnTerminalKey(std::uint32_t k) {
    // The first key after a distress or urgency EGC message ends its alarm and does nothing else.
    if (EndEgcAlarm()) return;
    // An open menu has first claim on a key, then the hot keys, then the editor, and the editor
    // only while a document is current.
    if (MenuKeyHandling(k)) return;
    if (k == key::kF12) ShowHelp();
    if (!HotKeyHandling(k) && CurrentDocument() != 0) EditorKeyHandling(k);
}

bool CSatCTerminalDlg::OnCommand(unsigned command) {
    using namespace satccmd;
    // The dialog each command runs (after the unit check where the command has one).
    struct SCommandDialog {
        unsigned command;
        unsigned dialog;
        bool unitCheck;
    };
    static constexpr SCommandDialog kDialogs[] = {
        {kSendCancel, satctpl::kSendCancel, false},
        {kReqDelStat, satctpl::kReqDelStat, false},
        {kMsgStat, satctpl::kMsgStat, false},
        {kRecvDisp, satctpl::kRecvDisp, false},
        {kSaveMsg, satctpl::kSaveMsg, false},
        {kDeleteMsg, satctpl::kDeleteMsg, false},
        {kEgcDisp, satctpl::kEgcDisp, false},
        {kSatcLog, satctpl::kSatcLog, false},
        {satccmd::kLogin, satctpl::kLogin, false},
        {kScan, satctpl::kScan, true},
        {kNcsSelect, satctpl::kNcsSelect, true},
        {kSetup, satctpl::kSetup, true},
        {kEgcSetup, satctpl::kEgcSetup, true},
        {kNcsList, satctpl::kNcsList, true},
        {kEgcList, satctpl::kEgcList, true},
        {kLesList, satctpl::kLesList, true},
        {kStatList, satctpl::kStatList, false},
        {kShipPos, satctpl::kShipPos, true},
        {kTerm, satctpl::kTerm, false},
        {kEditor, satctpl::kEditor, false},
        {kPvTestRes, satctpl::kPvTestRes, false},
        {kPvTest, satctpl::kPvTest, false},
        {kCommTest, satctpl::kCommTest, false},
        {kDistress, satctpl::kDistress, false},
        {kDistressUpdate, satctpl::kDistressUpdate, false},
        {kActDistress, satctpl::kActDistress, false},
    };
    if (command == kSendMsg) {
        SMessageRecord record;
        // The dialog fills record through the pointer; anything but OK drops it unqueued.
        if (RunDialog(satctpl::kSendMsg, &record) == kTemplateOk) QueueMessage(record);
        DrawStatusArea();
        return true;
    }
    if (command == kAbort) {
        // With the station idle there is nothing to abort, yet the command counts as handled and
        // does not reach the base class.
        if (!mes_.MesIdle()) {
            RunDialog(satctpl::kAbort);
            DrawStatusArea();
        }
        return true;
    }
    if (command == satccmd::kLogout) {
        if (mes_.LoggedIn()) {
            if (RunDialog(satctpl::kLogout) == kTemplateOk) mes_.LoggedOut();
            DrawStatusArea();
        }
        return true;
    }
    if (std::find(kRedrawOnly.begin(), kRedrawOnly.end(), command) != kRedrawOnly.end()) {
        DrawStatusArea();
        return true;
    }
    for (const SCommandDialog& d : kDialogs) {
        if (d.command != command) continue;
        if (!d.unitCheck || UnitCheck()) RunDialog(d.dialog);
        // Redrawn after a failed unit check too, because the wait and error boxes covered the
        // status page, which is not redrawn while a dialog is open.
        DrawStatusArea();
        return true;
    }
    return CTerminalDlg::OnCommand(command);
}

// ---------------------------------------------------------------- common boxes

void CSatCTerminalDlg::WaitBox(int seconds) {
    std::string text = std::to_string(seconds);
    // The box gets a pointer to this local text, which is sound because RunDialog returns only
    // after the dialog has closed.
    RunDialog(satctpl::kWait, &text);
}

void CSatCTerminalDlg::ErrorBox(const std::string& a, const std::string& b, const std::string& c) {
    std::array<std::string, 3> lines{a, b, c};
    RunDialog(satctpl::kError, &lines);
}

bool CSatCTerminalDlg::Confirm(const SConfirmPlace& place) {
    std::string word = place.word;
    const QPoint at = ConfirmCorner(place);
    return RunDialog(tpl::kYesNo1, &word, at.x(), at.y()) == kTemplateOk;
}

QPoint CSatCTerminalDlg::ConfirmCorner(const SConfirmPlace& place) const {
    // The question box keeps its place unless its frame would leave the screen there; then it
    // moves left or up just far enough to stay whole.
    const STemplateFile box = ParseTemplateFile(ReadFileBounded(
        JoinPath(basePath_, QStringLiteral("\\data\\") + TemplateFileName(tpl::kYesNo1)),
        256 * 1024));
    // Without a readable template the box size is unknown, so the place is used as given.
    if (!box.ok) return {place.col, place.row};
    // With 80 columns, a box 30 wide asked for at column 55 moves to 50. The inner max keeps the
    // upper bound from falling below 0, which std::clamp does not allow, when a box is larger than
    // the grid.
    return {std::clamp(place.col, 0, std::max(0, kCols - box.w)),
            std::clamp(place.row, 0, std::max(0, kRows - box.h))};
}

bool CSatCTerminalDlg::UnitCheck() {
    WaitBox(1);
    // UnitResponds is asked after the first wait, so a unit switched on during that second counts
    // as answering. Without an answer three more seconds pass before the error box.
    return !Refused({{!UnitResponds(), 3, satctext::kNoResponse}});
}

bool CSatCTerminalDlg::Refused(std::initializer_list<SRefusal> refusals) {
    // The order of the list decides which reason is shown. The conditions were worked out when the
    // caller built the list, so they do not change during the wait box.
    for (const SRefusal& r : refusals) {
        if (!r.holds) continue;
        if (r.wait_s > 0) WaitBox(r.wait_s);
        ErrorBox(r.line1, r.line2);
        return true;
    }
    return false;
}

bool CSatCTerminalDlg::Refused(CTemplateDlg& dlg, std::initializer_list<SRefusal> refusals) {
    if (!Refused(refusals)) return false;
    // Setting the result closes the dialog as cancelled; the caller must still leave its handler
    // without starting the procedure.
    dlg.result = kTemplateCancel;
    return true;
}

bool CSatCTerminalDlg::Confirmed(const SConfirmPlace& place, CTemplateDlg& dlg) {
    if (Confirm(place)) return true;
    dlg.result = kTemplateCancel;
    return false;
}

int CSatCTerminalDlg::CloseOnAnyKey(EDialogPhase phase, std::uint32_t k, CTemplateDlg& dlg) {
    // Opening and closing keep the default handling; just a key ends the dialog, and 1 reports it
    // as used.
    if (phase != EDialogPhase::Key) return DefaultTemplateHandling(phase, k, dlg);
    dlg.result = kTemplateOk;
    return 1;
}

// ---------------------------------------------------------------- state lines

QStringList CSatCTerminalDlg::DescribeState() const {
    QStringList s;
    s << QStringLiteral("mes %1").arg(mes_.MesState());
    s << QStringLiteral("sync %1").arg(mes_.SyncState());
    s << QStringLiteral("region %1").arg(mes_.CurrentRegion());
    s << QStringLiteral("logged %1").arg(mes_.LoggedIn() ? 1 : 0);
    s << QStringLiteral("progress ") + QString::fromLatin1(mes_.Progress().c_str());
    QString queue = QStringLiteral("queue");
    // Adds one status number for each message in list order, so two messages with statuses 1 and 3
    // give "queue 1 3" and an empty list gives "queue".
    for (const SListedMessage& m : mes_.Messages())
        queue += QLatin1Char(' ') + QString::number(m.record.status);
    s << queue;
    s << QStringLiteral("egc %1").arg(mes_.Egc().size());
    s << QStringLiteral("received %1").arg(mes_.ReceivedCount());
    // The EGC set-up as reception reads it from the stored file (so a set-up the dialog could
    // not save does not show): areas as numbers (0 none), the coastal stations' letters or
    // "-", and each service switch 1 on, 0 off.
    const SEgcSelection egc = const_cast<CSatCTerminalDlg*>(this)->EgcSelection();
    s << QStringLiteral("egcsetup NAVAREA %1 METAREA %2 COASTAL %3 NAV %4 MET %5 SAR %6")
             .arg(egc.navarea)
             .arg(egc.metarea)
             .arg(egc.coastal.empty() ? QStringLiteral("-")
                                      : QString::fromLatin1(egc.coastal.c_str()))
             .arg(egc.navWarnings ? 1 : 0)
             .arg(egc.metWarnings ? 1 : 0)
             .arg(egc.sar ? 1 : 0);
    s << CTerminalDlg::DescribeState();
    return s;
}

} // namespace torvan
