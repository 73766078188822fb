/*
 * Runs the instructor's side of a classroom: it joins a room over the broker link, shows what the
 * seats report and sends messages and exercises to them. The model turns the room's state into
 * rows, lines and CSV and checks each request before sending it, while the window only lays out
 * widgets and repeats what the model returns. Changes in the room come back through one callback,
 * which schedules a Refresh that redraws everything. Model methods that send or write return an
 * empty string on success and otherwise the reason, which the window shows as it stands.
 */
#include "shell/InstructorDlg.h"

#include "platform/Broker.h"
#include "platform/Paths.h"
#include "shell/ActivityLog.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace torvan {

using namespace torvan::room;
using namespace torvan::traffic;

// Turns an identifier into the text for the Shown column and for alarms. Zero gives an empty
// string, 18 is answered before the table is searched, and an identifier that the table lacks
// still gives something readable: 42 would become "set 42".
QString ShownName(int identifier) {
    if (identifier == 0) return QString();
    if (identifier == 18) return QStringLiteral("Settings");
    for (const auto& s : kShownNames)
        if (s.identifier == identifier) return QString::fromLatin1(s.name);
    return QStringLiteral("set %1").arg(identifier);
}

namespace {

// Formats epoch milliseconds as local time of day, without the date, so lines from different days
// look alike.
QString Clock(std::int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss"));
}

// 50°12'N 001°30'W
QString PositionText(const std::optional<SPosition>& p) {
    if (!p) return QString();
    // Positions are whole signed minutes of arc. The sign is taken off first because division and
    // remainder of a negative number would both come out negative; it returns as the letter.
    // Latitude 3012 gives 50 and 12, so 50°12'N, and longitude -90 gives 001°30'W. Zero counts as
    // N and E.
    const int lat = std::abs(p->lat_min), lon = std::abs(p->lon_min);
    return QStringLiteral("%1°%2'%3 %4°%5'%6")
        .arg(lat / 60, 2, 10, QChar(u'0'))
        .arg(lat % 60, 2, 10, QChar(u'0'))
        .arg(QChar(p->lat_min < 0 ? u'S' : u'N'))
        .arg(lon / 60, 3, 10, QChar(u'0'))
        .arg(lon % 60, 2, 10, QChar(u'0'))
        .arg(QChar(p->lon_min < 0 ? u'W' : u'E'));
}

} // namespace

// The start time comes from calling wall_, so wall_ has to stay declared before since_ms_ in the
// class, since members are initialised in that order. The start time goes into the identifier of
// each injection and exercise control, which keeps two runs of the window apart although both
// count from 1.
CInstructorModel::CInstructorModel(CRoomLink& room, std::function<std::int64_t()> wall_ms)
    : room_(room), wall_(std::move(wall_ms)), since_ms_(wall_()) {}

std::vector<CInstructorModel::SSeatRow> CInstructorModel::SeatRows() const {
    std::vector<SSeatRow> rows;
    for (const auto& [name, seat] : room_.Seats()) {
        const SPresence& p = seat.presence;
        SSeatRow r;
        r.seat = name;
        r.ship = p.identity.ship;
        // An MMSI has nine digits and may begin with zeros, which the number has lost: 2320001 is
        // shown as 002320001.
        r.mmsi = QStringLiteral("%1").arg(p.identity.mmsi, 9, 10, QChar(u'0'));
        r.position = PositionText(p.identity.position);
        r.connected = p.connected;
        r.state = p.connected ? QStringLiteral("connected") : QStringLiteral("gone");
        r.shown = ShownName(p.shown);
        // "3-distress" reads "VHF DSC distress".
        QStringList alarms;
        // An alarm is split at its first dash only when a number stands before it. "3-distress"
        // gives set 3 and the rest "distress"; a text with no dash, with a leading dash or with a
        // word before the dash is shown unchanged.
        for (const QString& a : p.alarms) {
            const int dash = a.indexOf(QLatin1Char('-'));
            bool isSet = false;
            const int set = dash > 0 ? a.left(dash).toInt(&isSet) : 0;
            alarms << (isSet ? ShownName(set) + QLatin1Char(' ') + a.mid(dash + 1) : a);
        }
        r.alarms = alarms.join(QStringLiteral(", "));
        rows.push_back(r);
    }
    return rows;
}

// Returns the lines of one seat, or of every seat when the name is empty. The count applies to the
// room's log before the seat filter, so asking for the newest 3 may return fewer than 3 lines.
// Refresh depends on this, because it counts new lines over the whole room.
QStringList CInstructorModel::LogLines(const QString& seat, std::size_t newest) const {
    QStringList lines;
    const auto& log = room_.RoomLog();
    // The count is cut to the log's size so that the iterator cannot start before the beginning;
    // SIZE_MAX therefore means the whole log.
    for (auto it = log.end() - std::ptrdiff_t(std::min(newest, log.size())); it != log.end();
         ++it) {
        const SLogLine& l = *it;
        if (!seat.isEmpty() && l.seat != seat) continue;
        QString set = EquipmentName(l.equipment);
        // All four texts go into one arg call, which replaces the markers in a single pass. With
        // chained calls a "%1" inside a log text would be taken for a marker and filled.
        lines << QStringLiteral("%1  %2  %3%4")
                     .arg(Clock(l.time_ms), l.seat,
                          set.isEmpty() ? QString() : set + QStringLiteral("  "), l.text);
    }
    return lines;
}

// Works like LogLines but without a seat filter, so the number of lines is exactly the smaller of
// the count asked for and what the room keeps. An empty addressee is a message to everyone and
// reads "all".
QStringList CInstructorModel::TrafficLines(std::size_t newest) const {
    QStringList lines;
    const auto& traffic = room_.RoomTraffic();
    for (auto it = traffic.end() - std::ptrdiff_t(std::min(newest, traffic.size()));
         it != traffic.end(); ++it) {
        const auto& t = *it;
        lines << QStringLiteral("%1  %2 > %3: %4")
                     .arg(Clock(t.time_ms), t.seat, t.to.isEmpty() ? QStringLiteral("all") : t.to,
                          FormatBody(t.body));
    }
    return lines;
}

