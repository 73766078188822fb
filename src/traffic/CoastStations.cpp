/*
 * Plays the shore side of maritime radio traffic on a hub: it answers ships and sends scheduled
 * NAVTEX and SafetyNET broadcasts. Station tables are parsed from text, and one bad row refuses
 * the whole table. OnPublished sorts each hub message to the distress, individual call, shore
 * message or telex handler, which picks a station, builds a reply and posts it with a drawn delay.
 * Tick, driven by the hub's clock, posts the broadcasts whose slot has begun; their texts and
 * serials are computed from the slot time, so none are stored. Posted ids are kept so that
 * SetEnabled(false) can cancel replies still waiting.
 */
#include "traffic/CoastStations.h"

#include "platform/Services.h"

#include <QDateTime>
#include <QFile>
#include <QList>

#include <algorithm>

namespace torvan::traffic {

namespace {

constexpr int kMaxNameLength = 24;
// Applied separately to the VHF channel list and to the HF pair list of one row.
constexpr int kMaxListItems = 16;

// Accepts ASCII letters and digits only, so accented letters are refused. It also keeps '%' out of
// parsed names, which matters because NavtexBroadcast fills numbered markers one after another in
// text that already holds the name.
bool IsNameChar(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ') ||
           c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('\'');
}

// Skipping empty parts makes a blank field give an empty list. ParseRow relies on that when it
// compares isEmpty() with a capability flag; a plain split would return one empty string instead.
QStringList Words(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The HF band of a frequency, in whole MHz of its band's name (4, 6, 8, 12, ...), 0 for MF.
int BandOf(int frequency_100Hz) {
    // Each entry is the lower edge of a band in units of 100 Hz, and the entries must stay in
    // ascending order because the loop keeps the last edge reached. For example 84145 (8414.5 kHz)
    // passes 40000, 62000 and 81000 and gives 8, while 21875 passes none and stays 0.
    constexpr std::array<std::pair<int, int>, 10> kBands = {{{40000, 4},
                                                             {62000, 6},
                                                             {81000, 8},
                                                             {122300, 12},
                                                             {163600, 16},
                                                             {187800, 18},
                                                             {196800, 19},
                                                             {220000, 22},
                                                             {250700, 25},
                                                             {261000, 26}}};
    int band = 0;
    for (const auto& [low, b] : kBands)
        if (frequency_100Hz >= low) band = b;
    return band;
}

// Ch70 needs VHF equipment and F2187_5 needs MF; every other value falls to the HF flag, so a new
// non-HF enumerator would need its own case.
bool Hears(const SCoastStation& s, EDscOn on) {
    switch (on) {
    case EDscOn::Ch70:
        return s.vhf;
    case EDscOn::F2187_5:
        return s.mf;
    default:
        return s.hf;
    }
}

// One row, or the reason it is refused.
std::optional<SCoastStation> ParseRow(const QString& line, QString& why) {
    // The columns are name, identity, latitude, longitude, capabilities, VHF channels, MF pair and
    // HF pairs, optionally followed by selective call number and answerback. The two radiotelex
    // columns come together or not at all, hence 8 or 10 fields and never 9.
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() != 8 && f.size() != 10) {
        why = QStringLiteral("%1 fields, not 8 or 10").arg(f.size());
        return std::nullopt;
    }
    SCoastStation s;
    s.name = f[0].trimmed();
    if (s.name.isEmpty() || s.name.size() > kMaxNameLength ||
        !std::all_of(s.name.begin(), s.name.end(), IsNameChar)) {
        why = QStringLiteral("name");
        return std::nullopt;
    }
    const QString mmsi = f[1].trimmed();
    // The digits are checked one by one because the identity is stored as an int, which drops the
    // leading zeros: "002320001" becomes 2320001. FormatCoastStation pads it back to nine digits.
    bool ok = mmsi.size() == 9 && mmsi.startsWith(QLatin1String("00"));
    for (QChar c : mmsi)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!ok) {
        why = QStringLiteral("identity (9 digits beginning 00)");
        return std::nullopt;
    }
    s.mmsi = mmsi.toInt();
    const auto pos = ParseLatitudeLongitude(f[2].trimmed(), f[3].trimmed());
    if (!pos) {
        why = QStringLiteral("position");
        return std::nullopt;
    }
    s.position = *pos;
    for (const QString& w : Words(f[4])) {
        // Each word is mapped to the flag it sets. A null pointer means an unknown word and a flag
        // already true means a repeated one, so both are refused by the same test.
        bool* cap = w == QLatin1String("vhf")  ? &s.vhf
                    : w == QLatin1String("mf") ? &s.mf
                    : w == QLatin1String("hf") ? &s.hf
                                               : nullptr;
        if (!cap || *cap) {
            why = QStringLiteral("capabilities (vhf mf hf, each once)");
            return std::nullopt;
        }
        *cap = true;
    }
    const QStringList channels = Words(f[5]);
    // The comparison is true in both wrong cases: vhf set with no channels, and channels listed
    // without vhf. The MF and HF columns below use the same form.
    if (channels.size() > kMaxListItems || channels.isEmpty() == s.vhf) {
        why = QStringLiteral("VHF working channels (given exactly when vhf is)");
        return std::nullopt;
    }
    for (const QString& w : channels) {
        const int c = w.toInt(&ok);
        // The length limit keeps a channel to two characters before IsVhfChannel judges the
        // number, so a form such as "006" is refused.
        if (!ok || w.size() > 2 || !IsVhfChannel(c)) {
            why = QStringLiteral("VHF working channel %1").arg(w.left(8));
            return std::nullopt;
        }
        s.vhfChannels.push_back(c);
    }
    const QString mf = f[6].trimmed();
    if (mf.isEmpty() == s.mf) {
        why = QStringLiteral("MF working pair (given exactly when mf is)");
        return std::nullopt;
    }
    if (!mf.isEmpty()) {
        const auto p = ParseFrequencyPair(mf);
        // Band 0 means below 4 MHz, so both halves of the pair must lie under the HF bands as well
        // as being maritime frequencies.
        if (!p || BandOf(p->transmit_100Hz) != 0 || BandOf(p->receive_100Hz) != 0 ||
            !IsMaritimeFrequency(p->transmit_100Hz) || !IsMaritimeFrequency(p->receive_100Hz)) {
            why = QStringLiteral("MF working pair");
            return std::nullopt;
        }
        s.mfPair = *p;
    }
    const QStringList hf = Words(f[7]);
    if (hf.size() > kMaxListItems || hf.isEmpty() == s.hf) {
        why = QStringLiteral("HF working pairs (given exactly when hf is)");
        return std::nullopt;
    }
    for (const QString& w : hf) {
        const auto p = ParseFrequencyPair(w);
        // The transmit frequency has to fall in an HF band because AnswerCall picks a pair by the
        // band of that half.
        if (!p || BandOf(p->transmit_100Hz) == 0 || !IsMaritimeFrequency(p->transmit_100Hz) ||
            !IsMaritimeFrequency(p->receive_100Hz)) {
            why = QStringLiteral("HF working pair %1").arg(w.left(16));
            return std::nullopt;
        }
        s.hfPairs.push_back(*p);
    }
    // A row with no capabilities and blank channel and frequency columns agrees with all the
    // pairing checks above, so it gets this far and has to be refused here.
    if (!s.vhf && !s.mf && !s.hf) {
        why = QStringLiteral("capabilities (none given)");
        return std::nullopt;
    }
    if (f.size() == 10) {
        const QString selcall = f[8].trimmed();
        const QString answerback = f[9].trimmed();
        const bool digits = (selcall.size() == 4 || selcall.size() == 5) &&
                            std::all_of(selcall.begin(), selcall.end(), [](QChar c) {
                                return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                            });
        // A selective call number is tied to hf because AnswerTelex considers only stations with
        // that flag.
        if (!s.hf || !digits) {
            why = QStringLiteral("radiotelex selective call number (4 or 5 digits, hf only)");
            return std::nullopt;
        }
        if (answerback.isEmpty() || answerback.size() > kMaxAnswerbackLength ||
            !std::all_of(answerback.begin(), answerback.end(), IsNameChar)) {
            why = QStringLiteral("answerback");
            return std::nullopt;
        }
        // Stored as a number, so leading zeros do not count: "01234" and "1234" are both 1234 and
        // collide in the duplicate check of ParseCoastTable.
        s.nbdpSelcall = selcall.toInt();
        s.answerback = answerback;
    }
    return s;
}

} // namespace

