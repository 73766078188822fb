#include "support/TestApp.h"

#include "platform/VirtualKey.h"
#include "survival/EpirbDlg.h"
#include "survival/SartDlg.h"

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CTestApp;

namespace {

// The colour of a grid point in a rendered panel, and whether a colour is near it.
QColor GridPixel(const QImage& image, int gx, int gy) {
    return QColor(image.pixel(gx * image.width() / 1000, gy * image.height() / 1000));
}
// Whether a pixel near a grid point has the hue of a colour: the panel is shown scaled and its
// lines are antialiased, so a line's pixels are its colour blended with the screen behind.
bool Like(QColor c, QColor colour) {
    auto strong = [](int v) { return v > 150; };
    auto weak = [](int v) { return v < 110; };
    return (colour.red() > 128 ? strong(c.red()) : weak(c.red())) &&
           (colour.green() > 128 ? strong(c.green()) : weak(c.green())) &&
           (colour.blue() > 128 ? strong(c.blue()) : weak(c.blue()));
}
bool ColourNear(const QImage& image, int gx, int gy, QColor colour) {
    const int px = gx * image.width() / 1000, py = gy * image.height() / 1000;
    for (int y = py - 1; y <= py + 1; ++y)
        for (int x = px - 1; x <= px + 1; ++x)
            if (image.valid(x, y) && Like(QColor(image.pixel(x, y)), colour)) return true;
    return false;
}

const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);

TEST(Sart, SweepTurnsTwoDegreesATickOnlyWhileShown) {
    CTestApp t;
    auto& sart = t.Equipment<CSartDlg>(CSartDlg::kIdentifier);
    t.Ticks(8);
    EXPECT_EQ(sart.GetAngle(), 180) << "never shown yet";
    t.App().ShowEquipment(CSartDlg::kIdentifier);
    t.Ticks(1);
    EXPECT_EQ(sart.GetAngle(), -180);
    t.Ticks(90);
    EXPECT_EQ(sart.GetAngle(), 0);
    t.App().ShowEquipment(CEpirbDlg::kIdentifier);
    t.Ticks(40);
    EXPECT_EQ(sart.GetAngle(), 0) << "hidden";
    t.App().ShowEquipment(CSartDlg::kIdentifier);
    t.Ticks(45);
    EXPECT_EQ(sart.GetAngle(), 90);
    // Back round: 180 and -180 are the same direction, so the line rests there one tick.
    t.Ticks(45);
    EXPECT_EQ(sart.GetAngle(), 180);
    t.Ticks(1);
    EXPECT_EQ(sart.GetAngle(), -180);
    t.Ticks(90);
    EXPECT_EQ(sart.GetAngle(), 0);
    EXPECT_EQ(sart.DescribeState(), QStringList({"angle 0", "response 0"}));
}

TEST(Sart, SweepIsDrawnGreenAtTheCurrentAngleOnly) {
    CTestApp t;
    auto& sart = t.Show<CSartDlg>(CSartDlg::kIdentifier);
    t.Ticks(91); // angle 0: pointing right
    QImage image = sart.RenderPanel();
    EXPECT_TRUE(ColourNear(image, 570 + 150, 467, kGreen));
    EXPECT_FALSE(ColourNear(image, 570, 467 + 200, kGreen));
    t.Ticks(45); // angle 90: pointing down
    image = sart.RenderPanel();
    EXPECT_TRUE(ColourNear(image, 570, 467 + 200, kGreen));
    EXPECT_FALSE(ColourNear(image, 570 + 150, 467, kGreen)) << "the previous line is gone";
    EXPECT_EQ(CSartDlg::SweepEnd(0, 0), QPoint(570 + 247, 467));
    EXPECT_EQ(CSartDlg::SweepEnd(90, 0), QPoint(570, 467 + 353));
}

TEST(Sart, ATickRepaintsOnlyWhereTheSweepAndItsAfterglowAre) {
    // Every point of the line and of the sector behind it lies in the box a tick repaints,
    // and the box is a small part of the radar screen.
    for (int angle : {-180, -135, -90, -46, 0, 1, 44, 90, 134, 180}) {
        const QRect box = CSartDlg::SweepBox(angle);
        EXPECT_TRUE(box.contains(QPoint(CSartDlg::kCentreX, CSartDlg::kCentreY))) << angle;
        for (double d = 0; d <= 24; d += 0.5) {
            const QPoint end = CSartDlg::SweepEnd(angle, -d);
            EXPECT_TRUE(box.contains(end)) << angle << " - " << d;
            const QPoint half((end.x() + CSartDlg::kCentreX) / 2,
                              (end.y() + CSartDlg::kCentreY) / 2);
            EXPECT_TRUE(box.contains(half)) << angle << " - " << d;
        }
        EXPECT_LT(box.width() * box.height(),
                  2 * CSartDlg::kHalfAxisX * 2 * CSartDlg::kHalfAxisY / 3)
            << angle;
    }
}

