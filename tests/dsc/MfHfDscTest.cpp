// The MF/HF DSC controller driven through its keys and seconds with a recording client, read
// back through its state lines and what it asked of the HF SSB set.

#include "DscTestSupport.h"

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CMfHfBench;
using torvan::test::RunKeyRows;
using torvan::test::SKeyRow;

// Key strings used below: the call-type screen, then the menu index reached with key 11.
#define CALL_TYPE "15 "
#define INDIVIDUAL CALL_TYPE "15 "
#define GROUP CALL_TYPE "14 11 11 11 11 11 11 15 15 "
#define AREA CALL_TYPE "14 11 11 11 11 11 11 11 15 15 "
#define ALL_SHIPS CALL_TYPE "14 11 11 15 15 "
#define ADDRESS_123456789 "14 1 2 3 4 5 6 7 8 9 15 "

TEST(MfHfDsc, MenusAndSettingsScreens) {
    const SKeyRow rows[] = {
        {"keys are ignored while off", "14 15 3", "0 step 0", "", ""},
        {"watch display", "19", "0 step 0", "Watch   2177  4219  6331", "auto    8436 12657 16903"},
        {"key 2 steps the scan mode", "19 2 2", "0 step 0", "Watch   2177  4219  6331",
         "limit   8436 12657 16903"},
        {"set-up menu", "19 14", "2 step 0", "Set up menu <   UTC    >",
         "TIME 1 2 3 4 6 7 9 0 ALM"},
        {"shortcut 9 is the system list", "19 14 9", "46 step 0", "HDC-4<  Version V1.04  >",
         "V P ID N/C DMC DP RT K L"},
        {"system version", "19 14 9 15", "46 step 1", "HDC-4 < Version V1.04 >",
         "MODEM < Version V1.13 >"},
        {"ENT on a system page returns to the list", "19 14 9 11 15 15", "46 step 0",
         "HDC-4<  Version V1.04  >", "V P ID N/C DMC DP RT K L"},
        {"auto acknowledgement: UNABLE asks the reason", "19 14 2 11 15", "20 step 1",
         "Unable <   No reason   >", "NOR  BSY  DSA  CH   MOD"},
        {"auto acknowledgement: ABLE returns", "19 14 2 15", "0 step 0", "Watch   2177  4219  6331",
         "auto    8436 12657 16903"},
        {"alarm type list", "19 14 11 11 11 11 11 11 11 11 11 15 11 15", "27 step 2",
         "Distress alarm type< 1 >", "0 1 2 3 4 5 6 7 8 9"},
        {"print out menu, EEROM", "19 14 4 11 11 15", "43 step 0", "Print out text of EEROM",
         "Print out:[ENT]"},
        {"printer type", "19 14 4 11 15", "47 step 0", "Printer type  < Quick  >", "QUICK SLOW"},
        {"monitor list", "19 14 6 11 15", "23 step 1", "Monitor<      Off      >",
         "Off 1 2 3 4 5 6"},
        {"file: address is not provided", "19 14 7 11 15", "54 step 0", "To be Implemented",
         "in the next copy"},
        {"file: working frequency list leads on", "19 14 7 11 11 11 15 15", "54 step 0",
         "To be Implemented", "in the next copy"},
        {"ROM/RAM test", "19 14 3 15 11 15", "29 step 1", "", "RAM : CHECK OK"},
        {"line loop", "19 14 3 11 11 15 15", "33 step 1", "Line loop test", "    CHECK OK"},
        {"keyboard test shows the key", "19 14 3 11 11 11 15 7", "34 step 0", "Keyboard test",
         "test:[any key]     7"},
        {"keyboard test: up", "19 14 3 11 11 11 15 10", "34 step 0", "Keyboard test",
         "test:[any key]     <"},
        {"display test blanks", "19 14 3 11 11 11 11 15 15", "35 step 1", "", ""},
        {"print out test", "19 14 3 11 11 11 11 11 15 15", "36 step 1", "Print out test",
         "Now doing"},
        {"print out test after 10 s", "19 14 3 11 11 11 11 11 15 15 s10", "36 step 2",
         "Print out test", "   CHECK OK"},
        {"scan set-up, receive field", "19 14 0 11 15 11", "26 step 2", "SetF2<T04208.0/R04219.5>",
         "XMIT  RCV=04219.5kHz"},
        {"scan set-up stores the typed receive", "19 14 0 15 11 0 2 1 8 0 0 15 12 12", "0 step 0",
         "Watch   2180  4219  6331", "auto    8436 12657 16903"},
        {"month 0 shows as January", "19 14 15 0 0 11", "38 step 1", "UTC <Jan/", nullptr},
        {"a month above 12 is stored as December", "19 14 15 1 3 11", "38 step 1", "UTC <Dec/",
         nullptr},
        {"daily self-test", "19 3", "48 step 0", "MF/HF DSC SELF-TEST", ""},
        {"daily self-test after 3 s", "19 3 s3", "48 step 1", "  * Test in progress *",
         " Please wait !"},
        {"daily self-test after 7 s", "19 3 s7", "48 step 2", "* Completed * Daily test",
         "MF/HF DSC : GOOD"},
        {"screens 4 and 5 show nothing new", "19 8", "4 step 0", "Watch   2177  4219  6331",
         "auto    8436 12657 16903"},
        {"CANCEL from screen 5", "19 9 12", "0 step 0", "Watch   2177  4219  6331",
         "auto    8436 12657 16903"},
    };
    RunKeyRows(rows);
}

