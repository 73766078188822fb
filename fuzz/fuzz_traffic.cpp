// The traffic line parser, the message checks and the coast station table reader: any bytes
// either give a call that passes the checks and prints as a line that parses back to the same
// call, or a refusal naming a key; a call built field by field from the bytes is either
// refused by the checks or prints and parses back whole; the hub delivers only what passes.
#include "traffic/CoastStations.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace torvan::traffic;

struct SBytes {
    const std::uint8_t* p;
    std::size_t n;
    template <typename T> T Take() {
        T v{};
        const std::size_t k = std::min(sizeof(T), n);
        std::memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
};

void RoundTrip(const SDscCall& call) {
    const auto back = ParseTrafficLine(FormatDsc(call), false);
    if (!back.traffic || !(std::get<SDscCall>(back.traffic->body) == call)) std::abort();
}

struct SCountingSet : ITrafficSet {
    int heard = 0;
    int TrafficSetId() const override { return 3; }
    SWatch Watching() const override { return SWatch{0x7f}; }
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
            const auto& call = std::get<SDscCall>(r.traffic->body);
            if (ValidateDsc(call) || r.traffic->delay_s < 0 || r.traffic->delay_s > 86400)
                std::abort();
            RoundTrip(call);
            if (hub.Post({}, call, 0)) ++posted;
        } else if (r.error.key.isEmpty() || r.error.key.size() > 24) {
            std::abort();
        }
    }

    // Every field from the bytes, enumerations included, as a peer could send them.
    SBytes b{data, size};
    SDscCall c;
    c.type = static_cast<EDscType>(b.Take<std::uint8_t>() % 5);
    c.format = static_cast<EDscFormat>(b.Take<std::uint8_t>() % 8);
    c.category = static_cast<EDscCategory>(b.Take<std::uint8_t>() % 6);
    c.from = b.Take<std::int32_t>();
    const auto present = b.Take<std::uint16_t>();
    if (present & 1) c.to = b.Take<std::int32_t>();
    if (present & 2)
        c.area = SArea{b.Take<std::int8_t>(), b.Take<std::int16_t>(), b.Take<std::int8_t>(),
                       b.Take<std::int8_t>()};
    if (present & 4) c.tc1 = static_cast<ETelecommand>(b.Take<std::uint8_t>() % 24);
    if (present & 8) c.tc2 = static_cast<ETelecommand>(b.Take<std::uint8_t>() % 24);
    if (present & 16) c.reason = static_cast<EUnableReason>(b.Take<std::uint8_t>() % 7);
    if (present & 32) c.nature = static_cast<EDscNature>(b.Take<std::uint8_t>() % 14);
    if (present & 64) c.position = SPosition{b.Take<std::int16_t>(), b.Take<std::int16_t>()};
    if (present & 128) c.utc_min = b.Take<std::int16_t>();
    if (present & 256) c.channel = b.Take<std::int16_t>();
    if (present & 512)
        c.frequency =
            SFrequencyPair_100Hz{b.Take<std::int32_t>() % 400000, b.Take<std::int32_t>() % 400000};
    if (present & 1024) c.distress = b.Take<std::int32_t>();
    c.on = static_cast<EDscOn>(b.Take<std::uint8_t>() % 9);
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
    return 0;
}
