#include "support/TestApp.h"

#include "navtex/NavtexDlg.h"
#include "platform/VirtualKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace torvan;
using torvan::test::CTestApp;

namespace {

using B = CNavtexDlg::EButton;
using F = CNavtexDlg::EFlags;

// Each test gets a new application and window, so paper, flags and head start from the same state.
// A test body begins with the ready line on the paper and nothing queued.
class NavtexTest : public ::testing::Test {
protected:
    // Draining the queue here keeps the start-up lines from mixing with what a test prints first.
    NavtexTest() : nav(t.Show<CNavtexDlg>(CNavtexDlg::kIdentifier)) { RunPrinter(); }

    // Lets the printer run until the queue is empty and the last line is on the paper.
    void RunPrinter() {
        // The limit ends the loop should the printer never finish. A full line of 35 characters
        // takes 37 ticks, so 5000 ticks are enough for about 135 of them.
        for (int i = 0; i < 5000 && (nav.IsPrinting() || nav.QueuedLines() > 0); ++i)
            t.Ticks(1);
        // An assertion that returns early needs a void function, which is why the helpers that
        // assert return nothing.
        ASSERT_FALSE(nav.IsPrinting());
    }
    // At most one of the two loops clicks, as the head starts on one side of the target. Forty
    // clicks are more than the paper has columns, so a head that stops short shows up in the
    // assertion instead of hanging the test.
    void MoveHead(int column) {
        for (int i = 0; i < 40 && nav.GetHead() > column; ++i)
            t.Click(B::kHeadLeft);
        for (int i = 0; i < 40 && nav.GetHead() < column; ++i)
            t.Click(B::kHeadRight);
        ASSERT_EQ(nav.GetHead(), column);
    }
    // Moves the head to a column, clicks a key and prints what it queued.
    void Press(int button, int column) {
        // The head has to be placed first because Enter and the letter keys act on the letter
        // under it. Printing then leaves the head at the end of the last line, so a position does
        // not carry over to the next press.
        MoveHead(column);
        t.Click(button);
        RunPrinter();
    }
    // Passing the present head column makes the move a no-op: the menu key does not depend on the
    // head.
    void OpenMainMenu() { Press(B::kMenu, nav.GetHead()); }
    std::string Line(int i) const { return nav.PaperLine(i).toStdString(); }
    // Looks for a whole line, trailing blanks included, anywhere on the paper. It serves lines
    // that a following page has already pushed down by an unstated number of rows.
    bool PaperHas(const std::string& text) const {
        for (int i = 0; i < CNavtexDlg::kPaperLines; ++i)
            if (Line(i) == text) return true;
        return false;
    }