QString CInstructorModel::StatusLine() const {
    const SRoomConfig& c = room_.Config();
    QString state;
    switch (room_.State()) {
    case EBrokerState::Connected:
        state = QStringLiteral("connected");
        break;
    case EBrokerState::Connecting:
        state = QStringLiteral("connecting");
        break;
    case EBrokerState::Refused:
        state = QStringLiteral("refused");
        break;
    case EBrokerState::Offline:
        state = QStringLiteral("not joined");
        break;
    }
    // The last problem is shown only while the link is not connected, so a trouble that has been
    // overcome does not stay on the line.
    if (room_.State() != EBrokerState::Connected && !room_.LastProblem().isEmpty())
        state += QStringLiteral(" (%1)").arg(room_.LastProblem());
    int connected = 0;
    // Seats that have gone remain in the room's list and count in the total: three known seats of
    // which one has left read "2 of 3".
    for (const auto& [name, seat] : room_.Seats())
        connected += seat.presence.connected ? 1 : 0;
    const QString seats =
        room_.Seats().empty()
            ? QStringLiteral("No seat has joined yet")
            : QStringLiteral("Seats connected: %1 of %2").arg(connected).arg(room_.Seats().size());
    return QStringLiteral("Room %1 on %2:%3: %4. %5. Injected: %6.")
        .arg(c.room, c.host)
        .arg(c.port)
        .arg(state, seats)
        .arg(injected_);
}

// The single way out for injected messages; the distress form and the free call both end here. The
// delay is a separate argument, so the parser is told to refuse one in the line. Nothing is sent
// until addressee, delay and line have all passed.
QString CInstructorModel::Inject(const QString& line, const QString& to, int delay_s) {
    if (!to.isEmpty() && !IsValidName(to)) return QStringLiteral("To: not a seat's name");
    if (delay_s < 0 || delay_s > 3600) return QStringLiteral("Delay: 0 to 3600 seconds");
    const SParseResult parsed = ParseTrafficLine(line, /*allowDelay=*/false);
    if (!parsed.traffic) return QStringLiteral("%1: %2").arg(parsed.error.key, parsed.error.why);
    SInjection in;
    // The number is the count of successful injections plus one. The count only rises after the
    // room has taken the message, so a failed attempt leaves its number to the next one, and the
    // status line's "Injected" stays the number really handed over.
    in.id = QStringLiteral("instructor-%1-%2").arg(since_ms_).arg(injected_ + 1);
    in.to = to;
    in.body = parsed.traffic->body;
    in.delay_s = delay_s;
    // A distress alert is heard within range of the ship in distress.
    if (const auto* call = std::get_if<SDscCall>(&in.body)) in.origin = call->position;
    // Being offline is told apart from a link that refused the message, because the instructor
    // needs to know whether to join again or just to repeat the attempt.
    if (!room_.Inject(in))
        return room_.State() == EBrokerState::Offline
                   ? QStringLiteral("not in the room")
                   : QStringLiteral("the broker link did not take the message");
    ++injected_;
    return QString();
}

// Builds a traffic line from the form and hands it to Inject. Only the sender's MMSI is required
// here; the other fields are left to the parser.
QString CInstructorModel::InjectDistress(const SDistressForm& f) {
    // The form's fields as the driver's keys, so one parser checks them all; a value with a
    // blank or a quote is quoted and cannot add a key.
    QString line = QStringLiteral("dsc format=distress category=distress");
    // A blank field adds no key at all, so the parser sees it as not given instead of as an empty
    // value. With only the MMSI 211239680 and latitude 5412N filled in, " from=211239680
    // lat=5412N" is appended and lon and utc are absent.
    auto add = [&line](const char* key, const QString& value) {
        if (!value.trimmed().isEmpty())
            line += QStringLiteral(" %1=%2").arg(QLatin1String(key), QuoteValue(value.trimmed()));
    };
    if (f.from.trimmed().isEmpty()) return QStringLiteral("from: the ship in distress's MMSI");
    add("from", f.from);
    add("nature", f.nature);
    add("lat", f.lat);
    add("lon", f.lon);
    add("utc", f.utc);
    add("tc1", QStringLiteral("j3e"));
    add("on", f.on);
    return Inject(line, f.to, f.delay_s);
}

// The typed keys follow a fixed "dsc " and are checked by the same parser as the form's. Blank
// input is refused first, so that the answer names the empty field.
QString CInstructorModel::InjectCall(const QString& keys, const QString& to, int delay_s) {
    if (keys.trimmed().isEmpty()) return QStringLiteral("keys: none given");
    return Inject(QStringLiteral("dsc ") + keys.trimmed(), to, delay_s);
}

// ---------------------------------------------------------------------------------------

QStringList CInstructorModel::ExerciseNames() const {
    // The folder is read anew at each call and nothing is cached, so StartExercise checks against
    // the files as they are at that moment. Names come sorted, those that fail the name check are
    // left out, and the list stops at 500.
    QStringList names;
    for (const QString& f :
         QDir(library_).entryList({QStringLiteral("*.toml")}, QDir::Files, QDir::Name))
        if (IsValidExerciseName(f) && names.size() < 500) names << f;
    return names;
}

// A title is used only when a reader has been set and returns one, cut to 80 characters. The file
// name follows in brackets so that two exercises with the same title can be told apart; without a
// title it stands alone.
QString CInstructorModel::ExerciseLabel(const QString& name) const {
    const QString title = title_ ? title_(JoinPath(library_, name)).left(80) : QString();
    return title.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(title, name);
}

