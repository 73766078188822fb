/*
 * Steps the simulated mobile station through timed scripts and decides which outside traffic it
 * takes in. A timer tick goes through OnScriptTimer to RunScript, where a guard may cancel the
 * step, the step's table entry changes the shared state, and an action does the rest. Messages to
 * send are picked from one message list, which also takes in the received ones; EGC bulletins have
 * a bounded list of their own. Shore messages wait in a queue until the receive script fetches
 * them. The client supplies the timers, clock, log, set-up and redraw.
 */
#include "satc/SatcStation.h"

#include <QDateTime>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace torvan {

using namespace satcmes;
using traffic::EEgcPriority;
using traffic::EEgcService;

namespace {

// A NAVAREA or METAREA field of the set-up: its number, written in digits or roman numerals
// ("12", "XII"); 0 when it names none.
int AreaNumber(const std::string& text) {
    // Blanks are dropped and letters raised first, so " x ii" is compared as "XII".
    std::string t;
    for (char c : text)
        if (c != ' ') t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (t.empty()) return 0;
    if (std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // More than two digits are refused before std::stoi, which therefore cannot overflow;
        // "012" gives 0 as well.
        if (t.size() > 2) return 0;
        const int n = std::stoi(t);
        return n >= 1 && n <= traffic::kMaxNavarea ? n : 0;
    }
    // The table's size is kMaxNavarea, so a larger maximum needs its numerals added here: a null
    // entry could not be compared below.
    static constexpr std::array<const char*, traffic::kMaxNavarea> kRoman{
        "I",   "II",   "III", "IV", "V",   "VI",   "VII",   "VIII", "IX", "X",  "XI",
        "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX",  "XX", "XXI"};
    for (std::size_t i = 0; i < kRoman.size(); ++i)
        if (t == kRoman[i]) return static_cast<int>(i) + 1;
    // Only the spellings in the table count: "IIII" ends here and gives 0.
    return 0;
}

bool InCircle(const traffic::SCircle& c, const traffic::SPosition& p) {
    return traffic::DistanceNm(c.centre, p) <= c.radius_nm;
}

// The rectangle is measured as a DSC area is: from its north-west corner, south and east by
// its extents.
bool InRectangle(const traffic::SArea& a, const traffic::SPosition& p) {
    // All the arithmetic is in minutes of arc; lat_deg is the northern edge, and the extent is
    // taken off it to get the southern one.
    const int north = a.lat_deg * 60, south = (a.lat_deg - a.dlat_deg) * 60;
    int west = a.lon_deg * 60;
    // The ship's distance east of the western edge, brought into 0..21599 so that an area may
    // cross the 180° meridian. With the edge at 170°E (10200) and the ship at 175°W (-10500),
    // -20700 becomes 900, that is 15 degrees east of the edge.
    int dlon = p.lon_min - west;
    while (dlon < 0)
        dlon += 360 * 60;
    while (dlon >= 360 * 60)
        dlon -= 360 * 60;
    return p.lat_min >= south && p.lat_min <= north && dlon <= a.dlon_deg * 60;
}

// Whether the bulletin's own area holds the ship: a circle or rectangle by position (an unknown
// position counts as inside), a NAVAREA/METAREA by the set-up's area.
bool AreaHolds(const SEgcSelection& s, const traffic::SEgcBulletin& b,
               const std::optional<traffic::SPosition>& own) {
    // A circle decides before a rectangle, and a rectangle before a numbered area; a bulletin with
    // none of the three is held by no ship.
    if (b.circle) return !own || InCircle(*b.circle, *own);
    if (b.rectangle) return !own || InRectangle(*b.rectangle, *own);
    if (!b.navarea) return false;
    const bool met = b.service == EEgcService::MetWarning || b.service == EEgcService::MetForecast;
    if (met) return *b.navarea == s.metarea;
    // SAR is accepted for either of the two set-up areas. With NAVAREA 1 and METAREA 2, a SAR
    // bulletin for 2 passes, but a navigational warning for 2 does not.
    if (*b.navarea != s.navarea && !(b.service == EEgcService::Sar && *b.navarea == s.metarea))
        return false;
    // A coastal bulletin needs its letter in the set-up as well as the matching area number tested
    // above.
    if (b.coastal) return s.coastal.find(*b.coastal) != std::string::npos;
    return true;
}

} // namespace

