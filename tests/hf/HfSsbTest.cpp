// The HF SSB set driven through its keys, knobs and timers, read back through its state lines.

#include "hf/HfSsbDlg.h"
#include "hf/Receiver2182Dlg.h"
#include "hf/SsbControl.h"
#include "support/TestApp.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace torvan;
using namespace torvan::hfssb;
using torvan::test::CTestApp;

namespace {

// The simulator with the HF SSB set shown.
struct CSsbBench {
    CTestApp t;
    // Bound to the set that t creates, so t has to stay declared first: members are built in order
    // of declaration, and the reference is good only while t lives.
    CHfSsbDlg& s = t.Show<CHfSsbDlg>(CHfSsbDlg::kIdentifier);

    // Runs keys written as "16 11 4 2 1 15 r18": a number is a left click, rN a right click,
    // tN N ticks of 250 ms.
    void Keys(const QString& keys) {
        // Tokens run strictly from left to right. QString::toInt gives 0 for text that is no
        // number, so a mistyped token clicks key 0 instead of failing the test.
        for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (k.startsWith(QLatin1Char('r')))
                t.RightClick(k.mid(1).toInt());
            else if (k.startsWith(QLatin1Char('t')))
                t.Ticks(k.mid(1).toInt());
            else
                t.Click(k.toInt());
        }
    }
    QString Line(const QString& name) const {
        for (const QString& l : s.DescribeState())
            if (l.startsWith(name + QLatin1Char(' '))) return l.mid(name.size() + 1);
        return QStringLiteral("<none>");
    }
    // Compares whole words of the "lit" line, so asking for "S" is not answered by "SIMP". If the
    // line were missing the answer would be false, so a check for an unlit item passes then too.
    bool Lit(const char* name) const {
        return Line(QStringLiteral("lit")).split(QLatin1Char(' ')).contains(QLatin1String(name));
    }
    // Copies the texts of the whole simulator's log, oldest first. Callers that use last() need at
    // least one entry, since QStringList::last() must not be called on an empty list.
    QStringList LogTexts() {
        QStringList texts;
        for (const auto& e : t.App().Log())
            texts << e.text;
        return texts;
    }
};

// One key sequence and the three lines it must leave. The seven places of tx and rx count 10 Hz,
// so "0218200" is 2182.00 kHz.
struct SKeyRow {
    const char* name;
    const char* keys;
    const char* mode;
    const char* tx;
    const char* rx;
};

} // namespace

TEST(HfSsb, KeySequencesGiveTheDisplayLines) {
    // Keys 1 to 9 and 0 have a second meaning as digits between 10, 11 or 14 and the closing 15.
    // Typed digits count 0.1 kHz: 8 2 9 1 0 is 8291.0 kHz and reads "0829100". While typing, the
    // entry is padded with zeros to six places and the 10 Hz place stays blank, hence "000829 ". A
    // seventh digit is dropped, so 2 and six nines end as 299999, shown as "2999990".
    const SKeyRow rows[] = {
        {"2182 preset", "16 12", "H3E", "0218200", "0218200"},
        {"first mode press only clears AGC", "16 1", "J3E", "0218200", "0218200"},
        {"second mode press advances", "16 1 1", "H3E", "0218200", "0218200"},
        {"simplex entry", "16 14 10 8 2 9 1 0 15", "J3E", "0829100", "0829100"},
        {"receive entry keeps transmit", "16 10 4 1 2 5 0 15", "J3E", "0218200", "0412500"},
        {"transmit entry keeps receive", "16 14 4 1 2 5 0 15", "J3E", "0412500", "0218200"},
        {"typing shows the entry", "16 10 8 2 9", "J3E", "0218200", "000829 "},
        {"ENT without digits keeps the tuning", "16 12 10 15", "H3E", "0218200", "0218200"},
        {"six digits at most", "16 10 2 9 9 9 9 9 9 15", "J3E", "0218200", "2999990"},
        {"duplex channel", "16 11 1 2 2 1 15", "J3E", "1229000", "1313700"},
        {"unknown channel keeps the tuning", "16 12 11 9 9 9 15", "H3E", "0218200", "0218200"},
        {"10 Hz step carries into 0.1 kHz", "16 10 2 1 8 2 0 15 18 18 18 18 18 18 18 18 18 18",
         "J3E", "0218200", "0218210"},
        {"10 Hz step down borrows", "16 10 2 1 8 2 0 15 r18", "J3E", "0218200", "0218199"},
        {"1 kHz step moves both when simplex", "16 14 10 2 1 8 2 0 15 2 2 18", "J3E", "0218300",
         "0218300"},
        {"H3E skips the 10 Hz step", "16 12 2 18", "H3E", "0218300", "0218300"},
        {"clarifier in channel mode", "16 11 4 2 1 15 3 18 18 18", "J3E", "0412500", "0441703"},
        {"keys do nothing while off", "12 11 4 2 1 15", "J3E", "0218200", "0218200"},
        {"tuning never goes below 0", "16 10 1 15 2 r18 r18", "J3E", "0218200", "0000000"},
    };
    for (const SKeyRow& r : rows) {
        // A new simulator for each row, so tuning, mode and a half-typed entry cannot leak into
        // the next one.
        CSsbBench b;
        b.Keys(QString::fromLatin1(r.keys));
        EXPECT_EQ(b.Line("mode"), QLatin1String(r.mode)) << r.name;
        EXPECT_EQ(b.Line("tx"), QLatin1String(r.tx)) << r.name;
        EXPECT_EQ(b.Line("rx"), QLatin1String(r.rx)) << r.name;
    }
}