// The reading both station tables share: blank lines and '#' comments skipped, each row parsed
// whole, at most maxRows rows; the first row that fails (or that check refuses against the rows
// kept) refuses the whole table, named by its line. Returns why, or an empty string.
template <class Row, class Parse, class Check>
QString ParseStationRows(const QByteArray& bytes, qint64 maxBytes, int maxRows,
                         std::vector<Row>& rows, Parse parse, Check check) {
    // The size is tested before splitting, so an oversized input costs no parsing. LoadCoastTable
    // and LoadNavtexTable read at most one byte past their bound, which is enough to trip this
    // test.
    if (bytes.size() > maxBytes) return QStringLiteral("larger than %1 bytes").arg(maxBytes);
    int lineNo = 0;
    for (const QByteArray& raw : bytes.split('\n')) {
        // Counted before blank and comment lines are skipped, so the number in the error matches
        // the line seen in a text editor.
        ++lineNo;
        QByteArray l = raw;
        // Files with CRLF line ends leave a '\r' after the split on '\n'; it is removed before the
        // row reaches the parser.
        if (l.endsWith('\r')) l.chop(1);
        const QString line = QString::fromUtf8(l);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#'))) continue;
        QString why;
        auto row = parse(line, why);
        // The limit is tested after parsing and only for a good row, so a malformed row beyond the
        // limit still reports its own fault, and skipped lines do not count towards it.
        if (row && static_cast<int>(rows.size()) >= maxRows) {
            row.reset();
            why = QStringLiteral("more than %1 stations").arg(maxRows);
        }
        if (row) {
            // The check sees only rows kept earlier, so of two clashing rows the later one is
            // named in the error.
            why = check(rows, *row);
            if (!why.isEmpty()) row.reset();
        }
        if (!row) {
            // Earlier good rows are dropped too: a caller gets either the complete table with an
            // empty error, or no rows and a reason.
            rows.clear();
            // The reason goes in with the last arg call, so a '%' in text quoted from the row is
            // not taken for a marker.
            return QStringLiteral("line %1: %2").arg(lineNo).arg(why);
        }
        rows.push_back(std::move(*row));
    }
    return QString();
}

SCoastTable ParseCoastTable(const QByteArray& bytes) {
    SCoastTable table;
    table.error = ParseStationRows(
        bytes, kMaxCoastTableBytes, kMaxCoastStations, table.stations,
        [](const QString& line, QString& why) { return ParseRow(line, why); },
        [](const std::vector<SCoastStation>& kept, const SCoastStation& s) {
            // Identities must be unique because Addressed stops at the first station that carries
            // the one called.
            if (std::any_of(kept.begin(), kept.end(),
                            [&](const SCoastStation& o) { return o.mmsi == s.mmsi; }))
                return QStringLiteral("identity given twice");
            // Stations without a selective call number skip this test, so any number of them may
            // be listed. The number must be unique because AnswerTelex takes the first match.
            if (s.nbdpSelcall && std::any_of(kept.begin(), kept.end(), [&](const SCoastStation& o) {
                    return o.nbdpSelcall == s.nbdpSelcall;
                }))
                return QStringLiteral("selective call number given twice");
            return QString();
        });
    return table;
}

