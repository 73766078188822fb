#include "support/TestApp.h"

#include <gtest/gtest.h>

using namespace torvan;

TEST(App, StartsWithDefaults) {
    test::CTestApp t;
    EXPECT_EQ(t.App().GetLatitudeText(), QStringLiteral("90:36:41N"));
}