    // Must stay declared before the reference below, whose initializer calls Show on it; members
    // are initialized in the order of their declaration.
    CTestApp t;
    CNavtexDlg& nav;
};

TEST_F(NavtexTest, FirstShowPrintsReadyAndTheMenuEndsOnTheLettersLine) {
    EXPECT_EQ(Line(0), "Nav. print ready   ");
    EXPECT_EQ(Line(1), "");
    OpenMainMenu();
    EXPECT_EQ(nav.GetState(), CNavtexDlg::kMainMenu);
    EXPECT_EQ(Line(0), "A B C D E F G");
    EXPECT_EQ(Line(1), "------------ Main Menu ------------");
    EXPECT_EQ(Line(8), "G:End");
    EXPECT_EQ(Line(9), "------------- TORVAN --------------");
    // The letters stand at columns 0, 2 and so on to 12, and the line is 13 characters long. The
    // head stops at 13, and 13 / 2 = 6 still counts as G.
    EXPECT_EQ(nav.GetHead(), 13); // on G
    // The menu key opens the menu from idle only.
    t.Click(B::kMenu);
    EXPECT_EQ(nav.QueuedLines(), 0);
}

// One tick starts the line, one tick prints each character and one more puts the line on the
// paper: 1 + 35 + 1 = 37.
TEST_F(NavtexTest, PrinterTakesTwoTicksMoreThanTheLineIsLongAndShowsItWhenFinished) {
    t.Click(B::kMenu); // its first line has 35 characters
    t.Ticks(1);
    EXPECT_TRUE(nav.IsPrinting());
    EXPECT_EQ(nav.GetHead(), 0);
    EXPECT_EQ(Line(0), "");
    EXPECT_EQ(Line(1), "Nav. print ready   ");
    t.Ticks(10);
    EXPECT_EQ(nav.GetHead(), 10);
    EXPECT_EQ(Line(0), "");
    // This makes 1 + 10 + 25 = 36 ticks. The head has passed the last character, yet the text
    // appears with the next tick.
    t.Ticks(25);
    EXPECT_EQ(nav.GetHead(), 35);
    EXPECT_EQ(Line(0), "") << "36 ticks: still printing";
    t.Ticks(1);
    EXPECT_EQ(Line(0), "------------- TORVAN --------------") << "37 ticks: on the paper";
    EXPECT_FALSE(nav.IsPrinting());
}

// Does without the fixture, which would have shown the window and emptied the queue before the
// test could look at it.
TEST(NavtexPrinter, StartsWithTheWindowAndKeepsPrintingWhileHidden) {
    CTestApp t;
    // Fetches the equipment without showing it, so its start-up lines are queued but no window
    // exists yet.
    auto& nav = t.Equipment<CNavtexDlg>(CNavtexDlg::kIdentifier);
    t.Ticks(50);
    EXPECT_EQ(nav.QueuedLines(), 2) << "no printing before the window was first created";
    t.App().ShowEquipment(CNavtexDlg::kIdentifier);
    // This single tick starts the printer while the window is still up; the rest of the printing
    // happens after another equipment has taken its place.
    t.Ticks(1);
    t.App().ShowEquipment(12);
    // The ready line has 19 characters and takes 21 ticks by the rule of length plus two, so 30
    // leave room for the other queued line as well.
    t.Ticks(30);
    EXPECT_EQ(nav.PaperLine(0).toStdString(), "Nav. print ready   ");
}

// Main menu choices: head column, key, state afterwards and the newest paper lines.
struct SMenuCase {
    const char* name;
    int column;
    // Enter and the capital letter key both carry out the choice under the head; the small letter
    // key is here to show that it does not.
    int button;
    int state;
    // Just the lines listed are compared, so a case may stop where the older menu text begins.
    std::vector<std::string> top; // paper lines from 0
};

TEST_F(NavtexTest, MainMenuChoices) {
    // The column divided by two is the index of the letter: 12 gives 6, the G, and 14 gives 7, an
    // H that the menu does not have. An accepted key echoes its letter at the head column, which
    // is why the G stands after twelve blanks.
    const std::vector<SMenuCase> cases = {
        {"G ends",
         12,
         B::kEnter,
         CNavtexDlg::kIdle,
         {"Nav. print ready   ", "", "", "            G"}},
        {"A needs manual selection",
         0,
         B::kEnter,
         CNavtexDlg::kIdle,
         {"Change to manual selection mode and", "try again.", "", "A"}},
        {"B opens the message page",
         2,
         B::kEnter,
         CNavtexDlg::kMessagePage1,
         {"", "a b c d e f g h i j k l m ESC", "----------- Set Message -----------",
          "Selected message = capital letter", "", "ESC:  ESCAPE",
          "------------- TORVAN --------------", "", "  B"}},
        {"C opens the function page",
         4,
         B::kEnter,
         CNavtexDlg::kFunctionPage,
         {"", "a b c d e f g h ESC", "----------- Set Function ----------",
          "Letter             Small    Capital"}},
        {"D prints the received IDs",
         6,
         B::kEnter,
         CNavtexDlg::kIdle,
         {"Nav. Print ready", "", "--------- End of Print ID ---------",
          "Passed time:Received ID Code", "00:AF00      00:BB01        01:LL01",
          "02:CD01      02:ED00        04:DD01", "------------- Print ID ------------", "",
          "      D"}},
        {"F prints NMEA data",
         10,
         B::kEnter,
         CNavtexDlg::kIdle,
         {"Nav. print ready", "", "----- End of print NMEA data ------",
          "----- Manual print NMEA data ------", "", "          F"}},
        {"past G only echoes",
         14,
         B::kEnter,
         CNavtexDlg::kMainMenu,
         {"", "              H", "A B C D E F G"}},
        {"capital letter acts as enter",
         10,
         B::kCapitalLetter,
         CNavtexDlg::kIdle,
         {"Nav. print ready", "", "----- End of print NMEA data ------"}},
        {"small letter does nothing",
         10,
         B::kSmallLetter,
         CNavtexDlg::kMainMenu,
         {"A B C D E F G"}},
    };
    for (const SMenuCase& c : cases) {
        // A choice changes the state and the paper, so each case starts from a new application and
        // the order of the cases does not matter.
        CTestApp app;
        auto& n = app.Show<CNavtexDlg>(CNavtexDlg::kIdentifier);
        // The same wait as RunPrinter, for the window of this case instead of the fixture's.
        auto run = [&] {
            for (int i = 0; i < 5000 && (n.IsPrinting() || n.QueuedLines() > 0); ++i)
                app.Ticks(1);
        };
        run();
        app.Click(B::kMenu);
        run();
        // These two loops have no click limit, so a case column must be one the head keys can
        // reach, 0 to 34.
        while (n.GetHead() > c.column)
            app.Click(B::kHeadLeft);
        while (n.GetHead() < c.column)
            app.Click(B::kHeadRight);
        app.Click(c.button);
        run();
        EXPECT_EQ(n.GetState(), c.state) << c.name;
        // The index is part of the failure text because one shifted line makes all later ones
        // differ too.
        for (std::size_t i = 0; i < c.top.size(); ++i)
            EXPECT_EQ(n.PaperLine(static_cast<int>(i)).toStdString(), c.top[i])
                << c.name << ", paper line " << i;
    }
}

// Flags are set directly, past the setup pages, and the report is then printed from the main menu.
// Flag indexes count from 0 in the order of the letters, so message 25 is Z and station 1 is B.
TEST_F(NavtexTest, StatusReportShowsTheSettings) {
    nav.SetFlag(F::Function, 6, 1); // station select manual
    nav.SetFlag(F::Function, 2, 1); // 35 characters a line
    nav.SetFlag(F::Message, 0, 1);
    nav.SetFlag(F::Message, 25, 1);
    nav.SetFlag(F::Station, 1, 1);
    nav.SetFlag(F::NmeaItem, 2, 1); // position
    nav.SetFlag(F::NmeaItem, 8, 1); // current
    OpenMainMenu();
    // Column 8 is letter 4, the E that prints the status.
    Press(B::kEnter, 8);
    EXPECT_EQ(nav.GetState(), CNavtexDlg::kIdle);
    // A flag of 0 does not always read as Off: the NMEA and System clock lines say On with their
    // flags unset, while Beep and Comment say Off. Of the NMEA items, the two selected above are
    // listed, followed by the print interval.
    const std::vector<std::string> expected = {
        // newest first
        "Nav. print ready   ",
        "",
        "----- End of print setup data -----",
        "Position  GPS",
        "Current   Dir.(True/Magnet) Vel.",
        "Print interval         1 Hour",
        "------ Print NMEA setup data ------",
        "",
        "------ End of print status -------",
        "Selected station = capital letter",
        "aBcdefghijklmnopqrstuvwxyz",
        "",
        "Selected message",
        "AbcdefghijklmnopqrstuvwxyZ",
        "",
        "Selected status                    ",
        "Monitor volume   Minimum",
        "Alarm volume     Minimum",
        "Character/Line   35",
        "Beep             Off",
        "NMEA (or CIF)    On",
        "System clock     On",
        "Station select   Manual",
        "Comment          Off",
        "----------- Print Status ----------",
        "(Station, Message,Function)",
        "",
        "        E",
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Line(static_cast<int>(i)), expected[i]) << "paper line " << i;
}

// Sets the first five message types and tries to clear some of them with the small letter key. A
// refused key leaves the echo line as it was; an accepted one adds its letter at the head column.
TEST_F(NavtexTest, MessageTypesABAndDAreNeverDeselected) {
    for (int k : {0, 1, 2, 3, 4})
        nav.SetFlag(F::Message, k, 1);
    OpenMainMenu();
    Press(B::kEnter, 2);
    ASSERT_EQ(nav.GetState(), CNavtexDlg::kMessagePage1);
    EXPECT_EQ(Line(1), "A B C D E f g h i j k l m ESC");
    struct {
        // Column / 2 is the letter, so 0 and 1 both mean A and 6 means D, which are refused.
        // Columns 4 and 8 mean C and E, and the echo grows from one to the next.
        int column;
        std::string top;
    } const steps[] = {{0, ""}, {1, ""}, {6, ""}, {4, "    c"}, {8, "    c   e"}};
    for (const auto& s : steps) {
        Press(B::kSmallLetter, s.column);
        EXPECT_EQ(Line(0), s.top) << "deselect at column " << s.column;
    }
    // Column 24 is letter 12, the last on this page, which holds 13 of the 26 letters.
    Press(B::kCapitalLetter, 24); // M
    EXPECT_EQ(Line(0), "    c   e               M");
    Press(B::kCapitalLetter, 26); // ESC: outside the page
    EXPECT_EQ(Line(0), "    c   e               M");
    // Enter away from ESC stores the page and goes on to the next. The flags are therefore checked
    // after this press and not after the letter keys.
    Press(B::kEnter, 0);
    EXPECT_EQ(nav.GetState(), CNavtexDlg::kMessagePage2);
    // The stored choice is printed once more, each letter followed by a blank. The second page is
    // printed above it, so its row is not fixed and the whole paper is searched.
    EXPECT_TRUE(PaperHas("A B c D e f g h i j k l M "));
    EXPECT_EQ(Line(1), "n o p q r s t u v w x y z ESC");
    EXPECT_EQ(nav.Flag(F::Message, 2), 0);
    EXPECT_EQ(nav.Flag(F::Message, 12), 1);
    // On the second page every letter may be deselected.
    Press(B::kCapitalLetter, 0);
    Press(B::kEnter, 0);
    EXPECT_EQ(nav.Flag(F::Message, 13), 1);
    EXPECT_EQ(nav.GetState(), CNavtexDlg::kMainMenu);
    EXPECT_EQ(Line(0), "A B C D E F G");
}

// Follows the pages in their fixed order: function, NMEA, talker, main menu, then the two station
// pages. On the way it leaves two pages by ESC to show that their choices are dropped while the
// walk still moves on.
TEST_F(NavtexTest, SetupWalkThroughAllPagesAndEscapeKeepsStations) {
    OpenMainMenu();
    Press(B::kEnter, 4);
    ASSERT_EQ(nav.GetState(), CNavtexDlg::kFunctionPage);
    Press(B::kCapitalLetter, 12); // G: manual station selection
    Press(B::kEnter, 0);
    EXPECT_EQ(nav.Flag(F::Function, 6), 1);
    EXPECT_TRUE(PaperHas("a b c d e f G h "));
    EXPECT_EQ(nav.GetState(), CNavtexDlg::kNmeaPage);
    EXPECT_EQ(Line(1), "a b c d e f g h i ESC");
    // The page has nine items at columns 0 to 16. Column 18 is the E of ESC, so a letter key there
    // adds nothing to the echo.
    Press(B::kCapitalLetter, 16); // I
    Press(B::kCapitalLetter, 18); // past I: refused
    EXPECT_EQ(Line(0), "                I");
    Press(B::kEnter, 18); // on ESC: NMEA items stay as they were
    EXPECT_EQ(nav.Flag(F::NmeaItem, 8), 0);
    EXPECT_EQ(nav.GetState(), CNavtexDlg::kTalkerPage);
    EXPECT_EQ(Line(1), "a b c d e ESC");
    Press(B::kCapitalLetter, 8);
    Press(B::kEnter, 0);
    EXPECT_EQ(nav.Flag(F::Talker, 4), 1);
    EXPECT_EQ(nav.GetState(), CNavtexDlg::kMainMenu);

    // Now station selection is manual, so A opens the station page.
    nav.SetFlag(F::Station, 3, 1);
    Press(B::kEnter, 0);
    ASSERT_EQ(nav.GetState(), CNavtexDlg::kStationPage1);
    EXPECT_EQ(Line(1), "a b c D e f g h i j k l m ESC");
    // Selects C and clears D, the opposite of the stored flags, so that either change would show
    // if ESC let it through.
    Press(B::kCapitalLetter, 4);
    Press(B::kSmallLetter, 6);
    EXPECT_EQ(Line(0), "    C d");
    Press(B::kEnter, 26); // ESC: the old station flags stay, and page 2 follows
    EXPECT_EQ(nav.Flag(F::Station, 2), 0);
    EXPECT_EQ(nav.Flag(F::Station, 3), 1);
    EXPECT_EQ(nav.GetState(), CNavtexDlg::kStationPage2);
    // Column 24 on the second page is 13 + 12 = 25, the Z.
    Press(B::kCapitalLetter, 24); // Z
    Press(B::kEnter, 0);
    EXPECT_EQ(nav.Flag(F::Station, 25), 1);
    EXPECT_EQ(nav.GetState(), CNavtexDlg::kMainMenu);
    // Each page whose settings changed is in the log once; Enter on ESC changes nothing.
    QStringList log;
    // The log is shared by the whole application, so entries of other equipment are left out.
    for (const auto& e : t.App().Log())
        if (e.identifier == CNavtexDlg::kIdentifier) log << e.text;
    // The two pages left on ESC have no entry, and neither has the station flag set directly
    // above. A station entry names just the 13 letters of its own page.
    EXPECT_EQ(log, (QStringList{"NAVTEX functions set: a b c d e f G h",
                                "NAVTEX NMEA talkers set: a b c d E",
                                "NAVTEX stations set: n o p q r s t u v w x y Z"}));
}

// Every selection page prints its whole table, newest line first, above the echo of the
// choice that opened it.
TEST_F(NavtexTest, SelectionPagesPrintTheirTablesInFull) {
    struct SPageCase {
        int column; // head column for enter
        int state;  // state afterwards
        std::vector<std::string> top;
    };
    // The rows form one session: each column is applied in the state the row before it left.
    // Reordering or removing a row changes what the later ones open.
    const std::vector<SPageCase> cases = {
        {4,
         CNavtexDlg::kFunctionPage,
         {"", "a b c d e f G h ESC", "----------- Set Function ----------",
          "Letter             Small    Capital", "A: Monitor volume  Minimum  Maximum",
          "B: Alarm volume    Minimum  Maximum", "C: Character/Line  70       35",
          "D: Beep            Off      On", "E: NMEA(or CIF)    On       Off",
          "F: System clock    On       Off", "G: Station select  Auto     Manual", "H: Comment", "",
          "ESC: ESCAPE", "------------- TORVAN --------------", "    ", "", "    C"}},
        {0,
         CNavtexDlg::kNmeaPage,
         {"", "a b c d e f g h i ESC", "------------ Set NMEA item --------",
          "Capital=Selected  Small=Deselected", "A:Time", "B:Heading", "C:Position", "D:Speed",
          "E:Bearing", "F:Wind direction, velocity", "G:Water temperature", "H:Depth",
          "I:Current direction, velocity", "", "ESC: ESCAPE", "------------- TORVAN --------------",
          "", "a b c d e f G h "}},
        {0,
         CNavtexDlg::kTalkerPage,
         {"", "a b c d e ESC", "----------- Talker set ------------", "A:Position talker set",
          "B:Speed talker set", "C:Bearing talker set", "D:Local time set", "E:Print interval set",
          "", "ESC: ESCAPE", "------------- TORVAN --------------", "", "a b c d e f g h i "}},
        {0, CNavtexDlg::kMainMenu, {"A B C D E F G", "------------ Main Menu ------------"}},
        {0,
         CNavtexDlg::kStationPage1,
         {"", "a b c d e f g h i j k l m ESC", "----------- Set Station -----------",
          "Selected station = capital letter", "", "ESC:  ESCAPE",
          "------------- TORVAN --------------", "", "A"}},
        {0,
         CNavtexDlg::kStationPage2,
         {"", "n o p q r s t u v w x y z ESC", "", "", "a b c d e f g h i j k l m "}},
    };
    nav.SetFlag(F::Function, 6, 1); // manual station selection, so A opens its page
    OpenMainMenu();
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const SPageCase& c = cases[n];
        Press(B::kEnter, c.column);
        // Stops the test here, because the later steps would start from the wrong page.
        ASSERT_EQ(nav.GetState(), c.state) << "step " << n;
        for (std::size_t i = 0; i < c.top.size(); ++i)
            EXPECT_EQ(Line(static_cast<int>(i)), c.top[i]) << "step " << n << ", paper line " << i;
    }
}