SCoastTable LoadCoastTable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SCoastTable t;
        t.error = QStringLiteral("cannot be read");
        return t;
    }
    // One byte over the bound tells a file that is too large from one that fits.
    return ParseCoastTable(file.read(kMaxCoastTableBytes + 1));
}

QString FormatCoastStation(const SCoastStation& s) {
    QString line =
        QStringLiteral("coast %1 %2 %3 %4")
            .arg(QuoteValue(s.name))
            .arg(s.mmsi, 9, 10, QLatin1Char('0'))
            .arg(FormatLatitude(s.position.lat_min), FormatLongitude(s.position.lon_min));
    if (s.vhf) line += QStringLiteral(" vhf");
    if (s.mf) line += QStringLiteral(" mf");
    if (s.hf) line += QStringLiteral(" hf");
    return line;
}

// The hub and the random source are held by reference and must outlive this object; the destructor
// still uses the hub to unregister.
CCoastStations::CCoastStations(CTrafficHub& hub, IRandom& random) : hub_(hub), random_(random) {
    hub_.AddObserver(this);
}

CCoastStations::~CCoastStations() {
    hub_.RemoveObserver(this);
}

// Setting the state it already has does nothing, so repeated calls neither reset the broadcast
// times nor cancel replies.
void CCoastStations::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) {
        // The NAVTEX stations start with their next slot.
        navtexSince_ms_ = hub_.Now_ms();
        ScheduleNavtex(navtexSince_ms_);
        safetyNetSince_ms_ = navtexSince_ms_;
        ScheduleSafetyNet(safetyNetSince_ms_);
    } else {
        // INT64_MAX stands for "nothing scheduled": no clock value reaches it in practice.
        nextNavtex_ms_ = INT64_MAX;
        nextSafetyNet_ms_ = INT64_MAX;
        // Replies already handed to the hub with a delay would still go out after switching off,
        // so each one remembered is cancelled.
        for (const auto& p : posted_)
            hub_.Cancel(p.first);
        posted_.clear();
        // With the acknowledgements cancelled, their entries must go as well; otherwise an alert
        // repeated soon after switching on again would be taken as already being answered.
        alerts_.clear();
    }
}

// Both ends are included, and max_s must not be below min_s. With 3 and 5 the span is 3, so a raw
// value of 7 gives 3 + 7 % 3 = 4. The sign is dropped first because the remainder of a negative
// value would fall below min_s.
int CCoastStations::Draw(int min_s, int max_s) {
    const int r = random_.Rand();
    return min_s + (r < 0 ? -r : r) % (max_s - min_s + 1);
}

// Returns a pointer into stations_, valid only while that list is unchanged, or null when no
// station hears the call.
const SCoastStation* CCoastStations::Nearest(EDscOn on,
                                             const std::optional<SPosition>& from) const {
    const SCoastStation* best = nullptr;
    double bestNm = 0;
    for (const auto& s : stations_) {
        if (!Hears(s, on) || !InRange(on, from, s.position)) continue;
        // Without a sender position every candidate counts as distance 0. As only a strictly
        // smaller distance replaces the best one, the first eligible station in table order then
        // wins.
        const double nm = from ? DistanceNm(*from, s.position) : 0;
        if (!best || nm < bestNm) {
            best = &s;
            bestNm = nm;
        }
    }
    return best;
}

const SCoastStation* CCoastStations::Addressed(std::int32_t mmsi, EDscOn on,
                                               const std::optional<SPosition>& from) const {
    // The identity match settles the search: if that station lacks the equipment or is out of
    // range the result is null, and no other station answers in its place.
    for (const auto& s : stations_)
        if (s.mmsi == mmsi) return Hears(s, on) && InRange(on, from, s.position) ? &s : nullptr;
    return nullptr;
}

// Queues a call to go out delay_s seconds from now, with the station's position as its origin, and
// remembers its id together with the due time in milliseconds.
void CCoastStations::Post(const SCoastStation& station, const SDscCall& call, int delay_s) {
    SEnvelope env;
    env.source = ESource::Coast;
    env.origin = station.position;
    const std::int64_t now = hub_.Now_ms();
    const std::uint64_t id = hub_.Post(env, call, delay_s * std::int64_t{1000});
    // Forget what is on the air already, so a week of answers keeps this list short.
    std::erase_if(posted_, [now](const auto& p) { return p.second < now; });
    // An id of 0 is not remembered, as there is then nothing to cancel.
    if (id) posted_.emplace_back(id, now + delay_s * std::int64_t{1000});
}

// Replies made here do not set off further replies. Acknowledgements are dropped by type, the
// distress relay carries no addressee, and shore notes and telex answers have direction In, which
// their handlers ignore.
void CCoastStations::OnPublished(const SMessage& message) {
    if (!enabled_) return;
    if (const auto* shore = std::get_if<SShoreMessage>(&message.body)) {
        AnswerShore(*shore);
        return;
    }
    if (const auto* telex = std::get_if<STelexCall>(&message.body)) {
        AnswerTelex(*telex);
        return;
    }
    const auto* call = std::get_if<SDscCall>(&message.body);
    if (!call) return;
    const auto from = SenderPosition(message);
    // A distress alert is handled before the addressee test because it is meant for whichever
    // station is nearest, not for a named one.
    if (call->type == EDscType::Call && call->format == EDscFormat::Distress) {
        AnswerDistress(*call, from);
        return;
    }
    if (call->type == EDscType::Ack || !call->to) return;
    // Calls to groups or to all ships get no automatic answer. A distress relay sent to one
    // station does pass, which is why AnswerCall copies the distress fields.
    if (call->format != EDscFormat::Individual && call->format != EDscFormat::Pstn) return;
    if (const SCoastStation* s = Addressed(*call->to, call->on, from)) AnswerCall(*s, *call);
}

