// Timing of the hot paths of the simulator: the 250 ms software timer tick, the paint of a
// panel picture, the Logs window at 100,000 entries and the ITU channel lookups. All run on
// the offscreen platform, as the tests do. After the runs a summary prints each figure with
// its ratio and goal.

#include "BenchSupport.h"

#include "framework/PanelPicture.h"
#include "platform/FakeServices.h"
#include "shell/ItuTable.h"
#include "shell/LogsDlg.h"
#include "shell/SimulatorApp.h"
#include "shell/TimerList.h"
#include "support/ItuScan.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

using torvan::CPanelPicture;
using torvan::CTimerList;

// Forty timers as the equipment sets them: a mix of every-tick blinkers, one-second clocks
// and slow procedure steps, so that each tick serves a few expiries among many countdowns.
void BM_TickTimers40(benchmark::State& state) {
    long expiries = 0;
    CTimerList timers([&expiries](int, unsigned) { ++expiries; });
    constexpr int kPeriods_ms[] = {250, 500, 1000, 1000, 2000, 5000, 10000, 60000};
    for (int i = 0; i < 40; ++i)
        timers.Set(3 + i % 14, static_cast<unsigned>(i + 1), kPeriods_ms[i % 8]);
    for (auto _ : state) {
        timers.Tick();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(expiries);
    state.counters["expiries/tick"] =
        benchmark::Counter(static_cast<double>(expiries) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TickTimers40);

// A bottom-up 24-bit bitmap file of w x h pixels with a colour gradient, as the build writes
// the panel pictures.
QByteArray MakeBitmapFile(int w, int h) {
    const int stride = (w * 3 + 3) & ~3;
    QByteArray file(14 + 40 + stride * h, '\0');
    auto put32 = [&file](int at, quint32 v) { qToLittleEndian<quint32>(v, file.data() + at); };
    auto put16 = [&file](int at, quint16 v) { qToLittleEndian<quint16>(v, file.data() + at); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<quint32>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<quint32>(w));
    put32(22, static_cast<quint32>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<quint32>(stride * h));
    for (int y = 0; y < h; ++y) {
        char* row = file.data() + 54 + y * stride;
        for (int x = 0; x < w; ++x) {
            row[x * 3] = static_cast<char>(x & 0xFF);
            row[x * 3 + 1] = static_cast<char>(y & 0xFF);
            row[x * 3 + 2] = static_cast<char>((x + y) & 0xFF);
        }
    }
    return file;
}

// Reading a 1000 x 600 panel picture from its file bytes, as every panel does once at
// start-up: this is most of the simulator's start-up time.
void BM_LoadPanel1000x600(benchmark::State& state) {
    const QByteArray file = MakeBitmapFile(1000, 600);
    for (auto _ : state) {
        CPanelPicture picture;
        if (picture.LoadFromBytes(file) != CPanelPicture::LoadResult::Loaded) {
            state.SkipWithError("the bitmap was not accepted");
            return;
        }
        benchmark::DoNotOptimize(picture.Image().constBits());
    }
}
BENCHMARK(BM_LoadPanel1000x600)->Unit(benchmark::kMicrosecond);

// One paint of a 1000 x 600 panel into a window of w x h: the painter mapped onto the
// 1000 x 1000 grid, the picture drawn over the whole grid. At the picture's own size the
// pixels are copied, at any other size they are stretched.
void PaintPanel(benchmark::State& state, int w, int h) {
    CPanelPicture picture;
    if (picture.LoadFromBytes(MakeBitmapFile(1000, 600)) != CPanelPicture::LoadResult::Loaded) {
        state.SkipWithError("the bitmap was not accepted");
        return;
    }
    QImage window(w, h, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setWindow(0, 0, 1000, 1000);
        painter.setViewport(0, 0, w, h);
        picture.Draw(painter, QRect(0, 0, 1000, 1000));
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}

void BM_PaintPanel1000x600(benchmark::State& state) {
    PaintPanel(state, 1000, 600);
}
BENCHMARK(BM_PaintPanel1000x600)->Unit(benchmark::kMicrosecond);

// The same panel stretched over a larger window, as on a console with a larger equipment area.
void BM_PaintPanelStretched1280x768(benchmark::State& state) {
    PaintPanel(state, 1280, 768);
}
BENCHMARK(BM_PaintPanelStretched1280x768)->Unit(benchmark::kMicrosecond);

// The whole shell on the fake services with a session's log of 100,000 entries: every set
// logging switch-ons, calls and messages with texts that differ, over a day of virtual time.
constexpr int kSessionEntries = 100000;
void SessionEntry(torvan::CSimulatorApp& app, torvan::CFakeServices& fakes, std::mt19937& rng) {
    static const char* const verbs[] = {"switched on",           "switched off",
                                        "Distress alert sent",   "Test started",
                                        "Message received from", "Call to"};
    static const int ids[] = {3, 4, 5, 7, 8, 9, 13, 14, 15, 16};
    if (rng() % 4 == 0) fakes.FakeClock().AdvanceMs(1000);
    app.AddLogEntry(
        ids[rng() % 10],
        QStringLiteral("%1 %2").arg(QString::fromLatin1(verbs[rng() % 6])).arg(rng() % 1000000));
}

// Made at its first use, ended before the Qt application (its windows need it).
std::unique_ptr<torvan::bench::CLoggedShell> gSession;
torvan::bench::CLoggedShell& Session() {
    if (!gSession)
        gSession = std::make_unique<torvan::bench::CLoggedShell>(kSessionEntries, SessionEntry);
    return *gSession;
}

// Opening the Logs window in the equipment area and painting it once, as the operator sees it.
void BM_LogsOpen100k(benchmark::State& state) {
    torvan::bench::BenchLogsOpen(state, Session().App());
}
BENCHMARK(BM_LogsOpen100k)->Unit(benchmark::kMillisecond);

// A click on a heading of a freshly opened Logs window, and the repaint that shows it.
void BM_LogsSortActivity100k(benchmark::State& state) {
    torvan::bench::BenchLogsSort(state, Session().App(), 2, false);
}
BENCHMARK(BM_LogsSortActivity100k)->Unit(benchmark::kMillisecond);
// The first sort by Activity of a log of 100,000 entries: the texts ranked, then sorted.
void BM_LogsSortActivityFirst100k(benchmark::State& state) {
    torvan::bench::BenchLogsFirstSort(state, Session().App().Log());
}
BENCHMARK(BM_LogsSortActivityFirst100k)->Unit(benchmark::kMillisecond);
void BM_LogsSortName100k(benchmark::State& state) {
    torvan::bench::BenchLogsSort(state, Session().App(), 1, false);
}
BENCHMARK(BM_LogsSortName100k)->Unit(benchmark::kMillisecond);

// An ITU table of the real one's size (703 records): channels 401 to 1703 with their pairs.
std::vector<torvan::SItuRecord> ItuRecords() {
    std::vector<torvan::SItuRecord> records;
    for (int i = 0; i < 703; ++i)
        records.push_back({401 + i * 2 - (i % 3), 41250 + i * 30, 43570 + i * 30});
    records.push_back(torvan::SItuRecord{});
    return records;
}

// The lookups one HF SSB scan step makes: a channel to its frequencies and a frequency pair
// back to its channel, for channels spread over the table.
void BM_ItuLookupIndexed(benchmark::State& state) {
    torvan::CItuTable table;
    table.Assign(ItuRecords());
    int i = 0;
    for (auto _ : state) {
        const torvan::SItuRecord& r = table.Records()[static_cast<std::size_t>(i++ % 703)];
        torvan::SItuTriple t{r.channel, 0, 0};
        benchmark::DoNotOptimize(table.Find(t, 0));
        torvan::SItuTriple back{0, t.receive, t.transmit};
        benchmark::DoNotOptimize(table.Find(back, 3));
    }
}
BENCHMARK(BM_ItuLookupIndexed);

// The same lookups as a scan from the first record (the yardstick), the scan the tests hold
// the indexed table to.
void BM_ItuLookupScan(benchmark::State& state) {
    const std::vector<torvan::SItuRecord> records = ItuRecords();
    int i = 0;
    for (auto _ : state) {
        const torvan::SItuRecord& r = records[static_cast<std::size_t>(i++ % 703)];
        torvan::SItuTriple t{r.channel, 0, 0};
        benchmark::DoNotOptimize(torvan::test::ScanItu(records, t, 0));
        torvan::SItuTriple back{0, t.receive, t.transmit};
        benchmark::DoNotOptimize(torvan::test::ScanItu(records, back, 3));
    }
}
BENCHMARK(BM_ItuLookupScan);

// Keeps every run's time (in the run's own unit, converted to milliseconds) for the summary.
class CSummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                ms[r.benchmark_name()] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

void PrintSummary(const std::map<std::string, double>& ms) {
    auto has = [&ms](const char* n) { return ms.count(n) != 0; };
    std::printf("\n| Figure | Measured | Ratio | Goal |\n|---|---|---|---|\n");
    struct SAbsolute {
        const char* name;
        const char* figure;
        double goal_ms;
    } absolutes[] = {
        {"BM_LogsOpen100k", "Logs window open at 100,000 entries", 50},
        {"BM_LogsSortActivity100k", "Logs sort by Activity at 100,000 entries", 100},
        {"BM_LogsSortActivityFirst100k", "Logs first sort by Activity (texts ranked)", 100},
        {"BM_LogsSortName100k", "Logs sort by Name at 100,000 entries", 100},
    };
    for (const SAbsolute& a : absolutes)
        if (has(a.name)) {
            const double v = ms.at(a.name);
            std::printf("| %s | %.1f ms | %.2fx of the goal | under %.0f ms %s |\n", a.figure, v,
                        v / a.goal_ms, a.goal_ms, v < a.goal_ms ? "(met)" : "(NOT MET)");
        }
    if (has("BM_ItuLookupIndexed") && has("BM_ItuLookupScan")) {
        const double i = ms.at("BM_ItuLookupIndexed"), s = ms.at("BM_ItuLookupScan");
        std::printf("| ITU lookups (channel and pair) | %.0f ns | %.3fx of the scan (%.0f ns) | "
                    "cheaper than the scan %s |\n",
                    i * 1e6, i / s, s * 1e6, i < s ? "(met)" : "(NOT MET)");
    }
    if (has("BM_TickTimers40"))
        std::printf("| Timer tick, 40 timers | %.0f ns | - | under 5 us %s |\n",
                    ms.at("BM_TickTimers40") * 1e6,
                    ms.at("BM_TickTimers40") < 5e-3 ? "(met)" : "(NOT MET)");
}

} // namespace

int main(int argc, char** argv) {
    CSummaryReporter reporter;
    return torvan::bench::RunBenchmarks(argc, argv, &reporter, [&reporter] {
        PrintSummary(reporter.ms);
        std::fflush(stdout);
        gSession.reset();
    });
}