TEST(MfHfDsc, CallComposition) {
    const SKeyRow rows[] = {
        {"call-type list", CALL_TYPE "14", "3 step 1", "Call type< Individual  >",
         "T IND TEL ALL RA RS DIS>"},
        {"call-type list page 2", CALL_TYPE "14 11 11 11 11 11 11", "3 step 1",
         "Call type<Group   call >", "<GRP GEO POS POL MED NEU"},
        {"choosing a call type", CALL_TYPE "14 11 15", "3 step 0", "* MF/HF call message *",
         "Format ? TELEPHONE"},
        {"ENT is refused while the address is none", INDIVIDUAL "15", "8 step 0",
         "Address ? <No inform>", "Category : Routine"},
        {"nine digits and ENT store the address", INDIVIDUAL ADDRESS_123456789, "8 step 2",
         "Address : <123456789>", "Category ? Routine"},
        {"a tenth digit retypes the last", INDIVIDUAL "14 1 2 3 4 5 6 7 8 9 0", "8 step 1",
         "Address  <No inform>", "input digits = 123456780"},
        {"CANCEL clears a typed address first", INDIVIDUAL "14 1 2 12", "8 step 1",
         "Address  <No inform>", "input digits = 000000000"},
        {"category list", INDIVIDUAL ADDRESS_123456789 "14 10 15", "8 step 4",
         "Telecom1? J3E Telephony", "Telecom2: No information"},
        {"Telecom1 FEC asks the modem", INDIVIDUAL ADDRESS_123456789 "15 14 11 11 15", "18 step 0",
         "Freq?<No information>", "DSC :T 02187.5/R 02187.5"},
        {"group address takes eight digits with a leading 0", GROUP "14 1 2 3 4 5 6 7 8 9 15",
         "8 step 2", "Group AD : <012345679>", "Category ? Routine"},
        {"a nine-digit address in the group field keeps its last eight digits",
         INDIVIDUAL ADDRESS_123456789 "12 15 14 11 11 11 11 11 11 15 15 14 5", "8 step 1",
         "Address  <123456789>", "input digits = 053456789"},
        {"area call opens the area entry", AREA "14", "50 step 0", "Area <N 0E  0da 0do 0 >",
         "NORTH=00 000   S  E  W"},
        {"area entry typed and confirmed", AREA "14 1 2 11 3 0 11 11 0 1 5 15", "8 step 2",
         "Ocean AD:N12E 15da30do 0", "Category ? Routine"},
        {"zero north goes to south", AREA "14 11", "50 step 2", "Area <N 0E  0da 0do 0 >",
         "N  South=00 000    E  W"},
        {"area entry: north extent", AREA "14 1 2 11 3 0", "50 step 1", "Area <N12E  0da 0do 0 >",
         "NORTH=12 030   S  E  W"},
        {"area entry: south extent", AREA "14 11 4 5 11 1", "50 step 3", "Area <S45E  0da 0do 0 >",
         "N  South=45 010    E  W"},
        {"area entry: east", AREA "14 11 11 1 2 3", "50 step 4", "Area <N 0E  0da 0do 0 >",
         "N  S  East=123 000     W"},
        {"area entry: east extent", AREA "14 11 11 1 2 3 11 7", "50 step 5",
         "Area <N 0E123da 0do 0 >", "N  S  East=123 070     W"},
        {"area entry: west", AREA "14 11 11 11 9", "50 step 6", "Area <N 0E  0da 0do 0 >",
         "N  S  E  West=900 000   "},
        {"area entry: west extent", AREA "14 11 11 11 9 11 2", "50 step 7",
         "Area <N 0W900da 0do 0 >", "N  S  E  West=900 020   "},
        {"CANCEL in the area entry is not trapped", AREA "14 12", "8 step 0",
         "Ocean AD?N 0E  0da 0do 0", "Category : Routine"},
        {"all ships", ALL_SHIPS, "10 step 0", "Category ? Routine", "Telecom1 : J3E Telephony"},
        {"medical transport is urgent", CALL_TYPE "14 11 11 11 11 11 11 11 11 11 11 15 15",
         "10 step 2", "Category : Urgency", "Telecom1 ?<J3E Telephony"},
        {"neutral craft is safety", CALL_TYPE "14 11 11 11 11 11 11 11 11 11 11 11 15 15",
         "10 step 2", "Category : Safety", "Telecom1 ?<J3E Telephony"},
        {"all ships on to the frequency question", ALL_SHIPS "15 15", "18 step 0",
         "Freq?<No information>", "DSC :T 02187.5/R 02187.5"},
        {"frequency entry shows the working pair", ALL_SHIPS "15 15 14 15", "40 step 0",
         "Freq:<T02187.5/R02187.5>", "XMIT=02187.5  RCV"},
        {"frequency entry confirmed without typing keeps it", ALL_SHIPS "15 15 14 15 15",
         "18 step 4", "Freq:T 02187.5/R 02187.5", "DSC ?T 02187.5/R 02187.5"},
        {"frequency entry typed", ALL_SHIPS "15 15 14 15 0 4 2 0 7 5 11 0 4 2 1 9 5 15",
         "18 step 4", "Freq:T 04207.5/R 04219.5", "DSC ?T 02187.5/R 02187.5"},
        {"the DSC frequency entry starts from the DSC pair, not from the last entry",
         ALL_SHIPS "15 15 14 15 0 4 2 0 7 5 15 14 15", "18 step 6", "* Ready for calling *",
         "ALL SHIP CALL  2187.5"},
        {"CANCEL in the frequency entry goes back to the list", ALL_SHIPS "15 15 14 15 12",
         "18 step 1", "Message <  Frequency   >", "NO   FREQ   CH   POS"},
        {"channel entry", ALL_SHIPS "15 15 14 11 15 0 0 0 1 6 15", "18 step 4", "Channel:     16  ",
         "DSC ?T 02187.5/R 02187.5"},
        {"ready for calling", ALL_SHIPS "15 15 15 15", "18 step 6", "* Ready for calling *",
         "ALL SHIP CALL  2187.5"},
        {"test call", CALL_TYPE "14 10 15 15", "7 step 0", "Coast AD ? <No inform>",
         "DSC : 2187.5"},
        {"test call address and band", CALL_TYPE "14 10 15 15 14 1 2 3 4 5 6 7 15 14 11 15",
         "7 step 4", "* Ready for calling *", "INDIVIDUAL CALL 4207.5"},
        {"PSTN call coast station", CALL_TYPE "14 11 15 15 14 1 2 3 4 5 6 7 15", "45 step 2",
         "Coast AD : <001234567>", "Tel No. ? <No inform>"},
        {"PSTN: ENT is refused without a number", CALL_TYPE "14 11 15 15 14 1 2 3 4 5 6 7 15 15",
         "45 step 2", "Coast AD : <001234567>", "Tel No. ? <No inform>"},
        {"PSTN: an empty number starts as zeros",
         CALL_TYPE "14 11 15 15 14 1 2 3 4 5 6 7 15 14 5 5", "45 step 3", "Telephone number",
         "DIGITS =5500000000000000"},
        {"PSTN goes on to the acknowledgement request",
         CALL_TYPE "14 11 15 15 14 1 2 3 4 5 6 7 15 14 5 5 15", "49 step 0", "EOS : ACK RQ",
         "DSC ?T 02187.5/R 02187.5"},
        {"position entry from the set-up menu", "14 1", "37 step 0", "Position<23 25N 28 42E>",
         "NORTH=23 25 S  E  W  UTC"},
        {"position entry: UTC step only with UTC", "14 1 11 11 11 11", "37 step 4",
         "Position<23 25N 28 42E>", "N  S  E  W     UTC=00:00"},
    };
    RunKeyRows(rows, "19 ");
}

