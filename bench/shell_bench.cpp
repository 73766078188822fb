// The shell over long runs. The Logs window over the log of a long session, 1,000,000
// entries: opening it in the equipment area with its first paint, the first sort by Activity
// (the texts ranked), a later sort by Activity and the sorts by Name and Time. And a virtual
// day with every set switched on, the SART shown with its sweep turning: the CPU the software
// timers cost. A summary prints each figure against its goal; the program exits 1 when one
// misses it.

#include "BenchSupport.h"

#include "app/EquipmentFactory.h"
#include "framework/GraphicsDlg.h"
#include "platform/FakeServices.h"
#include "shell/LogsDlg.h"
#include "shell/SimulatorApp.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

// The whole shell on the fake services with a log of a million entries: every set logging
// switch-ons, tests, calls and messages, most texts repeated as a session's are, some with a
// number that makes them differ, over days of virtual time.
constexpr int kLongSessionEntries = 1000000;
void LongSessionEntry(torvan::CSimulatorApp& app, torvan::CFakeServices& fakes, std::mt19937& rng) {
    static const char* const fixed[] = {"SSB RadioTelephone turned on",
                                        "BDU turned On",
                                        "Testing 2182 Test Button",
                                        "EPIRB self-test started",
                                        "SART test ended",
                                        "Logging in",
                                        "Link connected",
                                        "Scan started"};
    static const char* const numbered[] = {"Distress alert sent", "Message received from",
                                           "Call to", "Telex number"};
    static const int ids[] = {3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 15, 16};
    if (rng() % 4 == 0) fakes.FakeClock().AdvanceMs(1000);
    const int id = ids[rng() % 12];
    if (rng() % 3 == 0)
        app.AddLogEntry(id, QStringLiteral("%1 %2")
                                .arg(QString::fromLatin1(numbered[rng() % 4]))
                                .arg(rng() % 1000000));
    else
        app.AddLogEntry(id, QString::fromLatin1(fixed[rng() % 8]));
}

// Made at its first use, ended before the Qt application (its windows need it).
std::unique_ptr<torvan::bench::CLoggedShell> gSession;
torvan::bench::CLoggedShell& Session() {
    if (!gSession)
        gSession =
            std::make_unique<torvan::bench::CLoggedShell>(kLongSessionEntries, LongSessionEntry);
    return *gSession;
}

// Opening the Logs window in the equipment area and painting it once, as the operator sees it.
void BM_LogsOpen1M(benchmark::State& state) {
    torvan::bench::BenchLogsOpen(state, Session().App());
}
BENCHMARK(BM_LogsOpen1M)->Unit(benchmark::kMillisecond);

// The first click on Activity after the log grew: its texts ranked, then the rows sorted.
void BM_LogsSortActivityFirst1M(benchmark::State& state) {
    torvan::bench::BenchLogsFirstSort(state, Session().App().Log());
}
BENCHMARK(BM_LogsSortActivityFirst1M)->Unit(benchmark::kMillisecond);

// A click on a heading of a freshly opened Logs window, and the repaint that shows it; the
// texts were ranked at an earlier sort.
void BM_LogsSortActivity1M(benchmark::State& state) {
    torvan::bench::BenchLogsSort(state, Session().App(), 2, true);
}
BENCHMARK(BM_LogsSortActivity1M)->Unit(benchmark::kMillisecond);
void BM_LogsSortName1M(benchmark::State& state) {
    torvan::bench::BenchLogsSort(state, Session().App(), 1, true);
}
BENCHMARK(BM_LogsSortName1M)->Unit(benchmark::kMillisecond);
void BM_LogsSortTime1M(benchmark::State& state) {
    torvan::bench::BenchLogsSort(state, Session().App(), 0, true);
}
BENCHMARK(BM_LogsSortTime1M)->Unit(benchmark::kMillisecond);

// One virtual day (345,600 ticks of 250 ms) of the simulator over the installation tree with
// every set that has a power switch switched on, the NAVTEX printer started and the SART shown,
// so that its sweep turns: the CPU time the software timers and what they drive cost.
void BM_VirtualDayAllSetsOn(benchmark::State& state) {
    static torvan::CSimulatorApp* app = [] {
        auto& sart = torvan::bench::ShowInTree(torvan::MakeEquipmentFactory(), 7);
        (void)sart;
        auto& a = static_cast<torvan::CSimulatorApp&>(torvan::TheApp());
        struct SPower {
            int id, key;
        } const power[] = {{3, 19}, {4, 16}, {5, 19}, {6, 0}, {13, 0}, {16, 0}};
        for (const SPower& p : power) {
            a.ShowEquipment(p.id);
            if (auto* g = dynamic_cast<torvan::CGraphicsDlg*>(a.ShownWindow())) {
                const QPoint at = g->ClientPointOf(p.key);
                g->DeliverMousePress(Qt::LeftButton, at);
                g->DeliverMouseRelease(Qt::LeftButton, at);
            }
        }
        for (int id : {9, 14, 15, 11, 8, 7}) // the terminals and the NAVTEX printer, then the SART
            a.ShowEquipment(id);
        return &a;
    }();
    auto& pump = static_cast<torvan::CFakeServices&>(app->Services()).FakePump();
    for (auto _ : state)
        pump.Ticks(24 * 3600 * 4);
}
BENCHMARK(BM_VirtualDayAllSetsOn)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();

class CSummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                ms[r.benchmark_name()] = (r.benchmark_name().find("VirtualDay") != std::string::npos
                                              ? r.GetAdjustedCPUTime()
                                              : r.GetAdjustedRealTime()) /
                                         benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

bool PrintSummary(const std::map<std::string, double>& ms) {
    struct SGoal {
        const char* name;
        const char* figure;
        double goal_ms;
    } goals[] = {
        {"BM_LogsOpen1M", "Logs window open at 1,000,000 entries", 100},
        {"BM_LogsSortActivityFirst1M", "Logs first sort by Activity (texts ranked)", 300},
        {"BM_LogsSortActivity1M", "Logs later sort by Activity", 150},
        {"BM_LogsSortName1M", "Logs sort by Name", 150},
        {"BM_LogsSortTime1M", "Logs sort by Time", 150},
        {"BM_VirtualDayAllSetsOn/iterations:1/process_time", "CPU of a virtual day, every set on",
         300},
    };
    bool met = true;
    std::printf("\n| Figure | Measured | Ratio | Goal |\n|---|---|---|---|\n");
    for (const SGoal& g : goals) {
        if (!ms.count(g.name)) continue;
        const double v = ms.at(g.name);
        met &= v < g.goal_ms;
        std::printf("| %s | %.1f ms | %.2fx of the goal | under %.0f ms %s |\n", g.figure, v,
                    v / g.goal_ms, g.goal_ms, v < g.goal_ms ? "(met)" : "(NOT MET)");
    }
    return met;
}

} // namespace

int main(int argc, char** argv) {
    CSummaryReporter reporter;
    bool met = true;
    const int r = torvan::bench::RunBenchmarks(argc, argv, &reporter, [&reporter, &met] {
        met = PrintSummary(reporter.ms);
        std::fflush(stdout);
        gSession.reset();
    });
    return r != 0 ? r : (met ? 0 : 1);
}
