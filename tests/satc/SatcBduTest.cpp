// The Inmarsat-C below-deck unit: power, the timed lamp test and ready lamp, brightness, the
// lamps the terminal drives, test mode and the lamp colours.

#include "app/EquipmentFactory.h"
#include "platform/VirtualKey.h"
#include "satc/SatCBduDlg.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

using namespace torvan;
using namespace torvan::satcbdu;
using torvan::test::CTestApp;

namespace {

// The program's equipment with the BDU in place 13, whatever the program's factory holds there.
SEquipmentFactory BduFactory() {
    // The capture copies the program's own create function before the member is replaced. The new
    // function can then pass other identifiers on to it without calling itself.
    SEquipmentFactory f = MakeEquipmentFactory();
    f.create = [base = f.create](int id) -> std::unique_ptr<CEquipmentDlg> {
        if (id == CSatCBduDlg::kIdentifier) return std::make_unique<CSatCBduDlg>();
        return base(id);
    };
    return f;
}

// The test program is a member and is built before SetUp runs. bdu merely points at the dialog
// that Show returns and is not deleted here.
struct BduFixture : ::testing::Test {
    CTestApp t{BduFactory()};
    CSatCBduDlg* bdu = nullptr;
    void SetUp() override { bdu = &t.Show<CSatCBduDlg>(CSatCBduDlg::kIdentifier); }
    // "1000011" -> "lamps 1 0 0 0 0 1 1", lamp 1 first.
    static QString Lamps(const char* flags) {
        QString s = QStringLiteral("lamps");
        for (const char* p = flags; *p; ++p)
            s += QStringLiteral(" ") + QLatin1Char(*p);
        return s;
    }
    // Lines are 0 power, 1 lamps, 2 brightness and 3 test mode. value() gives an empty string for
    // a line that does not exist, so a wrong index fails a comparison instead of crashing.
    QString State(int line) const { return bdu->DescribeState().value(line); }
    int Beeps() { return t.Fakes().FakeBeep().count; }
    // After 15 s the lamp test, which ends at 10.25 s, is over and lamps 1 and 2 are lit. A failed
    // ASSERT leaves this helper but not the test that called it.
    void PowerOnAndWaitForReady() {
        t.Click(kKeyPower);
        t.Seconds(15);
        ASSERT_EQ(State(1), Lamps("1100000"));
    }
};

} // namespace

TEST_F(BduFixture, StartsSwitchedOffAndDescribesItsState) {
    EXPECT_EQ(bdu->DescribeState(),
              (QStringList{"power 0", "lamps 0 0 0 0 0 0 0", "brightness 200", "test 0"}));
    // The cast gives the address of the interface part of the dialog, so the two pointers compare
    // as the same type.
    EXPECT_EQ(GetBduControl(t.App()), static_cast<IBduControl*>(bdu));
    bdu->OnKeyCode(vk::kF12 * 256u); // help is disabled for the BDU
    EXPECT_TRUE(t.Fakes().FakeHelp().contexts.empty());
}

TEST_F(BduFixture, PowerOnRunsTheLampTestThenTheReadyLamp) {
    t.Click(kKeyPower);
    EXPECT_TRUE(bdu->IsSwitchedOn());
    EXPECT_EQ(t.App().Log().back().text, "BDU turned On");
    struct Row {
        int ticks; // 250 ms ticks since power-on
        const char* lamps;
        int beeps;
    };
    // The countdown v starts at 50 with the first tick, so tick n works with v = 51 - n: tick 16
    // gives 35 and tick 41 gives 10. Lamps 7 down to 2 light one per tick at ticks 21 to 26 and go
    // out in the same order at ticks 28 to 33. Lamp 1 stays lit throughout.
    const Row rows[] = {
        {0, "1111111", 1},   {15, "1111111", 1}, {16, "1000000", 1}, // v = 35 at 4 s
        {20, "1000000", 1},  {21, "1000001", 1}, {22, "1000011", 1}, // lamps 7, 6 ... on
        {26, "1111111", 1},  {27, "1111111", 1}, {28, "1111110", 1}, // ... then off again
        {32, "1100000", 1},  {33, "1000000", 1}, {35, "1000000", 1},
        {36, "1111111", 2},                      // v = 15: all on with a beep
        {40, "1111111", 2},  {41, "1000000", 2}, // v = 10 at 10.25 s: the test ends
        {59, "1000000", 2},  {60, "1100000", 2}, // ready at 15 s
        {200, "1100000", 2},
    };
    int now = 0;
    for (const Row& row : rows) {
        // Rows count ticks from power-on, so the clock is advanced by the difference to the row
        // before; the rows must stay in rising order.
        t.Ticks(row.ticks - now);
        now = row.ticks;
        EXPECT_EQ(State(1), Lamps(row.lamps)) << "tick " << row.ticks;
        EXPECT_EQ(Beeps(), row.beeps) << "tick " << row.ticks;
    }
}

