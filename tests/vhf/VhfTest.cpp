// The VHF set driven through its keys and timers, read back through its state lines: the
// radiotelephone keys, dual watch and scan, the VHF screens, calls on channel 70, the distress
// alert and relay transmissions, and the colours of the channel display and labels.

#include "dsc/BenchScript.h"
#include "support/TestApp.h"
#include "vhf/VhfDlg.h"

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <utility>

using namespace torvan;
using namespace torvan::vhf;
using torvan::test::CTestApp;

namespace {

// The simulator with the VHF set shown.
struct CVhfBench {
    CTestApp t;
    CVhfDlg& v = t.Show<CVhfDlg>(CVhfDlg::kIdentifier);

    // Runs keys written as "19 15 r23 t4 s5 23*12": a number is a left click, rN a right click,
    // tN N ticks of 250 ms, sN N seconds, K*N the key K N times.
    void Keys(const QString& keys) { torvan::test::RunKeys(t, keys); }
    // The first state line starting with `name` and a blank, without the name.
    QString Line(const QString& name) const {
        return torvan::test::StateLine(v.DescribeState(), name);
    }
    // Whether a state line reads `line`; trailing blanks of the display lines do not count.
    bool HasLine(const QString& line) const {
        for (const QString& l : v.DescribeState())
            if (RightTrimmed(l) == RightTrimmed(line)) return true;
        return false;
    }
    static QString RightTrimmed(QString s) {
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    }
};

struct SStateRow {
    const char* name;
    QByteArray keys;
    // Expected state lines; null entries are not checked.
    const char* lines[6];
};

void CheckRows(std::initializer_list<SStateRow> rows) {
    for (const SStateRow& r : rows) {
        CVhfBench b;
        b.Keys(QString::fromLatin1(r.keys));
        for (const char* line : r.lines) {
            if (!line) continue;
            EXPECT_TRUE(b.HasLine(QString::fromLatin1(line)))
                << r.name << ": no line \"" << line << "\" in\n"
                << b.v.DescribeState().join(QLatin1Char('\n')).toStdString();
        }
    }
}

} // namespace

TEST(Vhf, RadiotelephoneKeys) {
    CheckRows({
        {"switched on: 16, dual watch, low power",
         "19",
         {"channel  16", "watch dual", "power low", "mode USA", "labels DW Low USA", "working -1"}},
        {"channel key ends dual watch",
         "19 23",
         {"channel  17", "watch off", "labels Off Low USA"}},
        {"16 key", "19 23 23 22", {"channel  16", "watch off"}},
        {"28 is followed by 60", "19 23*12", {"channel  28"}},
        {"60 after 28", "19 23*13", {"channel  60"}},
        {"down from 1 wraps to 88", "19 r23*16", {"channel  88"}},
        {"down from 77 skips 76 and 75", "19 r23*16 r23*12", {"channel  74"}},
        {"up from 74 skips 75 and 76", "19 r23*16 r23*12 23", {"channel  77"}},
        {"88 wraps to 1", "19 r23*16 23", {"channel   1"}},
        {"watch key: dual to scan", "19 20", {"watch scan", "labels Scan Low USA"}},
        {"watch key: scan to off", "19 20 20", {"watch off"}},
        {"watch key: back to dual", "19 20 20 20", {"watch dual"}},
        {"high power puts Low out", "19 21", {"power high", "labels DW USA"}},
        {"and back to low", "19 21 21", {"power low"}},
        {"17 is always low power", "19 21 23", {"power high", "labels Off Low USA"}},
        {"15 is always low power", "19 21 r23", {"channel  15", "labels Off Low USA"}},
        {"keys act with the power off", "23 23 21", {"power 0", "channel    ", "labels"}},
        {"and show when switched on", "23 23 21 19", {"channel  18", "watch off", "power high"}},
        {"channel mode steps on the right button of 16",
         "19 r22",
         {"mode WX", "labels DW Low WX", "channel  16"}},
        {"channel mode wraps", "19 r22*3", {"mode USA"}},
    });
}

TEST(Vhf, PowerChannel16AndTransmitPowerAreLogged) {
    CVhfBench b;
    b.Keys("19 23 22 21 21 23 14 15 12 19");
    QStringList texts;
    for (const auto& e : b.t.App().Log())
        texts << e.text;
    EXPECT_EQ(texts, (QStringList{"VHF radiotelephone turned on", "VHF switched to channel 16",
                                  "VHF transmit power set to high", "VHF transmit power set to low",
                                  "VHF radiotelephone turned off"}));
}