TEST(HfSsb, ModeChangesAreLoggedOnEverySecondPress) {
    CSsbBench b;
    b.Keys("16 1");
    EXPECT_FALSE(b.Lit("AGC"));
    EXPECT_EQ(b.LogTexts(), QStringList{"SSB RadioTelephone turned on"});
    // Continues from J3E with AGC already cleared, so presses 1, 3, 5 and 7 change the mode and
    // light AGC, while 2, 4 and 6 clear it. Seven presses therefore log four changes and end in
    // J3E with AGC lit.
    b.Keys("1 1 1 1 1 1 1");
    EXPECT_TRUE(b.Lit("AGC"));
    EXPECT_EQ(b.LogTexts(), (QStringList{"SSB RadioTelephone turned on", "SSB switched to mode H3E",
                                         "SSB switched to mode TLX", "SSB switched to mode FAX",
                                         "SSB switched to mode J3E"}));
    EXPECT_TRUE(b.Lit("J3E"));
    EXPECT_FALSE(b.Lit("H3E") || b.Lit("TLX") || b.Lit("FAX"));

    // In channel mode H3E -> TLX looks the channel up in the telex plan; the next single
    // press still only clears "AGC".
    CSsbBench c;
    // The first 1 1 reaches H3E, the 1 before 15 is the last digit of channel 421, and the final 1
    // 1 clears AGC and then moves on to TLX.
    c.Keys("16 1 1 11 4 2 1 15 1 1");
    EXPECT_EQ(c.Line("mode"), "TLX");
    EXPECT_TRUE(c.Lit("AGC"));
    c.Keys("1");
    EXPECT_EQ(c.Line("mode"), "TLX");
    EXPECT_FALSE(c.Lit("AGC"));
    c.Keys("1");
    EXPECT_EQ(c.Line("mode"), "FAX");
}

TEST(HfSsb, PowerKnobStopsAtZeroAndSwitchingOffResets) {
    CSsbBench b;
    // Turning down a knob that already stands at 0 must not count as switching off, so no log
    // entry may appear.
    b.Keys("r16");
    EXPECT_EQ(b.Line("power"), "0");
    EXPECT_TRUE(b.LogTexts().isEmpty());
    // The first 16 switches on at power 1 and the fifth finds the knob at its stop of 4. The
    // sequence ends in a transmit entry without ENT, so that switching off has an unfinished entry
    // to discard.
    b.Keys("16 16 16 16 16 17 17 9 14 1 2 3");
    EXPECT_EQ(b.Line("power"), "4");
    EXPECT_EQ(b.Line("volume"), "2");
    EXPECT_EQ(b.Line("dimmer"), "40");
    // Four steps take the knob from 4 to 0, and reaching 0 is what switches off. Volume and dimmer
    // drop to 0 with it, and the transmit line returns to 2182.00 kHz rather than the digits 1 2
    // 3.
    b.Keys("r16 r16 r16 r16");
    EXPECT_EQ(b.Line("power"), "0");
    EXPECT_EQ(b.Line("volume"), "0");
    EXPECT_EQ(b.Line("dimmer"), "0");
    EXPECT_EQ(b.Line("tx"), "0218200");
    EXPECT_EQ(b.LogTexts().last(), "SSB RadioTelephone turned off");
    EXPECT_TRUE(b.Lit("RF")); // transmit off lights the receive indication
}

