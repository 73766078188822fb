// The distress screens on the MF/HF DSC terminal: the alert of the DISTRESS key, the relay
// composition and transmission, and the composed distress call.

#include "DscTestSupport.h"

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CMfHfBench;
using torvan::test::Padded;
using torvan::test::RunKeyRows;
using torvan::test::SKeyRow;

#define RELAY_ALL "15 14 11 11 11 15 15 "
#define RELAY_SELECT "15 14 11 11 11 11 15 15 "
#define COMPOSED_DISTRESS "15 14 11 11 11 11 11 15 15 "

TEST(MfHfDistress, AlertWaitAndWaitingScreen) {
    CMfHfBench b;
    b.Keys("19 16");
    EXPECT_EQ(b.ScreenStep(), "1 step 0");
    EXPECT_EQ(b.Line("line0"), Padded("DISTRESS CALL"));
    EXPECT_TRUE(b.Line("line1").startsWith("23 25N 028 42E at ")) << b.Line("line1").toStdString();
    EXPECT_EQ(b.Line("lamps"), "distress 1 test 0");
    b.Keys("s5");
    EXPECT_EQ(b.Line("line0"), Padded("* Call in progress *"));
    EXPECT_EQ(b.Line("line1"), Padded("DISTRESS CALL"));
    EXPECT_EQ(b.ssb.calls, QStringList({"on?", "tune 21875 21875", "tx 1"}));
    b.Keys("s40");
    EXPECT_EQ(b.ScreenStep(), "1 step 3");
    EXPECT_EQ(b.Line("line0"), Padded("* Wait for dist ack *"));
    EXPECT_EQ(b.Line("line1"), Padded("Next 3.4 min"));
    EXPECT_FALSE(b.ssb.transmitting);
    b.Keys("s171");
    EXPECT_EQ(b.ScreenStep(), "1 step 3");
    b.Keys("s1");
    EXPECT_EQ(b.ScreenStep(), "6 step 0") << "with 50 s left";
    EXPECT_EQ(b.Line("line1"), Padded("Next 0.5 min"));
    EXPECT_EQ(b.Line("countdown"), "-1");
    EXPECT_EQ(b.Line("lamps"), "distress 1 test 0");
    b.Keys("s300");
    EXPECT_EQ(b.ScreenStep(), "6 step 0") << "the display stays frozen";
    b.Keys("12");
    EXPECT_EQ(b.ScreenStep(), "1 step 3");
    EXPECT_EQ(b.Line("countdown"), "222");
    EXPECT_EQ(b.Line("lamps"), "distress 1 test 0");
    b.Keys("12");
    EXPECT_EQ(b.ScreenStep(), "0 step 0");
    EXPECT_EQ(b.Line("lamps"), "distress 0 test 0");
    EXPECT_EQ(b.ssb.calls, QStringList({"on?", "tune 21875 21875", "tx 1", "tx 0"}));
}

TEST(MfHfDistress, NatureDigitsAndKeys) {
    const SKeyRow rows[] = {
        {"a digit chooses the nature", "16 3", "1 step 1", "DISTRESS CALL   nature ?", "Grounding"},
        {"a second digit changes it", "16 3 t8 1", "1 step 1", "DISTRESS CALL   nature ?",
         "Flooding"},
        {"9 is no nature digit", "16 3 9", "1 step 1", "DISTRESS CALL   nature ?", "Grounding"},
        {"up lowers the nature while sending", "16 3 s5 10", "1 step 2", "* Call in progress *",
         "DISTRESS CALL"},
        {"CANCEL at the first step returns", "16 12", "0 step 0", "Watch   2177  4219  6331",
         "auto    8436 12657 16903"},
    };
    RunKeyRows(rows, "19 ");
    CMfHfBench b;
    b.Keys("19 16 3 t16 1");
    EXPECT_EQ(b.Line("countdown"), "5") << "each digit restarts the five seconds";
    b.Keys("s5 10");
    EXPECT_EQ(b.d.Call().nature, 0);
    b.Keys("10 11 11");
    EXPECT_EQ(b.d.Call().nature, 2);
    b.Keys("12");
    EXPECT_EQ(b.Line("lamps"), "distress 0 test 0");
    EXPECT_FALSE(b.ssb.transmitting) << "CANCEL while sending unkeys";
}

