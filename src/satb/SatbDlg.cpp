#include "satb/SatbDlg.h"

#include "framework/RecordFile.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace torvan {

namespace {

// Alt + character posts the command. The commands below 32000 are the editor's; 31000 is
// answered by no terminal, so Alt+X does nothing.
constexpr SHotKey kHotKeys[] = {
    {'N', 30000}, {'O', 30100}, {'Q', 30200}, {'D', 30300}, {'S', 30400},
    {'P', 30500}, {'X', 31000}, {'C', 31200}, {'V', 31950}, {'B', 32600},
    {'T', 32000}, {'W', 32700}, {0, 0},
};

// The earth station's status page: row, the text at column 6 and the text at column 46.
struct SStatusRow {
    int row;
    const char* left;
    const char* right;
};
constexpr int kStatusLeftColumn = 6;
constexpr int kStatusRightColumn = 46;
constexpr const char* kBlank30 = "                              ";
constexpr std::array<SStatusRow, 17> kStatusPage = {{
    {5, "Date                ", "TX EIRP Level    0000         "},
    {6, "Time                ", "TX RF Level       001         "},
    {7, "", "RX Signal Level   082         "},
    {8, "Current Satellite   POR", "RX IF AGC Level   069         "},
    {9, "Channel Status      SYNC", kBlank30},
    {10, "MES Status         Ready", "Rx SYN            OK          "},
    {11, "Key Lock SW        Tx Enable", "Tx SYN            OK          "},
    {12, "", "RF CON. LOCAL     OK          "},
    {13, "Heading            005 DEG", kBlank30},
    {14, "Antenna Bearing    005 DEG", "Antenna Status    REMOTE      "},
    {15, "Antenna Azimuth    005 DEG", "El AXIS           OK          "},
    {16, "Antenna Elevation  005 DEG", "AZ AXIS           OK          "},
    {17, "Position           LAT  ", "Cross EL AXIS     OK          "},
    {18, "                   LON ", kBlank30},
    {19, "", "Rx Channel        11292       "},
    {20, "NAV DATA           NONE", "Tx Channel        10000       "},
    {21, "", kBlank30},
}};

// The commands that do nothing but open their dialog.
struct SCommandDialog {
    unsigned command;
    unsigned templateId;
};
constexpr std::array<SCommandDialog, 6> kCommandDialogs = {{
    {satbcmd::kProgTelex, satbtpl::kProgTel},
    {satbcmd::kConfMessage, satbtpl::kConfMess},
    {satbcmd::kStationList, satbtpl::kStatList},
    {satbcmd::kLesList, satbtpl::kLesList},
    {satbcmd::kTermSetup, satbtpl::kTermSetup},
    {satbcmd::kEditSetup, satbtpl::kEditSetup},
}};

// Priority names of the send header, by priority index.
constexpr std::array<const char*, 3> kPriorityNames = {"Routine", "Safety", "Urgency"};

constexpr const char* kRemoteAnswerback = "2394229 ABCD X";
constexpr const char* kTelexTitle = "[ Telex Online ]";
constexpr const char* kLogTitle = "[ Communication Log ]";
// Line-drawing tees of the character set: a line joining from below, from above.
constexpr unsigned char kTeeDown = 194, kTeeUp = 193;

bool IsFunctionKeyCode(std::uint32_t k) {
    const std::uint32_t high = (k >> 8) & 0xffu;
    return k <= 0xffffu && high >= 0x70 && high <= 0x7b;
}

} // namespace