TEST(Vhf, DualWatchAndScanRunOnTimer10) {
    CVhfBench b;
    b.Keys("19 23 20");
    ASSERT_EQ(b.v.WatchMode(), kDualWatch);
    // The display alternates between the channel and 16 every tick.
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        b.t.Ticks(1);
        shown << b.v.ChannelText();
    }
    EXPECT_EQ(shown, (QStringList{" 17", " 16", " 17", " 16"}));
    EXPECT_EQ(b.v.Channel(), 17);

    // Scan: one channel every 500 ms, through 75 and 76.
    CVhfBench s;
    s.Keys("19 r23*16 r23*12 20 20");
    ASSERT_EQ(s.v.Channel(), 74);
    ASSERT_EQ(s.v.WatchMode(), kScan);
    QList<int> channels;
    for (int i = 0; i < 4; ++i) {
        s.t.Ticks(2);
        channels << s.v.Channel();
    }
    EXPECT_EQ(channels, (QList<int>{75, 76, 77, 78}));

    // The scan goes on while another set is shown, and wraps from 88 to 1.
    s.t.App().ShowEquipment(4);
    ASSERT_FALSE(s.v.IsWindow());
    s.t.Ticks(2 * 11);
    EXPECT_EQ(s.v.Channel(), 1);
    s.t.Ticks(2);
    EXPECT_EQ(s.v.Channel(), 2);
}

TEST(Vhf, WatchSetUpAndSystemScreens) {
    CheckRows({
        {"watch display",
         "19",
         {"screen 0 step 0", "line0 Watch VHF CH70          ", "line1 manual                  "}},
        {"key 2 toggles auto", "19 2", {"line1 auto                    "}},
        {"call-type screen",
         "19 15",
         {"screen 3 step 0", "line0  * VHF call message *   ", "line1 Format ? INDIVIDUAL       "}},
        {"call-type list choice",
         "19 15 14 11 11 15",
         {"screen 3 step 0", "line1 Format ? ALL SHIPS        "}},
        {"set-up list", "19 14", {"screen 2 step 0", "line0 Setup menu<  Position  >"}},
        {"shortcut 9 opens System",
         "19 14 9",
         {"screen 25 step 0", "line0 System <  Rom version  >"}},
        {"ROM version",
         "19 14 9 15",
         {"screen 25 step 1", "line0 ROM version             ", "line1       RT:1.02  DSC:1.05 "}},
        {"the list reopens at the next choice",
         "19 14 9 15 15",
         {"screen 25 step 0", "line0 System <  Protection   >"}},
        {"RT settings page with ENT",
         "19 14 9 11*4 15 15",
         {"screen 25 step 7", "line0 RT2-Hookworking:CH16 SP "}},
        {"channel in use",
         "19 14 9 11*5 15",
         {"screen 25 step 13", "line0 INTL CH:016-TX SIMP HI  "}},
        {"channel 17 low power", "19 23 14 9 11*5 15", {"line0 INTL CH:017-TX SIMP LOW "}},
        {"duplex channel follows the channel key",
         "19 14 9 11*5 15 23*13",
         {"line0 INTL CH:060-TX DUP  HI  "}},
        {"Tx power low",
         "19 14 9 11*6 15",
         {"screen 25 step 14", "line1 protected  104  109  105 "}},
        {"Tx power follows the HI/LO key",
         "19 14 9 11*6 15 21",
         {"line1 protected  912  914  891 "}},
        {"sound goes to the key click list", "19 14 6", {"screen 41 step 0"}},
        {"print out: EEROM",
         "19 14 4 11 15",
         {"screen 43 step 0", "line0 Print out text of EEROM "}},
        {"position entry from the set-up menu", "19 14 1", {"screen 37 step 0"}},
        {"position confirmed returns to the watch", "19 14 1 15", {"screen 0 step 0"}},
        {"medical transport: urgency all-ships call",
         "19 15 14 11*10 15 15",
         {"screen 10 step 2", "line0 Category : Urgency       "}},
    });
}