// Turns the dialog's raw texts and switches into the form the selection tests use; an area field
// that names no area becomes 0.
SEgcSelection EgcSelectionOf(const SEgcSetup& setup) {
    SEgcSelection s;
    s.navarea = AreaNumber(setup.texts[0]);
    s.metarea = AreaNumber(setup.texts[1]);
    // Texts 4 to 7 each give at most one coastal area letter, their first non-blank character: "
    // b2" adds 'B', while a blank field or one starting with a digit adds nothing.
    for (int i = 4; i < 8; ++i) {
        const std::string& t = setup.texts[static_cast<std::size_t>(i)];
        const auto first = t.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[first])));
        if (c >= 'A' && c <= 'Z') s.coastal += c;
    }
    // The service switches read On (0) or Off (1).
    s.navWarnings = setup.selections[0] == 0;
    s.metWarnings = setup.selections[1] == 0;
    s.sar = setup.selections[2] == 0;
    return s;
}

// The order of the tests matters: the area comes first, so even distress traffic is refused
// outside it, and the service switches come last, so they cannot turn distress traffic off.
bool SelectsEgc(const SEgcSelection& s, const traffic::SEgcBulletin& b,
                const std::optional<traffic::SPosition>& own) {
    if (!AreaHolds(s, b, own)) return false;
    // Distress traffic cannot be refused where it is meant for the ship.
    if (b.priority == EEgcPriority::Distress || b.service == EEgcService::DistressRelay)
        return true;
    switch (b.service) {
    case EEgcService::NavWarning:
    case EEgcService::Coastal:
        return s.navWarnings;
    case EEgcService::MetWarning:
    case EEgcService::MetForecast:
        return s.metWarnings;
    case EEgcService::Sar:
        return s.sar;
    default:
        return true;
    }
}

// Lays a bulletin out as page lines: heading, priority, time of reception in UTC, the text, and
// "NNNN" as the end mark.
std::vector<std::string> EgcLines(const SEgcReceived& egc) {
    // Both title tables are indexed by the enumerator's value, so their order must follow the
    // enumerations.
    static constexpr std::array<const char*, 6> kServiceTitles{
        "NAVAREA", "METAREA", "COASTAL", "SAR", "DISTRESS RELAY", "MET FORECAST"};
    static constexpr std::array<const char*, 4> kPriorityTitles{"DISTRESS", "URGENCY", "SAFETY",
                                                                "ROUTINE"};
    const traffic::SEgcBulletin& b = egc.bulletin;
    std::vector<std::string> lines;
    std::string area;
    if (b.navarea) {
        area = std::to_string(*b.navarea);
        // Area 4 with coastal letter B is shown as "4B".
        if (b.coastal) area += std::string(1, *b.coastal);
    } else if (b.circle) {
        area = "CIRCULAR AREA";
    } else if (b.rectangle) {
        area = "RECTANGULAR AREA";
    }
    char head[96];
    // snprintf cuts the heading to the buffer, at most 95 characters.
    std::snprintf(head, sizeof head, "EGC %s %s  %s  MSG %d",
                  traffic::kOceanRegionNames[static_cast<std::size_t>(b.region)],
                  kServiceTitles[static_cast<std::size_t>(b.service)], area.c_str(), b.number);
    lines.emplace_back(head);
    lines.emplace_back(std::string("PRIORITY: ") +
                       kPriorityTitles[static_cast<std::size_t>(b.priority)]);
    lines.push_back(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(egc.time), Qt::UTC)
                        .toString(QStringLiteral("ddHHmm 'UTC' MMM yy"))
                        .toUpper()
                        .toLatin1()
                        .toStdString());
    // The text in the terminal's bytes: what has no Latin-1 form shows as '?', control
    // characters as blanks, each line cut to the page width.
    const QStringList text = b.text.split(QLatin1Char('\n'));
    for (const QString& l : text) {
        std::string line = l.toLatin1().toStdString();
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 32) c = ' ';
        // A line of 200 characters becomes pieces of 79, 79 and 42. One of exactly 79 is not
        // split, so no empty line follows it, and an empty line of the text is kept.
        while (line.size() > static_cast<std::size_t>(kEgcLineChars)) {
            lines.push_back(line.substr(0, kEgcLineChars));
            line.erase(0, kEgcLineChars);
        }
        lines.push_back(line);
    }
    lines.emplace_back("NNNN");
    return lines;
}