struct SChannelRow {
    const char* name;
    const char* keys;
    const char* shown; // receive line while the channel is shown
    int channel;       // the channel tuned after the display, 0 = unchanged tuning
};

TEST(HfSsb, ChannelStepsFollowTheBandsAndTheRealTable) {
    // A channel number is the band followed by two digits: 1621 is channel 21 of the 16 MHz band.
    // Key 2 before 18 turns the knob's step from channels to bands. The channel part is kept where
    // the new band has it, so 1621 goes to 421, but 421 going down to 18 MHz lands on 1815, the
    // highest there. The shown text right-aligns the number in five places and leaves the last two
    // blank.
    const SChannelRow rows[] = {
        {"next channel", "16 11 4 2 1 15 18", "  422  ", 422},
        {"past the 4 MHz band's last channel wraps to 1", "16 11 4 2 8 15 18", "  401  ", 401},
        {"below channel 1 takes the highest", "16 11 4 0 1 15 r18", "  428  ", 428},
        {"band up 16 -> 4 keeps the channel", "16 11 1 6 2 1 15 2 18", "  421  ", 421},
        {"band up 25 -> 4", "16 11 2 5 0 5 15 2 18", "  405  ", 405},
        {"band up 18 -> 22 MHz telephone band", "16 11 1 8 0 5 15 2 18", " 2205  ", 2205},
        {"band down 4 -> 18 takes the highest there", "16 11 4 2 1 15 2 r18", " 1815  ", 1815},
        {"telex steps over a missing channel", "16 1 1 1 1 11 4 0 1 0 15 18", " 4012  ", 4012},
        {"ENT alone shows the channels", "16 11 8 0 1 15 15", "  801  ", 801},
    };
    for (const SChannelRow& r : rows) {
        CSsbBench b;
        b.Keys(QString::fromLatin1(r.keys));
        EXPECT_TRUE(b.s.IsChannelShown()) << r.name;
        EXPECT_EQ(b.Line("rx"), QLatin1String(r.shown)) << r.name;
        // The channel number stays for 12 ticks, which is 3 s. Checking after 11 and again after
        // one more pins the exact tick at which the frequencies return.
        b.t.Ticks(11);
        EXPECT_TRUE(b.s.IsChannelShown()) << r.name;
        b.t.Ticks(1);
        EXPECT_FALSE(b.s.IsChannelShown()) << r.name;
        // The expected pair comes from the simulator's own channel table, so the row needs only a
        // channel number and no frequencies copied into the test.
        SItuTriple tr;
        tr.channel = r.channel;
        ASSERT_TRUE(b.t.App().FindItuChannel(tr, 0)) << r.name;
        EXPECT_EQ(b.s.ReceiveFrequency(), tr.receive) << r.name;
        EXPECT_EQ(b.s.TransmitFrequency(), tr.transmit) << r.name;
        EXPECT_TRUE(b.Lit("DUP")) << r.name;
    }
}