TEST(Vhf, SystemReturnIndexStaysInItsList) {
    CVhfBench b;
    // RT 1 - 7 paged to RT7, then six CANCELs back through the pages.
    b.Keys("19 14 9 11*4 15 15*6");
    ASSERT_EQ(b.v.Step(), 12);
    EXPECT_EQ(b.v.SystemReturnIndex(), 5);
    b.Keys("12*6");
    EXPECT_EQ(b.v.Step(), 6);
    EXPECT_EQ(b.v.SystemReturnIndex(), 0);
    b.Keys("15*7");
    EXPECT_EQ(b.v.Step(), 0);
    EXPECT_EQ(b.Line("line0"), "System <  Rom version  >");
}

TEST(Vhf, CallsOnChannel70) {
    // The address and working channel of an individual call, then the call itself.
    const QByteArray individual = "19 15 15 14 2 1 1 2 2 3 4 5 6 15 15 15";
    CheckRows({
        {"individual: channel question",
         individual,
         {"screen 19 step 0", "line0 Channel ? NONE          "}},
        {"ENT refused without a working channel", individual + " 15", {"screen 19 step 0"}},
        {"typing the channel",
         individual + " 14 6",
         {"screen 19 step 1", "line1 input digits = 0006     "}},
        {"a fifth digit is ignored",
         individual + " 14 1 2 3 4 5",
         {"line1 input digits = 1234     "}},
        {"a channel outside the plan is refused", individual + " 14 4 5 15", {"screen 19 step 1"}},
        {"0000 is refused", individual + " 14 15", {"screen 19 step 1"}},
        {"CANCEL clears a typed entry first",
         individual + " 14 6 12",
         {"screen 19 step 1", "line1 input digits = 0000     "}},
        {"the first digit typed starts a new channel",
         individual + " 14 6 15 12 15 15 15 15 15 14 7",
         {"screen 19 step 1", "line0 Working channel <0006>", "line1 input digits = 0007"}},
        {"ready",
         individual + " 14 6 15",
         {"screen 19 step 2", "line0 * Ready for Calling *   ", "line1 INDIVIDUAL CALL CH70    ",
          "working 6"}},
        {"the call transmits on 70",
         individual + " 14 6 15 18",
         {"screen 19 step 3", "channel  70", "tx 1", "watch off", "labels Off Low Tx USA"}},
        {"then waits 5 min for the acknowledgement",
         individual + " 14 6 15 18 s2",
         {"screen 19 step 4", "tx 0", "channel  70", "line1 Next         5.0 min    "}},
        {"and returns to the watch after 300 s",
         individual + " 14 6 15 18 s2 s300",
         {"screen 0 step 0", "history"}},
        {"CANCEL during the call ends it on 16",
         individual + " 14 6 15 18 12",
         {"screen 0 step 0", "tx 0", "channel  16"}},
        {"POWER during the call ends it on 16",
         individual + " 14 6 15 18 19",
         {"power 0", "tx 0", "labels"}},
        {"all ships: working channel at once after the call",
         "19 15 14 11 11 15 15 15 15 14 7 2 15 18 s2",
         {"screen 0 step 0", "channel  72", "tx 0", "watch off", "working 72"}},
        {"group call continues on the working channel",
         "19 15 14 11*6 15 15 14 1 2 3 4 5 6 7 8 15 15 15 14 6 15 18 s2",
         {"screen 0 step 0", "channel   6"}},
    });
}

TEST(Vhf, FiledTelephoneCallWaitsAtItsReadyStep) {
    CVhfBench b;
    // File: Call message composes a telephone call in filing mode.
    b.Keys("19 14 7 15");
    ASSERT_TRUE(b.v.Filing());
    ASSERT_EQ(b.v.Screen(), 3);
    EXPECT_EQ(b.v.Call().callType, dsc::kPstn) << "on this set the menu index is the call type";
    EXPECT_EQ(b.Line("line1"), "Format ? TELEPHONE      ");
    b.Keys("15 14 1 2 3 4 5 6 7 15 14 5 5 5 15");
    ASSERT_EQ(b.v.Screen(), 45);
    ASSERT_EQ(b.v.Step(), 4);
    b.Keys("s20");
    EXPECT_EQ(b.v.Screen(), 45);
    EXPECT_EQ(b.v.Step(), 4);
    EXPECT_FALSE(b.v.Transmitting());

    // Not filed, the same call runs on by itself: 3 s, 8 s, then the wait.
    CVhfBench c;
    c.Keys("19 15 14 11 15 15 14 1 2 3 4 5 6 7 15 14 5 5 5 15 15");
    ASSERT_EQ(c.v.Screen(), 45);
    c.Keys("s11");
    EXPECT_EQ(c.v.Step(), 6);
    EXPECT_EQ(c.Line("line0"), " * Waiting for ack BQ * ");
}