// Sends the start as an absolute wall-clock time rather than a delay: with 10 seconds asked for,
// start_ms is the present time plus 10000. An empty name, as from an empty exercise box, fails the
// library check.
QString CInstructorModel::StartExercise(const QString& name, int in_s) {
    if (!ExerciseNames().contains(name)) return QStringLiteral("Exercise: not in the library");
    if (in_s < 0 || in_s > 600) return QStringLiteral("Start in: 0 to 600 seconds");
    SExerciseControl c;
    // Start and stop share one counter, which rises before sending. An attempt that fails
    // therefore uses up its number, and two controls from the same run never carry the same
    // identifier.
    c.id = QStringLiteral("instructor-%1-exercise-%2").arg(since_ms_).arg(++controls_);
    c.action = SExerciseControl::EAction::Start;
    c.exercise = name;
    c.start_ms = wall_() + std::int64_t(in_s) * 1000;
    if (!room_.ControlExercise(c)) return QStringLiteral("Not sent: the room is not reachable");
    // The old results go only after the start has been sent, so a failed start keeps them on view.
    // They have to go, or AllFinished would still see the previous run's finished seats and its
    // reports would be collected under the new start time.
    room_.ClearSeatChecks();
    current_ = name;
    currentStart_ms_ = c.start_ms;
    return QString();
}

QString CInstructorModel::StopExercise() {
    SExerciseControl c;
    c.id = QStringLiteral("instructor-%1-exercise-%2").arg(since_ms_).arg(++controls_);
    c.action = SExerciseControl::EAction::Stop;
    if (!room_.ControlExercise(c)) return QStringLiteral("Not sent: the room is not reachable");
    return QString();
}

// Gathers the check identifiers of all seats in the order first met, each once and at most
// kMaxSeatChecks. If one seat reports a and b and the next b and c, the columns are a, b, c.
// CheckRows and SummaryCsv both build on this order.
QStringList CInstructorModel::CheckColumns() const {
    QStringList ids;
    for (const auto& [seat, checks] : room_.SeatChecks())
        for (const SCheckState& c : checks.checks)
            if (!ids.contains(c.id) && ids.size() < kMaxSeatChecks) ids << c.id;
    return ids;
}

