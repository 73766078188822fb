#include "traffic/CoastStations.h"

#include "platform/Services.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace torvan::traffic {

namespace {

constexpr int kMaxNameLength = 24;
constexpr int kMaxListItems = 16;

bool IsNameChar(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ') ||
           c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('\'');
}

QStringList Words(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The HF band of a frequency, in whole MHz of its band's name (4, 6, 8, 12, ...), 0 for MF.
int BandOf(int frequency_100Hz) {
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
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() != 8) {
        why = QStringLiteral("%1 fields, not 8").arg(f.size());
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
    if (channels.size() > kMaxListItems || channels.isEmpty() == s.vhf) {
        why = QStringLiteral("VHF working channels (given exactly when vhf is)");
        return std::nullopt;
    }
    for (const QString& w : channels) {
        const int c = w.toInt(&ok);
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
        if (!p || BandOf(p->transmit_100Hz) == 0 || !IsMaritimeFrequency(p->transmit_100Hz) ||
            !IsMaritimeFrequency(p->receive_100Hz)) {
            why = QStringLiteral("HF working pair %1").arg(w.left(16));
            return std::nullopt;
        }
        s.hfPairs.push_back(*p);
    }
    if (!s.vhf && !s.mf && !s.hf) {
        why = QStringLiteral("capabilities (none given)");
        return std::nullopt;
    }
    return s;
}

} // namespace

SCoastTable ParseCoastTable(const QByteArray& bytes) {
    SCoastTable table;
    if (bytes.size() > kMaxCoastTableBytes) {
        table.error = QStringLiteral("larger than %1 bytes").arg(kMaxCoastTableBytes);
        return table;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    int lineNo = 0;
    for (const QByteArray& raw : lines) {
        ++lineNo;
        QByteArray l = raw;
        if (l.endsWith('\r')) l.chop(1);
        const QString line = QString::fromUtf8(l);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#'))) continue;
        QString why;
        auto s = ParseRow(line, why);
        if (s && static_cast<int>(table.stations.size()) >= kMaxCoastStations) {
            s.reset();
            why = QStringLiteral("more than %1 stations").arg(kMaxCoastStations);
        }
        if (s && std::any_of(table.stations.begin(), table.stations.end(),
                             [&](const SCoastStation& o) { return o.mmsi == s->mmsi; })) {
            s.reset();
            why = QStringLiteral("identity given twice");
        }
        if (!s) {
            table.stations.clear();
            table.error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
            return table;
        }
        table.stations.push_back(std::move(*s));
    }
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

CCoastStations::CCoastStations(CTrafficHub& hub, IRandom& random) : hub_(hub), random_(random) {
    hub_.AddObserver(this);
}

CCoastStations::~CCoastStations() {
    hub_.RemoveObserver(this);
}

void CCoastStations::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!on) {
        for (const auto& p : posted_)
            hub_.Cancel(p.first);
        posted_.clear();
        alerts_.clear();
    }
}

int CCoastStations::Draw(int min_s, int max_s) {
    const int r = random_.Rand();
    return min_s + (r < 0 ? -r : r) % (max_s - min_s + 1);
}

const SCoastStation* CCoastStations::Nearest(EDscOn on,
                                             const std::optional<SPosition>& from) const {
    const SCoastStation* best = nullptr;
    double bestNm = 0;
    for (const auto& s : stations_) {
        if (!Hears(s, on) || !InRange(on, from, s.position)) continue;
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
    for (const auto& s : stations_)
        if (s.mmsi == mmsi) return Hears(s, on) && InRange(on, from, s.position) ? &s : nullptr;
    return nullptr;
}

void CCoastStations::Post(const SCoastStation& station, const SDscCall& call, int delay_s) {
    SEnvelope env;
    env.source = ESource::Coast;
    env.origin = station.position;
    const std::int64_t now = hub_.Now_ms();
    const std::uint64_t id = hub_.Post(env, call, delay_s * std::int64_t{1000});
    // Forget what is on the air already, so a week of answers keeps this list short.
    std::erase_if(posted_, [now](const auto& p) { return p.second < now; });
    if (id) posted_.emplace_back(id, now + delay_s * std::int64_t{1000});
}

void CCoastStations::OnPublished(const SMessage& message) {
    if (!enabled_) return;
    const auto* call = std::get_if<SDscCall>(&message.body);
    if (!call) return;
    const auto from = SenderPosition(message);
    if (call->type == EDscType::Call && call->format == EDscFormat::Distress) {
        AnswerDistress(*call, from);
        return;
    }
    if (call->type == EDscType::Ack || !call->to) return;
    if (call->format != EDscFormat::Individual && call->format != EDscFormat::Pstn) return;
    if (const SCoastStation* s = Addressed(*call->to, call->on, from)) AnswerCall(*s, *call);
}

void CCoastStations::AnswerDistress(const SDscCall& alert, const std::optional<SPosition>& from) {
    const std::int64_t now = hub_.Now_ms();
    std::erase_if(alerts_, [now](const auto& a) { return a.second < now; });
    // A repetition of an alert whose acknowledgement is on its way changes nothing.
    if (alerts_.count(alert.from)) return;
    const SCoastStation* station = Nearest(alert.on, from);
    if (!station) return;
    const int delay_s = Draw(kDistressAckMin_s, kDistressAckMax_s);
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
    SDscCall relay = ack;
    relay.type = EDscType::Relay;
    relay.format = EDscFormat::All;
    Post(*station, relay, delay_s + kRelayAfterAck_s);
    alerts_[alert.from] = now + delay_s * std::int64_t{1000};
}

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
    const bool talks = call.tc1 != ETelecommand::TEST && call.tc1 != ETelecommand::POL &&
                       call.tc1 != ETelecommand::POS;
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
            ack.frequency = call.frequency;
        } else if (call.on == EDscOn::F2187_5) {
            ack.frequency = station.mfPair;
        } else {
            const int band = BandOf(DscOnRow(call.on).frequency_100Hz);
            for (const auto& p : station.hfPairs)
                if (!ack.frequency && BandOf(p.transmit_100Hz) == band) ack.frequency = p;
            if (!ack.frequency && !station.hfPairs.empty()) ack.frequency = station.hfPairs.front();
        }
    }
    Post(station, ack, Draw(kCallAnswerMin_s, kCallAnswerMax_s));
}

} // namespace torvan::traffic