CSatcStation::CSatcStation(ISatcClient& client) : client_(client) {}

bool CSatcStation::UnitResponds() const {
    return bdu_ && bdu_->IsSwitchedOn();
}

// Without a below-deck unit the change is dropped, and no lamp state is kept here to be applied
// later.
void CSatcStation::Lamp(int lamp, bool on) {
    if (bdu_) bdu_->SetLamp(lamp, on);
}

bool CSatcStation::MesIdle() const {
    // A send procedure that only polls an empty queue is not busy: it has no message in hand.
    // The other procedures are busy while their counters run, from their first tick on.
    if (sending_ != 0) return false;
    // The receive procedure is left out on purpose: OnScriptTimer asks this before each receive
    // tick, and its own running counter would block it for good.
    for (int p : {kProcPvTest, kProcDistressTest, kProcLogin, kProcLogout, kProcScan})
        if (counters_[static_cast<std::size_t>(p)] != 0) return false;
    return true;
}

// Starting a procedure that already runs sends it back to the beginning of its script. The timer
// id is the procedure number, which is how OnScriptTimer finds the script again.
void CSatcStation::StartProcedure(int procedure) {
    counters_[static_cast<std::size_t>(procedure)] = 0;
    running_[static_cast<std::size_t>(procedure)] = true;
    client_.SetScriptTimer(static_cast<unsigned>(procedure), kScriptPeriod_ms);
}

// The counter must return to 0, or MesIdle would go on reporting the station as busy. State,
// progress text, sync and lamps are left as they are, so a caller that breaks off a script resets
// them itself.
void CSatcStation::StopProcedure(int procedure) {
    client_.KillScriptTimer(static_cast<unsigned>(procedure));
    running_[static_cast<std::size_t>(procedure)] = false;
    counters_[static_cast<std::size_t>(procedure)] = 0;
}

void CSatcStation::StartSend() {
    // A send in progress keeps its counter: the queued message waits for its turn.
    if (!running_[kProcSend]) StartProcedure(kProcSend);
}

void CSatcStation::StartScan(int listPosition) {
    // List position 3 gives index 2, so the first region displayed is POR.
    scanIndex_ = ScanStartIndex(listPosition);
    StartProcedure(kProcScan);
}

void CSatcStation::AbortScan() {
    // Without this test an abort with no scan running would wipe the state and progress text of
    // another procedure.
    if (!running_[kProcScan]) return;
    progress_.clear();
    mesState_ = kIdle;
    StopProcedure(kProcScan);
    client_.StatusChanged();
}

// Breaks off the message in hand and deletes it from the list; it does not go back to waiting.
// Nothing happens between messages, when sending_ is 0.
void CSatcStation::AbortSend() {
    if (sending_ == 0) return;
    const int handle = sending_;
    sending_ = 0;
    RemoveMessage(handle);
    // The send timer goes on polling the queue from its first step.
    counters_[kProcSend] = 0;
    Lamp(kBduLampTraffic, false);
    Lamp(kBduLampAcknowledge, false);
    sync_ = 0;
    mesState_ = kIdle;
    progress_.clear();
    client_.StatusChanged();
}

// Clearing the flag at once stops reception while the logout script runs, although the region is
// kept until the script's last step.
void CSatcStation::BeginLogout() {
    mesState_ = kLogout;
    loggedIn_ = 0;
}

// Logs out immediately, without the script; timers are not touched.
void CSatcStation::LoggedOut() {
    mesState_ = kIdle;
    loggedIn_ = 0;
    currentRegion_ = kRegionNone;
}

// Ends a login, a logout or a scan when the communication unit loses its supply.
void CSatcStation::SupplyLost() {
    // A login script left running would log the dead unit in on its next step.
    const bool registered = loggedIn_ != 0 || currentRegion_ != kRegionNone ||
                            running_[kProcLogin] || running_[kProcLogout];
    for (int p : {kProcLogin, kProcLogout, kProcScan})
        if (running_[static_cast<std::size_t>(p)]) StopProcedure(p);
    if (!registered) return;
    LoggedOut();
    sync_ = 0;
    progress_.clear();
    client_.Log(QStringLiteral("Supply to the communication unit lost: logged out"));
    client_.StatusChanged();
}

