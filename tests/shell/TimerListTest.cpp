#include "shell/TimerList.h"

#include <gtest/gtest.h>

#include <vector>

using torvan::CTimerList;

TEST(TimerList, PeriodOf1000msFiresEveryFourthTick) {
    std::vector<int> fired;
    int tick = 0;
    CTimerList t([&](int, unsigned) { fired.push_back(tick); });
    t.Set(9, 1, 1000);
    for (tick = 1; tick <= 12; ++tick) t.Tick();
    EXPECT_EQ(fired, (std::vector<int>{4, 8, 12}));
}
