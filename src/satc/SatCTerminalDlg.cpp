#include "satc/SatCTerminalDlg.h"

#include "platform/Paths.h"

#include <QDateTime>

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

    basePath_ = TheApp().GetBasePath();
    lastPvTest_ = Now() - 86400;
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
    main_ = ParseMainSettings(mainFile_.Read(kMainFileBytes + 1), &check);
    mainFile_.Parsed(check, SerializeMainSettings(main_));
    SSysSetup setup;
    if (ReadSysSetupFile(setup)) {
        selectedRegion_ = setup.SelectedRegion();
        positionSource_ = setup.positionSource;
    }
    log_ = std::make_unique<CSatcMessageLog>(DataPath(kSatcLogFile));
    lesTable_ = DefaultLesTable();

    StartProcedure(kProcReceive);
    SetEquipmentTimer(kTimerRefresh, kRefreshPeriod_ms);
    DrawStatusArea();
}

CSatCTerminalDlg::~CSatCTerminalDlg() {
    // The terminal and editor settings are kept for the next run. At program end there is no
    // screen left to report on: a file that cannot be written is skipped, and the one on disk
    // stays whole because the save is atomic.
    mainFile_.Save(SerializeMainSettings(main_));
}

bool CSatCTerminalDlg::SaveDataFile(CDataFile& file, const QByteArray& contents,
                                    const char* failure) {
    const CDataFile::ESave result = file.Save(contents);
    if (result == CDataFile::ESave::Kept) file.ReportSave(result);
    if (result == CDataFile::ESave::Failed) ErrorBox(failure);
    return result == CDataFile::ESave::Unchanged || result == CDataFile::ESave::Written;
}