TEST_F(NavtexTest, HeadStaysWithinItsLimitsAlsoAfterALongLine) {
    // The helper puts the head at 0 first, so this click asks for a column left of the paper.
    Press(B::kHeadLeft, 0);
    EXPECT_EQ(nav.GetHead(), 0);
    for (int i = 0; i < 40; ++i)
        t.Click(B::kHeadRight);
    EXPECT_EQ(nav.GetHead(), 34);
    // The manual-needed text ends on a line of 35 characters, leaving the head at 35.
    OpenMainMenu();
    // Station selection is automatic by default, so A prints the refusal instead of opening a
    // page.
    Press(B::kEnter, 0);
    ASSERT_EQ(Line(0), "Change to manual selection mode and");
    ASSERT_EQ(nav.GetHead(), 35);
    // At 35 the head is already past the limit of the right key, which neither moves it on nor
    // pulls it back to 34.
    t.Click(B::kHeadRight);
    EXPECT_EQ(nav.GetHead(), 35);
    t.Click(B::kHeadLeft);
    t.Click(B::kHeadRight);
    EXPECT_EQ(nav.GetHead(), 34);
}

TEST_F(NavtexTest, PaperFeedPushesTheOldestLineOff) {
    for (int i = 0; i < 39; ++i)
        t.Click(B::kPaperFeed);
    RunPrinter();
    EXPECT_EQ(Line(39), "Nav. print ready   ");
    t.Click(B::kPaperFeed);
    RunPrinter();
    for (int i = 0; i < CNavtexDlg::kPaperLines; ++i)
        EXPECT_EQ(Line(i), "") << i;
    EXPECT_EQ(Line(CNavtexDlg::kPaperLines), "") << "past the paper";
    // No paper lines: state, head, magnified, received, alarm.
    EXPECT_EQ(nav.DescribeState().size(), 5);
}