// The panel is drawn through a kept frame redrawn only where the sweep or the rings changed:
// after every kind of change it must match the panel composed whole.
TEST(Sart, KeptFrameMatchesThePanelComposedWhole) {
    CTestApp t;
    auto& sart = t.Show<CSartDlg>(CSartDlg::kIdentifier);
    const QPoint button = sart.ClientPointOf(CSartDlg::kTestButton);
    auto matchesWhole = [&] {
        const QImage kept = sart.RenderPanel();
        sart.InvalidatePanel();
        return kept == sart.RenderPanel();
    };
    for (int step = 0; step < 8; ++step) {
        t.Ticks(1);
        sart.RenderPanel();
    }
    EXPECT_TRUE(matchesWhole()) << "sweep steps, each painted";
    t.Ticks(5);
    EXPECT_TRUE(matchesWhole()) << "sweep steps painted at once";
    sart.DeliverMousePress(Qt::LeftButton, button);
    t.Ticks(2);
    EXPECT_TRUE(matchesWhole()) << "rings shown";
    sart.DeliverMouseRelease(Qt::LeftButton, button);
    t.Ticks(1);
    EXPECT_TRUE(matchesWhole()) << "rings gone";
    (void)sart.RenderAt(sart.ClientRect().size(), 2.0);
    t.Ticks(1);
    EXPECT_TRUE(matchesWhole()) << "after a rendering at another ratio";
}

TEST(Sart, TwelveRingsWhileTheTestButtonIsHeld) {
    CTestApp t;
    auto& sart = t.Show<CSartDlg>(CSartDlg::kIdentifier);
    const QPoint button = sart.ClientPointOf(CSartDlg::kTestButton);
    const QPoint elsewhere(5, 5);
    auto ringsShown = [&] {
        const QImage image = sart.RenderPanel();
        // Outermost ring (r = 176) on the horizontal axis, ring r = 80 on the vertical axis
        // (half-axis 114), and the gap between two rings.
        return std::make_tuple(ColourNear(image, 570 + 176, 467, kYellow),
                               ColourNear(image, 570, 467 - 114, kYellow),
                               Like(GridPixel(image, 570 + 184, 467), kYellow));
    };
    EXPECT_EQ(ringsShown(), std::make_tuple(false, false, false));
    sart.DeliverMousePress(Qt::LeftButton, button);
    EXPECT_TRUE(sart.IsResponseShown());
    EXPECT_EQ(ringsShown(), std::make_tuple(true, true, false));
    t.Ticks(3);
    EXPECT_TRUE(sart.IsResponseShown());
    sart.DeliverMouseRelease(Qt::LeftButton, button);
    EXPECT_EQ(ringsShown(), std::make_tuple(false, false, false));

    sart.DeliverMousePress(Qt::LeftButton, button);
    sart.DeliverMouseRelease(Qt::LeftButton, elsewhere);
    EXPECT_TRUE(sart.IsResponseShown()) << "released outside the button";
    sart.DeliverMousePress(Qt::LeftButton, elsewhere);
    EXPECT_TRUE(sart.IsResponseShown());
    t.Click(CSartDlg::kTestButton);
    EXPECT_FALSE(sart.IsResponseShown());
    // Each test is in the log once, from the press that starts it to the release that ends it.
    QStringList log;
    for (const auto& e : t.App().Log())
        log << QString::number(e.identifier) + QLatin1Char(' ') + e.text;
    EXPECT_EQ(log, (QStringList{"7 SART test: response shown on the radar", "7 SART test ended",
                                "7 SART test: response shown on the radar", "7 SART test ended"}));
}

