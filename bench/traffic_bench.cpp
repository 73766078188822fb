// Timings of the traffic hub: one DSC call posted and delivered at a tick to two listening sets
// that compose their two display lines from it; the hub's tick with nothing due against the
// idle tick of the software timers of the whole simulator (the yardstick, in the same run);
// coast stations answering a distress alert; and the driver's line parser.

#include "BenchSupport.h"

#include "app/EquipmentFactory.h"
#include "traffic/CoastStations.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace torvan;
using namespace torvan::traffic;

SDscCall Call(const char16_t* keys) {
    return std::get<SDscCall>(ParseDscKeys(QStringView(keys), false).traffic->body);
}

// A listening set that composes two 24-character lines from what it hears, as a DSC display
// does: category and format on the first, the sender on the second.
struct SDisplaySet : ITrafficSet {
    int id;
    SWatch watch;
    std::array<char, 2 * 25> lines{};
    SDisplaySet(int i, SWatch w) : id(i), watch(w) {}
    int TrafficSetId() const override { return id; }
    SWatch Watching() const override { return watch; }
    void OnTraffic(const SMessage& m) override {
        const auto& c = std::get<SDscCall>(m.body);
        std::snprintf(lines.data(), 25, "%-8s %-15s", kDscCategoryNames[int(c.category)],
                      kDscFormatNames[int(c.format)]);
        std::snprintf(lines.data() + 25, 25, "From %09d       ", c.from);
    }
};

CSimulatorApp& App() {
    static CSimulatorApp& app = []() -> CSimulatorApp& {
        bench::ShowInTree(MakeEquipmentFactory(), 4);
        return static_cast<CSimulatorApp&>(TheApp());
    }();
    return app;
}

// Post one call and run the tick that delivers it to the VHF and the MF/HF set.
void BM_TrafficDeliverToTwoSets(benchmark::State& state) {
    std::int64_t now_ms = 0;
    CTrafficHub hub([&] { return now_ms; });
    hub.SetOwnPosition([] { return std::optional<SPosition>(SPosition{3240, 420}); });
    SDisplaySet vhf(3, SWatch{}.Add(EDscOn::Ch70));
    SDisplaySet mfhf(5, SWatch{}.Add(EDscOn::F2187_5).Add(EDscOn::Ch70));
    hub.Subscribe(&vhf);
    hub.Subscribe(&mfhf);
    const SDscCall call = Call(u"format=distress from=211239680 nature=fire lat=5412N "
                               u"lon=00730E utc=1412 on=ch70");
    for (auto _ : state) {
        hub.Post({}, call, 0);
        now_ms += 250;
        hub.Tick();
        benchmark::DoNotOptimize(vhf.lines.data());
        benchmark::DoNotOptimize(mfhf.lines.data());
    }
}
BENCHMARK(BM_TrafficDeliverToTwoSets)->Unit(benchmark::kMicrosecond);

// The hub's share of an idle tick: 100 answers waiting, none due.
void BM_HubIdleTick(benchmark::State& state) {
    CTrafficHub& hub = *App().Traffic();
    const SDscCall call = Call(u"format=all category=safety from=009800201 on=ch70");
    for (int i = 0; i < 100; ++i)
        hub.Post({}, call, 3600'000);
    for (auto _ : state)
        hub.Tick();
}
BENCHMARK(BM_HubIdleTick)->Unit(benchmark::kMicrosecond);

// The yardstick: one tick of every software timer of the whole simulator at rest.
void BM_TimersIdleTick(benchmark::State& state) {
    CSimulatorApp& app = App();
    for (auto _ : state)
        app.Timers().Tick();
}
BENCHMARK(BM_TimersIdleTick)->Unit(benchmark::kMicrosecond);

// A published distress alert seen by the coast stations of the shipped table: the nearest in
// range found, its acknowledgement and relay posted (then taken back, so the queue stays small).
void BM_CoastAnswerDistress(benchmark::State& state) {
    CSimulatorApp& app = App();
    app.SetCoastStationsAnswer(true);
    SOwnShipRecord& own = app.MutableOwnShip();
    own.LatDeg = 54, own.LatMin = 12, own.LatSec = 0, own.LatDir = QStringLiteral("N");
    own.LongDeg = 7, own.LongMin = 30, own.LongSec = 0, own.LongDir = QStringLiteral("E");
    const SDscCall alert = Call(u"format=distress from=232136000 on=ch70");
    for (auto _ : state) {
        app.Traffic()->Publish(3, alert);
        app.Coast()->SetEnabled(false);
        app.Coast()->SetEnabled(true);
    }
    app.SetCoastStationsAnswer(false);
}
BENCHMARK(BM_CoastAnswerDistress)->Unit(benchmark::kMicrosecond);

void BM_ParseDscLine(benchmark::State& state) {
    const QString line = QStringLiteral("dsc format=distress from=211239680 nature=fire "
                                        "lat=5412N lon=00730E utc=1412 on=ch70 delay=5");
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseTrafficLine(line, true));
}
BENCHMARK(BM_ParseDscLine)->Unit(benchmark::kMicrosecond);

bool PrintSummary(const std::map<std::string, double>& us) {
    auto has = [&us](const char* n) { return us.count(n) != 0; };
    bool met = true;
    std::printf("\n| Figure | Measured | Ratio | Goal |\n|---|---|---|---|\n");
    if (has("BM_TrafficDeliverToTwoSets")) {
        const double v = us.at("BM_TrafficDeliverToTwoSets");
        met = met && v < 50;
        std::printf("| One call delivered to two sets | %.2f us | %.3fx of the goal | under 50 us "
                    "%s |\n",
                    v, v / 50, v < 50 ? "(met)" : "(NOT MET)");
    }
    if (has("BM_HubIdleTick") && has("BM_TimersIdleTick")) {
        const double h = us.at("BM_HubIdleTick"), t = us.at("BM_TimersIdleTick");
        // Nothing measurable: within a few hundredths of the tick it rides on.
        const bool ok = h < 0.05 * t;
        met = met && ok;
        std::printf("| Hub idle tick, 100 waiting | %.4f us | %.3fx of the timers' idle tick "
                    "(%.3f us) | under 0.05x %s |\n",
                    h, h / t, t, ok ? "(met)" : "(NOT MET)");
    }
    return met;
}

} // namespace

int main(int argc, char** argv) {
    torvan::bench::CFigureReporter reporter;
    bool met = true;
    const int rc = torvan::bench::RunBenchmarks(argc, argv, &reporter, [&] {
        met = PrintSummary(reporter.us);
        std::fflush(stdout);
    });
    return rc != 0 ? rc : (met ? 0 : 1);
}
