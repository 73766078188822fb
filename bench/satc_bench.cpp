// Timing of the Inmarsat-C terminal's status area (the status page and the bottom rows drawn
// into the grid, which every script step does) and of one 250 ms timer step of the simulator
// while the terminal's scripts run.

#include "app/EquipmentFactory.h"
#include "platform/FakeServices.h"
#include "satc/SatCTerminalDlg.h"
#include "shell/SimulatorApp.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace torvan;

CSatCTerminalDlg& Terminal() {
    // The application is kept for the whole run, so the terminal never writes its settings
    // into the installation tree.
    static CSatCTerminalDlg* terminal = [] {
        auto fakes = std::make_unique<CFakeServices>();
        fakes->FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                         QStringLiteral(TORVAN_TREE));
        auto* app = new CSimulatorApp(std::move(fakes), MakeEquipmentFactory());
        app->Startup();
        app->OpenConsole();
        app->ShowEquipment(CSatCTerminalDlg::kIdentifier);
        return dynamic_cast<CSatCTerminalDlg*>(app->GetEquipment(CSatCTerminalDlg::kIdentifier));
    }();
    return *terminal;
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