CSatbDlg::CSatbDlg()
    : CTerminalDlg(kIdentifier),
      // The file is saved where it was read, also when the application is already going away.
      dataFile_(kIdentifier,
                JoinPath(TheApp().GetBasePath(), QStringLiteral("\\data\\Satbmain.dat")),
                QStringLiteral("data\\Satbmain.dat")) {
    SetMessageDirectory(QStringLiteral("\\satb\\"), QStringLiteral("\\satb\\*.*"));
    SetDocumentWindow(1, 1, 5, 77, 19);
    SetDocumentWindow(2, 2, 6, 77, 19);
    SetPlacementMode(0);
    SetRulerAndStatus(false);
    SetHotKeys(kHotKeys);
    LoadMenu(kMenuId);
    // One byte more than the layout tells a longer file from a whole one.
    SParseCheck check;
    data_ = satb::ParseSatbMain(dataFile_.Read(satb::kFileBytes + 1), &check);
    contents_ = satb::SerializeSatbMain(data_);
    dataFile_.Parsed(check, contents_);
    DrawStatusArea();
}

CSatbDlg::~CSatbDlg() {
    if (HasApp())
        if (auto* hub = TheApp().Traffic()) hub->Unsubscribe(this);
    // Only contents that changed are written, so a run that changed nothing leaves the
    // installed file alone; a missing file is written whole. A save that fails is reported as
    // the session log's is.
    SaveData();
}

bool CSatbDlg::DataChanged() const {
    return satb::SerializeSatbMain(data_) != contents_;
}

bool CSatbDlg::SaveData() {
    const QByteArray bytes = satb::SerializeSatbMain(data_);
    if (!dataFile_.SaveReported(bytes)) return false;
    contents_ = bytes;
    return true;
}

// ---------------------------------------------------------------- screen

std::array<std::string, 4> SatbStatusValues(std::time_t now, const SOwnShipRecord& ship) {
    static constexpr std::array<const char*, 12> kMonths = {
        "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // The earth station keeps UTC, as its time line says.
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(now), Qt::UTC);
    const QDate d = utc.date();
    auto hemisphere = [](const QString& dir) {
        const QChar c = dir.isEmpty() ? QLatin1Char(' ') : dir.at(0);
        return c.unicode() >= 0x20 && c.unicode() < 0x7f ? static_cast<char>(c.unicode()) : ' ';
    };
    char date[16], time[16], lat[16], lon[16];
    std::snprintf(date, sizeof date, "%02d-%s-%02d", d.day(),
                  kMonths[static_cast<std::size_t>(d.month() - 1)], d.year() % 100);
    std::snprintf(time, sizeof time, "%02d:%02d(UTC)", utc.time().hour(), utc.time().minute());
    // The record's fields are bounded by the own vessel form; the widths hold any 32-bit value.
    std::snprintf(lat, sizeof lat, "%02u:%02u:%02u%c", ship.LatDeg % 100u, ship.LatMin % 100u,
                  ship.LatSec % 100u, hemisphere(ship.LatDir));
    std::snprintf(lon, sizeof lon, "%03u:%02u:%02u%c", ship.LongDeg % 1000u, ship.LongMin % 100u,
                  ship.LongSec % 100u, hemisphere(ship.LongDir));
    return {date, time, lat, lon};
}

void CSatbDlg::DrawStatusPage() {
    for (int row = 4; row <= 23; ++row)
        PutStringAbs(0, row, std::string(75, ' '), 0);
    for (const SStatusRow& r : kStatusPage) {
        PutStringAbs(kStatusLeftColumn, r.row, r.left, 0);
        PutStringAbs(kStatusRightColumn, r.row, r.right, 0);
    }
    // The date, the time and the own ship's position follow the clock and the record.
    const auto values = SatbStatusValues(Services().Clock().Now(), TheApp().OwnShip());
    constexpr std::array<int, 4> kValueRows = {5, 6, 17, 18};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int row = kValueRows[i];
        const auto* r = std::find_if(kStatusPage.begin(), kStatusPage.end(),
                                     [row](const SStatusRow& s) { return s.row == row; });
        PutStringAbs(kStatusLeftColumn + static_cast<int>(std::strlen(r->left)), row, values[i], 0);
    }
}

void CSatbDlg::DrawStatusArea() {
    PutStringAbs(1, 2, std::string(78, '-'), 0);
    // A shown log lies over everything else, so nothing below it is drawn over it.
    if (logShown_) {
        DrawLogWindow();
        return;
    }
    if (telexShown_) {
        RedrawTelexLines();
        return;
    }
    if (CurrentDocument() != 0) return;
    DrawStatusPage();
}