namespace {

// Minutes are not carried into hours: 125 seconds give 02:05 and 3700 seconds give 61:40.
QString MinSec(int s) {
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
}

// An open check has no time to show. For the others the state word comes first, and RefreshChecks
// picks the cell's colour by how this text begins, so the word and the colour test must change
// together.
QString CheckCell(const SCheckState& c) {
    if (c.state == SCheckState::EState::Open) return QStringLiteral("open");
    return QStringLiteral("%1 %2").arg(QLatin1String(CheckStateWord(c.state)), MinSec(c.at_s));
}

// Quotes a field only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// the text Fire, "B" deck becomes "Fire, ""B"" deck". Other fields pass unchanged.
QString CsvField(const QString& f) {
    if (!f.contains(u',') && !f.contains(u'"') && !f.contains(u'\n') && !f.contains(u'\r'))
        return f;
    return u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QByteArray CsvLines(const std::vector<QStringList>& rows) {
    QString csv;
    for (const QStringList& row : rows) {
        QStringList q;
        for (const QString& f : row)
            q << CsvField(f);
        csv += q.join(u',') + QStringLiteral("\r\n");
    }
    return csv.toUtf8();
}

} // namespace

// Builds one row per seat with a cell for every column of CheckColumns. A seat that has not
// reported a check gets an empty cell there, which keeps the columns aligned between seats.
std::vector<CInstructorModel::SCheckRow> CInstructorModel::CheckRows() const {
    const QStringList ids = CheckColumns();
    std::vector<SCheckRow> rows;
    for (const auto& [seat, checks] : room_.SeatChecks()) {
        SCheckRow r;
        r.seat = seat;
        r.score = QStringLiteral("%1 of %2").arg(checks.score).arg(checks.of);
        // Finished is tested before passed, so a seat still at work reads "running" whatever its
        // passed flag says.
        r.result = !checks.finished ? QStringLiteral("running")
                   : checks.passed  ? QStringLiteral("passed")
                                    : QStringLiteral("failed");
        for (const QString& id : ids) {
            QString cell;
            for (const SCheckState& c : checks.checks)
                if (c.id == id) cell = CheckCell(c);
            r.cells << cell;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// With no seats the answer is false. all_of alone would return true for an empty list, and the
// window would then try to collect reports before anyone had sent a check.
bool CInstructorModel::AllFinished() const {
    const auto& all = room_.SeatChecks();
    return !all.empty() &&
           std::all_of(all.begin(), all.end(), [](const auto& c) { return c.second.finished; });
}

// The header and the rows take their columns from the same list, so the summary has the shape of
// the checks table on the screen.
QByteArray CInstructorModel::SummaryCsv() const {
    std::vector<QStringList> rows;
    rows.push_back(
        QStringList{QStringLiteral("Seat"), QStringLiteral("Score"), QStringLiteral("Result")} +
        CheckColumns());
    for (const SCheckRow& r : CheckRows())
        rows.push_back(QStringList{r.seat, r.score, r.result} + r.cells);
    return CsvLines(rows);
}

// Writes one file per seat and then the summary. It stops at the first failure and returns its
// reason; files already written stay, and a repeated call with the same folder writes them again.
QString CInstructorModel::CollectReports(const QString& folder) const {
    if (room_.SeatChecks().empty()) return QStringLiteral("No seat has reported checks yet");
    if (!QDir().mkpath(folder)) return QStringLiteral("%1 cannot be made").arg(folder);
    for (const auto& [seat, checks] : room_.SeatChecks()) {
        // A report that the seat sent itself is preferred. Without one, a substitute is built from
        // the check states the room holds.
        QByteArray report = checks.report.toUtf8();
        if (report.isEmpty()) {
            // The seat sent no report of its own: its checks as it last sent them.
            std::vector<QStringList> rows{
                {QStringLiteral("Exercise"), checks.title},
                {QStringLiteral("File"), checks.exercise},
                {QStringLiteral("Seat"), seat},
                {QStringLiteral("Check"), QStringLiteral("Result"), QStringLiteral("At")}};
            for (const SCheckState& c : checks.checks)
                rows.push_back({c.id, QLatin1String(CheckStateWord(c.state)), MinSec(c.at_s)});
            report = CsvLines(rows);
        }
        // Seat names are checked names (letters, digits, - and _), so each is a plain file here.
        const QString path = JoinPath(folder, seat + QStringLiteral(".csv"));
        if (!SaveFileAtomically(path, report))
            return QStringLiteral("%1 was not written").arg(path);
    }
    const QString summary = JoinPath(folder, QStringLiteral("summary.csv"));
    if (!SaveFileAtomically(summary, SummaryCsv()))
        return QStringLiteral("%1 was not written").arg(summary);
    return QString();
}

// The folder is named after the exercise's start in local time, not the moment of collecting, so
// collecting twice after one start goes to the same folder and a later start gets its own.
QString CInstructorModel::DefaultReportFolder(std::int64_t start_ms) const {
    return JoinPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                    QStringLiteral("RUVADUVARED/Torvan/classroom/%1/reports-%2")
                        .arg(room_.Config().room, QDateTime::fromMSecsSinceEpoch(start_ms).toString(
                                                      QStringLiteral("yyyyMMdd-HHmmss"))));
}

// Builds three panes in a vertical splitter: the seats, the log beside the traffic, and the forms
// beside the exercise. The room is held by reference and must outlive the window.
CInstructorWindow::CInstructorWindow(CRoomLink& room, std::function<std::int64_t()> wall_ms)
    : room_(room), model_(room, std::move(wall_ms)) {
    setWindowTitle(
        QStringLiteral("Torvan GMDSS Simulator: instructor, room %1").arg(room.Config().room));
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    layout->addWidget(status_);

    auto* split = new QSplitter(Qt::Vertical, this);
    layout->addWidget(split, 1);

    // The column order is relied on elsewhere: LogSeat reads the seat's name from column 0, and
    // Refresh fills seven cells in this order and colours column 6 for alarms.
    seats_ = new QTableWidget(0, 7, split);
    seats_->setObjectName(QStringLiteral("seats"));
    seats_->setHorizontalHeaderLabels({QStringLiteral("Seat"), QStringLiteral("Ship"),
                                       QStringLiteral("MMSI"), QStringLiteral("Position"),
                                       QStringLiteral("State"), QStringLiteral("Shown"),
                                       QStringLiteral("Alarms")});
    seats_->setSelectionBehavior(QAbstractItemView::SelectRows);
    seats_->setSelectionMode(QAbstractItemView::SingleSelection);
    seats_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    seats_->verticalHeader()->hide();
    seats_->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {110, 130, 100, 130, 90, 130};
    for (int i = 0; i < 6; ++i)
        seats_->setColumnWidth(i, widths[i]);
    // The selected row decides whose log is shown, so a change of selection needs a full Refresh.
    // Refresh silences this signal while it restores the selection itself.
    QObject::connect(seats_, &QTableWidget::itemSelectionChanged, this, [this] { Refresh(); });

    auto* middle = new QWidget(split);
    auto* mid = new QHBoxLayout(middle);
    mid->setContentsMargins(0, 0, 0, 0);
    auto* logBox = new QGroupBox(QStringLiteral("Live log"), middle);
    auto* logLayout = new QVBoxLayout(logBox);
    auto* logHead = new QHBoxLayout;
    logTitle_ = new QLabel(logBox);
    allSeats_ = new QPushButton(QStringLiteral("All seats"), logBox);
    allSeats_->setObjectName(QStringLiteral("allSeats"));
    // Clearing the selection is enough: its signal runs Refresh, which finds no selected seat and
    // writes the log of all seats.
    QObject::connect(allSeats_, &QPushButton::clicked, this, [this] { seats_->clearSelection(); });
    logHead->addWidget(logTitle_, 1);
    logHead->addWidget(allSeats_);
    logLayout->addLayout(logHead);
    log_ = new QPlainTextEdit(logBox);
    log_->setObjectName(QStringLiteral("log"));
    log_->setReadOnly(true);
    // The view holds no more lines than the room keeps, so appending to it drops the oldest lines
    // instead of growing for as long as the window is open. The traffic view is bounded likewise.
    log_->setMaximumBlockCount(int(CRoomLink::kLogLinesKept));
    logLayout->addWidget(log_);
    auto* trafficBox = new QGroupBox(QStringLiteral("Traffic in the room"), middle);
    auto* trafficLayout = new QVBoxLayout(trafficBox);
    traffic_ = new QPlainTextEdit(trafficBox);
    traffic_->setObjectName(QStringLiteral("traffic"));
    traffic_->setReadOnly(true);
    traffic_->setMaximumBlockCount(int(CRoomLink::kTrafficKept));
    trafficLayout->addWidget(traffic_);
    mid->addWidget(logBox, 1);
    mid->addWidget(trafficBox, 1);
    for (QPlainTextEdit* e : {log_, traffic_}) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        e->setFont(mono);
    }

    auto* bottom = new QWidget(split);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* injectBox = new QGroupBox(QStringLiteral("Inject"), bottom);
    bottomLayout->addWidget(injectBox, 1);
    auto* injectLayout = new QVBoxLayout(injectBox);
    auto* tabs = new QTabWidget(injectBox);
    injectLayout->addWidget(tabs);

    auto* distress = new QWidget(tabs);
    auto* dg = new QGridLayout(distress);
    auto label = [](const char* t, QWidget* parent) {
        return new QLabel(QString::fromLatin1(t), parent);
    };
    dFrom_ = new QLineEdit(QStringLiteral("211239680"), distress);
    dFrom_->setObjectName(QStringLiteral("distressFrom"));
    dFrom_->setMaxLength(9);
    dLat_ = new QLineEdit(distress);
    dLat_->setObjectName(QStringLiteral("distressLat"));
    dLat_->setPlaceholderText(QStringLiteral("5412N"));
    dLat_->setMaxLength(5);
    dLon_ = new QLineEdit(distress);
    dLon_->setObjectName(QStringLiteral("distressLon"));
    dLon_->setPlaceholderText(QStringLiteral("00730E"));
    dLon_->setMaxLength(6);
    dNature_ = new QComboBox(distress);
    for (const char* n : kDistressNatures)
        dNature_->addItem(QString::fromLatin1(n));
    dUtc_ = new QLineEdit(distress);
    dUtc_->setPlaceholderText(QStringLiteral("1412"));
    dUtc_->setMaxLength(4);
    dOn_ = new QComboBox(distress);
    for (const char* o : kDscOnWords)
        dOn_->addItem(QString::fromLatin1(o));
    dTo_ = new QComboBox(distress);
    dDelay_ = new QSpinBox(distress);
    // The same bounds that Inject checks; a wider range here would only lead to refusals.
    dDelay_->setRange(0, 3600);
    dDelay_->setSuffix(QStringLiteral(" s"));
    auto* dSend = new QPushButton(QStringLiteral("Send distress alert"), distress);
    dSend->setObjectName(QStringLiteral("sendDistress"));
    QObject::connect(dSend, &QPushButton::clicked, this, [this] { SendDistress(); });
    dg->addWidget(label("Ship in distress (MMSI)", distress), 0, 0);
    dg->addWidget(dFrom_, 0, 1);
    dg->addWidget(label("Latitude", distress), 0, 2);
    dg->addWidget(dLat_, 0, 3);
    dg->addWidget(label("Longitude", distress), 0, 4);
    dg->addWidget(dLon_, 0, 5);
    dg->addWidget(label("Nature", distress), 1, 0);
    dg->addWidget(dNature_, 1, 1);
    dg->addWidget(label("UTC", distress), 1, 2);
    dg->addWidget(dUtc_, 1, 3);
    dg->addWidget(label("Sent on", distress), 1, 4);
    dg->addWidget(dOn_, 1, 5);
    dg->addWidget(label("To", distress), 2, 0);
    dg->addWidget(dTo_, 2, 1);
    dg->addWidget(label("After", distress), 2, 2);
    dg->addWidget(dDelay_, 2, 3);
    dg->addWidget(dSend, 2, 5);
    // Fields as wide as what they hold; the room to spare goes right of the form.
    for (auto [w, width] : std::initializer_list<std::pair<QWidget*, int>>{{dFrom_, 110},
                                                                           {dLat_, 80},
                                                                           {dLon_, 90},
                                                                           {dNature_, 130},
                                                                           {dUtc_, 80},
                                                                           {dOn_, 90},
                                                                           {dTo_, 130},
                                                                           {dDelay_, 80}})
        w->setFixedWidth(width);
    dg->setColumnStretch(6, 1);
    dg->setHorizontalSpacing(12);
    tabs->addTab(distress, QStringLiteral("Distress alert"));

    auto* call = new QWidget(tabs);
    auto* cg = new QGridLayout(call);
    cKeys_ = new QLineEdit(call);
    cKeys_->setObjectName(QStringLiteral("callKeys"));
    cKeys_->setMaxLength(1000);
    cKeys_->setPlaceholderText(QStringLiteral(
        "format=individual category=routine from=002320001 to=232136000 tc1=j3e tc2=no "
        "channel=6 on=ch70"));
    cTo_ = new QComboBox(call);
    cDelay_ = new QSpinBox(call);
    cDelay_->setRange(0, 3600);
    cDelay_->setSuffix(QStringLiteral(" s"));
    auto* cSend = new QPushButton(QStringLiteral("Send call"), call);
    cSend->setObjectName(QStringLiteral("sendCall"));
    QObject::connect(cSend, &QPushButton::clicked, this, [this] { SendCall(); });
    QObject::connect(cKeys_, &QLineEdit::returnPressed, this, [this] { SendCall(); });
    cg->addWidget(label("Keys", call), 0, 0);
    cg->addWidget(cKeys_, 0, 1, 1, 5);
    cg->addWidget(label("To", call), 1, 0);
    cg->addWidget(cTo_, 1, 1);
    cg->addWidget(label("After", call), 1, 2);
    cg->addWidget(cDelay_, 1, 3);
    cg->addWidget(cSend, 1, 5);
    cg->setRowStretch(2, 1);
    cTo_->setFixedWidth(130);
    cDelay_->setFixedWidth(80);
    cg->setColumnStretch(4, 1);
    tabs->addTab(call, QStringLiteral("DSC call"));

    result_ = new QLabel(injectBox);
    result_->setObjectName(QStringLiteral("result"));
    injectLayout->addWidget(result_);

    // The exercise on every seat: which one and when, then each seat's checks as they come.
    auto* exerciseBox = new QGroupBox(QStringLiteral("Exercise on all seats"), bottom);
    bottomLayout->addWidget(exerciseBox, 1);
    auto* eg = new QGridLayout(exerciseBox);
    eName_ = new QComboBox(exerciseBox);
    eName_->setObjectName(QStringLiteral("exercise"));
    // A long title must not widen the window past the screen: the box takes the room it is
    // given and its list shows the titles whole.
    eName_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    eName_->setMinimumContentsLength(20);
    eIn_ = new QSpinBox(exerciseBox);
    eIn_->setObjectName(QStringLiteral("startIn"));
    // The same bounds that StartExercise in the model checks.
    eIn_->setRange(0, 600);
    eIn_->setValue(10);
    eIn_->setSuffix(QStringLiteral(" s"));
    auto* eStart = new QPushButton(QStringLiteral("Start on all seats"), exerciseBox);
    auto* eStop = new QPushButton(QStringLiteral("Stop"), exerciseBox);
    auto* eCollect = new QPushButton(QStringLiteral("Collect reports"), exerciseBox);
    QObject::connect(eStart, &QPushButton::clicked, this, [this] { StartExercise(); });
    QObject::connect(eStop, &QPushButton::clicked, this, [this] {
        const QString why = model_.StopExercise();
        eResult_->setText(why.isEmpty() ? QStringLiteral("Stop sent to every seat.") : why);
    });
    QObject::connect(eCollect, &QPushButton::clicked, this, [this] { CollectReports(); });
    eg->addWidget(new QLabel(QStringLiteral("Exercise"), exerciseBox), 0, 0);
    eg->addWidget(eName_, 0, 1);
    eg->addWidget(new QLabel(QStringLiteral("Start in"), exerciseBox), 0, 2);
    eg->addWidget(eIn_, 0, 3);
    eg->addWidget(eStart, 0, 4);
    eg->addWidget(eStop, 0, 5);
    checks_ = new QTableWidget(0, 3, exerciseBox);
    checks_->setObjectName(QStringLiteral("checks"));
    checks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    checks_->setSelectionMode(QAbstractItemView::NoSelection);
    checks_->verticalHeader()->hide();
    // A room's checks are many short cells: each column as wide as its widest, so a dozen
    // checks fit beside the seat's name without scrolling.
    checks_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    eg->addWidget(checks_, 1, 0, 1, 6);
    eResult_ = new QLabel(exerciseBox);
    eResult_->setObjectName(QStringLiteral("exerciseResult"));
    eResult_->setWordWrap(true);
    eg->addWidget(eResult_, 2, 0, 1, 5);
    eg->addWidget(eCollect, 2, 5);
    // Must come after the result label is made, because an empty library writes its message there.
    // No title reader is set yet, so this first filling shows file names.
    FillExercises();
    eg->setColumnStretch(1, 1);

    // Extra height is shared 3 to 4 between the seats and the log pane; the forms at the bottom,
    // with factor 0, do not take part in it.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 4);
    split->setStretchFactor(2, 0);

    // The callback holds a pointer to this window and is set once all widgets exist. The Refresh
    // after it draws what the room had already received before the window was made.
    room_.SetOnChange([this] { ScheduleRefresh(); });
    Refresh();
}

CInstructorWindow::~CInstructorWindow() {
    // The room lives longer than the window, and a change arriving later would otherwise call into
    // a destroyed object.
    room_.SetOnChange(nullptr);
}

void CInstructorWindow::ScheduleRefresh() {
    // A burst of changes (a room's retained presences, a flood of log lines) is one refresh.
    if (refreshPending_) return;
    refreshPending_ = true;
    // The timer is tied to this object, so it does not fire once the window is gone. The first
    // change starts the 100 ms and later ones fall into the same wait; they do not prolong it, so
    // a steady stream of changes still gets drawn.
    QTimer::singleShot(100, this, [this] { Refresh(); });
}

// The table's selection is the only record of the chosen seat. An empty result means all seats.
QString CInstructorWindow::LogSeat() const {
    const auto selected = seats_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return QString();
    const QTableWidgetItem* item = seats_->item(selected.front().row(), 0);
    return item ? item->text() : QString();
}

// Rebuilds a target list while keeping the choice. Entry 0 stands for all seats and is remembered
// as an empty name, which is not found in the new list and so selects entry 0 again. A chosen seat
// is looked up by name, since its position may have moved.
void CInstructorWindow::FillSeatChoices(QComboBox* box) {
    const QString current = box->currentIndex() > 0 ? box->currentText() : QString();
    QStringList names{QStringLiteral("All seats")};
    for (const auto& [name, seat] : room_.Seats())
        names << name;
    QStringList now;
    for (int i = 0; i < box->count(); ++i)
        now << box->itemText(i);
    // Refresh comes here on every change in the room, so an unchanged list is left alone;
    // rebuilding it would disturb an instructor who is just choosing from it.
    if (now == names) return;
    box->clear();
    box->addItems(names);
    const int keep = names.indexOf(current);
    box->setCurrentIndex(keep < 0 ? 0 : keep);
}

// Redraws the whole window from the room's present state. It runs from the timer, on a change of
// selection and after the send and start buttons. Clearing the flag first lets a change that
// arrives from here on schedule another run.
void CInstructorWindow::Refresh() {
    refreshPending_ = false;
    status_->setText(model_.StatusLine());

    // Read before the cells are rewritten, because the table remembers a row and not a seat. If
    // the chosen seat was on row 1 and another appears above it, its name is found on row 2 and
    // that row is selected.
    const QString selected = LogSeat();
    const std::vector<CInstructorModel::SSeatRow> rows = model_.SeatRows();
    {
        // Without this, selectRow below would emit the selection signal and enter Refresh again
        // from within itself.
        const QSignalBlocker quiet(seats_);
        seats_->setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            const auto& row = rows[r];
            const QString cells[] = {row.seat,  row.ship,  row.mmsi,  row.position,
                                     row.state, row.shown, row.alarms};
            for (int c = 0; c < 7; ++c) {
                auto* item = seats_->item(r, c);
                // Items are made once and then reused, so text and both colours have to be set on
                // each pass; a cell that was red for an alarm would otherwise stay red after the
                // alarm ends.
                if (!item) {
                    item = new QTableWidgetItem;
                    seats_->setItem(r, c, item);
                }
                item->setText(cells[c]);
                // A seat that is gone is greyed; a sounding alarm stands out in red.
                item->setForeground(row.connected ? palette().text().color()
                                                  : QColor(128, 128, 128));
                item->setBackground(c == 6 && !row.alarms.isEmpty() ? QColor(230, 60, 50)
                                                                    : QBrush());
                // Comes after the general text colour, which would overwrite it, and so also
                // applies to a seat that has gone with an alarm still listed.
                if (c == 6 && !row.alarms.isEmpty()) item->setForeground(Qt::white);
            }
            if (row.seat == selected) seats_->selectRow(r);
        }
    }
    // Read again now that the selection is settled, so the title, the button and the log below all
    // speak of the row that is really selected.
    const QString seat = LogSeat();
    logTitle_->setText(seat.isEmpty() ? QStringLiteral("All seats")
                                      : QStringLiteral("Seat %1").arg(seat));
    allSeats_->setEnabled(!seat.isEmpty());

    // The views keep what they show and take only what is new, by the room's running counts,
    // so a long log stays cheap and the reader's place holds unless they were at the end. A
    // view whose seat changed, or that fell further behind than the room keeps, is written
    // anew.
    auto update = [](QPlainTextEdit* view, std::uint64_t total, std::uint64_t& shown, bool reset,
                     std::size_t kept, const auto& lines) {
        QScrollBar* bar = view->verticalScrollBar();
        // Has to be noted before lines are added, since adding them raises the maximum and a
        // reader at the end would no longer appear to be there.
        const bool atEnd = bar->value() == bar->maximum();
        // A total below the number shown means that the count began again. If more lines arrived
        // than the room keeps, some are already lost and appending would leave a gap. With 40
        // shown, a total of 43 and 200 kept, none of this applies and the newest 3 are appended.
        if (reset || total < shown || total - shown > kept) {
            view->setPlainText(lines(SIZE_MAX).join(QLatin1Char('\n')));
            bar->setValue(bar->maximum());
        } else if (total > shown) {
            for (const QString& line : lines(std::size_t(total - shown)))
                view->appendPlainText(line);
            if (atEnd) bar->setValue(bar->maximum());
        }
        // Records the room's running total, not the number of lines in the view, so lines hidden
        // by the seat filter count as dealt with.
        shown = total;
    };
    // Shown lines belong to one choice of seat, so the first run and any change of seat rewrite
    // the view. The traffic has no such filter and never asks for a reset.
    update(log_, room_.LogLinesReceived(), shownLog_, !logShown_ || seat != shownLogSeat_,
           room_.RoomLog().size(), [&](std::size_t n) { return model_.LogLines(seat, n); });
    logShown_ = true;
    shownLogSeat_ = seat;
    update(traffic_, room_.TrafficSeen(), shownTraffic_, false, room_.RoomTraffic().size(),
           [&](std::size_t n) { return model_.TrafficLines(n); });
    FillSeatChoices(dTo_);
    FillSeatChoices(cTo_);
    RefreshChecks();
}

void CInstructorWindow::SendDistress() {
    CInstructorModel::SDistressForm f;
    f.from = dFrom_->text();
    f.lat = dLat_->text();
    f.lon = dLon_->text();
    f.nature = dNature_->currentText();
    f.utc = dUtc_->text();
    f.on = dOn_->currentText();
    // Entry 0 is "All seats", which the model expects as an empty name; its label is not a seat's
    // name and would be refused.
    f.to = dTo_->currentIndex() > 0 ? dTo_->currentText() : QString();
    f.delay_s = dDelay_->value();
    const QString why = model_.InjectDistress(f);
    result_->setText(why.isEmpty() ? QStringLiteral("Distress alert sent to %1.")
                                         .arg(f.to.isEmpty() ? QStringLiteral("all seats") : f.to)
                                   : QStringLiteral("Not sent: ") + why);
    // Brings the count of injected messages on the status line up to date at once, without waiting
    // for a change in the room.
    Refresh();
}

void CInstructorWindow::FillExercises() {
    // Clearing first makes it possible to call this again, as RunInstructor does once titles can
    // be read, without doubling the entries.
    eName_->clear();
    // The label for the eye, the file name (what goes to the seats) as the item's data.
    for (const QString& name : model_.ExerciseNames())
        eName_->addItem(model_.ExerciseLabel(name), name);
    if (eName_->count() == 0)
        eResult_->setText(QStringLiteral("No exercises in %1: start the instructor's window in "
                                         "the installation folder.")
                              .arg(QDir(model_.LibraryFolder()).absolutePath()));
}

void CInstructorWindow::StartExercise() {
    const QString name = eName_->currentData().toString();
    const QString why = model_.StartExercise(name, eIn_->value());
    // Reset before the Refresh below, so that RefreshChecks may collect the new run's reports by
    // itself once every seat has finished.
    collected_ = false;
    eResult_->setText(why.isEmpty() ? QStringLiteral("%1 starts on every seat at %2.")
                                          .arg(name, Clock(model_.CurrentStart_ms()))
                                    : QStringLiteral("Not started: ") + why);
    Refresh();
}

void CInstructorWindow::CollectReports() {
    const QString folder = model_.DefaultReportFolder(model_.CurrentStart_ms());
    const QString why = model_.CollectReports(folder);
    // Serves both the button and the automatic collection. The flag is set only on success, so
    // after a failure the next refresh with all seats finished tries again.
    collected_ = why.isEmpty();
    eResult_->setText(why.isEmpty() ? QStringLiteral("Reports and summary in %1").arg(folder)
                                    : QStringLiteral("Reports not collected: ") + why);
}

// Fills the checks table from the model. Each row has three fixed cells and one for each
// identifier, as many as the header, so the column count has to be set before labels and cells.
void CInstructorWindow::RefreshChecks() {
    const QStringList ids = model_.CheckColumns();
    const std::vector<CInstructorModel::SCheckRow> rows = model_.CheckRows();
    const QStringList head =
        QStringList{QStringLiteral("Seat"), QStringLiteral("Score"), QStringLiteral("Result")} +
        ids;
    if (checks_->columnCount() != head.size()) checks_->setColumnCount(int(head.size()));
    checks_->setHorizontalHeaderLabels(head);
    checks_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const QStringList cells =
            QStringList{rows[r].seat, rows[r].score, rows[r].result} + rows[r].cells;
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = checks_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                checks_->setItem(r, c, item);
            }
            item->setText(cells[c]);
            // Passed in green, missed (and a failed seat) in red, so the room reads at a glance.
            const QString& t = cells[c];
            // Check cells carry a time after the word, as in "passed 02:05", hence the comparison
            // of beginnings; a seat's result is the bare word "failed". Open checks, scores and
            // running seats keep the ordinary text colour.
            const bool good = t.startsWith(u"passed");
            const bool bad = t.startsWith(u"missed") || t == u"failed";
            item->setForeground(good  ? QColor(0, 120, 40)
                                : bad ? QColor(190, 30, 30)
                                      : palette().text().color());
        }
    }
    // Every seat done: the reports are collected once, by themselves.
    if (!collected_ && model_.AllFinished()) CollectReports();
}

