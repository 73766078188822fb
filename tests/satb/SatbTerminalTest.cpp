// The Inmarsat-B terminal window: calls, the telex and log windows, keys, the data file.

#include "SatbFixture.h"

#include "terminal/DocumentFile.h"

#include <QDateTime>
#include <QFileInfo>

namespace torvan::test {
namespace {

// The telex text starts at column 5, so the 70 columns 5 to 74 hold characters and column 75 is
// the border that a long line must leave intact.
constexpr int kFrameRight = CSatbDlg::kTelexRight + 1; // 75

// Builds the expected second header line from the test's fake clock instead of a fixed text. It
// has minute resolution, so it must be taken within the same minute as the call it is compared
// with.
std::string DateLine(CTestApp& app) {
    return app.Fakes()
               .Clock()
               .LocalNow()
               .toString(QStringLiteral("yy-MM-dd    HH:mm"))
               .toStdString() +
           "   PFU 300";
}

TEST_F(SatbTest, AutomaticTelexWritesTheHeaderAndDialsTheStation) {
    SetStation0("Falmouth", "12345");
    AutoTelexToStation0();
    // Seven lines, the last one empty: that is the open line on which the next text goes. The
    // station's number appears with a plus sign added, "12345" as "12345+".
    const std::vector<std::string> golden = {
        "----- +SEND+ (Routine) -----", DateLine(*app), "", "1115143 GCGF X", "GA+", "12345+", "",
    };
    EXPECT_EQ(term->TelexLines(), golden);
    // The newest line on row 20, the ones before it above.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(At(5, 14 + i, 70), golden[i] + std::string(70 - golden[i].size(), ' ')) << i;
    EXPECT_EQ(At(31, 5, 16), "[ TELEX ONLINE ]");
    EXPECT_EQ(term->DescribeState(), (QStringList{"online 1", "dialled 1", "telex 1", "log 0",
                                                  "lines 7", "offset 0 0", "link none", "caller"}));

    // The answerbacks go on the line without a line end.
    Command(satbcmd::kRemoteAnswerback);
    // The order of the two commands decides the text: "2394229 ABCD X" and then "1115143 GCGF X"
    // join into one line with nothing between them.
    Command(satbcmd::kOwnAnswerback);
    EXPECT_EQ(term->TelexLines().back(), "2394229 ABCD X1115143 GCGF X");
}

TEST_F(SatbTest, AutomaticTelexNeedsAStationWithAPositiveNumber) {
    struct SCase {
        const char* name;
        const char* number;
        std::vector<std::uint32_t> keys;
    };
    // The first and last cases choose no station, so their scripts end with Esc to leave the
    // dialog. In the others Space and Enter take station 0 from its list, and Right and Enter
    // press SEND; one Down between them reaches CANCEL. 4294967296 is 2 to the power 32, the first
    // value that does not fit in 32 bits.
    const SCase cases[] = {
        {"SEND without a station", "12345", {key::kRight, key::kEnter, key::kEsc}},
        {"CANCEL", "12345", {' ', key::kEnter, key::kRight, key::kDown, key::kEnter}},
        {"number 0", "0", {' ', key::kEnter, key::kRight, key::kEnter}},
        {"number not a number", "AB12", {' ', key::kEnter, key::kRight, key::kEnter}},
        {"number beyond 32 bits", "4294967296", {' ', key::kEnter, key::kRight, key::kEnter}},
        {"typed letters are ignored", "12345", {'x', key::kRight, key::kEnter, key::kEsc}},
    };
    for (const SCase& c : cases) {
        // Keys are queued before the command because the dialog takes them while the command is
        // still running. No case starts a call, so each one begins from the same idle terminal.
        SetStation0("Falmouth", c.number);
        for (std::uint32_t k : c.keys)
            app->Pump().QueueKey(k);
        Command(satbcmd::kAutoTelex);
        EXPECT_FALSE(term->Online()) << c.name;
        EXPECT_FALSE(term->TelexShown()) << c.name;
        EXPECT_TRUE(term->TelexLines().empty()) << c.name;
        EXPECT_FALSE(term->TemplateDialogOpen()) << c.name;
    }
}

// Walks through the refusals of the dialog first and then completes it, so one run shows both
// where the focus goes and that the call can still be made afterwards.
TEST_F(SatbTest, CallToALandEarthStationTakesItsPriorityThenDials) {
    SetStation0("Falmouth", "51945210");
    std::vector<int> focusAfterEnter;
    // Enter with no LES chosen goes to the LES field, with no priority to the priority field.
    Queue({key::kDown, key::kEnter});
    // The caret has to be read from a step inside the key script, while the dialog is still open.
    // The two readings should be row 7 for the LES field and row 8 for the priority field.
    Inside([&] { focusAfterEnter.push_back(term->CaretCell().y()); });
    Queue({' ', key::kEnter, key::kEnter});
    Inside([&] { focusAfterEnter.push_back(term->CaretCell().y()); });
    // Space opens the priority list and two Downs reach its third entry, Urgency, which the first
    // telex line then names.
    Queue({' ', key::kDown, key::kDown, key::kEnter, key::kRight, key::kEnter});
    Command(satbcmd::kCallLes);
    EXPECT_EQ(focusAfterEnter, (std::vector<int>{5 + 2, 5 + 3}));
    ASSERT_TRUE(term->Online());
    // Unlike the automatic telex, a call to an LES goes online without dialling a station; that
    // takes the separate dial command below.
    EXPECT_FALSE(term->Dialled());
    EXPECT_EQ(term->TelexLines()[0], "----- +SEND+ (Urgency) -----");
    // Dialling while online.
    Queue({key::kEnter});
    Command(satbcmd::kDialStation);
    EXPECT_TRUE(term->Dialled());
    // Dialling leaves an empty open line after the number, so the number is the last but one.
    EXPECT_EQ(term->TelexLines()[term->TelexLines().size() - 2], "51945210+");
}

// Record 1 gets a code of its own so that the field can show 42 only if the second entry was
// really taken. Esc then leaves the dialog without a call, which keeps the terminal idle for the
// next case.
TEST_F(SatbTest, EachCallDialogShowsTheCodeOfTheLesChosen) {
    term->Data().les[1].code = 42;
    struct SCase {
        const char* name;
        unsigned command;
        std::vector<std::uint32_t> keys; // to the LES field, then the second record chosen
        int row;
    };
    const SCase cases[] = {
        {"automatic telex", satbcmd::kAutoTelex, {key::kDown, ' ', key::kDown, key::kEnter}, 8},
        {"call to an LES", satbcmd::kCallLes, {' ', key::kDown, key::kEnter}, 7},
    };
    for (const SCase& c : cases) {
        for (std::uint32_t k : c.keys)
            app->Pump().QueueKey(k);
        std::string field;
        Inside([&] { field = At(26, c.row, 4); });
        Queue({key::kEsc});
        Command(c.command);
        EXPECT_EQ(field, " 42 ") << c.name;
        EXPECT_FALSE(term->Online()) << c.name;
    }
}

// A line holds 71 characters but the window shows 70. The stored text and the drawn text are
// therefore checked apart, with the border cell beside them.
TEST_F(SatbTest, ATelexLineStaysInsideItsFrame) {
    SetStation0("Falmouth", "1");
    AutoTelexToStation0();
    Type(std::string(71, 'A'));
    // The 71st character is kept in the line although it is not drawn: from column 5 it would fall
    // on column 75, the frame.
    EXPECT_EQ(term->TelexLines().back(), std::string(71, 'A'));
    EXPECT_EQ(At(5, 20, 70), std::string(70, 'A'));
    EXPECT_EQ(term->Cell(kFrameRight, 20).ch, 0xb3) << "the 71st character stays off the frame";
    Type("B"); // the 72nd character starts a new line
    EXPECT_EQ(term->TelexLines().back(), "B");
    EXPECT_EQ(At(5, 19, 70), std::string(70, 'A'));
    EXPECT_EQ(At(5, 20, 2), "B ");
    EXPECT_EQ(term->Cell(kFrameRight, 19).ch, 0xb3);
}

TEST_F(SatbTest, TelexWindowKeepsTheNewestLinesAndTheLogScrollsThroughAll) {
    SetStation0("Falmouth", "1");
    AutoTelexToStation0();
    // Each typed line has 59 or 60 characters, short of the 71 that a line holds, so none wraps.
    // The first goes on the empty seventh line of the header and each Enter opens another, which
    // gives 7 + 20 = 27 lines.
    for (int i = 0; i < 20; ++i) {
        Type("LINE " + std::to_string(i) + std::string(50, '.') + "END");
        Key(key::kEnter);
    }
    const auto& lines = term->TelexLines();
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(At(5, 20, 1), " ");       // the newest, empty line
    EXPECT_EQ(At(5, 19, 7), "LINE 19"); // above it the last one typed
    EXPECT_EQ(At(5, 6, 7), "LINE 6.");  // 15 rows in all

    Command(satbcmd::kLogWindow);
    ASSERT_TRUE(term->LogShown());
    EXPECT_EQ(At(24, 5, 21), "[ COMMUNICATION LOG ]");
    EXPECT_EQ(At(10, 6, 20), "----- +SEND+ (Routin"); // offsets 0: the call from its start
    EXPECT_EQ(At(10, 20, 6), "LINE 8");
    // Typed letters neither scroll nor go on the line.
    Type("xyz");
    EXPECT_EQ(term->TelexLines().size(), 27u);
    EXPECT_EQ(term->LogLineOffset(), 0);

    struct SStep {
        std::uint32_t key;
        int line, column;
        int row6; // telex line shown on the top row of the log, -1 for a blank row
    };
    // Page keys move the offset by 10 and arrows by 1, and neither offset goes below 0. The stored
    // line offset may pass the last full page: with 27 lines and 15 rows the top line stops at 12
    // while the offset goes on to 20, so the next Page Up leads to 10 and not to 2.
    const SStep steps[] = {
        {key::kDown, 1, 0, 1},       {key::kPageDown, 11, 0, 11}, {key::kUp, 10, 0, 10},
        {key::kPageDown, 20, 0, 12}, // past the end the newest 15 lines stay
        {key::kPageUp, 10, 0, 10},   {key::kPageUp, 0, 0, 0},     {key::kPageUp, 0, 0, 0},
        {key::kRight, 0, 1, 0},      {key::kLeft, 0, 0, 0},       {key::kLeft, 0, 0, 0},
    };
    for (const SStep& s : steps) {
        Key(s.key);
        EXPECT_EQ(term->LogLineOffset(), s.line) << s.key;
        EXPECT_EQ(term->LogColumnOffset(), s.column) << s.key;
        const std::string& top = lines[static_cast<std::size_t>(s.row6)];
        // Cuts the line at the column offset, then pads it with blanks and trims it to the log's
        // 51 columns. The size test matters because substr throws when its start lies beyond the
        // end of the string.
        EXPECT_EQ(At(10, 6, 51), (top.size() > static_cast<std::size_t>(s.column)
                                      ? top.substr(static_cast<std::size_t>(s.column))
                                      : std::string())
                                     .append(51, ' ')
                                     .substr(0, 51))
            << s.key;
    }
    EXPECT_EQ(term->DescribeState()[5], "offset 0 0");
}

TEST_F(SatbTest, TheLogPadsToItsOwnWidth) {
    SetStation0("Falmouth", "1");
    AutoTelexToStation0();
    Type(std::string(60, 'W'));
    Command(satbcmd::kLogWindow);
    // Column 60 is the last one inside the log, so at offset 0 the 60 letters fill its whole
    // width.
    EXPECT_EQ(term->Cell(60, 20).ch, 'W');
    for (int i = 0; i < 20; ++i)
        Key(key::kRight); // 40 characters left of a 51-column window
    // 60 - 20 = 40 letters remain, in columns 10 to 49. The 11 cells after them must be blanked,
    // or letters from the earlier drawing would stay there.
    EXPECT_EQ(At(10, 20, 51), std::string(40, 'W') + std::string(11, ' '));
    EXPECT_EQ(term->Cell(61, 20).ch, 0xb3);
}

TEST_F(SatbTest, AShortLogDrawsBlankRowsAboveTheCall) {
    SetStation0("Falmouth", "1");
    AutoTelexToStation0();
    Command(satbcmd::kLogWindow);
    // Seven lines: the newest 15 rows hold eight blank ones first.
    for (int r = 6; r < 14; ++r)
        EXPECT_EQ(At(10, r, 51), std::string(51, ' ')) << r;
    EXPECT_EQ(At(10, 14, 12), "----- +SEND+");
    // Row 19 and not row 20 holds the dialled number, since the empty open line takes the bottom
    // row.
    EXPECT_EQ(At(10, 19, 6), "1+    ");
}

TEST_F(SatbTest, TheLogLiesOverTheTelexWindowUntilItGoes) {
    SetStation0("Falmouth", "1");
    AutoTelexToStation0();
    // The log's side borders stand on columns 9 and 61 of the telex window's frame, so these cells
    // of rows 5 and 21 change from a plain horizontal line to a T-piece, 0xc2 above and 0xc1
    // below.
    Command(satbcmd::kLogWindow);
    // The log's frame joins the telex window's frame where its corners stand on it.
    EXPECT_EQ(Row(5).substr(4, 6), "\xda\xc4\xc4\xc4\xc4\xc2");
    EXPECT_EQ(term->Cell(61, 5).ch, 0xc2);
    EXPECT_EQ(Row(21).substr(8, 3), "\xc4\xc1\xc4");
    EXPECT_EQ(term->Cell(61, 21).ch, 0xc1);
    // A picture of the whole screen, so that anything drawn by the answerback that follows would
    // show up as a difference.
    const QStringList withLog = term->DumpScreen(false);
    // Telex output while the log is shown is kept but not drawn over the log.
    Command(satbcmd::kRemoteAnswerback);
    EXPECT_EQ(term->TelexLines().back(), "2394229 ABCD X");
    EXPECT_EQ(term->DumpScreen(false), withLog);
    // A pull-down closing over the log leaves the log, drawn anew, not the status page.
    Queue({key::kEsc});
    // F1 opens a pull-down and the Esc queued before it closes it again. The redraw that follows
    // brings the log up to date, so the answerback received meanwhile now appears on its bottom
    // row.
    Key(key::F(1));
    EXPECT_EQ(At(24, 5, 21), "[ COMMUNICATION LOG ]");
    EXPECT_EQ(At(10, 20, 14), "2394229 ABCD X");
    EXPECT_NE(At(6, 5, 4), "Date") << "no status page under the log";
    // The telex window command waits while the log is shown.
    Command(satbcmd::kTelexWindow);
    EXPECT_TRUE(term->TelexShown());

    // The same command closes the log. The checks after it look at the cells its frame had
    // covered: the T-pieces must be plain lines again and the side border must give way to telex
    // text.
    Command(satbcmd::kLogWindow);
    EXPECT_FALSE(term->LogShown());
    EXPECT_EQ(At(31, 5, 16), "[ TELEX ONLINE ]");
    EXPECT_EQ(Row(5).substr(4, 25), "\xda" + std::string(24, '\xc4'));
    EXPECT_EQ(term->Cell(9, 10).ch, ' ') << "no piece of the log's frame is left";
    // Column 9 is the fifth cell of the telex text, and the fifth character of "2394229" is a 2.
    EXPECT_EQ(term->Cell(9, 20).ch, '2');
    EXPECT_EQ(term->Cell(61, 21).ch, 0xc4);
    EXPECT_EQ(At(5, 20, 14), "2394229 ABCD X");
}

// Needs no terminal, because the four texts depend on nothing but the time and the ship record
// passed in.
TEST(SatbStatus, DateTimeAndPositionFollowTheClockAndTheOwnShip) {
    struct Case {
        std::time_t now;
        SOwnShipRecord ship;
        std::array<std::string, 4> shown;
    };
    auto ship = [](unsigned lat, unsigned latMin, unsigned latSec, const char* latDir, unsigned lon,
                   unsigned lonMin, unsigned lonSec, const char* lonDir) {
        SOwnShipRecord r;
        r.LatDeg = lat, r.LatMin = latMin, r.LatSec = latSec, r.LatDir = latDir;
        r.LongDeg = lon, r.LongMin = lonMin, r.LongSec = lonSec, r.LongDir = lonDir;
        return r;
    };
    // The second time is the last second of 2026 and still shows 23:59, so seconds are dropped and
    // not rounded. Latitude degrees take two digits and longitude degrees three, 7 becoming "007".
    // A direction that is empty or not printable becomes a blank, which keeps the width of the
    // text.
    const Case cases[] = {
        {846051360,
         ship(35, 0, 0, "N", 135, 0, 0, "E"),
         {"23-OCT-96", "06:16(UTC)", "35:00:00N", "135:00:00E"}},
        {1798761599,
         ship(0, 0, 0, "S", 180, 0, 0, "W"),
         {"31-DEC-26", "23:59(UTC)", "00:00:00S", "180:00:00W"}},
        {0,
         ship(90, 0, 0, "", 7, 5, 9, "\x01"),
         {"01-JAN-70", "00:00(UTC)", "90:00:00 ", "007:05:09 "}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SatbStatusValues(c.now, c.ship), c.shown) << c.shown[0];
}

TEST_F(SatbTest, HidingTheTelexWindowShowsTheStatusPage) {
    // Taken before any call, as the reference for both later comparisons. It contains the time, so
    // the fake clock must stay within the same minute until the last of them.
    const QStringList status = term->DumpScreen(false);
    const auto values = SatbStatusValues(app->Fakes().Clock().Now(), app->App().OwnShip());
    EXPECT_EQ(At(6, 5, 29), "Date                " + values[0]);
    EXPECT_EQ(At(6, 6, 30), "Time                " + values[1]);
    // The page pads the latitude degrees to the width of the longitude degrees, so that the two
    // figures stand below each other.
    EXPECT_EQ(At(6, 17, 33), "Position           LAT  36:36:41N");
    EXPECT_EQ(At(6, 18, 33), "                   LON 014:33:47E");
    SetStation0("Falmouth", "1");
    AutoTelexToStation0();
    Command(satbcmd::kTelexWindow);
    EXPECT_FALSE(term->TelexShown());
    EXPECT_EQ(term->DumpScreen(false), status) << "no piece of the telex frame is left";
    // Typed characters are recorded while online, also with the window hidden.
    Type("AB");
    EXPECT_EQ(term->TelexLines().back(), "AB");
    EXPECT_EQ(term->DumpScreen(false), status);
    // Text sent while the window is hidden is not.
    Command(satbcmd::kRemoteAnswerback);
    EXPECT_EQ(term->TelexLines().back(), "AB");
}

TEST_F(SatbTest, ClearingTheCallShowsTheStatusBoxUntilAnyKey) {
    Command(satbcmd::kClearCall); // nothing online: no box
    EXPECT_EQ(app->Pump().HasScript(), false);
    SetStation0("Falmouth", "1");
    AutoTelexToStation0();
    // The below-deck unit setup is refused during a call.
    Queue({'E', key::kEnter});
    Command(satbcmd::kBdeuSetup);
    EXPECT_TRUE(app->Pump().HasScript()) << "no dialog took the keys";
    // The keys that nobody took must be thrown away here; otherwise they would go to the next
    // dialog and close the status box before its rows are read.
    app->Pump().ClearScript();

    std::string row1, row2;
    // The box is gone when the command returns, so its text is read by a step that runs before the
    // closing key.
    Inside([&] {
        row1 = At(15, 10, 48);
        row2 = At(15, 11, 12);
    });
    Queue({'q'});
    Command(satbcmd::kClearCall);
    EXPECT_EQ(row1, "Telex Disconnected. Alt-W key TELEX Window Close");
    EXPECT_EQ(row2, "Call cleared");
    EXPECT_FALSE(term->TemplateDialogOpen());
    EXPECT_FALSE(term->Online());
    EXPECT_FALSE(term->Dialled());
    // Clearing ends the call but leaves the telex window up; closing it is a separate command, as
    // the text of the box says.
    EXPECT_TRUE(term->TelexShown());
    EXPECT_EQ(app->Fakes().FakeBeep().count, 0);
    // Answerbacks need a dialled call.
    const auto before = term->TelexLines();
    Command(satbcmd::kRemoteAnswerback);
    EXPECT_EQ(term->TelexLines(), before);
}

// A telex call is in the activity log from the call to its clearing.
TEST_F(SatbTest, TelexCallsAreLoggedInWords) {
    SetStation0("Falmouth", "51945210");
    // The same path through the dialog as in the LES call test, including the Enter that is sent
    // on to the LES field and the one sent on to the priority field.
    Queue({key::kDown, key::kEnter, ' ', key::kEnter, key::kEnter, ' ', key::kDown, key::kDown,
           key::kEnter, key::kRight, key::kEnter});
    Command(satbcmd::kCallLes);
    Queue({key::kEnter});
    Command(satbcmd::kDialStation);
    Queue({'q'});
    Command(satbcmd::kClearCall);
    AutoTelexToStation0();
    QStringList log;
    // The log is shared by the program's equipment, so entries of other identifiers are left out
    // before the texts are compared.
    for (const auto& e : app->App().Log())
        if (e.identifier == CSatbDlg::kIdentifier) log << e.text;
    // A call to an LES gives one entry for the call and another for the dialled number, while an
    // automatic telex puts both in one. The second call is not cleared, so the list ends with its
    // start.
    EXPECT_EQ(log.join(QLatin1Char('|')).toStdString(),
              "Telex call to the LES, priority Urgency|Telex number 51945210 dialled (Falmouth)|"
              "Telex call cleared|Automatic telex call to Falmouth, number 51945210");
}

TEST_F(SatbTest, AMessageFileGoesOnTheLineAtOnce) {
    QDir().mkpath(files.path() + QStringLiteral("/satb"));
    QFile f(files.path() + QStringLiteral("/satb/notice.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray bytes = SerializeDocument({"ETA FALMOUTH 1800", "REGARDS MASTER"}, {1, 0});
    f.write(bytes);
    // Closing writes the buffered bytes to disk, so the file is complete before the terminal reads
    // it.
    f.close();
    // Not while idle.
    Queue({key::kEnter});
    Command(satbcmd::kSendFile);
    // The Enter still waiting in the script shows that no file list opened. It is removed so that
    // it cannot answer the list opened later.
    EXPECT_TRUE(app->Pump().HasScript());
    app->Pump().ClearScript();

    SetStation0("Falmouth", "1");
    AutoTelexToStation0();
    Queue({key::kEnter});
    Command(satbcmd::kSendFile);
    const auto& lines = term->TelexLines();
    // Stops the test if fewer than two lines exist, because size() - 2 is unsigned and would wrap
    // round to a huge index.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "ETA FALMOUTH 1800");
    EXPECT_EQ(lines.back(), "REGARDS MASTER");
    EXPECT_EQ(At(5, 20, 14), "REGARDS MASTER");
}

TEST_F(SatbTest, OnlyFunctionKeysReachTheMenuAndAltXDoesNothing) {
    Key(key::kF12);
    EXPECT_TRUE(app->Fakes().FakeHelp().contexts.empty()) << "F12 opens no help here";
    const QStringList before = term->DumpScreen(false);
    // Alt is sent as a key of its own ahead of the x. The idle terminal must neither change its
    // screen nor record the letter.
    term->OnKeyCode(key::kAlt);
    Key('x');
    EXPECT_EQ(term->DumpScreen(false), before);
    EXPECT_TRUE(term->TelexLines().empty());
}

TEST_F(SatbTest, DataFileIsReadAtStartAndSavedWhole) {
    // The shipped file holds the LES and station lists.
    EXPECT_EQ(term->Data().les[3].name, "Falmouth AOR-E");
    EXPECT_FALSE(term->Data().stations[0].number.empty());
    term->Data().course = 123;
    term->Data().stations[5].name = "Brixham";
    // Shutting down writes the data. One edit is then looked up in the saved bytes and the other
    // after a second start, so that writing and reading are both covered.
    Shutdown();
    QFile f(DataPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    f.close();
    ASSERT_EQ(saved.size(), 39032);
    EXPECT_EQ(satb::ParseSatbMain(saved).course, 123);
    Launch();
    EXPECT_EQ(term->Data().stations[5].name, "Brixham");
}

TEST_F(SatbTest, ARunThatChangesNothingLeavesTheDataFileAlone) {
    // A call to the shipped first station, the log and the station list are used, but no
    // setting or record changes.
    const QDateTime past(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        // The block closes the file once its time is set, before the program uses it. With a date
        // far in the past any later write is visible, without waiting for the clock to move on.
        QFile f(DataPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    AutoTelexToStation0();
    // Without this check a call that failed to start would let the test pass without having used
    // the terminal.
    ASSERT_TRUE(term->Online());
    Command(satbcmd::kLogWindow);
    Queue({key::kEsc});
    Command(satbcmd::kStationList);
    Shutdown();
    EXPECT_EQ(QFileInfo(DataPath()).lastModified(), past);

    // One changed value is saved.
    Launch();
    term->Data().speed = 12;
    Shutdown();
    EXPECT_NE(QFileInfo(DataPath()).lastModified(), past);
    QFile f(DataPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(satb::ParseSatbMain(f.readAll()).speed, 12);
}

// Replaces the normal start of the fixture, so that the program comes up with no data file in
// place when the test body begins.
class SatbWithoutDataTest : public SatbTest {
protected:
    void SetUp() override { Start(false); }
};

// A missing file is written even though no value was changed, unlike an existing file, which an
// unchanged run leaves as it is.
TEST_F(SatbWithoutDataTest, AMissingFileGivesDefaultsAndIsWrittenAtShutDown) {
    EXPECT_EQ(term->Data(), satb::SSatbData());
    EXPECT_TRUE(app->Fakes().FakeBox().texts.empty());
    Shutdown();
    QFile f(DataPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    ASSERT_EQ(saved.size(), 39032);
    // The length 4 is needed because a QByteArray made from the text alone would stop at the first
    // zero byte. The four bytes are the number 8 with its lowest byte first.
    EXPECT_EQ(saved.mid(39020, 4), QByteArray("\x08\x00\x00\x00", 4));
}

} // namespace
} // namespace torvan::test