// Handle 0 stands for no message. The pointer leads into the list, so it should not be kept across
// an addition or removal.
SListedMessage* CSatcStation::Message(int handle) {
    if (handle == 0) return nullptr;
    for (SListedMessage& m : messages_)
        if (m.handle == handle) return &m;
    return nullptr;
}

const SListedMessage* CSatcStation::FindMessage(int handle) const {
    // The cast only shares the lookup, which changes nothing; the result is const again.
    return const_cast<CSatcStation*>(this)->Message(handle);
}

// The handle comes from a running counter, so removing a message does not change the handles of
// the others. The record is sent only if its status is waiting and the send procedure runs.
void CSatcStation::AddMessage(const SMessageRecord& record) {
    messages_.push_back({nextHandle_++, record, std::nullopt});
}

void CSatcStation::RemoveMessage(int handle) {
    std::erase_if(messages_, [handle](const SListedMessage& m) { return m.handle == handle; });
}

int CSatcStation::ReceivedCount() const {
    return static_cast<int>(std::count_if(messages_.begin(), messages_.end(), [](const auto& m) {
        return m.record.status == kMessageReceived || m.record.status == kMessageReceivedSaved;
    }));
}

// ---------------------------------------------------------------- scripts

void CSatcStation::OnScriptTimer(unsigned timerId) {
    // The refresh and EGC alarm timers have ids 10 and 11, above the procedure numbers, and are
    // ignored here.
    if (timerId >= static_cast<unsigned>(kProcedures)) return;
    const int procedure = static_cast<int>(timerId);
    // The receive script waits at its step while another procedure runs.
    if (procedure == kProcReceive && !MesIdle()) return;
    RunScript(procedure);
}

void CSatcStation::RunScript(int procedure) {
    int& counter = counters_[static_cast<std::size_t>(procedure)];
    const int c = counter;
    // The counter moves on before the guard and the action run, because both may set it to restart
    // or repeat the script; advancing it afterwards would spoil their value.
    counter = c + 1;
    const SMesStep* step = FindStep(kScripts[static_cast<std::size_t>(procedure)], c);
    if (!step) return;
    // A refused guard cancels the whole step, including its lamps and its redraw.
    if (!RunGuard(procedure, step->action)) return;
    if (step->sync != kKeep) sync_ = step->sync;
    if (step->state != kKeep) mesState_ = step->state;
    if (step->progress) progress_ = step->progress;
    if (step->logged != kKeep) loggedIn_ = step->logged;
    if (step->distressLine != kKeep) distressLine_ = step->distressLine;
    if (step->lampOff) Lamp(step->lampOff, false);
    if (step->lampOn) Lamp(step->lampOn, true);
    // The action follows the plain changes and precedes the redraw, so a text it sets, such as the
    // scan display, is already on the screen drawn.
    RunAction(procedure, step->action);
    if (step->redraw) client_.StatusChanged();
}

bool CSatcStation::RunGuard(int procedure, EStepAction action) {
    switch (action) {
    case EStepAction::kTakeWaiting: {
        for (SListedMessage& m : messages_) {
            if (m.record.status != kMessageWaiting) continue;
            sending_ = m.handle;
            // Marking the record at once keeps it from being taken a second time; the first
            // waiting one in list order wins.
            m.record.status = kMessageSending;
            return true;
        }
        // With an empty queue the next tick finds no step for 0 and the one after looks again, so
        // the queue is polled every two seconds.
        counters_[static_cast<std::size_t>(procedure)] = 0;
        return false;
    }
    case EStepAction::kFindOwnCopy: {
        // A message from shore is received first; then a sent message to the own number.
        if (!shoreWaiting_.empty()) {
            // The choice is remembered because CreateReceived runs many ticks later and must know
            // which source this reception belongs to.
            receivingShore_ = true;
            return true;
        }
        const std::int32_t own = client_.OwnNumber();
        for (const SListedMessage& m : messages_) {
            if (m.record.status == kMessageSent && m.record.copyReceived == 0 &&
                m.record.station.mobileNumber == own) {
                receiving_ = m.handle;
                return true;
            }
        }
        // Back to 1, so the search is repeated on the very next tick.
        counters_[static_cast<std::size_t>(procedure)] = 1;
        return false;
    }
    case EStepAction::kUnlessDistressTest:
        // A separate distress test owns the distress line and lamp while it runs. The PV test
        // skips its own step then, but its counter goes on.
        return !running_[kProcDistressTest];
    default:
        return true;
    }
}