bool CSatCTerminalDlg::ReadSysSetupFile(SSysSetup& setup) {
    SParseCheck check;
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

bool CSatCTerminalDlg::UnitResponds() const {
    return bdu_ && bdu_->IsSwitchedOn();
}

bool CSatCTerminalDlg::MesIdle() const {
    // A send procedure that only polls an empty queue is not busy: it has no message in hand.
    // The other procedures are busy while their counters run, from their first tick on.
    if (sending_ != 0) return false;
    for (int p : {kProcPvTest, kProcDistressTest, kProcLogin, kProcLogout, kProcScan})
        if (counters_[static_cast<std::size_t>(p)] != 0) return false;
    return true;
}

void CSatCTerminalDlg::Lamp(int lamp, bool on) {
    if (bdu_) bdu_->SetLamp(lamp, on);
}

void CSatCTerminalDlg::StartProcedure(int procedure) {
    counters_[static_cast<std::size_t>(procedure)] = 0;
    running_[static_cast<std::size_t>(procedure)] = true;
    SetEquipmentTimer(static_cast<unsigned>(procedure), kScriptPeriod_ms);
}

void CSatCTerminalDlg::StopProcedure(int procedure) {
    KillEquipmentTimer(static_cast<unsigned>(procedure));
    running_[static_cast<std::size_t>(procedure)] = false;
    counters_[static_cast<std::size_t>(procedure)] = 0;
}

void CSatCTerminalDlg::StartSend() {
    // A send in progress keeps its counter: the queued message waits for its turn.
    if (!running_[kProcSend]) StartProcedure(kProcSend);
}

void CSatCTerminalDlg::StartPvTest() {
    StartProcedure(kProcPvTest);
}

void CSatCTerminalDlg::StartDistressTest() {
    StartProcedure(kProcDistressTest);
}

void CSatCTerminalDlg::StartLogin() {
    StartProcedure(kProcLogin);
}

void CSatCTerminalDlg::StartLogout() {
    StartProcedure(kProcLogout);
}

void CSatCTerminalDlg::StartScan(int listPosition) {
    scanIndex_ = ScanStartIndex(listPosition);
    StartProcedure(kProcScan);
}

void CSatCTerminalDlg::AbortScan() {
    if (!running_[kProcScan]) return;
    progress_.clear();
    mesState_ = kIdle;
    StopProcedure(kProcScan);
    DrawStatusArea();
}

void CSatCTerminalDlg::AbortSend() {
    if (sending_ == 0) return;
    const int handle = sending_;
    sending_ = 0;
    std::erase_if(messages_, [handle](const SListedMessage& m) { return m.handle == handle; });
    // The send timer goes on polling the queue from its first step.
    counters_[kProcSend] = 0;
    Lamp(kBduLampTraffic, false);
    Lamp(kBduLampAcknowledge, false);
    sync_ = 0;
    mesState_ = kIdle;
    progress_.clear();
    DrawStatusArea();
}

SListedMessage* CSatCTerminalDlg::Message(int handle) {
    if (handle == 0) return nullptr;
    for (SListedMessage& m : messages_)
        if (m.handle == handle) return &m;
    return nullptr;
}

const SListedMessage* CSatCTerminalDlg::FindMessage(int handle) const {
    return const_cast<CSatCTerminalDlg*>(this)->Message(handle);
}

void CSatCTerminalDlg::QueueMessage(const SMessageRecord& record) {
    // The message is sent whatever becomes of its log entry; the operator learns that the
    // communication log on disk misses it.
    if (!log_->Append(record)) ErrorBox("Communication log could not be written");
    messages_.push_back({nextHandle_++, record});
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
    if (timerId >= static_cast<unsigned>(kProcedures)) return;
    const int procedure = static_cast<int>(timerId);
    // The receive script waits at its step while another procedure runs.
    if (procedure == kProcReceive && !MesIdle()) return;
    RunScript(procedure);
}

void CSatCTerminalDlg::RunScript(int procedure) {
    int& counter = counters_[static_cast<std::size_t>(procedure)];
    const int c = counter;
    counter = c + 1;
    const SMesStep* step = FindStep(kScripts[static_cast<std::size_t>(procedure)], c);
    if (!step) return;
    if (!RunGuard(procedure, step->action)) return;
    if (step->sync != kKeep) sync_ = step->sync;
    if (step->state != kKeep) mesState_ = step->state;
    if (step->progress) progress_ = step->progress;
    if (step->logged != kKeep) loggedIn_ = step->logged;
    if (step->distressLine != kKeep) distressLine_ = step->distressLine;
    if (step->lampOff) Lamp(step->lampOff, false);
    if (step->lampOn) Lamp(step->lampOn, true);
    RunAction(procedure, step->action);
    if (step->redraw) DrawStatusArea();
}

bool CSatCTerminalDlg::RunGuard(int procedure, EStepAction action) {
    switch (action) {
    case EStepAction::kTakeWaiting: {
        for (SListedMessage& m : messages_) {
            if (m.record.status != kMessageWaiting) continue;
            sending_ = m.handle;
            m.record.status = kMessageSending;
            return true;
        }
        counters_[static_cast<std::size_t>(procedure)] = 0;
        return false;
    }
    case EStepAction::kFindOwnCopy: {
        const std::int32_t own = TheApp().GetSatCNumber();
        for (const SListedMessage& m : messages_) {
            if (m.record.status == kMessageSent && m.record.copyReceived == 0 &&
                m.record.station.mobileNumber == own) {
                receiving_ = m.handle;
                return true;
            }
        }
        counters_[static_cast<std::size_t>(procedure)] = 1;
        return false;
    }
    case EStepAction::kUnlessDistressTest:
        return !running_[kProcDistressTest];
    default:
        return true;
    }
}

void CSatCTerminalDlg::RunAction(int procedure, EStepAction action) {
    switch (action) {
    case EStepAction::kMarkSending:
        if (SListedMessage* m = Message(sending_)) m->record.status = kMessageSending;
        break;
    case EStepAction::kMarkSent:
        if (SListedMessage* m = Message(sending_)) m->record.status = kMessageSent;
        sending_ = 0;
        counters_[kProcSend] = 1;
        break;
    case EStepAction::kCreateReceived:
        CreateReceived();
        counters_[kProcReceive] = 1;
        break;
    case EStepAction::kLoginDone:
        currentRegion_ = LoginRegion(selectedRegion_);
        StopProcedure(procedure);
        break;
    case EStepAction::kLogoutDone:
        currentRegion_ = kRegionNone;
        StopProcedure(procedure);
        break;
    case EStepAction::kLogPvTest:
        LogActivity(QStringLiteral("Starting PV-TEST"));
        break;
    case EStepAction::kPvTestDone:
        lastPvTest_ = Now();
        break;
    case EStepAction::kStop:
        StopProcedure(procedure);
        break;
    case EStepAction::kScanShow:
        progress_ =
            std::string("SCANNING ") + kScanRegionNames[static_cast<std::size_t>(scanIndex_ % 4)];
        // Each display names the next region in turn.
        scanIndex_ = (scanIndex_ + 1) % 4;
        break;
    case EStepAction::kScanRepeat:
        counters_[kProcScan] = 1;
        break;
    default:
        break;
    }
}

void CSatCTerminalDlg::CreateReceived() {
    SListedMessage* sent = Message(receiving_);
    receiving_ = 0;
    if (!sent) return; // the sent record is gone: nothing comes back
    SMessageRecord copy = sent->record;
    sent->record.copyReceived = 1;
    const std::time_t now = Now();
    copy.time = static_cast<std::int32_t>(now);
    copy.type = 'R';
    copy.textPath = sent->record.chosenFromDirectory
                        ? Latin(TheApp().GetFilePath()) + "\\sat-c\\" + sent->record.fileName
                        : sent->record.fileName;
    const QDateTime local = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(now));
    char name[32];
    std::snprintf(name, sizeof name, "R%02d%02d%02d.%03d", local.date().day(), local.date().month(),
                  local.date().year() % 100, receivedCounter_ % 1000);
    ++receivedCounter_;
    copy.fileName = name;
    copy.status = kMessageReceived;
    messages_.push_back({nextHandle_++, std::move(copy)});
}