void CCoastStations::AnswerDistress(const SDscCall& alert, const std::optional<SPosition>& from) {
    const std::int64_t now = hub_.Now_ms();
    // Entries map a ship to the time its acknowledgement is due. Once that time has passed the
    // entry goes, and a further alert from the same ship is answered anew.
    std::erase_if(alerts_, [now](const auto& a) { return a.second < now; });
    // A repetition of an alert whose acknowledgement is on its way changes nothing.
    if (alerts_.count(alert.from)) return;
    const SCoastStation* station = Nearest(alert.on, from);
    // No entry is made when nobody hears the alert, so a repetition on another frequency can still
    // find a station.
    if (!station) return;
    const int delay_s = Draw(kDistressAckMin_s, kDistressAckMax_s);
    // The acknowledgement comes from the station but names the ship in distress in its own field
    // and repeats the alert's nature, position and time, so that listeners can tell which alert it
    // answers.
    SDscCall ack;
    ack.type = EDscType::Ack;
    ack.format = EDscFormat::Distress;
    ack.category = EDscCategory::Distress;
    ack.from = station->mmsi;
    ack.distress = alert.from;
    ack.tc1 = alert.tc1;
    ack.nature = alert.nature;
    ack.position = alert.position;
    ack.utc_min = alert.utc_min;
    ack.on = alert.on;
    Post(*station, ack, delay_s);
    // The relay is a copy of the acknowledgement with only type and format changed, so both
    // describe the same distress. It follows by a fixed interval after the drawn delay, which
    // keeps the order whatever was drawn.
    SDscCall relay = ack;
    relay.type = EDscType::Relay;
    relay.format = EDscFormat::All;
    Post(*station, relay, delay_s + kRelayAfterAck_s);
    // The entry lasts until the acknowledgement is due, not until the relay is.
    alerts_[alert.from] = now + delay_s * std::int64_t{1000};
}

// Builds the acknowledgement by echoing the call's format, category and telecommands with sender
// and addressee swapped, then adds a working channel or frequency if the call is meant to lead to
// a conversation.
void CCoastStations::AnswerCall(const SCoastStation& station, const SDscCall& call) {
    SDscCall ack;
    ack.type = EDscType::Ack;
    ack.format = call.format;
    ack.category = call.category;
    ack.from = station.mmsi;
    ack.to = call.from;
    ack.tc1 = call.tc1;
    ack.tc2 = call.tc2;
    ack.on = call.on;
    if (call.distress) {
        ack.distress = call.distress;
        ack.nature = call.nature;
        ack.position = call.position;
        ack.utc_min = call.utc_min;
    }
    // Test, polling and position requests are complete with the acknowledgement itself, so they
    // get no channel or frequency.
    const bool talks = call.tc1 != ETelecommand::TEST && call.tc1 != ETelecommand::POL &&
                       call.tc1 != ETelecommand::POS;
    // A position copied from a relayed distress is kept; otherwise the station reports its own.
    if (call.tc1 == ETelecommand::POS && !ack.position) ack.position = station.position;
    if (talks) {
        if (call.on == EDscOn::Ch70) {
            // The channel the ship proposed when the station works it, else its own first.
            const auto& chs = station.vhfChannels;
            if (call.channel && std::find(chs.begin(), chs.end(), *call.channel) != chs.end())
                ack.channel = call.channel;
            else if (!chs.empty())
                ack.channel = chs.front();
        } else if (call.frequency) {
            // A frequency proposed by the ship is accepted as it stands, unlike a VHF channel,
            // which must be on the station's list.
            ack.frequency = call.frequency;
        } else if (call.on == EDscOn::F2187_5) {
            ack.frequency = station.mfPair;
        } else {
            // Looks for a working pair in the band the call arrived on, since propagation there is
            // already proven by the call. The first match in table order wins, and with none in
            // that band the station's first pair is offered.
            const int band = BandOf(DscOnRow(call.on).frequency_100Hz);
            for (const auto& p : station.hfPairs)
                if (!ack.frequency && BandOf(p.transmit_100Hz) == band) ack.frequency = p;
            if (!ack.frequency && !station.hfPairs.empty()) ack.frequency = station.hfPairs.front();
        }
    }
    Post(station, ack, Draw(kCallAnswerMin_s, kCallAnswerMax_s));
}

// --- NAVTEX stations ----------------------------------------------------------------------------

