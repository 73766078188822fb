#pragma once
// What every benchmark program stands on: its main on the offscreen platform, the simulator
// started over the build's installation tree with the equipment under test shown, and the
// paints of an equipment window into an image, whole or only where it was invalidated, as the
// window system asks for them.

#include "framework/EquipmentDlg.h"
#include "shell/SimulatorApp.h"
#include "support/FactoryOverride.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSize>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace torvan {
class CFakeServices;
struct SLogEntry;
} // namespace torvan

namespace torvan::bench {

// The program's main: the offscreen platform, one Qt application and the benchmarks the
// command line selects. reporter, when given, receives the runs; after, when given, runs once
// they are done, while the Qt application still lives (a summary of the figures, objects whose
// windows need the application).
int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr,
                  const std::function<void()>& after = {});

// The simulator on the fake services with the build's installation tree as its base path,
// started, its console open and equipment id shown; returns that equipment. The application is
// kept for the whole run and never ended, so no equipment saves its settings over the tree's
// files.
CEquipmentDlg& ShowInTree(SEquipmentFactory factory, int id);
template <class T> T& ShowInTree(SEquipmentFactory factory, int id) {
    return dynamic_cast<T&>(ShowInTree(std::move(factory), id));
}
// The same with equipment id built as a T from args (a class of the benchmark's own, derived
// from the equipment's class) in place of what the factory makes.
template <class T, class... Args> T& ShowInTreeAs(SEquipmentFactory factory, int id, Args... args) {
    return ShowInTree<T>(test::WithEquipment(std::move(factory), id,
                                             [args...] { return std::make_unique<T>(args...); }),
                         id);
}

// An equipment class whose window paint a benchmark can run into an image.
template <class Base> class CPaintable : public Base {
public:
    using Base::Base;
    // The whole window, as after it was shown or resized.
    void PaintWhole(QImage& window) {
        QPainter painter(&window);
        this->OnPaint(painter, window.rect());
    }
    // Only what dirty covers, clipped to it as an invalidation is.
    void PaintDirty(QImage& window, const QRegion& dirty) {
        QPainter painter(&window);
        painter.setClipRegion(dirty);
        this->OnPaint(painter, dirty.boundingRect());
    }
};

// Each iteration paints the whole window of equipment into an image of size.
template <class T> void TimeWholePaint(benchmark::State& state, T& equipment, QSize size) {
    QImage window(size, QImage::Format_RGB32);
    for (auto _ : state) {
        equipment.PaintWhole(window);
        benchmark::DoNotOptimize(window.constBits());
    }
}

// The whole shell on the fake services over an empty base path, its console open, with a
// session's log of `entries` entries: fill adds one entry (it may advance the fake clock), drawn
// from a generator seeded alike in every run.
class CLoggedShell {
public:
    using Fill = std::function<void(CSimulatorApp&, CFakeServices&, std::mt19937&)>;
    CLoggedShell(int entries, const Fill& fill);
    ~CLoggedShell();
    CSimulatorApp& App() { return *app_; }

private:
    QTemporaryDir empty_;
    std::unique_ptr<CSimulatorApp> app_;
};

// The console report, keeping every iteration run's real and CPU time in microseconds by name
// for a program's summary of ratios and goals.
class CFigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    std::map<std::string, double> us;     // real time
    std::map<std::string, double> cpu_us; // CPU time
};

// The Logs window's figures: opened in the equipment area and painted once; a click on a
// heading of a freshly opened window and the repaint that shows it (with rankedBefore, the texts
// were ranked at an earlier sort); the first sort of a new table over the log.
void BenchLogsOpen(benchmark::State& state, CSimulatorApp& app);
void BenchLogsSort(benchmark::State& state, CSimulatorApp& app, int column, bool rankedBefore);
void BenchLogsFirstSort(benchmark::State& state, const std::vector<SLogEntry>& log);

} // namespace torvan::bench
