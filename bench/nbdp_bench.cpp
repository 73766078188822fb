// Timing of the NBDP tables file: reading and writing nbdp.dat with every table full (the
// largest file the terminal reads at start-up and writes at exit).

#include "BenchSupport.h"

#include "nbdp/NbdpTables.h"

#include <benchmark/benchmark.h>

namespace {

using namespace torvan::nbdp;

SNbdpTables FullTables() {
    SNbdpTables t;
    t.userChannels.assign(kUserChannelCapacity, SUserChannel{1, 838200, 842200});
    SScanEntry e;
    e.name = "HF Watch";
    e.channels.fill(1);
    e.channelCount = kScanSlots;
    t.scanEntries.assign(kScanEntryCapacity, e);
    t.stations.assign(kStationCapacity, SStation{"Rogaland Radio", 1102, 0, kKindChannel, 12010});
    STimerProgram p;
    p.name = "Morning Traffic";
    p.station = 0;
    t.timerPrograms.assign(kTimerProgramCapacity, p);
    return t;
}

void BM_ReadFullTables(benchmark::State& state) {
    const QByteArray bytes = SerializeNbdpTables(FullTables());
    for (auto _ : state) {
        SNbdpTables t;
        benchmark::DoNotOptimize(ParseNbdpTables(bytes, t));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadFullTables);

void BM_WriteFullTables(benchmark::State& state) {
    const SNbdpTables t = FullTables();
    for (auto _ : state)
        benchmark::DoNotOptimize(SerializeNbdpTables(t));
}
BENCHMARK(BM_WriteFullTables);

} // namespace

int main(int argc, char** argv) {
    return torvan::bench::RunBenchmarks(argc, argv);
}
