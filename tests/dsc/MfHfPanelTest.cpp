// The MF/HF DSC terminal's panel in the simulator: the position peek through the mouse, the
// real HF SSB set tuned and keyed, the controller going on while the window is hidden, and
// the colours of the display, the lamps and the blinking list code.

#include "BenchScript.h"
#include "dsc/MfHfDscDlg.h"
#include "hf/HfSsbDlg.h"
#include "support/FakeSsbControl.h"
#include "support/TestApp.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CTestApp;

namespace {

// The terminal's panel, with the HF SSB set replaced by the recording fake unless a test asks
// for the real one.
struct CMfHfPanel {
    CTestApp t;
    CFakeSsbControl ssb;
    CMfHfDscDlg& d;

    // The members' order matters: t and ssb are built before d, so the window is shown on a
    // running application and the fake's address can be handed over here. With fakeSsb false the
    // terminal keeps whatever radio control it already had.
    explicit CMfHfPanel(bool fakeSsb = true) : d(t.Show<CMfHfDscDlg>(CMfHfDscDlg::kIdentifier)) {
        if (fakeSsb) d.SetSsbControl(&ssb);
    }
    void Keys(const QString& keys) { torvan::test::RunKeys(t, keys); }
    QString Line(const QString& name) const {
        return torvan::test::StateLine(d.DescribeState(), name);
    }
    QString ScreenStep() const { return Line(QStringLiteral("screen")); }
};

} // namespace

// These macros rely on adjacent string literals being pasted together. Each ends in a blank so
// that the next key number stays apart: INDIVIDUAL becomes "15 15 " and not "1515".
#define CALL_TYPE "15 "
#define INDIVIDUAL CALL_TYPE "15 "
#define AREA CALL_TYPE "14 11 11 11 11 11 11 11 15 15 "
#define ALL_SHIPS CALL_TYPE "14 11 11 15 15 "
#define ADDRESS_123456789 "14 1 2 3 4 5 6 7 8 9 15 "

TEST(MfHfPanel, PositionPeekOnlyWhileOnAndOnTheIdleScreen) {
    CMfHfPanel b;
    const QPoint key1 = b.d.ClientPointOf(1);
    b.d.DeliverMousePress(Qt::LeftButton, key1);
    EXPECT_FALSE(b.d.Controller().Peeking()) << "power off";
    b.d.DeliverMouseRelease(Qt::LeftButton, key1);
    b.Keys("19");
    b.d.DeliverMousePress(Qt::LeftButton, key1);
    EXPECT_TRUE(b.d.Controller().Peeking());
    b.d.DeliverMouseRelease(Qt::LeftButton, key1);
    EXPECT_FALSE(b.d.Controller().Peeking()) << "the release restores the display";
    // The press and release must leave the controller where it was, so the screen and step are
    // checked as well as the peek flag.
    EXPECT_EQ(b.ScreenStep(), "0 step 0");
}

TEST(MfHfPanel, RealSsbSetIsTunedKeyedAndRetuned) {
    CMfHfPanel b(false);
    auto& ssb = b.t.Show<CHfSsbDlg>(CHfSsbDlg::kIdentifier);
    b.t.Click(hfssb::kKnobPower);
    ASSERT_TRUE(ssb.IsOn());
    // Showing the SSB set brought another window forward to be switched on. The terminal has to be
    // shown again before keys are pressed on it.
    b.t.Show<CMfHfDscDlg>(CMfHfDscDlg::kIdentifier);
    b.Keys("19 " INDIVIDUAL ADDRESS_123456789 "15 15 15 15 15 18");
    EXPECT_TRUE(ssb.IsTransmitting());
    // Frequencies are whole numbers of 100 Hz, so 21875 is 2187.5 kHz. Both directions are checked
    // because the call uses one frequency for transmitting and receiving.
    EXPECT_EQ(ssb.TransmitFrequency(), 21875);
    EXPECT_EQ(ssb.ReceiveFrequency(), 21875);
    b.Keys("s8");
    EXPECT_FALSE(ssb.IsTransmitting());
    // The digits carry a leading zero: 0 4 2 0 7 5 gives 42075, which is 4207.5 kHz, and after key
    // 11 the digits 0 4 2 1 9 5 give 42195. The pair is checked only after the call has ended and
    // the set is unkeyed.
    b.Keys("12 " ALL_SHIPS "15 15 14 15 0 4 2 0 7 5 11 0 4 2 1 9 5 15 15 18");
    EXPECT_TRUE(ssb.IsTransmitting());
    b.Keys("s8");
    EXPECT_FALSE(ssb.IsTransmitting());
    EXPECT_EQ(ssb.TransmitFrequency(), 42075) << "retuned to the working pair";
    EXPECT_EQ(ssb.ReceiveFrequency(), 42195);
    EXPECT_EQ(b.ScreenStep(), "0 step 0");
}

