#pragma once
// The ITU channel lookups as the table's records are searched without an index: a scan from
// the first record up to the terminator (channel -1), the first match answering. The indexed
// table must answer as this scan does, and its benchmark measures itself against it.

#include "framework/AppContext.h"

#include <cstdint>
#include <vector>

namespace torvan::test {

// Mode 0 looks up the channel and fills in its frequencies; modes 1 (receive), 2 (transmit)
// and 3 (both) look up frequencies and fill in the channel. Returns 1 on a match, else 0 with
// the triple untouched. The loop is made once a mode, so that the benchmark's yardstick pays
// for the comparisons of its mode only.
inline int ScanItu(const std::vector<SItuRecord>& records, SItuTriple& x, int mode) {
    auto scan = [&records, &x, mode](auto matches) {
        for (const SItuRecord& r : records) {
            if (r.channel == -1) break;
            if (!matches(r)) continue;
            if (mode == 0) {
                x.receive = r.receive;
                x.transmit = r.transmit;
            } else {
                x.channel = r.channel;
            }
            return 1;
        }
        return 0;
    };
    switch (mode) {
    case 0:
        return scan([&x](const SItuRecord& r) { return r.channel == x.channel; });
    case 1:
        return scan([&x](const SItuRecord& r) { return r.receive == x.receive; });
    case 2:
        return scan([&x](const SItuRecord& r) { return r.transmit == x.transmit; });
    case 3:
        return scan([&x](const SItuRecord& r) {
            return r.receive == x.receive && r.transmit == x.transmit;
        });
    default:
        return 0;
    }
}

// The frequencies of a channel: the last record of that channel before the terminator answers;
// without one, rx and tx keep what they held.
inline void ScanItuFrequencies(const std::vector<SItuRecord>& records, std::int32_t channel,
                               std::int32_t& rx, std::int32_t& tx) {
    for (const SItuRecord& r : records) {
        if (r.channel == -1) break;
        if (r.channel == channel) {
            rx = r.receive;
            tx = r.transmit;
        }
    }
}

} // namespace torvan::test