// Reached from the button and from the Return key in the keys field. The parser's complaint names
// the key at fault, and the text typed stays in the field for correction.
void CInstructorWindow::SendCall() {
    const QString to = cTo_->currentIndex() > 0 ? cTo_->currentText() : QString();
    const QString why = model_.InjectCall(cKeys_->text(), to, cDelay_->value());
    result_->setText(why.isEmpty() ? QStringLiteral("Call sent to %1.")
                                         .arg(to.isEmpty() ? QStringLiteral("all seats") : to)
                                   : QStringLiteral("Not sent: ") + why);
    Refresh();
}

// ---------------------------------------------------------------------------------------

namespace {

// The instructor's line of the classroom's seats.txt ("instructor PASSWORD"), or empty.
QString InstructorPassword(const QString& path) {
    // The file has one short line a seat; a larger one is not the classroom's.
    const QByteArray bytes = ReadFileBounded(path, 256 * 1024);
    // Takes the first line with exactly two fields whose first is the instructor's user name.
    // Lines that do not fit, including one with a password over 128 bytes, are passed over, and an
    // empty result means that none was found.
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() == 2 && f[0] == room::kInstructorUser && !f[1].isEmpty() && f[1].size() <= 128)
            return QString::fromUtf8(f[1]);
    }
    return QString();
}