TEST(HfSsb, SteppingFromAFrequencyOffTheTableChangesNothing) {
    CSsbBench b;
    b.Keys("16 11 4 2 1 15");
    // Starts from a valid channel and then moves both sides to a frequency that belongs to no
    // channel pair, so the steps below have no table entry to start from.
    b.s.SetFrequencies(21875, 21875); // 2187.5 kHz from the DSC terminal
    EXPECT_EQ(b.Line("mode"), "TLX");
    b.Keys("18 18 2 18");
    EXPECT_EQ(b.Line("rx"), "0218750");
    // Waits out the 12 ticks of a channel display, so that a retune delayed until its end would be
    // caught as well.
    b.t.Ticks(12);
    EXPECT_EQ(b.s.ReceiveFrequency(), 21875);
    EXPECT_EQ(b.s.TransmitFrequency(), 21875);
    b.Keys("6 t4"); // a scan finds nothing to step through and stops
    EXPECT_FALSE(b.s.IsScanning());
    EXPECT_EQ(b.s.ReceiveFrequency(), 21875);
}

TEST(HfSsb, SetFrequenciesTunesForTelexAndStopsTheSweep) {
    CSsbBench b;
    // The preset gives H3E with AGC lit, and the single 1 puts AGC out without changing the mode.
    // After that, finding AGC lit below shows that SetFrequencies lit it. Two ticks of sweep raise
    // 2182.0 to 2183.0 kHz, which is 21830 in the 0.1 kHz units used here.
    b.Keys("16 12 1 6 t2");
    EXPECT_TRUE(b.s.IsScanning());
    EXPECT_EQ(b.s.ReceiveFrequency(), 21830);
    // The receive side is given as -1, so it has to stay where the sweep left it, at 21830, and
    // not fall back to the 21820 it started from.
    b.s.SetFrequencies(41725, -1);
    EXPECT_FALSE(b.s.IsScanning());
    EXPECT_FALSE(b.Lit("SWEEP"));
    EXPECT_EQ(b.Line("mode"), "TLX");
    EXPECT_TRUE(b.Lit("AGC"));
    EXPECT_EQ(b.s.TransmitFrequency(), 41725);
    EXPECT_EQ(b.s.ReceiveFrequency(), 21830);
    EXPECT_TRUE(b.s.IsOn());
}

TEST(HfSsb, SweepRisesOneKilohertzEveryHalfSecondAndEndsAtTheTop) {
    CSsbBench b;
    // Both sides are tuned to 29998.0 kHz, two steps short of 30000. The first step gives 299990;
    // the next would reach 300000, so the sweep ends there and leaves the tuning as it was.
    b.Keys("16 14 10 2 9 9 9 8 0 15 6");
    EXPECT_TRUE(b.Lit("SWEEP"));
    b.Keys("t2");
    EXPECT_EQ(b.s.ReceiveFrequency(), 299990);
    EXPECT_EQ(b.s.TransmitFrequency(), 299990);
    b.Keys("t2");
    EXPECT_FALSE(b.s.IsScanning());
    EXPECT_EQ(b.s.ReceiveFrequency(), 299990);
    // Without a display mode the sweep is refused.
    CSsbBench c;
    c.Keys("16 6 t4");
    EXPECT_FALSE(c.s.IsScanning());
}

TEST(HfSsb, SquelchBlinksOnlyInTelexAndFaxAndStopsWithSq) {
    CSsbBench b;
    b.Keys("16 1 1 1 1 5"); // TLX, squelch on
    // Samples the SQ lamp, lets 500 ms pass and samples again. Each call moves the simulator's
    // clock, and the lamp must change an odd number of times in those two ticks to be seen as
    // blinking.
    const auto blinks = [&b] {
        const bool before = b.Lit("SQ");
        b.t.Ticks(2);
        return b.Lit("SQ") != before;
    };
    EXPECT_TRUE(blinks());
    b.Keys("5");
    EXPECT_FALSE(b.Lit("SQ"));
    EXPECT_FALSE(blinks());
    b.Keys("5 12"); // the 2182 preset ends it
    EXPECT_FALSE(b.Lit("SQ"));
    EXPECT_FALSE(blinks());
    // The preset left H3E with AGC lit, so 1 1 clears it and enters TLX, 5 starts the squelch, and
    // another 1 1 goes on to FAX.
    b.Keys("1 1 5 1 1"); // TLX with squelch, then FAX: still blinking
    EXPECT_TRUE(blinks());
    b.Keys("1 1"); // FAX to J3E
    EXPECT_FALSE(b.Lit("SQ"));
    EXPECT_FALSE(blinks());
}

