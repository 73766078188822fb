// Timings of NAVTEX reception: one warning delivered by the hub, judged, queued and printed to
// its last line with the printer's steps run back to back (the printer's pace of one
// character a tick left out), against the idle tick of every software timer of the simulator
// (the yardstick, in the same run); and a week of simulated time with the coast stations
// broadcasting, whose figures show that what the receiver and the hub keep stays bounded.

#include "BenchSupport.h"

#include "app/EquipmentFactory.h"
#include "navtex/NavtexDlg.h"
#include "platform/FakeServices.h"
#include "traffic/CoastStations.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace torvan;
using namespace torvan::traffic;

CNavtexDlg& Navtex() {
    static CNavtexDlg& nav =
        bench::ShowInTree<CNavtexDlg>(MakeEquipmentFactory(), CNavtexDlg::kIdentifier);
    return nav;
}

CSimulatorApp& App() {
    Navtex();
    return static_cast<CSimulatorApp&>(TheApp());
}

// The printer's steps, back to back, until the queue is printed.
void RunPrinter(CNavtexDlg& nav) {
    while (nav.IsPrinting() || nav.QueuedLines() > 0)
        nav.OnEquipmentTimer(CNavtexDlg::kPrinterTimer);
}

// A warning of seven lines, a new identity each time (the receiver would keep back a repeat).
void BM_NavtexReceiveAndPrint(benchmark::State& state) {
    CNavtexDlg& nav = Navtex();
    CTrafficHub& hub = *App().Traffic();
    RunPrinter(nav);
    SNavtexMessage m;
    m.b1 = 'G';
    m.b2 = 'A';
    m.position = SPosition{36 * 60 + 40, 14 * 60 + 30}; // in range of the own ship
    m.text = QStringLiteral(
        "MARROWBY RADIO NAV WARNING NR 17\n190800 UTC DEC 26\nCOASTAL WATERS OFF MARROWBY.\n"
        "LIGHT BUOY IN POSITION 54-18N 000-32W UNLIT.\n"
        "MARINERS ARE ADVISED TO NAVIGATE WITH CAUTION.\nCANCEL THIS MSG 10 DAYS AFTER DTG.");
    int n = 0;
    for (auto _ : state) {
        m.b1 = static_cast<char>('A' + n / 100 % 26);
        m.serial = n % 100;
        ++n;
        hub.Post({}, m, 0);
        hub.Tick();
        RunPrinter(nav);
    }
    state.counters["kept"] = nav.Receiver().Kept(hub.Now_ms());
}
BENCHMARK(BM_NavtexReceiveAndPrint)->Unit(benchmark::kMicrosecond);

// The yardstick: one tick of every software timer of the whole simulator at rest.
void BM_TimersIdleTick(benchmark::State& state) {
    CSimulatorApp& app = App();
    for (auto _ : state)
        app.Timers().Tick();
}
BENCHMARK(BM_TimersIdleTick)->Unit(benchmark::kMicrosecond);

// A week of the whole simulator's ticks with the coast stations on and the ship among the
// NAVTEX stations of the North Sea: the identities kept, the printer's queue, the messages
// waiting on the hub and the publications kept, at the end.
std::map<std::string, double> weekFigures;
void BM_NavtexWeekOfBroadcasts(benchmark::State& state) {
    CSimulatorApp& app = App();
    CNavtexDlg& nav = Navtex();
    SOwnShipRecord& own = app.MutableOwnShip();
    own.LatDeg = 55, own.LatMin = 30, own.LatSec = 0, own.LatDir = QStringLiteral("N");
    own.LongDeg = 3, own.LongMin = 0, own.LongSec = 0, own.LongDir = QStringLiteral("E");
    app.SetCoastStationsAnswer(true);
    auto& pump = static_cast<CFakeServices&>(app.Services()).FakePump();
    constexpr int kWeekTicks = 7 * 24 * 3600 * 4;
    int printedBefore = 0;
    for (const auto& e : app.Log())
        printedBefore += e.text.endsWith(QLatin1String(": printed")) ? 1 : 0;
    for (auto _ : state)
        pump.Ticks(kWeekTicks);
    app.SetCoastStationsAnswer(false);
    int printed = -printedBefore;
    for (const auto& e : app.Log())
        printed += e.text.endsWith(QLatin1String(": printed")) ? 1 : 0;
    weekFigures["kept"] = nav.Receiver().Kept(app.Traffic()->Now_ms());
    weekFigures["queued"] = nav.QueuedLines();
    weekFigures["pending"] = static_cast<double>(app.Traffic()->PendingCount());
    weekFigures["published"] = static_cast<double>(app.Traffic()->Published().size());
    weekFigures["printed"] = printed;
    for (const auto& [k, v] : weekFigures)
        state.counters[k] = v;
}
BENCHMARK(BM_NavtexWeekOfBroadcasts)->Unit(benchmark::kMillisecond)->Iterations(1);

bool PrintSummary(const std::map<std::string, double>& us) {
    auto has = [&us](const char* n) { return us.count(n) != 0; };
    bool met = true;
    std::printf("\n| Figure | Measured | Ratio | Goal |\n|---|---|---|---|\n");
    if (has("BM_NavtexReceiveAndPrint") && has("BM_TimersIdleTick")) {
        const double v = us.at("BM_NavtexReceiveAndPrint"), t = us.at("BM_TimersIdleTick");
        met = met && v < 100;
        std::printf("| One warning received and printed | %.2f us CPU | %.1fx the timers' idle "
                    "tick (%.3f us) | under 100 us %s |\n",
                    v, v / t, t, v < 100 ? "(met)" : "(NOT MET)");
    }
    if (has("BM_NavtexWeekOfBroadcasts/iterations:1")) {
        const bool ok = weekFigures["kept"] <= CNavtexReceiver::kIdentitiesKept &&
                        weekFigures["queued"] < 200 && weekFigures["pending"] < 100 &&
                        weekFigures["published"] <= CTrafficHub::kPublishedKept &&
                        weekFigures["printed"] > 0;
        met = met && ok;
        std::printf("| A week of broadcasts | %.0f printed, %.0f identities kept, %.0f lines "
                    "queued, %.0f waiting on the hub | | kept within %d, queue and hub small "
                    "%s |\n",
                    weekFigures["printed"], weekFigures["kept"], weekFigures["queued"],
                    weekFigures["pending"], CNavtexReceiver::kIdentitiesKept,
                    ok ? "(met)" : "(NOT MET)");
    }
    return met;
}

} // namespace

int main(int argc, char** argv) {
    torvan::bench::CFigureReporter reporter;
    bool met = true;
    const int rc = torvan::bench::RunBenchmarks(argc, argv, &reporter, [&] {
        met = PrintSummary(reporter.cpu_us);
        std::fflush(stdout);
    });
    return rc != 0 ? rc : (met ? 0 : 1);
}