TEST(MfHfDsc, PositionEntryConfirmedAndCancelled) {
    {
        CMfHfBench b;
        b.Keys("19 14 1 0 0 0 0 11 1 2 3 0 11 11 11 1 4 0 5 15");
        EXPECT_EQ(b.ScreenStep(), "0 step 0") << "ENT is fed to the set-up menu";
        EXPECT_EQ(b.d.Call().distressLat, -1230);
        EXPECT_EQ(b.d.Call().distressLong, 2842);
        EXPECT_EQ(b.d.Call().distressUtc, 1405);
        const auto peek = b.d.PeekLines();
        EXPECT_EQ(peek[0], "Position 12 30S 028 42E");
        EXPECT_EQ(peek[1], "    UTC : 14:05");
    }
    {
        CMfHfBench b;
        b.Keys("19 14 1 0 0 0 0 11 1 2 3 0 12");
        EXPECT_EQ(b.ScreenStep(), "0 step 0");
        EXPECT_EQ(b.d.Call().distressLat, 2325) << "cancelled, the position is unchanged";
    }
}

TEST(MfHfDsc, FilingModeStoresInsteadOfSending) {
    CMfHfBench b;
    b.Keys("19 14 7 15");
    EXPECT_EQ(b.ScreenStep(), "3 step 0");
    EXPECT_EQ(b.Line("filing"), "1");
    EXPECT_EQ(b.d.Call().callType, 0) << "the call type follows the list index";
    b.Keys("14");
    EXPECT_EQ(b.Line("line1"), QString("IND TEL ALL RA RS DIS>").leftJustified(24))
        << "the filing list has no test call";
    b.Keys("15");
    EXPECT_EQ(b.d.Call().callTypeIndex, 1) << "Individual, in the numbering with the test call";
    b.Keys("15 " ADDRESS_123456789 "15 15 15 15");
    ASSERT_EQ(b.ScreenStep(), "18 step 6");
    EXPECT_EQ(b.Line("line0"), QString(" * Ready for filing *").leftJustified(24));
    b.Keys("18");
    EXPECT_EQ(b.ScreenStep(), "18 step 6") << "CALL is refused";
    b.Keys("15");
    EXPECT_EQ(b.ScreenStep(), "51 step 0");
    EXPECT_EQ(b.Line("history"), "");
    EXPECT_TRUE(b.ssb.calls.isEmpty()) << b.ssb.calls.join(", ").toStdString();
}

