#pragma once
// What the traffic targets share: the input read as a stream of fields, and a DSC call built
// from it field by field, enumerations included, as a peer could send one. Frequencies may be
// bounded to the order of the bands, so the validator's later checks are reached too.
#include "traffic/TrafficMessage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace torvan::fuzz {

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

inline traffic::SDscCall DscCallFromBytes(SBytes& b, bool boundFrequencies) {
    using namespace torvan::traffic;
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
    if (present & 512) {
        const std::int32_t transmit = b.Take<std::int32_t>(), receive = b.Take<std::int32_t>();
        c.frequency = boundFrequencies ? SFrequencyPair_100Hz{transmit % 400000, receive % 400000}
                                       : SFrequencyPair_100Hz{transmit, receive};
    }
    if (present & 1024) c.distress = b.Take<std::int32_t>();
    c.on = static_cast<EDscOn>(b.Take<std::uint8_t>() % 9);
    return c;
}

} // namespace torvan::fuzz
