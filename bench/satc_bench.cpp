// Timing of the Inmarsat-C terminal's status area (the status page and the bottom rows drawn
// into the grid, which every script step does) and of one 250 ms timer step of the simulator
// while the terminal's scripts run.

#include "BenchSupport.h"

#include "app/EquipmentFactory.h"
#include "satc/SatCTerminalDlg.h"
#include "shell/SimulatorApp.h"

#include <benchmark/benchmark.h>

namespace {

using namespace torvan;

// The application is kept for the whole run, so the terminal never writes its settings into
// the installation tree.
CSatCTerminalDlg& Terminal() {
    static CSatCTerminalDlg& terminal =
        bench::ShowInTree<CSatCTerminalDlg>(MakeEquipmentFactory(), CSatCTerminalDlg::kIdentifier);
    return terminal;
}

void BM_SatcDrawStatusArea(benchmark::State& state) {
    CSatCTerminalDlg& t = Terminal();
    for (auto _ : state) {
        t.DrawStatusArea();
        benchmark::DoNotOptimize(t.Cell(40, 22));
    }
}
BENCHMARK(BM_SatcDrawStatusArea)->Unit(benchmark::kMicrosecond);

// One timer step with the receive, send (polling), login, scan and PV test scripts running.
void BM_SatcTimerStepWithScripts(benchmark::State& state) {
    CSatCTerminalDlg& t = Terminal();
    t.StartSend();
    t.StartScan(0);
    int n = 0;
    for (auto _ : state) {
        if (n % 400 == 0) {
            t.StartLogin();
            t.StartPvTest();
        }
        ++n;
        TheApp().TickTimers();
    }
}
BENCHMARK(BM_SatcTimerStepWithScripts)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return torvan::bench::RunBenchmarks(argc, argv);
}