// ---------------------------------------------------------------- status area

void CSatCTerminalDlg::DrawStatusArea() {
    if (CurrentDocument() == 0 && !PulldownOpen() && !TemplateDialogOpen()) DrawStatusPage();
    const std::string line =
        kDistressLines[static_cast<std::size_t>(std::clamp(distressLine_, 0, 2))];
    PutStringAbs(1, 1, line, distressLine_ != 0 ? 1 : 0);
    PutStringAbs(1, 2, std::string(78, '-'), 0);
    PutStringAbs(1, 21, std::string(78, '-'), 0);
    PutStringAbs(2, 22,
                 "Current state : " +
                     Padded(kMesStateNames[static_cast<std::size_t>(mesState_)], kMesStateWidth),
                 0);
    PutStringAbs(2, 23, Padded(progress_, 35), 0);
    PutStringAbs(40, 22,
                 Padded(kSyncNames[static_cast<std::size_t>(sync_)].statusLine, kSyncNameWidth), 0);
    PutStringAbs(40, 23,
                 std::string("NCS:") + kOceanRegionNames[static_cast<std::size_t>(currentRegion_)] +
                     (loggedIn_ ? " LOGIN        " : " LOGOUT       "),
                 0);
    PutStringAbs(60, 22, Latin(UtcTime(Now(), "yy-MM-dd HH-mm(UTC)")), 0);
    std::string lat = positionSource_ == 1 ? Latin(TheApp().GetLatitudeText()) : manualLat_;
    std::string lon = positionSource_ == 1 ? Latin(TheApp().GetLongitudeText()) : manualLon_;
    // The position ends at the grid's edge, covering what a longer one left.
    constexpr std::size_t kPositionWidth = kCols - 68;
    PutStringAbs(63, 23, "LAT: " + Padded(lat.substr(0, kPositionWidth), kPositionWidth), 0);
    PutStringAbs(63, 24, "LON: " + Padded(lon.substr(0, kPositionWidth), kPositionWidth), 0);
    if (IsWindow()) UpdateWindow();
}