TEST_F(BduFixture, PowerOffStopsTheLampTestAndOnRestartsIt) {
    t.Click(kKeyPower);
    t.Seconds(10);
    t.Click(kKeyPower);
    EXPECT_EQ(t.App().Log().back().text, "BDU turned Off");
    EXPECT_EQ(State(1), Lamps("0000000"));
    t.Seconds(3);
    EXPECT_EQ(State(1), Lamps("0000000"));
    t.Click(kKeyPower);
    t.Ticks(15);
    // The first run was stopped at tick 40, one tick before its end. Had it been resumed, the
    // lamps would have gone out at once instead of staying lit for 15 ticks.
    EXPECT_EQ(State(1), Lamps("1111111")) << "the countdown starts again from 50";
    t.Ticks(1);
    EXPECT_EQ(State(1), Lamps("1000000"));
    // 15 s after the first power-on the old ready timer would have fired.
    t.Ticks(4);
    EXPECT_EQ(State(1), Lamps("1000000"));
    // 15 + 1 + 4 + 40 makes 60 ticks, which is 15 s after the second power-on and the moment the
    // ready lamp is due.
    t.Ticks(40);
    EXPECT_EQ(State(1), Lamps("1100000"));
}

TEST_F(BduFixture, BrightnessStepsOnlyWhileSwitchedOn) {
    t.Click(kKeyBrightness);
    EXPECT_EQ(bdu->Brightness(), 200);
    t.Click(kKeyPower);
    std::vector<int> levels;
    for (int i = 0; i < 7; ++i) {
        t.Click(kKeyBrightness);
        levels.push_back(bdu->Brightness());
    }
    // Each press adds 25, and after 250 the level goes back to 125. That makes six levels, so the
    // seventh press gives 225 again. The press before power-on had no effect, or the list would
    // start at 250.
    EXPECT_EQ(levels, (std::vector<int>{225, 250, 125, 150, 175, 200, 225}));
    EXPECT_EQ(State(2), "brightness 225");
}

TEST_F(BduFixture, TerminalLampsOnlyOnAPoweredUnit) {
    IBduControl& control = *bdu;
    EXPECT_FALSE(control.IsSwitchedOn());
    control.SetLamp(kBduLampTraffic, true); // a script still running after power-off
    EXPECT_EQ(State(1), Lamps("0000000"));
    PowerOnAndWaitForReady();
    for (int lamp : {kBduLampLoggedIn, kBduLampTraffic, kBduLampAcknowledge, kBduLampDistress})
        control.SetLamp(lamp, true);
    // Lamps 3 to 6 come from the terminal, while 1 and 2 were already lit by the unit itself; lamp
    // 7 stays dark.
    EXPECT_EQ(State(1), Lamps("1111110"));
    // Switching off is the telling direction for lamps 1 and 2, which are lit now: a request that
    // got through would darken them. 0, 8 and -1 are not lamp numbers at all.
    for (int lamp : {0, 1, 2, 7, 8, -1}) // not the terminal's lamps
        control.SetLamp(lamp, false);
    EXPECT_EQ(State(1), Lamps("1111110"));
    control.SetLamp(kBduLampTraffic, false);
    EXPECT_EQ(State(1), Lamps("1110110"));
}

TEST_F(BduFixture, TestModeBlinksAndBringsBackTheLampsSetMeanwhile) {
    IBduControl& control = *bdu;
    EXPECT_FALSE(control.SetTestMode(true)) << "refused while off";
    EXPECT_EQ(State(3), "test 0");
    PowerOnAndWaitForReady();
    control.SetLamp(kBduLampLoggedIn, true);
    ASSERT_TRUE(control.SetTestMode(true));
    EXPECT_EQ(State(3), "test 1");
    // The lamps keep their picture for the first two checks. Then all lamps and lamp 1 alone take
    // turns, two ticks each.
    const char* blink[] = {"1110000", "1110000", "1111111", "1111111",
                           "1000000", "1000000", "1111111"};
    for (const char* lamps : blink) {
        EXPECT_EQ(State(1), Lamps(lamps));
        t.Ticks(1);
    }
    control.SetLamp(kBduLampTraffic, true); // shows once the test is over
    // Were the lamps saved again here, the blinking picture would replace the real one and come
    // back when the test ends.
    EXPECT_TRUE(control.SetTestMode(true)) << "a second start keeps the saved lamps";
    t.Ticks(1);
    EXPECT_EQ(State(1), Lamps("1000000"));
    EXPECT_TRUE(control.SetTestMode(false));
    // Lamps 1 to 3 were lit before the test, and lamp 4 was set during it.
    EXPECT_EQ(State(1), Lamps("1111000"));
    EXPECT_EQ(State(3), "test 0");
    t.Seconds(2);
    EXPECT_EQ(State(1), Lamps("1111000"));
}