// The panel is drawn through a kept frame redrawn only where the paper, the head or the lamp
// changed: after printing, head moves and magnifying it must match the panel composed whole.
TEST_F(NavtexTest, KeptFrameMatchesThePanelComposedWhole) {
    // The kept frame has to be taken before the invalidation, which forces the second rendering to
    // be composed from nothing. Each call also leaves a complete frame behind, so the next check
    // covers just the changes made since.
    auto matchesWhole = [&] {
        const QImage kept = nav.RenderPanel();
        nav.InvalidatePanel();
        return kept == nav.RenderPanel();
    };
    // Creates the frame to be kept; without it the first head move would be drawn into a new one
    // and prove nothing.
    nav.RenderPanel();
    MoveHead(3);
    EXPECT_TRUE(matchesWhole()) << "head moved";
    t.Click(B::kMenu);
    for (int i = 0; i < 5000 && (nav.IsPrinting() || nav.QueuedLines() > 0); ++i) {
        t.Ticks(1);
        // Painting after each tick lets a missed area stay in the frame until the comparison at
        // the end.
        nav.RenderPanel();
    }
    EXPECT_TRUE(matchesWhole()) << "lines printed, each step painted";
    const QPoint paper = nav.ClientPointOf(B::kPaper);
    // The button is held down across the comparison, as the enlarged paper is shown while it is
    // pressed.
    nav.DeliverMousePress(Qt::LeftButton, paper);
    EXPECT_TRUE(matchesWhole()) << "magnified";
    nav.DeliverMouseRelease(Qt::LeftButton, paper);
    EXPECT_TRUE(matchesWhole()) << "back to normal";
}