TEST(MfHfDistress, AlertWithTheSsbSetOffShowsTheErrorAndKeepsTheLamp) {
    CMfHfBench b;
    b.ssb.on = false;
    b.Keys("19 16 s5");
    EXPECT_EQ(b.ScreenStep(), "53 step 0");
    EXPECT_EQ(b.Line("lamps"), "distress 1 test 0");
    EXPECT_EQ(b.Line("history"), "");
    b.Keys("12");
    EXPECT_EQ(b.ScreenStep(), "0 step 0");
    EXPECT_EQ(b.Line("lamps"), "distress 0 test 0");
    EXPECT_EQ(b.ssb.calls, QStringList({"on?"}));
}

TEST(MfHfDistress, RelayComposition) {
    const SKeyRow rows[] = {
        {"relay all asks the distress identity", RELAY_ALL, "11 step 0", "Distress ship ID ?",
         "        NO INFORMATION"},
        {"identity typed", RELAY_ALL "14 2 1 1 2 2 3 4 5 6", "11 step 1", "Address <No inform>",
         "input digits =211223456"},
        {"nature asked", RELAY_ALL "14 2 1 1 2 2 3 4 5 6 15", "11 step 2", "Nature of distress ?",
         "Fire, explosion"},
        {"any other key steps the nature", RELAY_ALL "15 11 3", "11 step 2", "Nature of distress ?",
         "Collision"},
        {"nature from the list", RELAY_ALL "15 14 11 11 11 11 15", "11 step 4",
         "Distress Position ?", "         00 00N 00 00E"},
        {"the relay position is entered without UTC: down at its last field stays there",
         RELAY_ALL "15 15 14 11 11 11 11", "37 step 3", "Position<00 00N 00 00E>",
         "N  S  E  WEST=000 00    "},
        {"position typed without UTC", RELAY_ALL "15 15 14 4 5 3 0 11 11 11 0 0 1 3 0 15",
         "11 step 6", "Distress UTC ? ", nullptr},
        // The relay's position is entered without its UTC: Down at the W step stays there.
        {"the relay position offers no UTC step", RELAY_ALL "15 15 14 11 11 11 11 11", "37 step 3",
         "Position<", nullptr},
        {"UTC typed", RELAY_ALL "15 15 15 14 1 2 3 4", "11 step 7", "Distress UTC : <", nullptr},
        {"relay all reaches the telecommand", RELAY_ALL "15 15 15 15", "30 step 0",
         "Distress telecommmand ?", "      J3E TELEPHONE"},
        {"relay DSC frequency list", RELAY_ALL "15 15 15 15 15 14", "30 step 3",
         "DSC freq<    2187.5    >", "2   4   6   8   12  16"},
        {"ready with AUTO", RELAY_ALL "15 15 15 15 15 14 11 11 11 11 11 11 15", "30 step 4",
         "* Ready for calling *", "DIST RELAY ALL AUTO"},
        {"relay sent without a distress identity", RELAY_ALL "15 15 15 15 15 15 18", "30 step 5",
         "DISTRESS RELAY ALL", "Dist ship ID: No inform"},
        {"relay sent with a distress identity",
         RELAY_ALL "14 2 1 1 2 2 3 4 5 6 15 15 15 15 15 15 18", "30 step 5", "DISTRESS RELAY ALL",
         "Dist ship ID: 211223456"},
        {"selective relay asks the coast station", RELAY_SELECT, "12 step 0",
         "Coast station address ?", "    No information"},
        {"coast station typed", RELAY_SELECT "14 1 2 3 4 5 6 7", "12 step 1",
         "Address ? <No inform>", "input digits =001234567"},
        {"selective relay ready", RELAY_SELECT "14 1 2 3 4 5 6 7 15 15 15 15 15 15 15", "30 step 4",
         "* Ready for calling *", "DIST REALY SEL 2187.5"},
    };
    RunKeyRows(rows, "19 ");
}

TEST(MfHfDistress, RelayFieldsAreKeptAsTyped) {
    CMfHfBench b;
    b.Keys("19 " RELAY_ALL "15 15 14 4 5 3 0 11 11 11 0 0 1 3 0 15 14 1 4 0 5 15");
    EXPECT_EQ(b.d.Call().relayLat, 4530);
    EXPECT_EQ(b.d.Call().relayLong, -130);
    EXPECT_EQ(b.d.Call().relayUtc, 1405);
    EXPECT_EQ(b.d.Call().distressId, dsc::kNone) << "no identity typed, it stays none";
    EXPECT_EQ(b.ScreenStep(), "30 step 0");
}