namespace {

// The warnings the stations take turns with: our own texts, written as a coast station writes
// them. %1 the station ("MARROWBY RADIO"), %2 a position near it, %3 the serial, %4 the date and
// time group, %5 the place ("MARROWBY"). The offsets place %2 from the station, in minutes.
struct SNavtexBulletin {
    // The subject letter is copied into the message as its b2 character.
    char subject;
    int dlat_min, dlon_min;
    const char* text;
};
// The order matters: consecutive issues step through this table, so neighbouring entries are the
// ones broadcast together.
constexpr SNavtexBulletin kNavtexBulletins[] = {
    {'A', 12, -20,
     "%1 NAV WARNING NR %3\n%4\nCOASTAL WATERS OFF %5.\nLIGHT BUOY IN POSITION %2 UNLIT.\n"
     "MARINERS ARE ADVISED TO NAVIGATE WITH CAUTION.\nCANCEL THIS MSG 10 DAYS AFTER DTG."},
    {'B', 0, 0,
     "%1 GALE WARNING NR %3\n%4\nSOUTHWEST GALE FORCE 8 EXPECTED SOON IN COASTAL WATERS OF %5, "
     "INCREASING SEVERE GALE 9 FOR A TIME LATER.\nSEA VERY ROUGH."},
    {'E', 0, 0,
     "%1 WEATHER FORECAST\n%4\nSYNOPSIS: LOW 60 NM WEST OF %5 MOVING SLOWLY EAST, FILLING.\n"
     "FORECAST NEXT 24 HOURS:\nWIND WEST 4 TO 5, OCCASIONALLY 6 LATER. SEA MODERATE.\n"
     "RAIN LATER. VISIBILITY GOOD, OCCASIONALLY POOR."},
    {'A', -25, 18,
     "%1 NAV WARNING NR %3\n%4\nDRIFTING CONTAINER, PARTLY SUBMERGED, REPORTED IN POSITION %2.\n"
     "VESSELS IN THE VICINITY ARE REQUESTED TO KEEP A SHARP LOOKOUT AND REPORT TO %1."},
    {'L', 8, 30,
     "%1 NAV WARNING NR %3\n%4\nSURVEY VESSEL WORKING WITHIN 2 NM OF %2 UNTIL FURTHER NOTICE.\n"
     "TOWED SENSORS UP TO 1500 METRES ASTERN. WIDE BERTH REQUESTED."},
    {'B', 0, 0,
     "%1 STRONG WIND WARNING NR %3\n%4\nNORTHEAST 6 TO 7 EXPECTED IN THE APPROACHES TO %5 "
     "WITHIN 12 HOURS, DECREASING 4 BY TOMORROW EVENING."},
    {'E', 0, 0,
     "%1 WEATHER FORECAST\n%4\nSYNOPSIS: HIGH OVER %5 DRIFTING NORTH.\nFORECAST NEXT 24 HOURS:\n"
     "WIND VARIABLE 3, BECOMING SOUTH 4 LATER. SEA SLIGHT.\nFOG PATCHES AT FIRST. VISIBILITY "
     "MODERATE, OCCASIONALLY VERY POOR."},
    {'A', -10, -35,
     "%1 NAV WARNING NR %3\n%4\nDIVING OPERATIONS IN PROGRESS IN POSITION %2 DURING DAYLIGHT "
     "HOURS.\nVESSELS ARE REQUESTED TO PASS AT SLOW SPEED AND GIVE A WIDE BERTH."},
};
constexpr int kNavtexBulletinCount = static_cast<int>(std::size(kNavtexBulletins));

constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Plain integer division rounds towards zero, which would put times before the epoch, or
    // before a station's offset, in the wrong period. With b = 4, a = -1 gives 0 - 1 = -1, while a
    // = -8 divides evenly and stays -2.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The start of the station's last slot at or before t.
std::int64_t LastSlot(const SNavtexStation& s, std::int64_t t) {
    // Each letter shifts the station by one slot within the period: A by none, C by two. There are
    // 24 distinct shifts, so Y and Z share the slots of A and B.
    const std::int64_t offset = ((s.b1 - 'A') % 24) * CCoastStations::kNavtexSlot_ms;
    return offset + FloorDiv(t - offset, CCoastStations::kNavtexPeriod_ms) *
                        CCoastStations::kNavtexPeriod_ms;
}

// "54-16N 000-27W"
QString NavtexPosition(SPosition p) {
    // A bulletin's offset can push a point past the pole or the 180th meridian. Latitude is held
    // at its limit, while longitude is wrapped by one full turn, enough for offsets of less than a
    // turn.
    p.lat_min = std::clamp(p.lat_min, -kMaxLat_min, kMaxLat_min);
    if (p.lon_min > kMaxLon_min) p.lon_min -= 2 * kMaxLon_min;
    if (p.lon_min < -kMaxLon_min) p.lon_min += 2 * kMaxLon_min;
    // Degrees and minutes come from the absolute value and the letter from the sign, so -27 keeps
    // its west: 000-27W. A latitude of 3256 gives 3256 / 60 = 54 and remainder 16, hence 54-16N.
    const int la = std::abs(p.lat_min), lo = std::abs(p.lon_min);
    return QStringLiteral("%1-%2%3 %4-%5%6")
        .arg(la / 60, 2, 10, QLatin1Char('0'))
        .arg(la % 60, 2, 10, QLatin1Char('0'))
        .arg(p.lat_min < 0 ? QLatin1Char('S') : QLatin1Char('N'))
        .arg(lo / 60, 3, 10, QLatin1Char('0'))
        .arg(lo % 60, 2, 10, QLatin1Char('0'))
        .arg(p.lon_min < 0 ? QLatin1Char('W') : QLatin1Char('E'));
}

// "190800 UTC DEC 26"
QString DateTimeGroup(std::int64_t ms) {
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return QStringLiteral("%1%2%3 UTC %4 %5")
        .arg(t.date().day(), 2, 10, QLatin1Char('0'))
        .arg(t.time().hour(), 2, 10, QLatin1Char('0'))
        .arg(t.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[std::clamp(t.date().month(), 1, 12) - 1]))
        .arg(t.date().year() % 100, 2, 10, QLatin1Char('0'));
}