TEST_F(NavtexTest, PaperIsMagnifiedWhilePressed) {
    const QPoint paper = nav.ClientPointOf(B::kPaper);
    const QPoint key = nav.ClientPointOf(B::kMenu);
    // Points are given on a grid of 1000 by 1000 over the panel and scaled to the image. At a
    // width of 500 pixels, grid x 300 is pixel 150.
    auto pixel = [&](QPoint grid) {
        const QImage image = nav.RenderPanel();
        return QColor(
            image.pixel(grid.x() * image.width() / 1000, grid.y() * image.height() / 1000));
    };
    // Lies above the normal paper and inside the enlarged one, so its colour tells the two apart.
    const QPoint aboveThePaper(300, 200);
    EXPECT_NE(pixel(aboveThePaper), QColor(Qt::white));
    EXPECT_EQ(pixel(QPoint(400, 900)), QColor(Qt::white));

    nav.DeliverMousePress(Qt::LeftButton, paper);
    EXPECT_TRUE(nav.IsMagnified());
    EXPECT_EQ(pixel(aboveThePaper), QColor(Qt::white));
    nav.DeliverMouseRelease(Qt::LeftButton, paper);
    EXPECT_FALSE(nav.IsMagnified());

    nav.DeliverMousePress(Qt::LeftButton, paper);
    // Letting go over the menu key neither ends the magnifying nor counts as a press of that key,
    // hence the empty queue below.
    nav.DeliverMouseRelease(Qt::LeftButton, key);
    EXPECT_TRUE(nav.IsMagnified()) << "released elsewhere";
    EXPECT_EQ(nav.QueuedLines(), 0);
    // A complete click, pressed and released on the paper, brings the normal size back.
    t.Click(B::kPaper);
    EXPECT_FALSE(nav.IsMagnified());
    const QStringList state = nav.DescribeState();
    EXPECT_EQ(state.value(0), "state 0");
    EXPECT_EQ(state.value(2), "magnified 0");
    EXPECT_EQ(state.value(3), "paper 0 Nav. print ready   ");
}