TEST(MfHfDistress, SelectiveRelayKeepsItsCoastStation) {
    // The coast station is taken when ENT leaves its entry, so a half-typed distress identity
    // cancelled on the next screen does not replace it.
    CMfHfBench b;
    b.Keys("19 " RELAY_SELECT "14 1 2 3 4 5 6 7 15 14 9 9 9 12");
    EXPECT_EQ(b.ScreenStep(), "11 step 0");
    EXPECT_EQ(b.d.Call().address, 1234567);
    // ENT without typing keeps the coast station.
    b.Keys("12 12 12 12");
    ASSERT_EQ(b.ScreenStep(), "0 step 0");
    b.Keys("15 15 15");
    ASSERT_EQ(b.ScreenStep(), "11 step 0");
    EXPECT_EQ(b.d.Call().address, 1234567);
}

TEST(MfHfDistress, NatureFromTheEpirbEmissionStepsRoundToZero) {
    CMfHfBench b;
    b.Keys("19 " RELAY_ALL "15 14 11 11 11 11 11 11 11 11 11 15");
    ASSERT_EQ(b.d.Call().nature, 9);
    b.Keys("12 12 12 12 15 15 15 7");
    ASSERT_EQ(b.ScreenStep(), "11 step 2");
    EXPECT_EQ(b.d.Call().nature, 0);
}

TEST(MfHfDistress, RelayTransmissionOnAutoUses2187AndRepeatsItsWait) {
    CMfHfBench b;
    b.Keys("19 " RELAY_ALL "15 15 15 15 15 14 11 11 11 11 11 11 15 18");
    EXPECT_EQ(b.ScreenStep(), "30 step 5");
    EXPECT_EQ(b.Line("line0"), Padded("DISTRESS RELAY ALL"));
    b.Keys("s3");
    EXPECT_EQ(b.Line("line0"), Padded(" * Call in progress *"));
    EXPECT_EQ(b.Line("line1"), Padded("Format : DIST REL AUTO"));
    EXPECT_EQ(b.ssb.calls, QStringList({"on?", "tune 21875 21875", "tx 1"}))
        << "AUTO sends on 2187.5 kHz";
    b.Keys("s10");
    EXPECT_EQ(b.ScreenStep(), "30 step 7");
    EXPECT_EQ(b.Line("line1"), Padded("Dist:         4.4 min"));
    EXPECT_FALSE(b.ssb.transmitting);
    for (int round = 0; round < 3; ++round) {
        b.Keys("s280");
        EXPECT_EQ(b.ScreenStep(), "30 step 7") << round;
        EXPECT_EQ(b.Line("countdown"), "280") << round;
    }
    b.Keys("12");
    EXPECT_EQ(b.ScreenStep(), "0 step 0");

    CMfHfBench c;
    c.Keys("19 " RELAY_ALL "15 15 15 15 15 14 11 11 11 15 18 s4 12");
    EXPECT_TRUE(c.ssb.calls.contains("tune 84145 84145")) << c.ssb.calls.join(", ").toStdString();
    EXPECT_FALSE(c.ssb.transmitting) << "CANCEL during the relay unkeys";
}

TEST(MfHfDistress, ComposedDistressCallCanBeFiled) {
    const SKeyRow rows[] = {
        {"nature asked", COMPOSED_DISTRESS, "44 step 0", "Nature of Distress", "Fire, explosion"},
        {"undesignated from the list", COMPOSED_DISTRESS "14 15", "44 step 2",
         "Position ? 23 25N 28 42E", "UTC ? 00:00"},
        {"on to the relay screen", COMPOSED_DISTRESS "15 15", "52 step 0",
         "Distress telecommmand ?", "      J3E TELEPHONE"},
        {"ready", COMPOSED_DISTRESS "15 15 15 15", "52 step 4", "* Ready for calling *",
         "DISTRESS CALL 2187.5"},
    };
    RunKeyRows(rows, "19 ");
    {
        CMfHfBench b;
        b.Keys("19 " COMPOSED_DISTRESS "14 11 11 11 11 11 11 11 11 11 15");
        EXPECT_EQ(b.d.Call().nature, 9) << "EPB is the EPIRB emission";
    }
    CMfHfBench b;
    b.Keys("19 14 7 15 14 11 11 11 11 11 15 15 15 15 15 15");
    ASSERT_EQ(b.ScreenStep(), "52 step 4");
    EXPECT_EQ(b.Line("line0"), Padded("* Ready for filing *"));
    b.Keys("15");
    EXPECT_EQ(b.ScreenStep(), "51 step 0");
    EXPECT_TRUE(b.ssb.calls.isEmpty());
}
