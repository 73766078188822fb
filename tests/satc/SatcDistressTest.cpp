/*
 * Shows the distress unit in a test application and checks that it is a picture and nothing more:
 * mouse input and ticks leave the drawn panel unchanged, and neither they nor a key bring up help
 * or a log entry.
 */
#include "support/TestApp.h"

#include "platform/VirtualKey.h"
#include "satc/SatCDistressDlg.h"

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CTestApp;

namespace {

TEST(SatCDistress, PictureOnlyWithoutKeysOrHelp) {
    CTestApp t;
    auto& unit = t.Show<CSatCDistressDlg>(CSatCDistressDlg::kIdentifier);
    EXPECT_EQ(unit.GetPictureName(), "KB500.BMP");
    ASSERT_GT(unit.GetPictureWidth(), 0);
    const QImage before = unit.RenderPanel();
    for (QPoint p : {QPoint(0, 0), QPoint(unit.GetPictureWidth() / 2, unit.GetPictureHeight() / 2),
                     QPoint(unit.GetPictureWidth() - 1, unit.GetPictureHeight() - 1)}) {
        EXPECT_EQ(unit.HitTest(p), -1);
        unit.DeliverMouseMove(p);
        EXPECT_NE(unit.CursorShape(), Qt::PointingHandCursor);
        unit.DeliverMousePress(Qt::LeftButton, p);
        unit.DeliverMouseRelease(Qt::LeftButton, p);
    }
    // Time passes before the comparison, so a delayed redraw would show too.
    t.Ticks(8);
    EXPECT_EQ(unit.RenderPanel(), before);
    unit.OnKeyCode(vk::kF12 * 256u);
    EXPECT_TRUE(t.Fakes().FakeHelp().contexts.empty());
    EXPECT_TRUE(t.App().Log().empty());
}

} // namespace
