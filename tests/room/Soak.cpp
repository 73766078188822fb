// torvan-soak SEATS SECONDS: a classroom under load on a real broker on this machine.
//
// SEATS seats and the instructor join one room; each seat sends a DSC call every two seconds
// (with its own jitter) for SECONDS of wall time; half way the broker is shut down and started
// again, and every seat must reconnect by itself and catch up. At the end every seat must have
// taken in every other seat's calls exactly once, and memory must not have grown with the
// traffic. Prints its counts and figures; exits 0 when nothing was lost or duplicated.

#include "BrokerProcess.h"
#include "room/RoomLink.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

using namespace torvan;
using namespace torvan::room;
using namespace torvan::traffic;

namespace {

// Drives all the seats from one event loop in one process, each with its own hub and room link to
// a Mosquitto broker that runs as a child process. A call goes from a seat's hub through its link
// to the broker and from there to every other link, whose counters are the evidence for the
// verdict. The order matters: all links must be connected before the load starts, and the counters
// are added up only after a wait for the last calls to come in. The seats share one monotonic
// clock, which also times the load and the restart.
long ResidentKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // "VmRSS:" is six characters, so for "VmRSS:  5120 kB" the rest is trimmed to "5120 kB" and
    // the first word gives 5120.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct SSeat {
    // Must be set before the hub asks for the time, as the hub's clock follows this pointer; join
    // sets it first of all.
    QElapsedTimer* clock = nullptr;
    // Counts every connection, the first one included, so 2 means that the seat came back once.
    int reconnections = 0;
    CTrafficHub hub{[this] { return clock->elapsed(); }, [](const QString&) {}};
    std::unique_ptr<CRoomLink> room;
    qint64 next_ms = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seats = argc > 1 ? QString(argv[1]).toInt() : 5;
    const int seconds = argc > 2 ? QString(argv[2]).toInt() : 30;
    // Text that is not a number reads as 0 and so ends here with the usage line too.
    if (seats < 2 || seats > 100 || seconds < 10 || seconds > 24 * 3600) {
        std::fprintf(stderr, "usage: torvan-soak SEATS(2-100) SECONDS(10-86400)\n");
        return 2;
    }
    // A missing broker has its own exit code, apart from 1 for a failed run and 2 for wrong
    // arguments.
    if (CBrokerProcess::Program().isEmpty()) {
        std::fprintf(stderr, "torvan-soak: the mosquitto broker is not installed\n");
        return 77;
    }
    CBrokerProcess broker;
    QStringList names;
    for (int i = 1; i <= seats; ++i)
        names << QStringLiteral("S%1").arg(i, 2, 10, QChar(u'0'));
    // An error from Configure ends the test of the condition at once, so the broker is not started
    // on a bad configuration.
    if (const QString why = broker.Configure("soak", names); !why.isEmpty() || !broker.Start()) {
        std::fprintf(stderr, "torvan-soak: the broker did not start %s\n", qPrintable(why));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    const long rssStart_kb = ResidentKb();

    // The log callback keeps a reference to the seat, so a seat must not move in memory once it
    // has joined.
    auto join = [&](SSeat& s, const QString& name, ERole role, std::int32_t mmsi) {
        s.clock = &clock;
        s.room = std::make_unique<CRoomLink>(
            s.hub, MakeMosquittoLink(),
            [&s](const QString& line) {
                if (line.contains("connected to room")) ++s.reconnections;
            },
            [] { return QDateTime::currentMSecsSinceEpoch(); });
        SRoomConfig c;
        c.host = "127.0.0.1";
        c.port = broker.Port();
        c.room = "soak";
        c.seat = name;
        c.password = broker.Password(name);
        s.room->Join(c, role, {name, "SOAK " + name, mmsi, SPosition{3012, -90}});
    };
    // Held by pointer: when the vector grows only the pointers move, and the references taken in
    // join stay good.
    std::vector<std::unique_ptr<SSeat>> room;
    for (int i = 0; i < seats; ++i) {
        room.push_back(std::make_unique<SSeat>());
        // Consecutive numbers give each seat its own MMSI; a seat with one already in the room
        // would be turned away.
        join(*room.back(), names[i], ERole::Seat, 235000001 + i);
        // The first call falls due 1000 to 2999 ms on the shared clock, so the seats do not all
        // send at once.
        room.back()->next_ms = 1000 + QRandomGenerator::global()->bounded(2000);
    }
    SSeat instructor;
    join(instructor, QLatin1String(kInstructorUser), ERole::Instructor, 0);
    auto all = [&](auto pred) {
        for (auto& s : room)
            if (!pred(*s)) return false;
        return pred(instructor);
    };
    if (!PumpUntil(
            [&] {
                return all([](SSeat& s) { return s.room->State() == EBrokerState::Connected; });
            },
            20000)) {
        std::fprintf(stderr, "torvan-soak: not every seat connected\n");
        return 1;
    }

    const qint64 end_ms = clock.elapsed() + qint64(seconds) * 1000;
    // Half of the run: for 30 seconds the load ends 30000 ms from now and the restart comes at
    // 15000 ms.
    const qint64 restart_ms = clock.elapsed() + qint64(seconds) * 500;
    bool restarted = false;
    int sent = 0;
    QTimer wake; // the loop sleeps between events, looking again every 20 ms
    wake.start(20);
    while (clock.elapsed() < end_ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 now = clock.elapsed();
        for (int i = 0; i < seats; ++i) {
            SSeat& s = *room[i];
            s.hub.Tick();
            if (now < s.next_ms) continue;
            SDscCall call;
            call.format = EDscFormat::Individual;
            call.from = 235000001 + i;
            // Each seat calls the next and the last calls the first: with 5 seats, i = 4 gives
            // 235000001. The address does not limit who receives it, as every other seat's link
            // takes the call in.
            call.to = 235000001 + (i + 1) % seats;
            call.tc1 = ETelecommand::J3E;
            call.tc2 = ETelecommand::NO;
            call.channel = 6;
            s.hub.Publish(3, call);
            ++sent;
            // The next call comes 1500 to 2499 ms later, two seconds on average.
            s.next_ms = now + 1500 + QRandomGenerator::global()->bounded(1000);
        }
        instructor.hub.Tick();
        if (!restarted && now >= restart_ms) {
            restarted = true;
            std::printf("restarting the broker at %lld s\n", now / 1000);
            std::fflush(stdout);
            broker.Stop();
            // The condition is never true, so this runs the event loop for the full two seconds
            // with the broker down and lets the links notice the loss.
            PumpUntil([] { return false; }, 2000);
            if (!broker.Start()) {
                std::fprintf(stderr, "torvan-soak: the broker did not start again\n");
                return 1;
            }
        }
    }
    // Every seat takes in what every other seat sent; the instructor takes in all of it.
    auto expected = [&](int i) { return i < 0 ? sent : sent - room[i]->room->Sent(); };
    // The expected counts are worked out anew at each look, because Sent can still rise as calls
    // go out late. With 5 seats and 10 calls each, a seat waits for 50 - 10 = 40 and the
    // instructor for 50.
    auto settled = [&] {
        for (int i = 0; i < seats; ++i)
            if (room[i]->room->Received() < expected(i)) return false;
        return instructor.room->Received() >= expected(-1);
    };
    const bool caughtUp = PumpUntil(settled, 30000);
    for (auto& s : room)
        s->hub.Tick();

    int received = 0, duplicates = 0, dropped = 0, outboxDropped = 0, lost = 0, extra = 0,
        reconnected = 0;
    for (int i = 0; i < seats; ++i) {
        CRoomLink& r = *room[i]->room;
        received += r.Received();
        duplicates += r.Duplicates();
        dropped += r.Dropped();
        outboxDropped += r.OutboxDropped();
        // Lost and extra are kept apart for each seat, so that one call too many at one seat
        // cannot hide one missing at another.
        lost += std::max(0, expected(i) - r.Received());
        extra += std::max(0, r.Received() - expected(i));
        if (room[i]->reconnections >= 2) ++reconnected;
    }
    const long rssEnd_kb = ResidentKb();
    std::printf("seats %d, %d s, calls sent %d (sent through the broker %d)\n", seats, seconds,
                sent, [&] {
                    int n = 0;
                    for (auto& s : room)
                        n += s->room->Sent();
                    return n;
                }());
    std::printf(
        "receipts expected %d, taken in %d, lost %d, taken twice %d\n",
        [&] {
            int n = 0;
            for (int i = 0; i < seats; ++i)
                n += expected(i);
            return n;
        }(),
        received, lost, extra);
    std::printf("instructor took in %d of %d\n", instructor.room->Received(), expected(-1));
    std::printf("duplicates dropped %d, malformed dropped %d, outbox overflow %d\n", duplicates,
                dropped, outboxDropped);
    std::printf("seats reconnected after the restart %d of %d\n", reconnected, seats);
    std::printf("resident memory %ld kB at the start, %ld kB at the end\n", rssStart_kb, rssEnd_kb);
    // Duplicates dropped on arrival do not fail the run, since a broker may deliver again after a
    // reconnection; a call taken in twice shows up in extra and does.
    const bool ok = caughtUp && lost == 0 && extra == 0 && dropped == 0 && outboxDropped == 0 &&
                    reconnected == seats && instructor.room->Received() == expected(-1);
    std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
    return ok ? 0 : 1;
}