TEST(Vhf, DistressAlertTransmitsOn70AndEndsOn16) {
    CheckRows({
        {"alert being sent",
         "19 16 s5",
         {"screen 1 step 2", "channel  70", "tx 1", "lamps distress 1 test 0"}},
        {"sent: back to 16", "19 16 s45", {"screen 1 step 3", "channel  16", "tx 0"}},
        {"CANCEL while sending",
         "19 16 s5 12",
         {"screen 0 step 0", "channel  16", "tx 0", "lamps distress 0 test 0"}},
        {"POWER while sending", "19 16 s5 19", {"power 0", "tx 0"}},
        {"POWER while sending, on again", "19 16 s5 19 19", {"channel  16", "tx 0"}},
    });
}

TEST(Vhf, RelayTransmissions) {
    // Relay all: ship ID, nature, position and UTC taken as they are, then screen 31.
    const QByteArray all = "19 15 14 11*3 15 15 15 15 15 15 15";
    // Relay selective: the coast station first.
    const QByteArray sel = "19 15 14 11*4 15 15 14 1 2 3 4 5 6 7 15 15 15 15 15 15";
    CheckRows({
        {"relay all ready",
         all,
         {"screen 31 step 0", "line0 * Ready for calling *   ", "line1 DIST RELAY ALL CH70     "}},
        {"relay without a distress identity",
         (all + " 18"),
         {"screen 31 step 1", "line0 DISTRESS RELAY ALL", "line1 Dist ship ID: No inform"}},
        {"relay all sent on 70", (all + " 18 s2"), {"screen 31 step 2", "channel  70", "tx 1"}},
        {"relay all back on 16 at once",
         (all + " 18 s12"),
         {"screen 0 step 0", "channel  16", "tx 0"}},
        {"CANCEL while relaying", (all + " 18 s2 12"), {"screen 0 step 0", "channel  16", "tx 0"}},
        {"relay selective ready", sel, {"screen 31 step 0", "line1 DIST RELAY SEL CH70     "}},
        {"relay selective waits on 16",
         (sel + " 18 s12"),
         {"screen 31 step 3", "channel  16", "tx 0", "line0 * Wait for relay ack *  "}},
        {"relay selective: 50 s left", (sel + " 18 s242"), {"screen 6 step 0"}},
    });
}

// Random key sequences over the VHF screens: the "Tx" indication is lit only in a step that
// transmits, so it is never left lit once the watch display (or any other step) is reached.
// Each round starts from the watch display, often through a composed call, so that the walk
// gets to the transmissions and is then let loose on them.
TEST(Vhf, NoKeySequenceLeavesTheTransmitterKeyed) {
    CVhfBench b;
    std::mt19937 random(1234);
    const char* prefixes[] = {
        "",
        "16",
        "16 s5",
        // individual call ready, relay all and relay selective ready, all-ships call ready
        "15 14 10*11 15 15 14 2 1 1 2 2 3 4 5 6 15 15 15 14 6 15",
        "15 14 10*11 11*3 15 15 15 15 15 15 15",
        "15 14 10*11 11*4 15 15 14 1 2 3 4 5 6 7 15 15 15 15 15 15",
        "15 14 10*11 11*2 15 15 15 15 14 7 2 15",
    };
    const int keys[] = {15, 15, 15, 18, 18, 18, 14, 14, 11, 10, 12, 12, 16, 19, 0, 1,
                        2,  3,  4,  5,  6,  7,  8,  9,  13, 17, 20, 21, 22, 23, 23};
    std::set<std::pair<int, int>> reached;
    auto check = [&](int round, int i) {
        reached.insert({b.v.Screen(), b.v.Step()});
        const bool transmitting = b.v.Transmitting() || b.v.Keyed();
        const bool txStep = (b.v.Screen() == 1 && b.v.Step() == 2) ||
                            (b.v.Screen() == 19 && b.v.Step() == 3) ||
                            (b.v.Screen() == 31 && b.v.Step() == 2);
        ASSERT_TRUE(!transmitting || txStep) << "keyed at screen " << b.v.Screen() << " step "
                                             << b.v.Step() << ", round " << round << ", " << i;
        ASSERT_TRUE(IsPlanChannel(b.v.Channel())) << b.v.Channel();
        ASSERT_EQ(b.v.ChannelText().size(), 3);
    };
    for (int round = 0; round < 150; ++round) {
        // Off and on again: the watch display, whatever the last round left.
        if (!b.v.IsOn()) b.t.Click(19);
        b.Keys("19 19");
        ASSERT_EQ(b.v.Screen(), 0);
        b.Keys(QString::fromLatin1(prefixes[random() % std::size(prefixes)]));
        check(round, -1);
        for (int i = 0; i < 40; ++i) {
            const int pick = static_cast<int>(random() % (std::size(keys) + 6));
            if (pick >= static_cast<int>(std::size(keys))) {
                b.t.Ticks(static_cast<int>(random() % 60) + 1);
            } else if (keys[pick] == 19 && random() % 3 != 0) {
                continue; // the power stays on most of the time
            } else if (keys[pick] == 23 && random() % 2) {
                b.t.RightClick(23);
            } else {
                b.t.Click(keys[pick]);
            }
            check(round, i);
            if (HasFatalFailure()) return;
        }
    }
    // The walk reached the transmitting steps it guards.
    EXPECT_TRUE(reached.count({1, 2}));
    EXPECT_TRUE(reached.count({19, 3}));
    EXPECT_TRUE(reached.count({31, 2}));
    RecordProperty("reached", static_cast<int>(reached.size()));
}