std::optional<SNavtexStation> ParseNavtexRow(const QString& line, QString& why) {
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() != 5) {
        why = QStringLiteral("%1 fields, not 5").arg(f.size());
        return std::nullopt;
    }
    SNavtexStation s;
    s.name = f[0].trimmed();
    if (s.name.isEmpty() || s.name.size() > kMaxNameLength ||
        !std::all_of(s.name.begin(), s.name.end(), IsNameChar)) {
        why = QStringLiteral("name");
        return std::nullopt;
    }
    const QString b1 = f[1].trimmed();
    // Lower case is refused, not converted; LastSlot subtracts 'A' from this letter and relies on
    // the range.
    if (b1.size() != 1 || b1[0] < QLatin1Char('A') || b1[0] > QLatin1Char('Z')) {
        why = QStringLiteral("identity letter (A to Z)");
        return std::nullopt;
    }
    s.b1 = static_cast<char>(b1[0].unicode());
    const auto pos = ParseLatitudeLongitude(f[2].trimmed(), f[3].trimmed());
    if (!pos) {
        why = QStringLiteral("position");
        return std::nullopt;
    }
    s.position = *pos;
    const QString freq = f[4].trimmed();
    // Compared as text, so forms such as "518.0" are refused.
    if (freq == QLatin1String("518"))
        s.frequency = ENavtexFrequency::F518;
    else if (freq == QLatin1String("490"))
        s.frequency = ENavtexFrequency::F490;
    else {
        why = QStringLiteral("frequency (518 or 490)");
        return std::nullopt;
    }
    return s;
}

} // namespace

SNavtexTable ParseNavtexTable(const QByteArray& bytes) {
    SNavtexTable table;
    table.error = ParseStationRows(
        bytes, kMaxNavtexTableBytes, kMaxNavtexStations, table.stations,
        [](const QString& line, QString& why) { return ParseNavtexRow(line, why); },
        [](const std::vector<SNavtexStation>&, const SNavtexStation&) { return QString(); });
    return table;
}

SNavtexTable LoadNavtexTable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SNavtexTable t;
        t.error = QStringLiteral("cannot be read");
        return t;
    }
    return ParseNavtexTable(file.read(kMaxNavtexTableBytes + 1));
}

QString FormatNavtexStation(const SNavtexStation& s) {
    return QStringLiteral("navtex %1 %2 %3 %4 %5")
        .arg(QuoteValue(s.name), QString(QLatin1Char(s.b1)), FormatLatitude(s.position.lat_min),
             FormatLongitude(s.position.lon_min),
             QLatin1String(kNavtexFrequencyNames[static_cast<std::size_t>(s.frequency)]));
}

// Builds all messages for one slot purely from the station and the slot's start, so the same
// arguments give the same result.
std::vector<SNavtexMessage> CCoastStations::NavtexBroadcast(const SNavtexStation& station,
                                                            std::int64_t slotStart_ms) {
    const std::int64_t slot = FloorDiv(slotStart_ms, kNavtexPeriod_ms);
    QString place = station.name.toUpper();
    // Drops the six characters of " RADIO", so that "MARROWBY RADIO" can also appear in a text as
    // the place "MARROWBY".
    if (place.endsWith(QLatin1String(" RADIO"))) place.chop(6);
    std::vector<SNavtexMessage> out;
    for (int j = 0; j < kNavtexInForce; ++j) {
        // The issue number grows by one every kNavtexSlotsPerIssue periods, and j adds the
        // following ones. The set in force therefore slides: the message at j = 1 now is the one
        // at j = 0 in the next issue, with the same serial.
        const std::int64_t issue = FloorDiv(slot, kNavtexSlotsPerIssue) + j;
        const auto& b = kNavtexBulletins[static_cast<std::size_t>(
            ((issue % kNavtexBulletinCount) + kNavtexBulletinCount) % kNavtexBulletinCount)];
        SNavtexMessage m;
        m.b1 = station.b1;
        m.b2 = b.subject;
        // Serials run from 1 to 99 and then start again: issue 98 gives 99 and issue 99 gives 1.
        // Adding 99 before the second remainder keeps negative issues in range.
        m.serial = static_cast<int>(((issue % 99) + 99) % 99) + 1;
        m.frequency = station.frequency;
        m.position = station.position;
        const SPosition near{station.position.lat_min + b.dlat_min,
                             station.position.lon_min + b.dlon_min};
        const QString fill[] = {station.name.toUpper(), NavtexPosition(near),
                                QStringLiteral("%1").arg(m.serial, 2, 10, QLatin1Char('0')),
                                DateTimeGroup(slotStart_ms), place};
        m.text = QString::fromLatin1(b.text);
        // Markers are replaced by their number, so a text may leave one out, as the gale warning
        // does with %2, or use one twice. Chained arg calls would put the next value into the
        // lowest marker left and shift the rest.
        for (int k = 0; k < 5; ++k)
            m.text.replace(QLatin1Char('%') + QString::number(k + 1), fill[k]);
        out.push_back(std::move(m));
    }
    return out;
}

void CCoastStations::SetNavtexStations(std::vector<SNavtexStation> stations) {
    navtex_ = std::move(stations);
    // When disabled, only the list is stored; SetEnabled works out the schedule on switching on.
    if (enabled_) ScheduleNavtex(hub_.Now_ms());
}

void CCoastStations::ScheduleNavtex(std::int64_t now_ms) {
    nextNavtex_ms_ = INT64_MAX;
    // LastSlot is never later than now_ms, and adding one period gives the first slot strictly
    // after it. With no stations the time stays at INT64_MAX.
    for (const auto& s : navtex_)
        nextNavtex_ms_ = std::min(nextNavtex_ms_, LastSlot(s, now_ms) + kNavtexPeriod_ms);
}