TEST(MfHfPanel, AHiddenTerminalGoesOnWithItsCall) {
    CMfHfPanel b;
    b.Keys("19 " ALL_SHIPS "15 15 15 15 18");
    ASSERT_EQ(b.ScreenStep(), "18 step 7");
    b.t.App().ShowEquipment(CHfSsbDlg::kIdentifier);
    // This guards the test itself: if the window were still there, the eight seconds below would
    // prove nothing about a hidden terminal.
    ASSERT_FALSE(b.d.IsWindow());
    b.t.Seconds(8);
    EXPECT_EQ(b.ScreenStep(), "0 step 0");
    EXPECT_FALSE(b.ssb.transmitting);
    b.t.Show<CMfHfDscDlg>(CMfHfDscDlg::kIdentifier);
    // Timers started twice would count these three seconds double and could carry the screen past
    // step 1, so the wait has to stay exact.
    b.Keys("3 s3");
    EXPECT_EQ(b.ScreenStep(), "48 step 1") << "reopening starts no second pair of timers";
}

TEST(MfHfPanel, TheAreaOfACallSurvivesReopeningTheWindow) {
    CMfHfPanel b;
    b.Keys("19 " AREA "14 1 2");
    ASSERT_EQ(b.ScreenStep(), "50 step 0");
    b.Keys("15");
    // Showing the other set takes the terminal's window away after 15 has accepted the digits 1
    // and 2. The reference b.d is still used afterwards, so the dialog object must outlive its
    // window, and the half-made call with it.
    b.t.App().ShowEquipment(CHfSsbDlg::kIdentifier);
    b.t.Show<CMfHfDscDlg>(CMfHfDscDlg::kIdentifier);
    EXPECT_EQ(b.d.Call().areaNorth, 12);
    EXPECT_EQ(b.ScreenStep(), "8 step 2");
}

// ---------------------------------------------------------------------------------------
// The panel

TEST(MfHfPanel, DisplayBacklightAndLampColours) {
    CMfHfPanel b;
    // Each call renders the panel afresh, so a sample shows the state at that moment. The point is
    // given in grid units and mapped to client pixels, which keeps the test free of the window's
    // scale.
    const auto pixel = [&](int x, int y) {
        const QImage image = b.d.RenderPanel();
        const QRect r = b.d.GridToClient(QRect(x, y, 1, 1));
        return QColor(image.pixel(r.center()));
    };
    EXPECT_EQ(pixel(307, 302), QColor(50, 50, 50)) << "dark grey while off";
    b.Keys("19");
    EXPECT_EQ(pixel(307, 302), QColor(0, 150, 0));
    b.Keys("13");
    EXPECT_EQ(pixel(307, 302), QColor(0, 200, 0));
    b.Keys("3 s7");
    ASSERT_EQ(b.Line("lamps"), "distress 0 test 1");
    // Four samples two ticks apart are enough to meet both phases of the blink, whichever comes
    // first. The two flags gather what was seen, so the test doesn't depend on the starting phase.
    bool lit = false, dark = false;
    for (int i = 0; i < 4; ++i) {
        b.Keys("t2");
        const QColor upper = pixel(397, 560);
        const QColor lower = pixel(397, 605);
        EXPECT_EQ(lower, QColor(Qt::black)) << "only the upper bars light";
        lit |= upper == QColor(255, 255, 100);
        dark |= upper == QColor(Qt::black);
    }
    EXPECT_TRUE(lit && dark) << "the test lamp blinks";
}

TEST(MfHfPanel, TheCurrentListCodeBlinks) {
    CMfHfPanel b;
    b.Keys("19 15 14");
    ASSERT_EQ(b.Line("line1"), QString("T IND TEL ALL RA RS DIS>").leftJustified(24));
    // Columns 2 to 4 of the lower line hold "IND", the current choice.
    const QRect cells =
        b.d.GridToClient(QRect(305 + 4 + 2 * 290 / 25 + 2, 345, 3 * 290 / 25 - 4, 32));
    // The rectangle works out in whole numbers to x 334 and width 30, trimmed by two units on
    // either side to keep the neighbouring columns out. The lit background has a green value of
    // 150, so counting pixels below 100 finds the drawn text.
    const auto darkPixels = [&] {
        const QImage image = b.d.RenderPanel();
        int n = 0;
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            for (int x = cells.left(); x <= cells.right(); ++x)
                n += QColor(image.pixel(x, y)).green() < 100;
        return n;
    };
    bool shown = false, blank = false;
    // Sampling precedes the tick, so the first look is at the display just as the keys left it.
    for (int i = 0; i < 6; ++i) {
        const int n = darkPixels();
        shown |= n > 0;
        blank |= n == 0;
        b.Keys("t1");
    }
    EXPECT_TRUE(shown && blank) << "the code is drawn and blanked in turn";
}
TEST(MfHfPanel, RealSsbSetSendsTheAlertOn2187) {
    CMfHfPanel b(false);
    auto& ssb = b.t.Show<CHfSsbDlg>(CHfSsbDlg::kIdentifier);
    b.t.Click(hfssb::kKnobPower);
    b.t.Show<CMfHfDscDlg>(CMfHfDscDlg::kIdentifier);
    // No key follows 16 here: five seconds of waiting alone must bring the alert on the air.
    b.Keys("19 16 s5");
    EXPECT_TRUE(ssb.IsTransmitting());
    EXPECT_EQ(ssb.TransmitFrequency(), 21875);
    EXPECT_EQ(ssb.ReceiveFrequency(), 21875);
    b.Keys("s40");
    EXPECT_FALSE(ssb.IsTransmitting());
}
