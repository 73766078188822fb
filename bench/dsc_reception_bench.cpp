// Timings of DSC reception: a distress alert on channel 70 and an individual call on 2187.5 kHz
// posted and delivered at one tick, each to the set that watches it, which decides what the
// call is, composes its display pages, stores it and publishes its automatic answer; against
// the yardstick of the same two calls delivered by the hub to sets that only keep a copy.

#include "BenchSupport.h"

#include "dsc/DscReception.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace torvan;
using namespace torvan::traffic;
using namespace torvan::dscrx;

SDscCall Call(const char16_t* keys) {
    return std::get<SDscCall>(ParseDscKeys(QStringView(keys), false).traffic->body);
}

const SDscCall& Alert() {
    static const SDscCall c = Call(u"format=distress from=211239680 nature=fire lat=5412N "
                                   u"lon=00730E utc=1412 on=ch70");
    return c;
}

const SDscCall& Individual() {
    static const SDscCall c = Call(u"format=individual from=002320014 to=232136000 tc1=J3E "
                                   u"freq=2182/2182 on=2187.5");
    return c;
}

// A set as the DSC controller will run it: the reception, its memory and its answer.
struct SReceivingSet {
    CTrafficHub& hub;
    EModel model;
    int id;
    SOwnShip own{232136000, {23100100}, SPosition{3252, 450}, 852};
    SReceptionSettings settings;
    CReceivedCalls memory;
    std::size_t pages = 0;
    CDscTrafficSet set;
    SReceivingSet(CTrafficHub& h, EModel m, int i, SWatch scanned)
        : hub(h), model(m), id(i), set(
                                       i, m, [] { return true; }, [scanned] { return scanned; },
                                       [this](const SMessage& msg) { Heard(msg); }) {}
    void Heard(const SMessage& msg) {
        const auto& call = std::get<SDscCall>(msg.body);
        const SReception r = Receive(model, own, settings, call, 852);
        if (!r.ForUs()) return;
        memory.Store(call, msg.envelope.time_ms, 852);
        pages += r.pages.size();
        if (r.response) hub.Publish(id, *r.response);
    }
};

// A set that only keeps what it hears.
struct SCopyingSet : ITrafficSet {
    int id;
    SWatch watch;
    SDscCall last;
    SCopyingSet(int i, SWatch w) : id(i), watch(w) {}
    int TrafficSetId() const override { return id; }
    SWatch Watching() const override { return watch; }
    void OnTraffic(const SMessage& m) override { last = std::get<SDscCall>(m.body); }
};

const SWatch kMfHfWatch = SWatch{}.Add(EDscOn::F2187_5).Add(EDscOn::F8414_5);

void BM_DscReceptionBothModels(benchmark::State& state) {
    std::int64_t now_ms = 0;
    CTrafficHub hub([&] { return now_ms; });
    hub.SetOwnPosition([] { return std::optional<SPosition>(SPosition{3252, 450}); });
    SReceivingSet vhf(hub, EModel::Vhf, 3, {});
    SReceivingSet mfhf(hub, EModel::MfHf, 5, kMfHfWatch);
    hub.Subscribe(&vhf.set);
    hub.Subscribe(&mfhf.set);
    for (auto _ : state) {
        hub.Post({}, Alert(), 0);
        hub.Post({}, Individual(), 0);
        now_ms += 250;
        hub.Tick();
        benchmark::DoNotOptimize(vhf.pages);
        benchmark::DoNotOptimize(mfhf.pages);
    }
    if (vhf.memory.Count() == 0 || mfhf.memory.Count() == 0)
        state.SkipWithError("a set heard nothing");
}
BENCHMARK(BM_DscReceptionBothModels)->Unit(benchmark::kMicrosecond);

// The yardstick: the hub's own share of the same two deliveries.
void BM_HubDeliveryBare(benchmark::State& state) {
    std::int64_t now_ms = 0;
    CTrafficHub hub([&] { return now_ms; });
    hub.SetOwnPosition([] { return std::optional<SPosition>(SPosition{3252, 450}); });
    SCopyingSet vhf(3, SWatch{}.Add(EDscOn::Ch70));
    SCopyingSet mfhf(5, kMfHfWatch);
    hub.Subscribe(&vhf);
    hub.Subscribe(&mfhf);
    for (auto _ : state) {
        hub.Post({}, Alert(), 0);
        hub.Post({}, Individual(), 0);
        now_ms += 250;
        hub.Tick();
        benchmark::DoNotOptimize(vhf.last.from);
        benchmark::DoNotOptimize(mfhf.last.from);
    }
}
BENCHMARK(BM_HubDeliveryBare)->Unit(benchmark::kMicrosecond);

bool PrintSummary(const std::map<std::string, double>& us) {
    if (!us.count("BM_DscReceptionBothModels")) return true; // filtered out
    const double v = us.at("BM_DscReceptionBothModels");
    const bool met = v < 50;
    std::printf("\n| Figure | Measured | Ratio | Goal |\n|---|---|---|---|\n");
    std::printf("| A call to each model's reception, pages composed | %.2f us | ", v);
    if (us.count("BM_HubDeliveryBare"))
        std::printf("%.1fx the hub's bare delivery (%.2f us) | ", v / us.at("BM_HubDeliveryBare"),
                    us.at("BM_HubDeliveryBare"));
    else
        std::printf("- | ");
    std::printf("under 50 us %s |\n", met ? "(met)" : "(NOT MET)");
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