void CCoastStations::Tick() {
    if (!enabled_) return;
    const std::int64_t now = hub_.Now_ms();
    // The two services are independent: this block falls through to the NAVTEX part, whereas the
    // NAVTEX test below returns early and so has to come last.
    if (now >= nextSafetyNet_ms_) {
        for (std::size_t i = 0; i < kSafetyNetAreas.size(); ++i) {
            // Areas are spread over the period by their number. ScheduleSafetyNet uses the same
            // expression, and the two must stay equal or the wake-up time would no longer match a
            // slot start.
            const std::int64_t offset =
                kSafetyNetAreas[i].navarea * kSafetyNetSlot_ms % kSafetyNetPeriod_ms;
            const std::int64_t start =
                offset + FloorDiv(now - offset, kSafetyNetPeriod_ms) * kSafetyNetPeriod_ms;
            // Skips an area whose latest slot was already covered. After a long gap between ticks
            // only the latest slot of each area goes out, not all those missed.
            if (start <= safetyNetSince_ms_) continue;
            SEnvelope env;
            env.source = ESource::Coast;
            hub_.Post(env, SafetyNetBroadcast(i, start), 0);
        }
        // Moved forward only after the loop, so that all areas are compared with the same earlier
        // time.
        safetyNetSince_ms_ = now;
        ScheduleSafetyNet(now);
    }
    if (now < nextNavtex_ms_) return;
    for (const auto& s : navtex_) {
        const std::int64_t start = LastSlot(s, now);
        // The same rule as for the SafetyNET areas: a slot that began at or before the last round,
        // or before switching on, is not sent.
        if (start <= navtexSince_ms_) continue;
        SEnvelope env;
        env.source = ESource::Coast;
        env.origin = s.position;
        for (auto& m : NavtexBroadcast(s, start))
            hub_.Post(env, std::move(m), 0);
    }
    navtexSince_ms_ = now;
    ScheduleNavtex(now);
}

// --- SafetyNET and the land earth stations ---------------------------------------------------

namespace {

// Our own NAVAREA warnings, in the style of the broadcasts: %1 the NAVAREA in roman numerals,
// %2 the warning's number in the year, %3 the date-time group, %4 the coordinator.
struct SSafetyNetText {
    EEgcPriority priority;
    const char* text;
};
constexpr std::array<SSafetyNetText, 4> kSafetyNetTexts{{
    {EEgcPriority::Safety, "NAVAREA %1 %2\nISSUED %3 BY %4\nDERELICT CONTAINER ADRIFT, PARTLY "
                           "SUBMERGED,\nLAST SEEN DRIFTING EAST AT 1 KNOT.\nVESSELS IN VICINITY "
                           "KEEP SHARP LOOKOUT\nAND REPORT SIGHTINGS."},
    {EEgcPriority::Safety, "NAVAREA %1 %2\nISSUED %3 BY %4\nCABLE OPERATIONS BY CS SEA LARK\n"
                           "WIDE BERTH REQUESTED.\nVESSEL RESTRICTED IN ABILITY TO MANOEUVRE."},
    {EEgcPriority::Urgency, "NAVAREA %1 %2\nISSUED %3 BY %4\nLIVE FIRING EXERCISES 0800 TO "
                            "1600 UTC DAILY.\nDANGER AREA WITHIN 20 NM OF RANGE CENTRE.\n"
                            "MARINERS ADVISED TO KEEP CLEAR."},
    {EEgcPriority::Safety, "NAVAREA %1 %2\nISSUED %3 BY %4\nLIGHT ON OUTER BREAKWATER "
                           "UNRELIABLE.\nCANCEL THIS MESSAGE IN 7 DAYS."},
}};

// Indexed by the NAVAREA number minus one, so area numbers must run from 1 to kMaxNavarea.
constexpr std::array<const char*, kMaxNavarea> kRomanAreas{
    "I",   "II",   "III", "IV", "V",   "VI",   "VII",   "VIII", "IX", "X",  "XI",
    "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX",  "XX", "XXI"};

} // namespace

SEgcBulletin CCoastStations::SafetyNetBroadcast(std::size_t area, std::int64_t slotStart_ms) {
    const SSafetyNetArea& a = kSafetyNetAreas[area % kSafetyNetAreas.size()];
    const std::int64_t slot = FloorDiv(slotStart_ms, kSafetyNetPeriod_ms);
    const std::int64_t issue = FloorDiv(slot, kSafetyNetSlotsPerIssue);
    // Picks the text by issue, so all areas carry the same wording in one issue and change
    // together. The second remainder keeps the index from going negative.
    const auto n =
        static_cast<std::size_t>(((issue % static_cast<std::int64_t>(kSafetyNetTexts.size())) +
                                  static_cast<std::int64_t>(kSafetyNetTexts.size())) %
                                 static_cast<std::int64_t>(kSafetyNetTexts.size()));
    SEgcBulletin b;
    b.service = EEgcService::NavWarning;
    b.priority = kSafetyNetTexts[n].priority;
    b.navarea = a.navarea;
    b.region = a.region;
    // One number per issue and area, within the message numbers' range.
    b.number = static_cast<int>(((issue * 100 + a.navarea) % kMaxEgcNumber + kMaxEgcNumber) %
                                kMaxEgcNumber) +
               1;
    // The printed number is separate from b.number: it runs from 1 to 400 by issue, followed by
    // the two-digit year of the slot, so issue 400 prints 1 again.
    const QString serial =
        QStringLiteral("%1/%2")
            .arg(static_cast<int>(((issue % 400) + 400) % 400) + 1)
            .arg(QDateTime::fromMSecsSinceEpoch(slotStart_ms, Qt::UTC).date().year() % 100, 2, 10,
                 QLatin1Char('0'));
    b.text = QString::fromLatin1(kSafetyNetTexts[n].text)
                 .arg(QLatin1String(kRomanAreas[static_cast<std::size_t>(a.navarea - 1)]), serial,
                      DateTimeGroup(slotStart_ms), QLatin1String(a.coordinator));
    return b;
}