void CSatcStation::RunAction(int procedure, EStepAction action) {
    switch (action) {
    case EStepAction::kMarkSending:
        if (SListedMessage* m = Message(sending_)) m->record.status = kMessageSending;
        break;
    case EStepAction::kMarkSent:
        // The record may have been removed during the script; then nothing is transmitted, yet the
        // queue still moves on below.
        if (SListedMessage* m = Message(sending_)) {
            m->record.status = kMessageSent;
            // The message leaves the ship for its LES: on the hub, named as its station is.
            traffic::SShoreMessage out;
            out.direction = traffic::EDirection::Out;
            // An empty LES slot has id -1, which goes out as 0.
            out.les = std::clamp(m->record.les.id, 0, traffic::kMaxLes);
            // The region in use counts first; with none (4, not below kOceanRegions) the region of
            // the chosen LES is taken.
            out.region = static_cast<traffic::EOceanRegion>(
                std::clamp(currentRegion_ < kOceanRegions ? currentRegion_ : m->record.les.region,
                           0, kOceanRegions - 1));
            out.mes = client_.OwnNumber();
            const SStationRecord& st = m->record.station;
            out.address = QString::fromLatin1(
                (st.name.empty() ? std::to_string(st.destinationCode) : st.name).c_str());
            // The file name travels as the subject; ReceiveShore compares it with the name in a
            // delivery notice to find this record.
            out.subject = QString::fromLatin1(m->record.fileName.c_str());
            client_.Transmit(out, m->record);
        }
        // Clearing the handle lets MesIdle report idle again, which releases a waiting receive
        // script.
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
        client_.Log(QStringLiteral("Starting PV-TEST"));
        break;
    case EStepAction::kPvTestDone:
        lastPvTest_ = client_.Now();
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

// With local date 5 March 2024 and counter 7 the name is "R050324.007". Each call uses up a
// number, so it is called once per message; after 999 the number starts again at 000.
std::string CSatcStation::ReceivedName() {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(client_.Now()));
    char name[32];
    std::snprintf(name, sizeof name, "R%02d%02d%02d.%03d", local.date().day(), local.date().month(),
                  local.date().year() % 100, receivedCounter_ % 1000);
    ++receivedCounter_;
    return name;
}

// Finishes a reception: a shore message becomes a new record carrying its text, while a message to
// the own number becomes a copy of the sent record that points to its file.
void CSatcStation::CreateReceived() {
    if (receivingShore_) {
        receivingShore_ = false;
        if (shoreWaiting_.empty()) return;
        const traffic::SShoreMessage in = std::move(shoreWaiting_.front());
        shoreWaiting_.pop_front();
        SMessageRecord r;
        r.type = 'R';
        r.time = static_cast<std::int32_t>(client_.Now());
        r.fileName = ReceivedName();
        r.les.id = in.les;
        r.les.region = static_cast<int>(in.region);
        const std::string les = client_.LesName(in.les, static_cast<int>(in.region));
        r.les.name = les;
        // The list shows the sender where a sent message shows its station.
        r.station.name = in.address.toLatin1().left(15).toStdString();
        r.station.mobileNumber = client_.OwnNumber();
        r.status = kMessageReceived;
        // The list line names the LES; the text names the sender and the subject on top.
        std::string text = "From: " + in.address.toLatin1().toStdString() + "\n";
        if (!in.subject.isEmpty()) text += "Subject: " + in.subject.toLatin1().toStdString() + "\n";
        text += "\n";
        text += in.text.toLatin1().toStdString();
        // Control characters other than the line ends show as blanks on the terminal.
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 32 && c != '\n') c = ' ';
        // The text is held in the list entry itself, as a shore message has no file to read it
        // from.
        messages_.push_back({nextHandle_++, std::move(r), std::move(text)});
        client_.Log(QStringLiteral("Inmarsat-C message received from %1 via %2")
                        .arg(in.address, QString::fromLatin1(les.c_str())));
        return;
    }
    SListedMessage* sent = Message(receiving_);
    receiving_ = 0;
    if (!sent) return; // the sent record is gone: nothing comes back
    SMessageRecord copy = sent->record;
    // Set on the original so that it comes back only once; the copy cannot be picked either, as
    // its status becomes received.
    sent->record.copyReceived = 1;
    copy.time = static_cast<std::int32_t>(client_.Now());
    copy.type = 'R';
    // A file chosen from the message directory is stored by name only, so its folder is put in
    // front; otherwise the name is used as the path unchanged.
    copy.textPath = sent->record.chosenFromDirectory
                        ? client_.FilePath() + "\\sat-c\\" + sent->record.fileName
                        : sent->record.fileName;
    copy.fileName = ReceivedName();
    copy.status = kMessageReceived;
    messages_.push_back({nextHandle_++, std::move(copy), std::nullopt});
}

