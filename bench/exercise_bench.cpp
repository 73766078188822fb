// Timing of a running exercise: what an exercise of 1000 checks adds to the simulator's
// quarter-second tick (goal: under 10 us), against the same tick with no exercise running
// measured in the same run; and the engine's own tick over a world that answers at once.

#include "BenchSupport.h"

#include "app/EquipmentFactory.h"
#include "exercise/ExerciseEngine.h"
#include "exercise/ExerciseHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

using namespace torvan;
using namespace torvan::exercise;

// 1000 checks open for the whole exercise, none of which ever holds: 400 state checks over four
// sets, 300 log patterns and 300 sent messages.
QByteArray ThousandChecks() {
    QByteArray text =
        "[exercise]\ntitle = \"Bench\"\nbriefing = \"B\"\ntime_limit = \"24:00:00\"\n";
    const int sets[] = {3, 5, 9, 14};
    for (int i = 0; i < 1000; ++i) {
        text += "[[check]]\nid = \"c" + QByteArray::number(i) + "\"\n";
        if (i < 400)
            text += "state = { set = " + QByteArray::number(sets[i % 4]) + ", line = \"never " +
                    QByteArray::number(i) + "\" }\n";
        else if (i < 700)
            text += "logged = \"^never " + QByteArray::number(i) + "$\"\n";
        else
            text +=
                "sent = { kind = \"dsc\", to = \"00" + QByteArray::number(1000000 + i) + "\" }\n";
    }
    return text;
}

CSimulatorApp& App() {
    static CSimulatorApp& app = []() -> CSimulatorApp& {
        bench::ShowInTree(MakeEquipmentFactory(), 3);
        return static_cast<CSimulatorApp&>(TheApp());
    }();
    return app;
}

void BM_TickNoExercise(benchmark::State& state) {
    CSimulatorApp& app = App();
    for (auto _ : state)
        app.TickTimers();
}
BENCHMARK(BM_TickNoExercise);

void BM_TickExercise1000Checks(benchmark::State& state) {
    CSimulatorApp& app = App();
    auto* host = app.FindExtension<CExerciseHost>();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.toml"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(ThousandChecks());
    f.close();
    if (!host || !host->Start(path).isEmpty()) {
        state.SkipWithError("the exercise did not start");
        return;
    }
    for (auto _ : state)
        app.TickTimers();
    host->Stop();
}
BENCHMARK(BM_TickExercise1000Checks);

struct SConstantWorld : IExerciseWorld {
    std::map<int, QStringList> lines{{3, {"power 1", "channel  16"}},
                                     {5, {"power 1", "screen 0 step 0"}},
                                     {9, {"state 0", "head 0"}},
                                     {14, {"mes 0", "logged 1"}}};
    QStringList StateLines(int set) override { return lines[set]; }
    void Fire(const SInject&) override {}
};

void BM_EngineTick1000Checks(benchmark::State& state) {
    const SExerciseRead read = ReadExercise(ThousandChecks());
    SConstantWorld world;
    CExerciseEngine engine(*read.exercise, world);
    engine.Start();
    // The same moment every time: the exercise never reaches its limit however many
    // iterations run, and every tick does the whole work of an open exercise.
    for (auto _ : state) {
        engine.Tick(60000);
        benchmark::DoNotOptimize(engine.Results().data());
    }
    if (!engine.IsRunning()) state.SkipWithError("the exercise ended");
}
BENCHMARK(BM_EngineTick1000Checks);

// The figures against their goal.
class CSummary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    double Ns(const char* name) const {
        auto it = ns_.find(name);
        return it == ns_.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> ns_;
};

} // namespace

int main(int argc, char** argv) {
    // The journal and the report of the timed exercise go to a folder of the run's own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    CSummary summary;
    int failed = 0;
    const int rc = bench::RunBenchmarks(argc, argv, &summary, [&] {
        const double idle = summary.Ns("BM_TickNoExercise");
        const double with = summary.Ns("BM_TickExercise1000Checks");
        if (idle < 0 || with < 0) return;
        const double added_us = (with - idle) / 1000.0;
        std::printf("\n%-40s %10s %10s\n", "figure", "value", "goal");
        std::printf("%-40s %8.2f us %8s\n", "exercise of 1000 checks added to a tick", added_us,
                    "< 10 us");
        if (added_us >= 10.0) failed = 1;
    });
    return rc ? rc : failed;
}