TEST(HfSsb, AntennaTuneTimesTuneThenOk) {
    CSsbBench b;
    b.Keys("16 7");
    EXPECT_TRUE(b.Lit("TUNE") && b.Lit("RF"));
    // Tuning takes 16 ticks, or 4 s. The lamp is checked after 15, and the last tick falls while
    // the other window is shown.
    b.t.Ticks(15);
    EXPECT_TRUE(b.Lit("TUNE"));
    // The set keeps its timers while another window is shown.
    b.t.App().ShowEquipment(C2182ReceiverDlg::kIdentifier);
    // Only the window is gone. The set object lives on, which is why its lamps can still be read
    // through b.s.
    EXPECT_FALSE(b.s.IsWindow());
    b.t.Ticks(1);
    EXPECT_FALSE(b.Lit("TUNE") || b.Lit("RF"));
    EXPECT_TRUE(b.Lit("OK"));
    b.t.Ticks(4);
    EXPECT_FALSE(b.Lit("OK"));
}

TEST(HfSsb, AlarmArmingSendsOrTestsWithTheDummyAntenna) {
    CSsbBench b;
    // A reference to the fake's own list, so its size grows with each sound the set starts and
    // needs no second fetch.
    auto& plays = b.t.Fakes().FakeSound().plays;
    b.Keys("16 13");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].async);
    EXPECT_TRUE(plays[0].file.endsWith("snd/2182.snd"));

    // The right click on 13 only arms and plays nothing: the count rises by one for both keys
    // together. The key that follows decides, 0 for the test and 15 for the alarm.
    b.Keys("r13 0"); // dummy-antenna test: lit for the whole sound
    EXPECT_EQ(plays.size(), 2u);
    EXPECT_EQ(b.LogTexts().last(), "Testing the Transmitter with a dummy antenna");
    b.t.Ticks(15);
    EXPECT_TRUE(b.Lit("DUMMY"));
    b.t.Ticks(1);
    EXPECT_FALSE(b.Lit("DUMMY"));
    EXPECT_FALSE(b.Lit("COM")); // the armed 0 does not toggle COM

    b.Keys("r13 5 15"); // any other key disarms: ENT then only shows nothing
    EXPECT_EQ(plays.size(), 2u);
    b.Keys("r13 15");
    EXPECT_EQ(plays.size(), 3u);
    EXPECT_EQ(b.LogTexts().last(), "2182 Alarm sent");
    b.Keys("0");
    EXPECT_TRUE(b.Lit("COM"));
}

TEST(HfSsb, DiagnosticSelfTestStepsEveryTwoSeconds) {
    CSsbBench b;
    // The right click comes while the set is still off, and switching on then starts the test
    // instead of normal operation.
    b.Keys("r14 16");
    EXPECT_EQ(b.LogTexts().last(), "SSB RadioTelephone under diagnostic test");
    const struct {
        int ticks;
        const char* tx;
        const char* rx;
    } steps[] = {{0, "8888888", "8888888"},
                 {8, "       ", "   Good"},
                 {8, "       ", "E  Good"},
                 {8, "       ", "P  Good"},
                 {16, "       ", "P  Good"}};
    // The ticks add up, so the display is read at 0, 2, 4, 6 and 10 s. The last row waits for
    // twice the usual time to show that the final text stays.
    for (const auto& st : steps) {
        b.t.Ticks(st.ticks);
        EXPECT_EQ(b.Line("tx"), QLatin1String(st.tx)) << st.rx;
        EXPECT_EQ(b.Line("rx"), QLatin1String(st.rx)) << st.rx;
    }
    b.Keys("r16 16");
    EXPECT_EQ(b.Line("rx"), "0218200");
}