TEST_F(NavtexTest, HeadMarkerAndTextAreDrawnOnThePaper) {
    OpenMainMenu(); // head 13
    const QImage image = nav.RenderPanel();
    // Samples a rectangle, given in panel grid units with both ends included, and stops at the
    // first pixel in the darker half of the lightness range.
    auto dark = [&](int gx0, int gy0, int gx1, int gy1) {
        for (int gy = gy0; gy <= gy1; ++gy)
            for (int gx = gx0; gx <= gx1; ++gx) {
                const QColor c(image.pixel(gx * image.width() / 1000, gy * image.height() / 1000));
                if (c.lightness() < 128) return true;
            }
        return false;
    };
    // The head mark sits on the paper's top edge over the middle of the head's column.
    const int markerX = 246 + 12 + 7 * 13 + 3;
    EXPECT_TRUE(dark(markerX - 1, 414, markerX + 1, 419));
    // Twenty to forty units further right is about three columns on, where the edge must be free
    // of any mark.
    EXPECT_FALSE(dark(markerX + 20, 414, markerX + 40, 420));
    EXPECT_TRUE(dark(258, 424, 265, 438)) << "the A of the newest line";
    EXPECT_FALSE(dark(258, 900, 550, 990)) << "the empty end of the paper";
}

TEST_F(NavtexTest, HelpTopic) {
    // The key goes into the upper byte of the code, hence the factor 256.
    nav.OnKeyCode(vk::kF12 * 256u);
    ASSERT_EQ(t.Fakes().FakeHelp().contexts.size(), 1u);
    EXPECT_EQ(t.Fakes().FakeHelp().contexts[0], 25009);
}

} // namespace
