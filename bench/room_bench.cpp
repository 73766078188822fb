// Seat to seat on a real broker started by the benchmark: how long a DSC call sent at one seat
// takes to be posted on the other seat's traffic hub, against the yardstick of the same
// broker carrying a bare message between two bare links. The goal is under 50 ms on loopback.

#include "BenchSupport.h"

#include "room/BrokerProcess.h"
#include "room/RoomLink.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace torvan;
using namespace torvan::room;
using namespace torvan::traffic;

// One broker serves both benchmarks. It is released in main's closing callback, not left to static
// destruction.
std::unique_ptr<CBrokerProcess> gBroker;

// The broker is started inside the Qt application, at the first benchmark that needs it.
bool EnsureBroker() {
    if (!gBroker) {
        gBroker = std::make_unique<CBrokerProcess>();
        if (!gBroker->Configure("bench", {"A", "B"}).isEmpty() || !gBroker->Start()) return false;
    }
    return true;
}
// Each is set at the end of its benchmark and read by main's summary. A raw median still at zero
// makes the summary print a ratio of 0 instead of dividing by it.
double gSeatMedian_ms = 0, gRawMedian_ms = 0;

// Taken by value, so sorting leaves the caller's samples in order. An even count gives the upper
// of the two middle values: 200 samples give v[100], the 101st smallest.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One simulated station: a hub whose clock stands at zero and the room link built on it. The hub
// is declared first so that it outlives the link on destruction. The constructor reads the port
// and password from gBroker, so EnsureBroker must have succeeded before.
struct SSeat {
    CTrafficHub hub{[] { return std::int64_t(0); }};
    std::unique_ptr<CRoomLink> room;
    explicit SSeat(const QString& name, std::int32_t mmsi) {
        room = std::make_unique<CRoomLink>(
            hub, MakeMosquittoLink(), [](const QString&) {},
            [] { return QDateTime::currentMSecsSinceEpoch(); });
        SRoomConfig c;
        c.host = "127.0.0.1";
        c.port = gBroker->Port();
        c.room = "bench";
        c.seat = name;
        c.password = gBroker->Password(name);
        // Positions are in minutes of arc: 3012 is 50 degrees 12 minutes, -90 is 1 degree 30
        // minutes on the negative side.
        room->Join(c, ERole::Seat, {name, "BENCH " + name, mmsi, SPosition{3012, -90}});
    }
};

void BM_SeatToSeatCall(benchmark::State& state) {
    if (!EnsureBroker()) return state.SkipWithError("the broker did not start");
    SSeat a("A", 235001234), b("B", 235009876);
    PumpUntil([&] {
        return a.room->State() == EBrokerState::Connected &&
               b.room->State() == EBrokerState::Connected;
    });
    SDscCall call;
    call.format = EDscFormat::Individual;
    call.from = 235001234;
    call.to = 235009876;
    call.tc1 = ETelecommand::J3E;
    call.tc2 = ETelecommand::NO;
    call.channel = 6;
    std::vector<double> samples;
    for (auto _ : state) {
        // Waiting for the count to rise above its value before the call keeps earlier arrivals
        // from ending the wait.
        const int before = b.room->Received();
        QElapsedTimer t;
        t.start();
        a.hub.Publish(3, call);
        // A call that does not arrive ends the wait at the limit and still enters the samples, as
        // a very long one.
        PumpUntil([&] { return b.room->Received() > before; }, 2000);
        const double ms = t.nsecsElapsed() / 1e6;
        samples.push_back(ms);
        // The library takes seconds, so 5 ms is handed over as 0.005.
        state.SetIterationTime(ms / 1000);
        // Run after the time is taken, so the hub's own work stays out of the sample.
        b.hub.Tick();
    }
    gSeatMedian_ms = Median(samples);
}
BENCHMARK(BM_SeatToSeatCall)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_YardstickBareLinks(benchmark::State& state) {
    if (!EnsureBroker()) return state.SkipWithError("the broker did not start");
    auto open = [](IBrokerLink& link, const QString& user, IBrokerLink::MessageFn fn) {
        SBrokerConfig c;
        c.host = "127.0.0.1";
        c.port = gBroker->Port();
        c.clientId = "bench-" + user;
        c.user = user;
        c.password = gBroker->Password(user);
        link.Open(c, std::move(fn), {});
    };
    int got = 0;
    // Declared after the counter, so the links are gone before the variable their callback writes
    // to.
    auto tx = MakeMosquittoLink(), rx = MakeMosquittoLink();
    open(*tx, "A", {});
    open(*rx, "B", [&](const QString&, const QByteArray&) { ++got; });
    rx->Subscribe("torvan/bench/seat/A/traffic");
    PumpUntil([&] {
        return tx->State() == EBrokerState::Connected && rx->State() == EBrokerState::Connected;
    });
    // The condition is never true, so this runs its full time. Being connected does not show that
    // the broker has taken the subscription, and a message published before that could be missed.
    PumpUntil([] { return false; }, 200); // the subscription settles
    std::vector<double> samples;
    for (auto _ : state) {
        const int before = got;
        QElapsedTimer t;
        t.start();
        tx->Publish("torvan/bench/seat/A/traffic", "x", false);
        PumpUntil([&] { return got > before; }, 2000);
        const double ms = t.nsecsElapsed() / 1e6;
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    gRawMedian_ms = Median(samples);
}
BENCHMARK(BM_YardstickBareLinks)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A missing broker ends with code 0, so it does not count as a failure.
    if (CBrokerProcess::Program().isEmpty()) {
        std::printf("room benchmark skipped: the mosquitto broker is not installed\n");
        return 0;
    }
    return torvan::bench::RunBenchmarks(argc, argv, nullptr, [] {
        std::printf("| figure | median | yardstick (bare links) | ratio | goal |\n");
        std::printf("| seat to seat, a DSC call | %.2f ms | %.2f ms | %.2fx | under 50 ms %s |\n",
                    gSeatMedian_ms, gRawMedian_ms,
                    gRawMedian_ms > 0 ? gSeatMedian_ms / gRawMedian_ms : 0.0,
                    gSeatMedian_ms < 50 ? "(met)" : "(NOT MET)");
        gBroker.reset();
    });
}