TEST(HfSsb, LcdKeyboardTestWritesEachKeysPattern) {
    CSsbBench b;
    b.Keys("r15 16");
    EXPECT_EQ(b.LogTexts().last(), "SSB RadioTelephone under LCD/Keyboard test");
    EXPECT_EQ(b.Line("tx"), "8888888");
    EXPECT_EQ(b.Line("rx"), "0157105");
    // Runs over keys 0 to 15 and stops short of 16, the power knob, which would change the set's
    // power. The key number is also the index into kLcdTestTexts.
    for (int key = 0; key <= 15; ++key) {
        b.t.Click(key);
        EXPECT_EQ(b.Line("tx"), QLatin1String(kLcdTestTexts[key])) << key;
    }
    EXPECT_EQ(b.Line("mode"), "J3E"); // the keys only write patterns
    // Switching off ends the test mode, and the next plain switch-on is logged as an ordinary one.
    b.Keys("r16 16");
    EXPECT_EQ(b.LogTexts().last(), "SSB RadioTelephone turned on");
    EXPECT_EQ(b.Line("tx"), "0218200");
}

TEST(HfSsb, TransmitLightsThePowerScaleAndRunsTheMeter) {
    CSsbBench b;
    b.Keys("16");
    // Scripted random values make the meter predictable: the 7 comes out as 2, which fits 7 modulo
    // the five positions 0 to 4.
    b.t.Fakes().FakeRandom().script = {7, 3};
    b.s.SetTransmit(true);
    EXPECT_TRUE(b.Lit("T"));
    EXPECT_FALSE(b.Lit("RF"));
    EXPECT_TRUE(b.Line("lit").contains("S 0 1 2 3 4 5"));
    b.t.Ticks(2);
    EXPECT_EQ(b.s.MeterValue(), 2); // J3E: 0 to 4
    // With -1 for both sides the tuning stays, but the call still switches to TLX, which is all
    // that is wanted here.
    b.s.SetFrequencies(-1, -1);
    b.t.Ticks(2);
    EXPECT_EQ(b.s.MeterValue(), 4); // TLX: always 4
    b.s.SetTransmit(false);
    EXPECT_FALSE(b.Lit("T"));
    EXPECT_TRUE(b.Lit("RF"));
    EXPECT_FALSE(b.Line("lit").contains("S 0 1"));
}

TEST(HfSsb, DescribeStateListsTheItemsInOrder) {
    CSsbBench b;
    b.Keys("16 17 12");
    EXPECT_EQ(b.s.DescribeState(),
              (QStringList{"power 1", "volume 1", "mode H3E", "tx 0218200", "rx 0218200",
                           "lit SIMP AGC NB H3E 0 2 4 6 8 10 S", "dimmer 0"}));
}

TEST(HfSsb, PanelColoursFollowTheDimmer) {
    CSsbBench b;
    auto near = [](QColor a, QColor e) {
        return std::abs(a.red() - e.red()) < 12 && std::abs(a.green() - e.green()) < 12 &&
               std::abs(a.blue() - e.blue()) < 12;
    };
    // Whether any pixel of a small grid area has the colour (segments are a few pixels thick).
    // The panel is rendered at its picture's size, which the test screen is too small to show.
    auto shows = [&b, &near](int gx, int gy, QColor colour) {
        // The set has to be shown again after rendering, because Keys clicks on whichever
        // equipment is shown.
        b.t.App().ShowEquipment(C2182ReceiverDlg::kIdentifier);
        const QImage img = b.s.Render(QSize(b.s.GetPictureWidth(), b.s.GetPictureHeight()));
        b.t.App().ShowEquipment(CHfSsbDlg::kIdentifier);
        // Positions are in thousandths of the picture's width and height, so they are scaled to
        // the rendered size before pixels are read.
        const int px = gx * img.width() / 1000, py = gy * img.height() / 1000;
        for (int y = py - 3; y <= py + 3; ++y)
            for (int x = px - 2; x <= px + 2; ++x)
                if (near(img.pixelColor(x, y), colour)) return true;
        return false;
    };
    const QColor black = CHfSsbDlg::LitColour();
    EXPECT_TRUE(shows(592, 388, black)) << "off: the display is dark";
    b.Keys("16 12");
    EXPECT_TRUE(shows(592, 388, CHfSsbDlg::BackgroundColour(0)));
    // "0218200": the leading zero is an unlit 8, the "2" is lit; both have the middle bar.
    const int middle = (kLineTop[0] + kLineBottom[0]) / 2;
    const int cell0 = kDigitCellX[0] + kDigitCellWidth / 2;
    const int cell1 = kDigitCellX[1] + kDigitCellWidth / 2;
    EXPECT_TRUE(shows(cell0, middle, CHfSsbDlg::UnlitColour(0)));
    // The same spot must not be black, otherwise an unlit segment could pass for a lit one.
    EXPECT_FALSE(shows(cell0, middle, black));
    EXPECT_TRUE(shows(cell1, middle, black));
    // A lit annunciator ("H3E") and an unlit one ("FAX").
    auto inked = [&b](const SAnnunciator& a) { // thin strokes: darker than any unlit pixel
        b.t.App().ShowEquipment(C2182ReceiverDlg::kIdentifier);
        const QImage img = b.s.Render(QSize(b.s.GetPictureWidth(), b.s.GetPictureHeight()));
        b.t.App().ShowEquipment(CHfSsbDlg::kIdentifier);
        for (int gy = a.y + 6; gy < a.y + 22; ++gy)
            for (int gx = a.x; gx < a.x + 27; ++gx) {
                const QColor c = img.pixelColor(gx * img.width() / 1000, gy * img.height() / 1000);
                if (c.green() < 70) return true;
            }
        return false;
    };
    EXPECT_TRUE(inked(kAnnunciators[kH3e]));
    EXPECT_FALSE(inked(kAnnunciators[kFax]));
    // Each press of 9 adds 40 to the dimmer, so two give the 80 used for the expected colours.
    b.Keys("9 9");
    EXPECT_TRUE(shows(592, 388, CHfSsbDlg::BackgroundColour(80)));
    EXPECT_TRUE(shows(cell0, middle, CHfSsbDlg::UnlitColour(80)));
}

