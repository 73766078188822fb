// The DSC watch receiver driven through its keys and half-second ticks.

#include "BenchScript.h"
#include "dsc/DscReceiverDlg.h"
#include "support/TestApp.h"

#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CTestApp;

namespace {

// A freshly shown receiver panel with the app that hosts it. The app must stay declared before the
// panel reference, because members initialise in declaration order and the reference comes from a
// call on the app.
struct CReceiverBench {
    CTestApp t;
    CDscReceiverDlg& r = t.Show<CDscReceiverDlg>(CDscReceiverDlg::kIdentifier);

    // "0 3 t2": a number is a click, tN N ticks of 250 ms.
    void Keys(const QString& keys) { torvan::test::RunKeys(t, keys); }
    QString Line(const QString& name) const {
        return torvan::test::StateLine(r.DescribeState(), name);
    }
};

// The keys run from the panel's initial state, which is switched off, so a row that needs the set
// on begins with key 0.
struct SRow {
    const char* name;
    const char* keys;
    const char* item;
    const char* value;
};

} // namespace

TEST(DscReceiver, KeysChangeTheWatchBrightnessAndScan) {
    // The six watch flags stand for 2187.5, 4207.5, 6312, 8414.5, 12577 and 16804.5 in that order.
    // From "1 1 0 1 0 0", keys 6 and 3 switch 12577 on and then 4207.5 off, giving "1 0 0 1 1 0";
    // key 3 alone is refused.
    const SRow rows[] = {
        {"initial watch", "", "watch", "1 1 0 1 0 0"},
        {"keys do nothing while off", "4 8", "watch", "1 1 0 1 0 0"},
        {"off, brightness stays", "8", "brightness", "200"},
        {"6312 on", "0 4", "watch", "1 1 1 1 0 0"},
        {"the last optional frequency cannot go off", "0 3", "watch", "1 1 0 1 0 0"},
        {"after adding 12577, 4207.5 may go off", "0 6 3", "watch", "1 0 0 1 1 0"},
        {"keys 2 and 5 change nothing", "0 2 5", "watch", "1 1 0 1 0 0"},
        {"brightness cycles", "0 8", "brightness", "225"},
        {"brightness wraps to 175", "0 8 8 8", "brightness", "175"},
        {"scan display on", "0 10", "scan", "1"},
        {"watch keys are ignored while scanning", "0 10 7", "watch", "1 1 0 1 0 0"},
        {"power off ends the scan display", "0 10 0", "scan", "0"},
        {"self-test starts", "0 9", "test", "1"},
        {"no scan during the self-test", "0 9 10", "scan", "0"},
        {"no watch change during the self-test", "0 9 4", "watch", "1 1 0 1 0 0"},
    };
    for (const SRow& row : rows) {
        // A new bench for each row keeps one row's power, watch and brightness out of the next.
        CReceiverBench b;
        b.Keys(QString::fromLatin1(row.keys));
        EXPECT_EQ(b.Line(QString::fromLatin1(row.item)), QLatin1String(row.value)) << row.name;
    }
}

TEST(DscReceiver, ScanDisplayStepsThroughTheWatchedFrequencies) {
    CReceiverBench b;
    // Key 7 adds 16804.5 to the three frequencies watched at the start, so the scan has four
    // stops.
    b.Keys("0 7");
    QStringList shown;
    b.Keys("10");
    // The display is read before time advances, so the first entry is what key 10 shows at once.
    // The fifth reading proves the return to the first stop.
    for (int i = 0; i < 5; ++i) {
        shown << b.Line("lit");
        b.Keys("t2");
    }
    EXPECT_EQ(shown, QStringList({"2187.5", "4207.5", "8414.5", "16804.5", "2187.5"}));
}

TEST(DscReceiver, SelfTestLightsTheIndicatorsOneByOneForFourSeconds) {
    CReceiverBench b;
    b.Keys("0 9");
    // Indexed by the test counter less one. The last two texts are equal because step 8 adds the
    // lamp, which is checked apart from the lit line.
    const char* expected[] = {
        "2187.5 TEST",
        "2187.5 4207.5 TEST",
        "2187.5 4207.5 6312 TEST",
        "2187.5 4207.5 6312 8414.5 TEST",
        "2187.5 4207.5 6312 8414.5 12577 TEST",
        "2187.5 4207.5 6312 8414.5 12577 16804.5 TEST",
        "2187.5 4207.5 6312 8414.5 12577 16804.5 TEST REMOTE",
        "2187.5 4207.5 6312 8414.5 12577 16804.5 TEST REMOTE",
    };
    // The timer runs on its own half-second beat; find where the test is at the first tick.
    int counter = b.r.TestCounter();
    ASSERT_EQ(counter, 1);
    for (int step = 1; step <= 8; ++step) {
        EXPECT_EQ(b.Line("lit"), QLatin1String(expected[step - 1])) << "counter " << step;
        EXPECT_EQ(b.r.LampLit(), step == 8) << "counter " << step;
        // Advances by quarter-seconds until the counter moves, so the check does not depend on how
        // the half-second beat lies against the key press.
        while (b.r.TestCounter() == step)
            b.Keys("t1");
    }
    EXPECT_EQ(b.Line("test"), "0") << "ended after 8 half-seconds";
    EXPECT_FALSE(b.r.LampLit());
}

TEST(DscReceiver, OptionalFrequenciesBlinkAndLitIndicatorsAreRed) {
    CReceiverBench b;
    b.Keys("0");
    QStringList seen;
    for (int i = 0; i < 2; ++i) {
        seen << b.Line("lit");
        b.Keys("t2");
    }
    // The blink phase at switch-on is not assumed: the two readings, half a second apart, must be
    // one of each kind, in either order.
    seen.sort();
    EXPECT_EQ(seen, QStringList({"2187.5 4207.5 8414.5", "2187.5 8414.5"}));
    const QImage image = b.r.RenderPanel();
    // Somewhere in the 2187.5 window a glyph pixel is drawn in the brightness red.
    bool red = false;
    const QRect w = b.r.GridToClient(QRect(322, 288, 48, 41));
    for (int y = w.top(); y <= w.bottom(); ++y)
        for (int x = w.left(); x <= w.right(); ++x) {
            const QColor c(image.pixel(x, y));
            // Accumulates over the window, since one clearly red pixel is enough; the glyph's dark
            // surroundings fail the test for red above 150.
            red |= c.red() > 150 && c.green() < 40 && c.blue() < 40;
        }
    EXPECT_TRUE(red);
    // An unwatched frequency's legend stays dark: nothing in the 6312 window is brighter than
    // the lit red, so lit reads as lit.
    const QRect off = b.r.GridToClient(QRect(438, 288, 32, 41));
    int brightest = 0;
    for (int y = off.top(); y <= off.bottom(); ++y)
        for (int x = off.left(); x <= off.right(); ++x)
            brightest = std::max(brightest, QColor(image.pixel(x, y)).value());
    // QColor's value is the largest of red, green and blue, so a bright pixel of another hue would
    // count too. The limit of 100 lies below the 150 a lit glyph has to pass.
    EXPECT_LT(brightest, 100) << "unlit legends are dim";
}

TEST(DscReceiver, TheSelfTestIsLogged) {
    CReceiverBench b;
    b.Keys("0 4");
    EXPECT_TRUE(b.t.App().Log().empty()) << "power and watch keys are not logged";
    b.Keys("9");
    // Stops the test on an empty log, where reading the last entry would be undefined.
    ASSERT_EQ(b.t.App().Log().size(), 1u);
    EXPECT_EQ(b.t.App().Log().back().text, "DSC watch receiver self-test");
}