void CSatbDlg::RedrawTelexLines() {
    if (!telexShown_ || logShown_) return;
    const int n = static_cast<int>(lines_.size());
    for (int r = 0; r < kWindowRows; ++r) {
        // The newest line on the bottom row, older ones above it.
        const int index = n - kWindowRows + r;
        std::string text = index >= 0 ? lines_[static_cast<std::size_t>(index)] : std::string();
        // A line may hold one character more than the window is wide; it stays inside.
        text.resize(kTelexWidth, ' ');
        PutStringAbs(kTelexLeft, kTelexTop + r, text, 0);
    }
}

void CSatbDlg::DrawTelexWindow() {
    SetView(kTelexLeft, kTelexTop, kTelexRight, kTelexBottom);
    const std::string title = kTelexTitle;
    DrawFrame(kTelexLeft, kTelexTop, kTelexRight, kTelexBottom, &title);
    RedrawTelexLines();
}

void CSatbDlg::DrawLogWindow() {
    const int n = static_cast<int>(lines_.size());
    const int start = n > kWindowRows + logLine_ ? logLine_ : n - kWindowRows;
    for (int r = 0; r < kWindowRows; ++r) {
        const int index = start + r;
        std::string text;
        if (index >= 0 && index < n) {
            const std::string& line = lines_[static_cast<std::size_t>(index)];
            if (static_cast<std::size_t>(logColumn_) < line.size())
                text = line.substr(static_cast<std::size_t>(logColumn_));
        }
        // Padded to the window's own width, so that no column keeps an older line's text.
        text.resize(kLogWidth, ' ');
        PutStringAbs(kLogLeft, kLogTop + r, text, 0);
    }
}

void CSatbDlg::ReactivateDocuments() {
    const int current = CurrentDocument();
    if (current == 0) return;
    const int other = current == 1 ? 2 : 1;
    if (Document(other).open) ActivateDocument(other);
    ActivateDocument(current);
}

void CSatbDlg::ShowTelexWindow(bool on) {
    if (on) {
        telexShown_ = 1;
        // Under a shown log the window is drawn when the log goes.
        if (!logShown_) DrawTelexWindow();
        return;
    }
    telexShown_ = 0;
    if (logShown_) return;
    // The frame stands one column right of what the status page clears.
    for (int row = kTelexTop - 1; row <= kTelexBottom + 1; ++row)
        PutStringAbs(kTelexLeft - 1, row, std::string(kTelexWidth + 2, ' '), 0);
    SetView(0, 0, kCols - 1, kRows - 1);
    PutStringAbs(1, 2, std::string(78, '-'), 0);
    DrawStatusPage();
    ReactivateDocuments();
}

void CSatbDlg::ShowLogWindow(bool on) {
    if (on) {
        logShown_ = 1;
        SetView(kLogLeft, kLogTop, kLogRight, kLogBottom);
        const std::string title = kLogTitle;
        DrawFrame(kLogLeft, kLogTop, kLogRight, kLogBottom, &title);
        // Over the telex window the log's corners stand on its frame's top and bottom lines;
        // tees there join the two frames.
        if (telexShown_)
            for (const int col : {kLogLeft - 1, kLogRight + 1}) {
                PutCell(col, kTelexTop - 1, kTeeDown, 0);
                PutCell(col, kTelexBottom + 1, kTeeUp, 0);
            }
        DrawLogWindow();
        return;
    }
    logShown_ = 0;
    if (telexShown_) {
        // The log's frame crossed the telex window's frame and title: all of it is redrawn.
        DrawTelexWindow();
        return;
    }
    SetView(0, 0, kCols - 1, kRows - 1);
    DrawStatusPage();
    ReactivateDocuments();
}

// ---------------------------------------------------------------- the telex line