// Returns the argument after the first occurrence of the name. A name that is missing, or that
// comes last with nothing after it, gives the default.
QString Option(const QStringList& args, const QString& name, const QString& def) {
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : def;
}

} // namespace

// Runs the instructor's window from command line to exit code: 2 for a bad port, 1 when there is
// no password or the room cannot be joined, otherwise the event loop's result. It opens dialogs
// and widgets, so the QApplication must already exist.
int RunInstructor(const QStringList& args, CInstructorModel::TitleFn titleOf) {
    SRoomConfig c;
    c.host = Option(args, QStringLiteral("--host"), QStringLiteral("127.0.0.1"));
    bool ok = false;
    c.port = Option(args, QStringLiteral("--port"), QStringLiteral("1883")).toInt(&ok);
    c.room = Option(args, QStringLiteral("--room"), QStringLiteral("room1"));
    c.seat = QString::fromLatin1(kInstructorUser);
    c.caFile = Option(args, QStringLiteral("--ca"), QString());
    c.certFile = Option(args, QStringLiteral("--cert"), QString());
    c.keyFile = Option(args, QStringLiteral("--key"), QString());
    if (!ok || c.port < 1 || c.port > 65535) {
        std::fprintf(stderr, "torvan: --port takes a number from 1 to 65535\n");
        return 2;
    }
    const QString seats = Option(args, QStringLiteral("--seats"), QString());
    // With a seats file the password is read from it and nobody is asked; a file without one ends
    // the run instead of falling back to the dialog.
    if (!seats.isEmpty()) {
        c.password = InstructorPassword(seats);
        if (c.password.isEmpty()) {
            std::fprintf(stderr, "torvan: %s holds no instructor's password\n",
                         qUtf8Printable(seats));
            return 1;
        }
    } else {
        c.password = QInputDialog::getText(
            nullptr, QStringLiteral("Classroom password"),
            QStringLiteral("The instructor's password for room %1 on %2:").arg(c.room, c.host),
            QLineEdit::Password, QString(), &ok);
        // Here ok tells whether the dialog was accepted. Cancelling and an empty password both end
        // the run before any connection is tried.
        if (!ok || c.password.isEmpty()) return 1;
    }
    // One clock serves the hub, the room and the window, so log times, exercise starts and
    // identifiers are all on the same scale.
    auto wall = [] { return QDateTime::currentMSecsSinceEpoch(); };
    CTrafficHub hub(wall, [](const QString& line) { qWarning("%s", qUtf8Printable(line)); });
    CRoomLink room(
        hub, MakeMosquittoLink(),
        [](const QString& line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); }, wall);
    if (!room.Join(c, ERole::Instructor, {})) return 1;
    // Declared after the hub and the room, so it is destroyed before them; its destructor still
    // needs the room to remove the callback.
    CInstructorWindow window(room, wall);
    if (titleOf) {
        window.Model().SetTitleReader(std::move(titleOf));
        // The constructor filled the list before titles could be read, so it is filled once more
        // to show them.
        window.FillExercises();
    }
    // The instructor's screen is the room's: the window takes all of it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.show();
    const int rc = QApplication::exec();
    room.Leave();
    return rc;
}

} // namespace torvan
