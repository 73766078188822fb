// The traffic line parser, the message checks and the coast and NAVTEX station table readers:
// any bytes either give a message of any kind that passes the checks and prints as a line that
// parses back to the same message, or a refusal naming a key; a message built field by field
// from the bytes is either refused by the checks (after its texts are cut to their bounds) or
// prints and parses back whole; the hub delivers only what passes, to a set that hears it.
#include "FuzzDscCall.h"
#include "traffic/CoastStations.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace torvan::traffic;

using torvan::fuzz::SBytes;

void RoundTrip(const SDscCall& call) {
    const auto back = ParseTrafficLine(FormatDsc(call), false);
    if (!back.traffic || !(std::get<SDscCall>(back.traffic->body) == call)) std::abort();
}

struct SCountingSet : ITrafficSet {
    int heard = 0;
    int TrafficSetId() const override { return 3; }
    SWatch Watching() const override {
        // Everything every kind can be sent on.
        SWatch w{0x7f, 0x3, 0xf, 0xf};
        for (int f : {84165, 21875, 125770})
            w.AddTelex(f);
        return w;
    }
    void OnTraffic(const SMessage& m) override {
        if (ValidateBody(m.body)) std::abort();
        ++heard;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);

    std::int64_t now_ms = 0;
    CTrafficHub hub([&] { return now_ms; });
    SCountingSet set;
    hub.Subscribe(&set);
    int posted = 0;
    for (bool delay : {false, true}) {
        const auto r = ParseTrafficLine(text, delay);
        if (r.traffic) {
            const TMessageBody& body = r.traffic->body;
            if (ValidateBody(body) || r.traffic->delay_s < 0 || r.traffic->delay_s > 86400)
                std::abort();
            // Every kind prints as a line that parses back to the same message, within its bounds.
            TMessageBody cut = body;
            if (!CutToBounds(cut).isEmpty()) std::abort();
            const auto back = ParseTrafficLine(FormatBody(body), false);
            if (!back.traffic || !(back.traffic->body == body)) std::abort();
            // What goes out, or on a frequency nobody watches, reaches no set.
            if (hub.Post({}, body, 0) && set.Watching().Hears(body)) ++posted;
        } else if (r.error.key.isEmpty() || r.error.key.size() > 24) {
            std::abort();
        }
    }

