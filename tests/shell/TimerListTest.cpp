#include "shell/TimerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using torvan::CTimerList;

namespace {

struct Fired {
    int tick;
    int owner;
    unsigned id;
    bool operator==(const Fired&) const = default;
};

} // namespace

TEST(TimerList, PeriodsInTicks) {
    struct Row {
        const char* name;
        int period_ms;
        std::vector<int> firesOn;
    } rows[] = {
        {"1000 ms every fourth tick", 1000, {4, 8, 12}},
        {"below 500 ms every tick", 400, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"750 ms every third tick", 750, {3, 6, 9, 12}},
        {"999 ms rounds toward zero", 999, {3, 6, 9, 12}},
    };
    for (const Row& row : rows) {
        std::vector<int> fired;
        int tick = 0;
        CTimerList t([&](int, unsigned) { fired.push_back(tick); });
        t.Set(9, 1, row.period_ms);
        for (tick = 1; tick <= 12; ++tick)
            t.Tick();
        EXPECT_EQ(fired, row.firesOn) << row.name;
    }
}

TEST(TimerList, SettingARunningTimerChangesOnlyTheReload) {
    std::vector<int> fired;
    int tick = 0;
    CTimerList t([&](int, unsigned) { fired.push_back(tick); });
    t.Set(4, 7, 1000);
    tick = 1;
    t.Tick();
    t.Set(4, 7, 500); // the running countdown of four ticks is kept
    for (tick = 2; tick <= 8; ++tick)
        t.Tick();
    EXPECT_EQ(fired, (std::vector<int>{4, 6, 8}));
    EXPECT_EQ(t.Count(), 1);
}

TEST(TimerList, KillReturnsWhetherATimerWasRemoved) {
    CTimerList t([](int, unsigned) {});
    t.Set(3, 1, 1000);
    t.Set(3, 2, 1000);
    EXPECT_EQ(t.Kill(3, 9), 0);
    EXPECT_EQ(t.Kill(5, 1), 0);
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Kill(3, 1), 1);
    EXPECT_EQ(t.Kill(3, 1), 0);
    EXPECT_FALSE(t.IsRunning(3, 1));
    EXPECT_TRUE(t.IsRunning(3, 2));
}

TEST(TimerList, HandlersThatKillTimersNeverTouchFreedEntries) {
    // The handler of the first timer kills itself and the next one, and sets a new one; under
    // AddressSanitizer any use of a freed entry fails this test.
    std::vector<Fired> fired;
    int tick = 0;
    CTimerList* list = nullptr;
    CTimerList t([&](int owner, unsigned id) {
        fired.push_back({tick, owner, id});
        if (id == 1) {
            list->Kill(owner, 1);
            list->Kill(owner, 2);
            list->Set(owner, 4, 250);
        }
    });
    list = &t;
    t.Set(5, 1, 250);
    t.Set(5, 2, 250);
    t.Set(5, 3, 250);
    tick = 1;
    t.Tick();
    tick = 2;
    t.Tick();
    EXPECT_EQ(fired, (std::vector<Fired>{{1, 5, 1}, {1, 5, 3}, {2, 5, 3}, {2, 5, 4}}));
    EXPECT_EQ(t.Count(), 2);
}

TEST(TimerList, NestedTickThroughAModalWaitIsSafe) {
    // A handler that waits modally runs further ticks inside its own call, during which other
    // handlers kill timers (the waiting one among them).
    std::vector<Fired> fired;
    int depth = 0;
    CTimerList* list = nullptr;
    CTimerList t([&](int owner, unsigned id) {
        fired.push_back({depth, owner, id});
        if (id == 1 && depth == 0) {
            ++depth;
            for (int i = 0; i < 3; ++i)
                list->Tick();
            --depth;
        }
        if (id == 2) {
            list->Kill(owner, 1);
            list->Kill(owner, 2);
        }
    });
    list = &t;
    t.Set(6, 1, 250);
    t.Set(6, 2, 500);
    t.Set(6, 3, 250);
    t.Tick();
    // Outer tick: timer 1 fires and waits; timer 2 has not been counted yet. Nested tick 1:
    // 1 fires again (no deeper wait) and 3 fires. Nested tick 2: 1, then 2, which kills 1
    // and 2, then 3. Nested tick 3: only 3. Back in the outer tick 2 is gone and 3 fires.
    EXPECT_EQ(fired, (std::vector<Fired>{{0, 6, 1},
                                         {1, 6, 1},
                                         {1, 6, 3},
                                         {1, 6, 1},
                                         {1, 6, 2},
                                         {1, 6, 3},
                                         {1, 6, 3},
                                         {0, 6, 3}}));
    EXPECT_EQ(t.Count(), 1);
    EXPECT_TRUE(t.IsRunning(6, 3));
}

TEST(TimerList, AHandlerThatChangesItsOwnPeriodRunsOnTheNewPeriodAtOnce) {
    // A blinker that slows down after its first expiry, and one that stops and starts itself.
    struct Row {
        const char* name;
        int newPeriod_ms; // set by the handler at its first expiry; 0 kills and re-sets 1000
        std::vector<int> firesOn;
    } rows[] = {
        {"slower: 1000 ms, then 1500 ms", 1500, {4, 10, 16}},
        {"faster: 1000 ms, then 250 ms", 250, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"same period again", 1000, {4, 8, 12, 16}},
        {"killed and set anew", 0, {4, 8, 12, 16}},
    };
    for (const Row& row : rows) {
        std::vector<int> fired;
        int tick = 0;
        CTimerList* list = nullptr;
        CTimerList t([&](int owner, unsigned id) {
            fired.push_back(tick);
            if (fired.size() != 1) return;
            if (row.newPeriod_ms) {
                list->Set(owner, id, row.newPeriod_ms);
            } else {
                list->Kill(owner, id);
                list->Set(owner, id, 1000);
            }
        });
        list = &t;
        t.Set(5, 3, 1000);
        for (tick = 1; tick <= 16; ++tick)
            t.Tick();
        EXPECT_EQ(fired, row.firesOn) << row.name;
        EXPECT_EQ(t.Count(), 1) << row.name;
    }
}