TEST_F(BduFixture, ReadyLampDuringTestModeShowsAfterIt) {
    t.Click(kKeyPower);
    t.Seconds(14);
    // At 14 s the lamp test is over and the ready lamp is still one second away, so lamp 1 alone
    // is lit when test mode saves the lamps.
    ASSERT_TRUE(bdu->SetTestMode(true));
    t.Seconds(2); // the ready lamp comes at 15 s, into the saved lamps
    bdu->SetTestMode(false);
    EXPECT_EQ(State(1), Lamps("1100000"));
}

TEST_F(BduFixture, PowerOffEndsTestModeForGood) {
    PowerOnAndWaitForReady();
    ASSERT_TRUE(bdu->SetTestMode(true));
    t.Ticks(2);
    t.Click(kKeyPower);
    EXPECT_EQ(bdu->DescribeState(),
              (QStringList{"power 0", "lamps 0 0 0 0 0 0 0", "brightness 200", "test 0"}));
    t.Seconds(5);
    EXPECT_EQ(State(1), Lamps("0000000")) << "no lamp blinks on a dead unit";
    // Leaving test mode succeeds on a unit that is off, while entering it is refused. The lamps
    // saved at the start of the test must not come back here.
    EXPECT_TRUE(bdu->SetTestMode(false)); // the terminal's wait ends
    EXPECT_FALSE(bdu->IsSwitchedOn()) << "the unit does not switch itself back on";
    EXPECT_EQ(State(1), Lamps("0000000"));
}

TEST_F(BduFixture, LampColoursFollowTheBrightness) {
    // Reads the colour at the middle of a lamp. Lamps count from 1 and the table from 0, and the
    // spots are given in thousandths of the picture's width and height.
    auto pixel = [this](int lamp) {
        const QImage img = bdu->RenderPanel();
        const SLampSpot& s = kLampSpots[static_cast<std::size_t>(lamp - 1)];
        return img.pixelColor((s.x1 + s.x2) / 2 * img.width() / 1000,
                              (s.y1 + s.y2) / 2 * img.height() / 1000);
    };
    for (int lamp = 1; lamp <= kDrawnLamps; ++lamp)
        EXPECT_EQ(pixel(lamp), QColor(0, 0, 0)) << "lamp " << lamp;
    t.Click(kKeyPower);
    EXPECT_EQ(pixel(1), QColor(0, 200, 0));
    EXPECT_EQ(pixel(5), QColor(0, 200, 0));
    EXPECT_EQ(pixel(6), QColor(200, 0, 0));
    t.Click(kKeyBrightness);
    t.Click(kKeyBrightness);
    t.Click(kKeyBrightness);
    // The three presses took the level from 200 through 225 and 250 to 125. Four seconds are 16
    // ticks, the point where the lamp test leaves lamp 1 alone lit.
    t.Seconds(4); // lamps 2 to 7 off
    EXPECT_EQ(pixel(1), QColor(0, 125, 0));
    EXPECT_EQ(pixel(2), QColor(0, 0, 0));
    EXPECT_EQ(pixel(6), QColor(0, 0, 0));
}

// The power switch is a target a trainee can hit on a 1366 x 768 screen, and its lever shows
// which way it is set.
TEST_F(BduFixture, PowerSwitchIsWideEnoughAndShowsItsPosition) {
    // The area spans x 174 to 1366 and y 70 to 768, the part of the screen left for the panel.
    // Spots are in thousandths of the panel, so the 32 pixels are checked at the size FitPanel
    // gives it.
    const QRect panel =
        FitPanel(QRect(174, 70, 1192, 698), QSize(bdu->GetPictureWidth(), bdu->GetPictureHeight()));
    const SHotSpot& s = kHotSpots[kKeyPower];
    EXPECT_GE((s.right - s.left) * panel.width() / 1000, 32);
    EXPECT_GE((s.bottom - s.top) * panel.height() / 1000, 32);
    // Lever colour above the pivot when on, below it when off.
    auto lightness = [this](int gridY) {
        const QImage img = bdu->RenderPanel();
        return img.pixelColor(kLeverX * img.width() / 1000, gridY * img.height() / 1000)
            .lightness();
    };
    // The two points lie 12 grid units inside the lever's ends, above and below the pivot. Each is
    // measured in both positions and compared with itself, so the colour of the background there
    // does not matter.
    const int up = kPivotY - kLeverReach + 12, down = kPivotY + kLeverReach - 12;
    const int offUp = lightness(up), offDown = lightness(down);
    t.Click(kKeyPower);
    const int onUp = lightness(up), onDown = lightness(down);
    EXPECT_GT(onUp, offUp + 30) << "the lever stands up when on";
    EXPECT_GT(offDown, onDown + 30) << "the lever hangs down when off";
}