    // The new kinds built from the bytes as a peer could send them: after the cut to their
    // bounds, either refused or printed and parsed back whole.
    {
        SBytes k{data, size};
        const auto pick = k.Take<std::uint8_t>();
        auto str = [&](int most) {
            const int n =
                std::min<int>(k.Take<std::uint16_t>() % (most + 8), static_cast<int>(k.n));
            QString s = QString::fromLatin1(reinterpret_cast<const char*>(k.p), n);
            k.p += n;
            k.n -= static_cast<std::size_t>(n);
            return s;
        };
        TMessageBody body;
        switch (pick % 4) {
        case 0: {
            SNavtexMessage m;
            m.b1 = static_cast<char>(k.Take<std::uint8_t>());
            m.b2 = static_cast<char>(k.Take<std::uint8_t>());
            m.serial = k.Take<std::int8_t>();
            m.frequency = static_cast<ENavtexFrequency>(k.Take<std::uint8_t>() % 3);
            if (k.Take<std::uint8_t>() & 1)
                m.position = SPosition{k.Take<std::int16_t>(), k.Take<std::int16_t>()};
            m.text = str(kNavtexTextMax + 100);
            body = m;
            break;
        }
        case 1: {
            SEgcBulletin e;
            e.service = static_cast<EEgcService>(k.Take<std::uint8_t>() % 7);
            e.priority = static_cast<EEgcPriority>(k.Take<std::uint8_t>() % 5);
            const auto present = k.Take<std::uint8_t>();
            if (present & 1) e.navarea = k.Take<std::int8_t>();
            if (present & 2) e.coastal = static_cast<char>(k.Take<std::uint8_t>());
            if (present & 4)
                e.circle = SCircle{{k.Take<std::int16_t>(), k.Take<std::int16_t>()},
                                   k.Take<std::int16_t>()};
            if (present & 8)
                e.rectangle = SArea{k.Take<std::int8_t>(), k.Take<std::int16_t>(),
                                    k.Take<std::int8_t>(), k.Take<std::int8_t>()};
            e.number = k.Take<std::int32_t>();
            e.region = static_cast<EOceanRegion>(k.Take<std::uint8_t>() % 5);
            e.text = str(400);
            body = e;
            break;
        }
        case 2: {
            SShoreMessage m;
            m.direction = static_cast<EDirection>(k.Take<std::uint8_t>() % 3);
            m.les = k.Take<std::int16_t>();
            m.region = static_cast<EOceanRegion>(k.Take<std::uint8_t>() % 5);
            if (k.Take<std::uint8_t>() & 1) m.mes = k.Take<std::int32_t>();
            m.address = str(kMaxAddressLength);
            m.subject = str(kMaxSubjectLength);
            m.text = str(400);
            body = m;
            break;
        }
        default: {
            STelexCall t;
            t.link = static_cast<ETelexLink>(k.Take<std::uint8_t>() % 4);
            t.direction = static_cast<EDirection>(k.Take<std::uint8_t>() % 3);
            const auto present = k.Take<std::uint8_t>();
            if (present & 1) t.selcall = k.Take<std::int32_t>();
            if (present & 2) t.frequency_100Hz = k.Take<std::int32_t>() % 400000;
            if (present & 4) t.from = k.Take<std::int32_t>();
            t.answerback = str(kMaxAnswerbackLength);
            for (int i = k.Take<std::uint8_t>() % 8; i > 0; --i)
                t.lines.push_back(str(kTelexLineMax + 10));
            body = t;
            break;
        }
        }
        CutToBounds(body);
        if (!ValidateBody(body)) {
            const auto back = ParseTrafficLine(FormatBody(body), false);
            if (!back.traffic || !(back.traffic->body == body)) std::abort();
            if (!hub.Post({}, body, 0)) std::abort();
            if (set.Watching().Hears(body)) ++posted;
        } else if (hub.Post({}, body, 0)) {
            std::abort();
        }
    }

    // Every field from the bytes, enumerations included, as a peer could send them.
    SBytes b{data, size};
    const SDscCall c = torvan::fuzz::DscCallFromBytes(b, true);
    if (!ValidateDsc(c)) {
        RoundTrip(c);
        if (!hub.Post({}, c, 0) || !hub.Publish(3, c)) std::abort();
        ++posted;
    } else if (hub.Post({}, c, 0) || hub.Publish(3, c)) {
        std::abort(); // a message that fails is never put on the air
    }
    now_ms += 250;
    hub.Tick();
    if (set.heard != posted) std::abort();

    const SCoastTable table = ParseCoastTable(bytes);
    if (static_cast<int>(table.stations.size()) > kMaxCoastStations) std::abort();
    if (!table.error.isEmpty() && !table.stations.empty()) std::abort();
    for (const auto& s : table.stations)
        if (s.mmsi < 0 || s.mmsi > 9999999 || !IsValid(s.position) ||
            FormatCoastStation(s).isEmpty())
            std::abort();
    const SNavtexTable navtex = ParseNavtexTable(bytes);
    if (static_cast<int>(navtex.stations.size()) > kMaxNavtexStations) std::abort();
    if (!navtex.error.isEmpty() && !navtex.stations.empty()) std::abort();
    for (const auto& s : navtex.stations) {
        if (s.b1 < 'A' || s.b1 > 'Z' || !IsValid(s.position)) std::abort();
        for (const auto& m : CCoastStations::NavtexBroadcast(s, now_ms))
            if (ValidateNavtex(m)) std::abort();
    }
    return 0;
}