void CSatbDlg::PutTelexChar(std::uint32_t k, bool redraw) {
    if (!received_.Online()) return;
    if (k == key::kEnter || k == 10) {
        lines_.emplace_back();
    } else if (k <= 0xff) {
        if (lines_.empty()) lines_.emplace_back();
        if (lines_.back().size() > kLineBreakAfter) lines_.emplace_back();
        lines_.back() += static_cast<char>(k);
    }
    if (redraw) RedrawTelexLines();
}

void CSatbDlg::SendTelexText(const std::string& text) {
    if (received_.Online() && telexShown_)
        for (char c : text)
            PutTelexChar(static_cast<unsigned char>(c), false);
    RedrawTelexLines();
}

std::string CSatbDlg::OwnAnswerback() const {
    return TheApp().GetAnswerback(0).toLatin1().toStdString();
}

void CSatbDlg::SendHeader(int priority) {
    received_.GoOnline();
    const char* name = kPriorityNames[static_cast<std::size_t>(std::clamp(priority, 0, 2))];
    SendTelexText(std::string("\n----- +SEND+ (") + name + ") -----\n");
    const QDateTime now = Services().Clock().LocalNow();
    SendTelexText(now.toString(QStringLiteral("yy-MM-dd    HH:mm")).toStdString() +
                  "   PFU 300\n\n");
    SendTelexText(OwnAnswerback());
    SendTelexText("\nGA+\n");
}

void CSatbDlg::DialNumber(std::int32_t number) {
    SendTelexText(received_.Dial(number));
}

// ---------------------------------------------------------------- keys

void CSatbDlg::OnTerminalKey(std::uint32_t k) {
    // Only the function keys reach the menu; F12 opens no help here.
    if (IsFunctionKeyCode(k)) {
        MenuKeyHandling(k);
        return;
    }
    if (HotKeyHandling(k)) return;
    if (logShown_) {
        LogKey(k);
        return;
    }
    // The line the operator ends goes out on the line, as it stood before its end.
    if ((k == key::kEnter || k == 10) && received_.Online() && !lines_.empty())
        PublishLine(lines_.back());
    PutTelexChar(k, true);
    if (!received_.Dialled() && CurrentDocument() != 0) EditorKeyHandling(k);
}

void CSatbDlg::LogKey(std::uint32_t k) {
    switch (k) {
    case key::kLeft:
        logColumn_ = std::max(0, logColumn_ - 1);
        break;
    case key::kRight:
        ++logColumn_;
        break;
    case key::kUp:
        logLine_ = std::max(0, logLine_ - 1);
        break;
    case key::kDown:
        ++logLine_;
        break;
    case key::kPageDown: // keypad 3
        logLine_ += 10;
        break;
    case key::kPageUp: // keypad 9
        logLine_ = std::max(0, logLine_ - 10);
        break;
    default:
        return;
    }
    DrawLogWindow();
}

// ---------------------------------------------------------------- commands

bool CSatbDlg::OnCommand(unsigned command) {
    for (const SCommandDialog& c : kCommandDialogs)
        if (c.command == command) {
            satb::SDialogData none;
            RunDialog(c.templateId, none);
            return true;
        }
    switch (command) {
    case satbcmd::kAutoTelex:
        AutomaticTelex();
        return true;
    case satbcmd::kCallLes:
        CallLandEarthStation();
        return true;
    case satbcmd::kDialStation:
        DialStation();
        return true;
    case satbcmd::kSendFile:
        if (received_.Online() || received_.Dialled()) SendMessageFile();
        return true;
    case satbcmd::kLogWindow:
        ShowLogWindow(!logShown_);
        return true;
    case satbcmd::kTelexWindow:
        if (!logShown_) ShowTelexWindow(!telexShown_);
        return true;
    case satbcmd::kBdeuSetup:
        // The below-deck unit is set up only while no call is set up.
        if (!received_.Online() && !received_.Dialled()) {
            satb::SDialogData none;
            RunDialog(satbtpl::kCommSetup, none);
        }
        return true;
    case satbcmd::kRemoteAnswerback:
        if (received_.Dialled()) SendTelexText(kRemoteAnswerback);
        return true;
    case satbcmd::kOwnAnswerback:
        if (received_.Dialled()) SendTelexText(OwnAnswerback());
        return true;
    case satbcmd::kClearCall:
        ClearCall();
        return true;
    case 31000:
    case 33400:
    case 33600:
    case 36000:
    case 38000:
        return true;
    default:
        return BaseCommand(command);
    }
}

