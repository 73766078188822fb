/*
 * Runs the benchmark programs and builds the simulator instances they time, on fake services whose
 * profile supplies the base path. RunBenchmarks drives a program from platform choice to shutdown,
 * handing finished runs to a reporter such as CFigureReporter. The Logs timings switch between the
 * Logs window and equipment 2, so each pass opens the window anew.
 */
#include "BenchSupport.h"

#include "platform/FakeServices.h"
#include "shell/LogsDlg.h"
#include "support/FactoryOverride.h"

#include <QApplication>

namespace torvan::bench {

int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter,
                  const std::function<void()>& after) {
    // Qt reads this while constructing QApplication, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Qt and then Initialize have removed the arguments they know; a leftover one ends the program
    // before any run, and after is not called.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    if (after) after();
    benchmark::Shutdown();
    return 0;
}

CEquipmentDlg& ShowInTree(SEquipmentFactory factory, int id) {
    auto fakes = std::make_unique<CFakeServices>();
    fakes->FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                     QStringLiteral(TORVAN_TREE));
    auto* app = new CSimulatorApp(std::move(fakes), std::move(factory));
    app->Startup();
    app->OpenConsole();
    app->ShowEquipment(id);
    return *app->GetEquipment(id);
}

void CFigureReporter::ReportRuns(const std::vector<Run>& runs) {
    // Aggregates such as means are skipped; repetitions share a name, so the last one's figure
    // stays.
    for (const Run& r : runs)
        if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
            // Adjusted times are in the run's own unit: 20 ms reads 20, / 1e3 * 1e6 gives 20000
            // us.
            const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
            us[r.benchmark_name()] = r.GetAdjustedRealTime() / unit * 1e6;
            cpu_us[r.benchmark_name()] = r.GetAdjustedCPUTime() / unit * 1e6;
        }
    ConsoleReporter::ReportRuns(runs);
}

CLoggedShell::CLoggedShell(int entries, const Fill& fill) {
    auto fakes = std::make_unique<CFakeServices>();
    // Taken before the move, which hands over the pointer but leaves the object where it is.
    CFakeServices& f = *fakes;
    f.FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                empty_.path());
    app_ = std::make_unique<CSimulatorApp>(std::move(fakes), PlaceholderFactory());
    app_->Startup();
    app_->OpenConsole();
    std::mt19937 rng(5);
    for (int i = 0; i < entries; ++i)
        fill(*app_, f, rng);
}

// Members end in reverse order, so app_ goes before its folder empty_ is removed.
CLoggedShell::~CLoggedShell() = default;

void BenchLogsOpen(benchmark::State& state, CSimulatorApp& app) {
    for (auto _ : state) {
        app.ShowEquipment(CSimulatorApp::kShowLogs);
        const QImage first = app.ShownWindow()->Render();
        benchmark::DoNotOptimize(first.constBits());
        state.PauseTiming();
        app.ShowEquipment(2);
        state.ResumeTiming();
    }
}

void BenchLogsSort(benchmark::State& state, CSimulatorApp& app, int column, bool rankedBefore) {
    // Sorting ahead of the loop keeps the ranking out of the timings.
    if (rankedBefore) {
        app.ShowEquipment(CSimulatorApp::kShowLogs);
        app.LogsDlg().SortByColumn(column);
        app.ShowEquipment(2);
    }
    for (auto _ : state) {
        state.PauseTiming();
        app.ShowEquipment(CSimulatorApp::kShowLogs);
        state.ResumeTiming();
        app.LogsDlg().SortByColumn(column);
        const QImage shown = app.ShownWindow()->Render();
        benchmark::DoNotOptimize(shown.constBits());
        state.PauseTiming();
        app.ShowEquipment(2);
        state.ResumeTiming();
    }
}

void BenchLogsFirstSort(benchmark::State& state, const std::vector<SLogEntry>& log) {
    for (auto _ : state) {
        // A new table each pass, so no earlier ranking is reused; log needs at least one entry for
        // At(0).
        CLogTable table;
        table.Reset(&log);
        table.Sort(2);
        benchmark::DoNotOptimize(table.At(0).time);
    }
}

} // namespace torvan::bench
