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
// the triple untouched.
inline int ScanItu(const std::vector<SItuRecord>& records, SItuTriple& x, int mode) {
    for (const SItuRecord& r : records) {
        if (r.channel == -1) break;
        const bool match = mode == 0   ? r.channel == x.channel
                           : mode == 1 ? r.receive == x.receive
                           : mode == 2 ? r.transmit == x.transmit
                           : mode == 3 ? r.receive == x.receive && r.transmit == x.transmit
                                       : false;
        if (!match) continue;
        if (mode == 0) {
            x.receive = r.receive;
            x.transmit = r.transmit;
        } else {
            x.channel = r.channel;
        }
        return 1;
    }
    return 0;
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