TEST(MfHfDsc, PowerAndDimmer) {
    CMfHfBench b;
    b.Keys("19 13");
    EXPECT_EQ(b.Line("dimmer"), "200");
    b.Keys("13 13");
    EXPECT_EQ(b.Line("dimmer"), "100");
    b.Keys("13");
    EXPECT_EQ(b.Line("dimmer"), "150");
    b.Keys("15 14 19");
    EXPECT_EQ(b.Line("power"), "0");
    b.Keys("13 15");
    EXPECT_EQ(b.Line("dimmer"), "150") << "off, DIM is ignored";
    b.Keys("19");
    EXPECT_EQ(b.ScreenStep(), "0 step 0");
    EXPECT_EQ(b.Line("history"), "0/0 3/0") << "power keeps the history";
}

// ---------------------------------------------------------------------------------------
// Transmissions

TEST(MfHfDsc, RoutineIndividualCallKeysTheSsbSetAndWaitsForTheAcknowledgement) {
    CMfHfBench b;
    b.Keys("19 " INDIVIDUAL ADDRESS_123456789 "15 15 15 15 15");
    ASSERT_EQ(b.ScreenStep(), "18 step 6");
    EXPECT_EQ(b.Line("line1"), QString("INDIVIDUAL CALL  2187.5").leftJustified(24));
    b.Keys("18");
    EXPECT_EQ(b.ScreenStep(), "18 step 7");
    EXPECT_EQ(b.Line("line0"), QString("* Call in progress *").leftJustified(24));
    EXPECT_EQ(b.ssb.calls, QStringList({"on?", "tune 21875 21875", "tx 1"}));
    b.Keys("s7");
    EXPECT_TRUE(b.ssb.transmitting) << "still sending after 7 s";
    b.Keys("s1");
    EXPECT_EQ(b.ScreenStep(), "18 step 8");
    EXPECT_FALSE(b.ssb.transmitting);
    EXPECT_EQ(b.Line("countdown"), "300");
    EXPECT_EQ(b.Line("line1"), QString("Next  2187.5    5.0 min").leftJustified(24));
    b.Keys("s30");
    EXPECT_EQ(b.Line("line1"), QString("Next  2187.5    4.3 min").leftJustified(24))
        << "minutes and tens of seconds of 270 s";
    b.Keys("s269");
    EXPECT_EQ(b.ScreenStep(), "18 step 8");
    b.Keys("s1");
    EXPECT_EQ(b.ScreenStep(), "18 step 10");
    EXPECT_EQ(b.Line("countdown"), "-1");
    EXPECT_EQ(b.ssb.calls, QStringList({"on?", "tune 21875 21875", "tx 1", "tx 0"}));
}