QString CSatbDlg::StationName(int station) const {
    if (station < 0 || station >= satb::kStations) return QString();
    // The name as stored, printable characters only: the log shows it as a line.
    QString name;
    for (char c : data_.stations[static_cast<std::size_t>(station)].name)
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f)
            name += QLatin1Char(c);
    return name.trimmed();
}

std::optional<std::int32_t> CSatbDlg::StationNumber(int station) const {
    if (station < 0 || station >= satb::kStations) return std::nullopt;
    const auto number =
        satb::ParseDecimal(data_.stations[static_cast<std::size_t>(station)].number);
    if (!number || *number <= 0) return std::nullopt;
    return number;
}

unsigned CSatbDlg::RunDialog(unsigned templateId, satb::SDialogData& data) {
    return RunDialogWith(templateId, dialogData_, data);
}

void CSatbDlg::AutomaticTelex() {
    satb::SDialogData choice;
    if (RunDialog(satbtpl::kAutotel, choice) != kTemplateOk) return;
    const int station = choice.chosen;
    const auto number = StationNumber(station);
    if (!number) return;
    ShowTelexWindow(true);
    LogActivity(QStringLiteral("Automatic telex call to %1, number %2")
                    .arg(StationName(station))
                    .arg(*number));
    SendHeader(0);
    DialNumber(*number);
}

void CSatbDlg::CallLandEarthStation() {
    satb::SDialogData choice;
    if (RunDialog(satbtpl::kCallLes, choice) != kTemplateOk) return;
    const int priority = choice.chosen;
    if (priority < 0 || priority > 2) return;
    ShowTelexWindow(true);
    LogActivity(QStringLiteral("Telex call to the LES, priority %1")
                    .arg(QLatin1String(kPriorityNames[static_cast<std::size_t>(priority)])));
    SendHeader(priority);
}

void CSatbDlg::DialStation() {
    satb::SDialogData choice;
    if (RunDialog(satbtpl::kCallStat, choice) != kTemplateOk || !received_.Online()) return;
    const int station = choice.chosen;
    if (const auto number = StationNumber(station)) {
        LogActivity(
            QStringLiteral("Telex number %1 dialled (%2)").arg(*number).arg(StationName(station)));
        DialNumber(*number);
    }
}

void CSatbDlg::SendMessageFile() {
    std::string name = "\\satb\\*.*";
    if (RunTemplateDialog(tpl::kOpenText, &name) != kTemplateOk || name.empty()) return;
    // A name, or a link in its place, that leads out of the message folder is refused.
    if (!IsAllowedMessageFile(name)) return;
    const QString path = QDir(MessageDirectory()).filePath(QString::fromLatin1(name.c_str()));
    if (!IsRegularFile(path)) return;
    // The whole file goes on the line at once; the window is drawn once at the end.
    for (const satb::SMessagePiece& piece :
         satb::ReadMessageFile(ReadFileBounded(path, satb::kMaxMessageFile))) {
        if (!received_.Online() || !telexShown_) break;
        for (char c : piece.text)
            PutTelexChar(static_cast<unsigned char>(c), false);
        if (piece.lineEnd) PutTelexChar('\n', false);
    }
    RedrawTelexLines();
}

void CSatbDlg::ClearCall() {
    const bool receiving = received_.Active();
    if (!received_.ClearLine()) return;
    if (receiving) KillEquipmentTimer(kReceiveTimer);
    LogActivity(QStringLiteral("Telex call cleared"));
    // The box waits for a key; with no window there is nobody to see it.
    satb::SDialogData none;
    if (IsWindow()) RunDialog(satbtpl::kStatus, none);
}

// ---------------------------------------------------------------- reception