TEST(HfSsb, SetFrequenciesThroughTheLinkKeepsTheSideGivenAsMinusOne) {
    CSsbBench b;
    b.Keys("16 12");
    ISsbControl* link = GetSsbControl(b.t.App());
    ASSERT_EQ(link, static_cast<ISsbControl*>(&b.s)) << "the accessor finds equipment 4";
    ISsbControl& ssb = *link;
    struct SRow {
        const char* name;
        std::int32_t transmit, receive;
        std::int32_t wantTransmit, wantReceive;
    } rows[] = {
        {"both", 41725, 41745, 41725, 41745},
        {"transmit only", 21875, -1, 21875, 41745},
        {"receive only", -1, 84145, 21875, 84145},
        {"neither", -1, -1, 21875, 84145},
    };
    // The rows share one set and build on each other: "transmit only" expects 41745 because the
    // row before tuned it. Reordering them changes the expected values.
    for (const SRow& r : rows) {
        ssb.SetFrequencies(r.transmit, r.receive);
        EXPECT_EQ(b.s.TransmitFrequency(), r.wantTransmit) << r.name;
        EXPECT_EQ(b.s.ReceiveFrequency(), r.wantReceive) << r.name;
    }
    EXPECT_TRUE(ssb.IsOn());
}

TEST(HfSsb, KnobPointersTurnToTheKnobPosition) {
    CSsbBench b;
    // The pointer of the power knob is a light stroke; sample along the directions of the
    // positions off (down left) and 2 (straight up).
    auto light = [&b](double gx, double gy) {
        const QImage img = b.s.RenderPanel();
        const int px = static_cast<int>(gx * img.width() / 1000),
                  py = static_cast<int>(gy * img.height() / 1000);
        for (int y = py - 1; y <= py + 1; ++y)
            for (int x = px - 1; x <= px + 1; ++x)
                if (img.pixelColor(x, y).lightness() > 200) return true;
        return false;
    };
    // Picture rows count downwards, so subtracting 11 from 637 gives a point above the knob's
    // centre, at 626.
    const double upX = 284.5, upY = 637.0 - 0.55 * 20.0;
    // Finding no light here first shows that the spot is dark by itself, so the later hit must
    // come from the pointer.
    EXPECT_FALSE(light(upX, upY)) << "off: the pointer is not up";
    b.Keys("16 16");
    EXPECT_EQ(b.s.Power(), 2);
    EXPECT_TRUE(light(upX, upY)) << "position 2: the pointer is up";
}