TEST(MfHfDsc, AllShipsCallRetunesToTheWorkingPairAndReturnsToTheWatch) {
    CMfHfBench b;
    b.Keys("19 " ALL_SHIPS "15 15 14 15 0 4 2 0 7 5 11 0 4 2 1 9 5 15 15 18 s8");
    EXPECT_EQ(b.ScreenStep(), "0 step 0");
    EXPECT_EQ(b.Line("history"), "");
    EXPECT_EQ(b.ssb.calls,
              QStringList({"on?", "tune 21875 21875", "tx 1", "tx 0", "tune 42075 42195"}));
}

TEST(MfHfDsc, LeavingATransmissionByCancelOrPowerUnkeys) {
    const char* rows[][2] = {
        {"CANCEL while the call is sent",
         "19 " INDIVIDUAL ADDRESS_123456789 "15 15 15 15 15 18 s2 12"},
        {"POWER while the call is sent",
         "19 " INDIVIDUAL ADDRESS_123456789 "15 15 15 15 15 18 s2 19"},
        {"CANCEL during the test call", "19 " CALL_TYPE "14 10 15 15 14 1 15 15 18 s3 12"},
        {"CANCEL during the PSTN call",
         "19 " CALL_TYPE "14 11 15 15 14 1 2 3 4 5 6 7 15 14 5 5 15 15 18 s4 12"},
    };
    for (const auto& r : rows) {
        CMfHfBench b;
        b.Keys(r[1]);
        EXPECT_TRUE(b.ssb.calls.contains("tx 1"))
            << r[0] << ": " << b.ssb.calls.join(", ").toStdString();
        EXPECT_FALSE(b.ssb.transmitting) << r[0];
        EXPECT_FALSE(b.d.Keyed()) << r[0];
    }
}

TEST(MfHfDsc, NothingIsSentWhileTheSsbSetIsOff) {
    CMfHfBench b;
    b.ssb.on = false;
    b.Keys("19 " INDIVIDUAL ADDRESS_123456789 "15 15 15 15 15 18");
    EXPECT_EQ(b.ScreenStep(), "53 step 0");
    EXPECT_EQ(b.Line("line0"), QString("* ERROR * Remote - E").leftJustified(24));
    EXPECT_EQ(b.Line("line1"), QString("<FZS> -> <  >").leftJustified(24));
    EXPECT_EQ(b.Line("history"), "");
    EXPECT_EQ(b.ssb.calls, QStringList({"on?"}));
    b.Keys("s20 12");
    EXPECT_EQ(b.ScreenStep(), "0 step 0");
    EXPECT_EQ(b.ssb.calls, QStringList({"on?"}));
}

TEST(MfHfDsc, TheChannelIsStoredOnlyWhenItsEntryIsLeftWithEnt) {
    CMfHfBench b;
    b.Keys("19 " ALL_SHIPS "15 15 14 11 15 0 0 0 1 6 15 12");
    EXPECT_EQ(b.d.Channel(), 16);
    // A second call with the channel choice remembered: its address must not become the
    // channel.
    b.Keys(CALL_TYPE "14 10 10 15 15 " ADDRESS_123456789 "15 15 15");
    EXPECT_EQ(b.ScreenStep(), "18 step 4");
    EXPECT_EQ(b.d.Channel(), 16);
    EXPECT_EQ(b.Line("line0"), QString("Channel:     16  ").leftJustified(24));
    // Typing a channel and leaving by CANCEL keeps the old one.
    b.Keys("12 " ALL_SHIPS "15 15 14 11 15 4 12");
    EXPECT_EQ(b.d.Channel(), 16);
}