// ---------------------------------------------------------------- reception

std::optional<traffic::EOceanRegion> CSatcStation::ListeningRegion() const {
    // The flag alone is not enough: the login script sets it in its first step, but the region
    // only at the end, so a first login hears nothing until it is complete.
    if (!loggedIn_ || currentRegion_ < 0 || currentRegion_ >= kOceanRegions) return std::nullopt;
    if (!UnitResponds()) return std::nullopt;
    return static_cast<traffic::EOceanRegion>(currentRegion_);
}

bool CSatcStation::ReceiveEgc(const traffic::SEgcBulletin& b) {
    const auto region = ListeningRegion();
    if (!region || *region != b.region) return false;
    const QString name =
        QStringLiteral("EGC %1 message %2 (%3)")
            .arg(QLatin1String(traffic::kEgcServiceNames[std::size_t(b.service)]))
            .arg(b.number)
            .arg(QLatin1String(traffic::kEgcPriorityNames[std::size_t(b.priority)]));
    // A bulletin that is not selected leaves no number behind, so a repeat can still be taken once
    // the ship has entered the area or the set-up has changed.
    if (!SelectsEgc(client_.EgcSelection(), b, client_.OwnPosition())) {
        client_.Log(name + QStringLiteral(" not selected"));
        return false;
    }
    // A message number is one message within its region, however often it is repeated.
    const int key = static_cast<int>(b.region) * (traffic::kMaxEgcNumber + 1) + b.number;
    if (std::find(egcNumbers_.begin(), egcNumbers_.end(), key) != egcNumbers_.end()) {
        client_.Log(name + QStringLiteral(" received before"));
        return false;
    }
    egcNumbers_.push_back(key);
    // Only the latest numbers are remembered; a bulletin whose number has been dropped counts as
    // new again.
    if (egcNumbers_.size() > kEgcNumbersKept) egcNumbers_.pop_front();
    egc_.push_back({b, client_.Now()});
    if (egc_.size() > kEgcKept) egc_.pop_front();
    client_.Log(name + QStringLiteral(" received"));
    if (b.priority == EEgcPriority::Distress || b.priority == EEgcPriority::Urgency) {
        Lamp(kBduLampDistress, true);
        // The index is taken after the oldest entry may have been dropped, so it points to the
        // bulletin just stored.
        client_.EgcAlarm(egc_.size() - 1);
    }
    return true;
}

bool CSatcStation::ReceiveShore(const traffic::SShoreMessage& m) {
    if (m.direction != traffic::EDirection::In) return false;
    const auto region = ListeningRegion();
    if (!region || *region != m.region) return false;
    // A message without a mobile number is meant for every station and is accepted.
    if (m.mes && *m.mes != client_.OwnNumber()) return false;
    // The limit is tested before delivery notices are looked at, so a refused notice changes no
    // delivery status.
    if (shoreWaiting_.size() >= kShoreWaitingMax) {
        client_.Log(QStringLiteral("Inmarsat-C message from %1 refused: receive queue full")
                        .arg(m.address));
        return false;
    }
    // A land earth station's notice that a message was delivered completes its delivery status.
    if (m.subject.startsWith(QLatin1String(kDeliveredPrefix))) {
        const std::string file =
            m.subject.mid(static_cast<qsizetype>(std::strlen(kDeliveredPrefix)))
                .toLatin1()
                .toStdString();
        // Station, status and file name must all agree, and there is no stop at the first hit: two
        // sent records with the same file name and LES are both completed.
        for (SListedMessage& sent : messages_)
            if (sent.record.type == 'S' && sent.record.status == kMessageSent &&
                sent.record.les.id == m.les && sent.record.fileName == file)
                sent.record.deliveryStatus = 2;
    }
    // A delivery notice is queued like any other message and so also appears in the list.
    shoreWaiting_.push_back(m);
    return true;
}

} // namespace torvan