traffic::SWatch CSatbDlg::Watching() const {
    // The earth station is reachable in whichever ocean region it works.
    return traffic::SWatch{}
        .AddSatB(traffic::EOceanRegion::AorW)
        .AddSatB(traffic::EOceanRegion::AorE)
        .AddSatB(traffic::EOceanRegion::Por)
        .AddSatB(traffic::EOceanRegion::Ior);
}

void CSatbDlg::OnTraffic(const traffic::SMessage& message) {
    const auto* call = std::get_if<traffic::STelexCall>(&message.body);
    if (!call) return;
    if (received_.Receive(*call, QString::fromLatin1(OwnAnswerback().c_str()), false))
        SetEquipmentTimer(kReceiveTimer, kReceiveStep_ms);
}

void CSatbDlg::OnEquipmentTimer(unsigned id) {
    if (id == kReceiveTimer && !received_.Second()) KillEquipmentTimer(kReceiveTimer);
}

void CSatbDlg::CallStarted() {
    ShowTelexWindow(true);
}

void CSatbDlg::PrintLine(const QString& line) {
    if (!received_.Online()) return;
    // A line of its own: what stood on the last line is not run on.
    if (!lines_.empty() && !lines_.back().empty()) lines_.emplace_back();
    if (lines_.empty()) lines_.emplace_back();
    lines_.back() = line.toLatin1().toStdString().substr(0, kLineBreakAfter + 1);
    lines_.emplace_back();
    RedrawTelexLines();
}

void CSatbDlg::CallCleared() {
    ClearCall();
}

void CSatbDlg::PublishLine(const std::string& typed) {
    if (typed.empty()) return;
    QString line = QString::fromLatin1(typed.c_str());
    if (line.size() > traffic::kTelexLineMax) {
        LogActivity(QStringLiteral("Telex line cut from %1 to %2 characters")
                        .arg(line.size())
                        .arg(traffic::kTelexLineMax));
        line.truncate(traffic::kTelexLineMax);
    }
    auto* hub = TheApp().Traffic();
    if (!hub) return;
    hub->Publish(kIdentifier,
                 satb::CSatbCall::OutgoingLine(QString::fromLatin1(OwnAnswerback().c_str()), line));
    LogActivity(QStringLiteral("Telex line sent: %1").arg(line));
}

// ---------------------------------------------------------------- template dialogs

int CSatbDlg::OnTemplateDialog(unsigned id, int phase, std::uint32_t k, CTemplateDlg& dlg) {
    switch (id) {
    case satbtpl::kCommSetup:
        return BdeuDialog(phase, k, dlg);
    case satbtpl::kStatus:
        if (phase == satb::kPhaseOpen) {
            PutStringRel(2, 1, "Telex Disconnected. Alt-W key TELEX Window Close", 0);
            PutStringRel(2, 2, "Call cleared", 0);
        }
        if (phase == satb::kPhaseKey) {
            // Any key ends the box, as its text promises.
            dlg.result = kTemplateOk;
            return 1;
        }
        break;
    default: {
        const int r = SetupDialog(id, phase, k, dlg);
        if (r >= 0) return r;
        break;
    }
    }
    return CTerminalDlg::OnTemplateDialog(id, phase, k, dlg);
}

QStringList CSatbDlg::DescribeState() const {
    return {QStringLiteral("online %1").arg(received_.Online() ? 1 : 0),
            QStringLiteral("dialled %1").arg(received_.Dialled() ? 1 : 0),
            QStringLiteral("telex %1").arg(telexShown_),
            QStringLiteral("log %1").arg(logShown_),
            QStringLiteral("lines %1").arg(lines_.size()),
            QStringLiteral("offset %1 %2").arg(logLine_).arg(logColumn_),
            QStringLiteral("link %1").arg(QLatin1String(received_.Active() ? "telex" : "none")),
            received_.Caller().isEmpty() ? QStringLiteral("caller")
                                         : QStringLiteral("caller %1").arg(received_.Caller())};
}

} // namespace torvan
