// NBDP tables and system setup readers: any bytes load within the tables' capacities, and what
// loads saves and loads back the same.
#include "nbdp/NbdpTables.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvan::nbdp;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    SNbdpTables t;
    // The load result is ignored here, so tables left after a refused input must keep the same
    // bounds and survive the same round trip.
    ParseNbdpTables(bytes, t);
    if (t.userChannels.size() > kUserChannelCapacity || t.scanEntries.size() > kScanEntryCapacity ||
        t.stations.size() > kStationCapacity || t.timerPrograms.size() > kTimerProgramCapacity)
        std::abort();
    for (const SScanEntry& e : t.scanEntries)
        if (e.channelCount < 0 || e.channelCount > kScanSlots) std::abort();
    // A station is -1 or an index into stations: with three stations, -1 to 2 pass. The cast keeps
    // the comparison signed; against an unsigned size, -1 would become huge and fail.
    for (const STimerProgram& p : t.timerPrograms)
        if (p.station < -1 || p.station >= static_cast<int>(t.stations.size())) std::abort();
    SNbdpTables again;
    if (ParseNbdpTables(SerializeNbdpTables(t), again) != ELoad::Loaded || !(again == t))
        std::abort();
    SSystemSettings values{};
    // Only the first 36 bytes are compared, so input may carry more after them.
    if (ParseSystemSettings(bytes, values) && SerializeSystemSettings(values) != bytes.left(36))
        std::abort();
    (void)ParseFixed(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), 2);
    return 0;
}