class EpirbTest : public ::testing::Test {
protected:
    EpirbTest() : epirb(t.Show<CEpirbDlg>(CEpirbDlg::kIdentifier)) {}
    // Ticks until the running test ends; the number of ticks it took.
    int TicksToEnd() {
        int n = 0;
        while (epirb.IsTesting() && n < 1000) {
            t.Ticks(1);
            ++n;
        }
        return n;
    }
    CTestApp t;
    CEpirbDlg& epirb;
    // Lightness of the strobe dome in the panel as shown, and in the unlit picture alone.
    int DomeLightness() {
        const QImage image = epirb.RenderPanel();
        return QColor(image.pixel(425 * image.width() / 1000, 215 * image.height() / 1000))
            .lightness();
    }
    int UnlitDomeLightness() const {
        const QImage& panel = epirb.Picture().Image();
        return QColor(panel.pixel(425 * panel.width() / 1000, 215 * panel.height() / 1000))
            .lightness();
    }
};

TEST_F(EpirbTest, SelfTestFlashesTwiceASecondForThirtySeconds) {
    EXPECT_FALSE(epirb.IsTesting());
    t.Ticks(10);
    EXPECT_FALSE(epirb.IsLampOn());
    t.Click(0);
    EXPECT_TRUE(epirb.IsTesting());
    int flashes = 0;
    bool was = false;
    for (int i = 0; i < 4; ++i) {
        t.Ticks(1);
        if (epirb.IsLampOn() && !was) ++flashes;
        was = epirb.IsLampOn();
    }
    EXPECT_EQ(flashes, 2) << "in one second";
    t.Seconds(10);
    t.Click(0); // ignored while testing
    EXPECT_EQ(TicksToEnd(), 120 - 44);
    EXPECT_FALSE(epirb.IsLampOn());
    EXPECT_EQ(epirb.DescribeState(), QStringList({"testing 0", "lamp 0"}));
    QStringList log;
    for (const auto& e : t.App().Log())
        log << QString::number(e.identifier) + QLatin1Char(' ') + e.text;
    EXPECT_EQ(log, (QStringList{"8 EPIRB self-test started", "8 EPIRB self-test ended"}))
        << "the press during the test starts none";
}

TEST_F(EpirbTest, EveryLaterTestAlsoLastsThirtySeconds) {
    t.Click(0);
    EXPECT_EQ(TicksToEnd(), 120);
    t.Seconds(10);
    t.Click(0);
    EXPECT_EQ(TicksToEnd(), 120);
    t.Ticks(1);
    t.Click(0);
    EXPECT_EQ(TicksToEnd(), 120);
}

TEST_F(EpirbTest, TestRunsOnWhileHiddenAndTheLampStateIsDrawnOnShow) {
    t.Click(0);
    t.App().ShowEquipment(CSartDlg::kIdentifier);
    t.Ticks(41);
    EXPECT_TRUE(epirb.IsTesting());
    EXPECT_TRUE(epirb.IsLampOn());
    t.App().ShowEquipment(CEpirbDlg::kIdentifier);
    EXPECT_GT(DomeLightness(), UnlitDomeLightness() + 20);
    t.App().ShowEquipment(CSartDlg::kIdentifier);
    EXPECT_EQ(TicksToEnd(), 120 - 41);
}

TEST_F(EpirbTest, LampPictureIsDrawnOverThePanelWhileLit) {
    ASSERT_TRUE(epirb.LampPicture().IsLoaded());
    ASSERT_EQ(epirb.LampPicture().GetWidth(), epirb.GetPictureWidth());
    ASSERT_EQ(epirb.LampPicture().GetHeight(), epirb.GetPictureHeight());
    const QImage& panel = epirb.Picture().Image();
    const QImage& lamp = epirb.LampPicture().Image();
    // The strobe dome, in picture pixels.
    const int x = 425 * panel.width() / 1000, y = 215 * panel.height() / 1000;
    ASSERT_NE(panel.pixel(x, y), lamp.pixel(x, y));
    EXPECT_GT(QColor(lamp.pixel(x, y)).lightness(), QColor(panel.pixel(x, y)).lightness());

    const int unlit = DomeLightness();
    t.Click(0);
    t.Ticks(1);
    ASSERT_TRUE(epirb.IsLampOn());
    EXPECT_GT(DomeLightness(), unlit + 20);
    t.Ticks(1);
    EXPECT_EQ(DomeLightness(), unlit);
}

TEST(Survival, HelpTopics) {
    CTestApp t;
    t.Show<CSartDlg>(CSartDlg::kIdentifier).OnKeyCode(vk::kF12 * 256u);
    t.Show<CEpirbDlg>(CEpirbDlg::kIdentifier).OnKeyCode(vk::kF12 * 256u);
    EXPECT_EQ(t.Fakes().FakeHelp().contexts, std::vector<int>({25007, 25008}));
}

} // namespace
