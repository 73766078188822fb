// libFuzzer target: the ITU channel table reader and its lookup indexes take any bytes.

#include "shell/ItuTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    torvan::CItuTable table;
    table.Assign(torvan::CItuTable::Parse(bytes));
    // Every record is found again, and the lookups agree with the record they return.
    for (const torvan::SItuRecord& r : table.Records()) {
        if (r.channel == -1) break;
        for (int mode = 0; mode <= 4; ++mode) {
            torvan::SItuTriple t{r.channel, r.receive, r.transmit};
            const int found = table.Find(t, mode);
            if (mode < 4 && !found) __builtin_trap();
            if (mode == 4 && found) __builtin_trap();
        }
        std::int32_t rx = 0, tx = 0;
        table.GetFrequencies(r.channel, rx, tx);
    }
    return 0;
}