// Finds the earliest slot start strictly after now_ms over all areas, which is when Tick next has
// SafetyNET work.
void CCoastStations::ScheduleSafetyNet(std::int64_t now_ms) {
    nextSafetyNet_ms_ = INT64_MAX;
    for (const auto& a : kSafetyNetAreas) {
        const std::int64_t offset = a.navarea * kSafetyNetSlot_ms % kSafetyNetPeriod_ms;
        const std::int64_t last =
            offset + FloorDiv(now_ms - offset, kSafetyNetPeriod_ms) * kSafetyNetPeriod_ms;
        nextSafetyNet_ms_ = std::min(nextSafetyNet_ms_, last + kSafetyNetPeriod_ms);
    }
}

void CCoastStations::AnswerShore(const SShoreMessage& sent) {
    // The land earth station the message went through confirms it delivered to its addressee.
    if (sent.direction != EDirection::Out) return;
    SShoreMessage note;
    note.direction = EDirection::In;
    note.les = sent.les;
    note.region = sent.region;
    note.mes = sent.mes;
    note.address = QStringLiteral("LES %1").arg(sent.les, 3, 10, QLatin1Char('0'));
    // The cut comes after the prefix is added, so the whole subject keeps to the limit and a long
    // one loses its end.
    note.subject = (QStringLiteral("DELIVERED ") + sent.subject).left(kMaxSubjectLength);
    const int delay_s = Draw(kDeliveryMin_s, kDeliveryMax_s);
    // All three values go in with one arg call, so a '%' sequence in the ship's own subject or
    // address is left as written. The stated time is when the note is due, not when it is queued.
    note.text =
        QStringLiteral("YOUR MESSAGE %1\nTO %2\nDELIVERED %3")
            .arg(sent.subject, sent.address, DateTimeGroup(hub_.Now_ms() + delay_s * 1000LL));
    SEnvelope env;
    env.source = ESource::Coast;
    const std::int64_t now = hub_.Now_ms();
    const std::uint64_t id = hub_.Post(env, note, delay_s * std::int64_t{1000});
    std::erase_if(posted_, [now](const auto& p) { return p.second < now; });
    // Remembered like the other replies, so switching off cancels a confirmation still waiting.
    if (id) posted_.emplace_back(id, now + delay_s * std::int64_t{1000});
}

// --- radiotelex ---------------------------------------------------------------------------------

void CCoastStations::AnswerTelex(const STelexCall& call) {
    // Only a ship's call itself is answered, not the lines it sends on a link; the ship must
    // name its own number, or there is nobody to address the answer to.
    if (call.link != ETelexLink::Arq || call.direction != EDirection::Out || !call.lines.empty() ||
        !call.selcall || !call.from || !call.frequency_100Hz)
        return;
    // A coast station keeps its telex watch on HF.
    if (BandOf(*call.frequency_100Hz) == 0) return;
    // The station is found by its selective call number alone; distance plays no part here, unlike
    // in Addressed.
    const auto station = std::find_if(stations_.begin(), stations_.end(), [&](const auto& s) {
        return s.hf && s.nbdpSelcall && *s.nbdpSelcall == *call.selcall;
    });
    if (station == stations_.end()) return;
    const int delay_s = Draw(kTelexAnswerMin_s, kTelexAnswerMax_s);
    SEnvelope env;
    env.source = ESource::Coast;
    env.origin = station->position;
    // The answer is written now but stamped with the time it goes on the air, so the delay is
    // added to the clock.
    const STelexCall answer =
        TelexAnswer(*station, *call.from, hub_.Now_ms() + delay_s * std::int64_t{1000});
    Remember(hub_.Post(env, answer, delay_s * std::int64_t{1000}), delay_s);
}

STelexCall CCoastStations::TelexAnswer(const SCoastStation& station, std::int32_t ship,
                                       std::int64_t now_ms) {
    STelexCall answer;
    answer.link = ETelexLink::Arq;
    answer.direction = EDirection::In;
    // The numbers are swapped for the reply: the ship's own number becomes the one called, and the
    // station's becomes the sender.
    answer.selcall = ship;
    answer.from = station.nbdpSelcall;
    answer.answerback = station.answerback;
    const QString name = station.name.toUpper();
    answer.lines = {
        QStringLiteral("THIS IS %1 %2").arg(name, DateTimeGroup(now_ms)).left(kTelexLineMax),
        QStringLiteral("YOUR CALL RECEIVED, NO TRAFFIC ON HAND FOR YOU"),
        QStringLiteral("GO AHEAD WITH YOUR MESSAGE, WE ARE READY TO RECEIVE"),
    };
    return answer;
}

// Takes the delay the message was posted with, in seconds, and must be called right after posting,
// since the due time is counted from the hub's current time.
void CCoastStations::Remember(std::uint64_t id, int delay_s) {
    const std::int64_t now = hub_.Now_ms();
    // Forget what is on the air already, so a week of answers keeps this list short.
    std::erase_if(posted_, [now](const auto& p) { return p.second < now; });
    if (id) posted_.emplace_back(id, now + delay_s * std::int64_t{1000});
}

} // namespace torvan::traffic