void CSatCTerminalDlg::DrawStatusPage() {
    const std::time_t now = Now();
    const SSyncNames& names = kSyncNames[static_cast<std::size_t>(sync_)];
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
                 std::string(kOceanRegionNames[static_cast<std::size_t>(currentRegion_)]) + " " +
                     (loggedIn_ ? "LOGIN        " : "LOGOUT       "),
                 0);
    PutStringAbs(4, 14, "Current Channel  " + Padded(names.channel, kSyncNameWidth), 0);
    PutStringAbs(4, 15,
                 loggedIn_ ? "Current TDM      " + Padded(names.tdm, kTdmNameWidth)
                           : std::string("Current TDM      UNSYNC "),
                 0);
    PutStringAbs(4, 16, MesIdle() ? "MES Status       Idle" : "MES Status       Busy", 0);
    PutStringAbs(4, 17, "GPS Status       ****", 0);
    PutStringAbs(4, 19, "DCS Memory       32818 Bytes free", 0);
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
        if (RunTemplateDialog(satctpl::kSendMsg, &record) == kTemplateOk) QueueMessage(record);
        DrawStatusArea();
        return true;
    }
    if (command == kAbort) {
        if (!MesIdle()) {
            RunTemplateDialog(satctpl::kAbort, nullptr);
            DrawStatusArea();
        }
        return true;
    }
    if (command == satccmd::kLogout) {
        if (loggedIn_) {
            if (RunTemplateDialog(satctpl::kLogout, nullptr) == kTemplateOk) {
                mesState_ = kIdle;
                loggedIn_ = 0;
                currentRegion_ = kRegionNone;
            }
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
        if (!d.unitCheck || UnitCheck()) RunTemplateDialog(d.dialog, nullptr);
        DrawStatusArea();
        return true;
    }
    return CTerminalDlg::OnCommand(command);
}

// ---------------------------------------------------------------- common boxes

void CSatCTerminalDlg::WaitBox(int seconds) {
    std::string text = std::to_string(seconds);
    RunTemplateDialog(satctpl::kWait, &text);
}

void CSatCTerminalDlg::ErrorBox(const std::string& a, const std::string& b, const std::string& c) {
    std::array<std::string, 3> lines{a, b, c};
    RunTemplateDialog(satctpl::kError, &lines);
}

bool CSatCTerminalDlg::Confirm(const SConfirmPlace& place) {
    std::string word = place.word;
    const QPoint at = ConfirmCorner(place);
    return RunTemplateDialog(tpl::kYesNo1, &word, at.x(), at.y()) == kTemplateOk;
}

QPoint CSatCTerminalDlg::ConfirmCorner(const SConfirmPlace& place) const {
    // The question box keeps its place unless its frame would leave the screen there; then it
    // moves left or up just far enough to stay whole.
    const STemplateFile box = ParseTemplateFile(ReadFileBounded(
        JoinPath(basePath_, QStringLiteral("\\data\\") + TemplateFileName(tpl::kYesNo1)),
        256 * 1024));
    if (!box.ok) return {place.col, place.row};
    return {std::clamp(place.col, 0, std::max(0, kCols - box.w)),
            std::clamp(place.row, 0, std::max(0, kRows - box.h))};
}

bool CSatCTerminalDlg::UnitCheck() {
    WaitBox(1);
    return !Refused({{!UnitResponds(), 3, satctext::kNoResponse}});
}

bool CSatCTerminalDlg::Refused(std::initializer_list<SRefusal> refusals) {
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
    dlg.result = kTemplateCancel;
    return true;
}

bool CSatCTerminalDlg::Confirmed(const SConfirmPlace& place, CTemplateDlg& dlg) {
    if (Confirm(place)) return true;
    dlg.result = kTemplateCancel;
    return false;
}

int CSatCTerminalDlg::CloseOnAnyKey(int phase, std::uint32_t k, CTemplateDlg& dlg) {
    if (phase != 1) return DefaultTemplateHandling(phase, k, dlg);
    dlg.result = kTemplateOk;
    return 1;
}

// ---------------------------------------------------------------- state lines

QStringList CSatCTerminalDlg::DescribeState() const {
    QStringList s;
    s << QStringLiteral("mes %1").arg(mesState_);
    s << QStringLiteral("sync %1").arg(sync_);
    s << QStringLiteral("region %1").arg(currentRegion_);
    s << QStringLiteral("logged %1").arg(loggedIn_);
    s << QStringLiteral("progress ") + QString::fromLatin1(progress_.c_str());
    QString queue = QStringLiteral("queue");
    for (const SListedMessage& m : messages_)
        queue += QLatin1Char(' ') + QString::number(m.record.status);
    s << queue;
    s << CTerminalDlg::DescribeState();
    return s;
}

} // namespace torvan