TEST(Vhf, ChannelDisplayAndLabelColours) {
    CVhfBench b;
    // Whether a grid rectangle of the rendered panel holds a pixel the test accepts. The panel
    // is rendered at its picture's size, which the test screen is too small to show.
    auto any = [&](const QImage& image, QRect grid, auto accept) {
        const int w = image.width(), h = image.height();
        const QRect r = QRect(QPoint(grid.left() * w / 1000, grid.top() * h / 1000),
                              QPoint(grid.right() * w / 1000, grid.bottom() * h / 1000))
                            .intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (accept(QColor(image.pixel(x, y)))) return true;
        return false;
    };
    auto render = [&b] {
        b.t.App().ShowEquipment(6); // another set, so the panel renders without its window
        const QImage image = b.v.Render(QSize(b.v.GetPictureWidth(), b.v.GetPictureHeight()));
        b.t.App().ShowEquipment(CVhfDlg::kIdentifier);
        return image;
    };
    auto exactly = [](QColor want) { return [want](QColor c) { return c == want; }; };
    auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    auto white = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    const QRect tx = GridRect(kLabels[kTx].left, kLabelTop, kLabels[kTx].right, kLabelBottom);
    const QRect off = GridRect(kLabels[kOff].left, kLabelTop, kLabels[kOff].right, kLabelBottom);

    QImage image = render();
    EXPECT_TRUE(any(image, kChannelDisplay, exactly(QColor(50, 50, 50))));
    EXPECT_FALSE(any(image, kChannelDisplay, exactly(GhostSegment(150).Colour()))) << "no digits";
    EXPECT_FALSE(any(image, off, red)) << "no label is lit while off";
    EXPECT_TRUE(any(image, off, white));

    b.Keys("19 23");
    image = render();
    EXPECT_TRUE(any(image, kChannelDisplay, exactly(QColor(0, 150, 0)))) << "backlight";
    EXPECT_TRUE(any(image, kChannelDisplay, exactly(GhostSegment(150).Colour())))
        << "unlit segments";
    // The ghost of an unlit segment stays nearer the backlight than the lit digits, so that
    // "17" never reads as "817".
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    for (const int dimmer : {100, 150, 200, 250}) {
        const QColor back(0, dimmer, 0), ghost = GhostSegment(dimmer).Colour();
        EXPECT_LT(3 * distance(ghost, back), distance(ghost, kLitSegment.Colour())) << dimmer;
    }
    EXPECT_TRUE(any(image, kChannelDisplay, exactly(QColor(0, 0, 0)))) << "lit segments";
    EXPECT_TRUE(any(image, off, red)) << "watch mode off is lit";
    EXPECT_FALSE(any(image, tx, red));

    b.Keys("13 16 s5");
    ASSERT_TRUE(b.v.Transmitting());
    image = render();
    EXPECT_TRUE(any(image, tx, red)) << "Tx lit while sending";
    EXPECT_TRUE(any(image, kChannelDisplay, exactly(QColor(0, 200, 0)))) << "dimmer level";
    EXPECT_TRUE(any(image, kChannelDisplay, exactly(GhostSegment(200).Colour())))
        << "the ghost follows the dimmer";
}
