// The pump of the Qt services on the real event loop: the console's ticks keep their period
// while a wait runs, whatever kind of wait it is and wherever it was entered, with no input.

#include "platform/QtServices.h"
#include "shell/TimerList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace torvan;

namespace {

constexpr int kWait_ms = 1000;
// A wait ends at the first step after its end; a step sleeps at most until the next tick. A
// loaded machine (a CI runner with every core busy) may hold the process back a little more;
// a wait that stalls is late by seconds, so the bound still tells the fault.
constexpr int kLateAtMost_ms = 700;

// Runs a handler when an event posted to it arrives.
class CPostedCall : public QObject {
public:
    explicit CPostedCall(std::function<void()> call) : call_(std::move(call)) {}
    void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

protected:
    void customEvent(QEvent*) override { call_(); }

private:
    std::function<void()> call_;
};

// What the waiting set does inside its tick; it returns when its wait is over.
using WaitFn = std::function<void(CQtServices&)>;

void PauseOnTheClock(CQtServices& s) {
    // The shape of every timed wait: step until the clock says the time is up.
    const std::int64_t end = s.Clock().NowMs() + kWait_ms;
    while (s.Clock().NowMs() < end)
        if (!s.Pump().Step(WaitKind::Timed)) return;
}

void WaitForAKeyThatComesLate(CQtServices& s) {
    bool key = false;
    QTimer::singleShot(kWait_ms, [&key] { key = true; });
    while (!key)
        if (!s.Pump().Step(WaitKind::Key)) return;
}

void QtsOwnModalLoop(CQtServices&) {
    // What a message box, a pop-up menu or a dialog runs.
    QEventLoop loop;
    QTimer::singleShot(kWait_ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct SRun {
    qint64 wait_ms = -1;  // how long the wait inside the tick lasted
    int othersFired = 0;  // expiries of the other set's 250 ms timer during the wait
    int othersBefore = 0; // the same before the wait started
};

// Two sets on the console's ticker: set 1 has a 250 ms timer; set 2's 500 ms timer runs wait
// inside its first expiry. The console's loop steps the pump until the wait is over and half a
// second more has passed.
SRun RunWaitInsideATick(const WaitFn& wait) {
    CQtServices services;
    SRun run;
    int fired = 0;
    bool inWait = false;
    QElapsedTimer clock;
    CTimerList timers([&](int owner, unsigned) {
        if (owner == 1) {
            ++fired;
            if (inWait) ++run.othersFired;
            return;
        }
        timers.Kill(2, 1);
        run.othersBefore = fired;
        QElapsedTimer w;
        w.start();
        inWait = true;
        wait(services);
        inWait = false;
        run.wait_ms = w.elapsed();
    });
    timers.Set(1, 1, 250);
    timers.Set(2, 1, 500);
    services.Pump().StartTicker(CTimerList::kTick_ms, [&timers] { timers.Tick(); });
    // A watchdog, so that a wait that stalls makes the test fail instead of hanging it: its
    // timer event wakes a loop that waits for events.
    QTimer watchdog;
    watchdog.start(5000);
    clock.start();
    while (clock.elapsed() < 500 + kWait_ms + 500 && (run.wait_ms < 0 || clock.elapsed() < 2500))
        if (!services.Pump().Step(WaitKind::Key)) break;
    services.Pump().StopTicker();
    return run;
}

} // namespace

TEST(QtPump, TimersGoOnFiringWhileAWaitInsideATickRuns) {
    struct Row {
        const char* name;
        WaitFn wait;
    } rows[] = {
        {"a pause on the clock", PauseOnTheClock},
        {"a wait for a key that comes after a second", WaitForAKeyThatComesLate},
        {"Qt's own modal loop (box, menu, dialog)", QtsOwnModalLoop},
    };
    for (const Row& r : rows) {
        const SRun run = RunWaitInsideATick(r.wait);
        // The wait is measured on the steady clock, the pause on the wall clock and a timer's
        // interval is rounded to the millisecond: a few milliseconds early is the same second.
        EXPECT_GE(run.wait_ms, kWait_ms - 5) << r.name;
        EXPECT_LE(run.wait_ms, kWait_ms + kLateAtMost_ms) << r.name;
        // Four expiries of the 250 ms timer fall inside the second; one may slip past either
        // edge on a loaded machine. A stalled wait lets none fire at all.
        EXPECT_GE(run.othersFired, 3) << r.name;
        EXPECT_LE(run.othersFired, 7) << r.name;
        EXPECT_GE(run.othersBefore, 1) << r.name; // the other timer ran before the wait
    }
}

TEST(QtPump, AWaitEnteredFromAPostedEventSeesTheEventsPostedBeforeIt) {
    // A key posted to a window opens a pull-down; the next key was posted after it. Qt's nested
    // loop does not deliver that second event by itself until something new is posted.
    CQtServices services;
    bool second = false;
    bool waited = false;
    CPostedCall secondKey([&second] { second = true; });
    CPostedCall firstKey([&] {
        QElapsedTimer t;
        t.start();
        while (!second && t.elapsed() < 2000)
            if (!services.Pump().Step(WaitKind::Key)) break;
        waited = true;
    });
    QTimer watchdog; // wakes a stalled loop after the bound
    watchdog.start(2100);
    firstKey.Post();
    secondKey.Post();
    QElapsedTimer t;
    t.start();
    while (!waited && t.elapsed() < 3000)
        services.Pump().Step(WaitKind::Key);
    EXPECT_TRUE(waited);
    EXPECT_TRUE(second);
    EXPECT_LT(t.elapsed(), 500);
}

TEST(QtPump, ATimedWaitSeesTheClockMoveWithoutATicker) {
    // A synchronous sound before the console opens: no ticker, no input, yet time passes.
    CQtServices services;
    QTimer watchdog;
    watchdog.start(3000);
    QElapsedTimer t;
    t.start();
    const std::int64_t end = services.Clock().NowMs() + 600;
    while (services.Clock().NowMs() < end)
        ASSERT_TRUE(services.Pump().Step(WaitKind::Timed));
    EXPECT_LE(t.elapsed(), 600 + CQtPump::kIdleStep_ms + 100);
}

TEST(QtPump, GivingUpEndsEveryWaitAndTasksRunAtTheNextKeyStep) {
    CQtServices services;
    CQtPump& pump = services.QtPump();
    std::vector<int> order;
    pump.AtNextStep([&] { order.push_back(1); });
    pump.AtNextStep([&] { order.push_back(2); });
    // A timed wait passes the tasks by; a step of a wait for a key takes one.
    QTimer::singleShot(10, [] {});
    EXPECT_TRUE(pump.Step(WaitKind::Timed));
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(pump.Step(WaitKind::Key));
    EXPECT_EQ(order, std::vector<int>{1});
    pump.AtNextStep([&] { pump.GiveUpWaits(); });
    EXPECT_TRUE(pump.Step(WaitKind::Key));
    EXPECT_FALSE(pump.Step(WaitKind::Key)); // the task that gives up ends its own step
    EXPECT_FALSE(pump.Step(WaitKind::Timed));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
