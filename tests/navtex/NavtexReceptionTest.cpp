// NAVTEX reception: what the receiver prints, refuses and remembers (the plain object, no
// window), and the set on the hub: printing at the printer's pace, the alarm and its reset,
// the log, the identity list and its state lines.

#include "support/TestApp.h"

#include "app/EquipmentFactory.h"
#include "navtex/NavtexDlg.h"
#include "navtex/NavtexReceiver.h"
#include "platform/QtServices.h"
#include "traffic/TrafficHub.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <string>

using namespace torvan;
using namespace torvan::traffic;
using torvan::test::CTestApp;

namespace {

SNavtexMessage Message(char b1, char b2, int serial, const char* text = "TEST") {
    SNavtexMessage m;
    m.b1 = b1;
    m.b2 = b2;
    m.serial = serial;
    m.text = QString::fromLatin1(text);
    return m;
}

SNavtexSelection Select(const char* stations, const char* subjects, bool manual) {
    SNavtexSelection s;
    for (const char* c = stations; *c; ++c)
        s.stations[static_cast<std::size_t>(*c - 'A')] = true;
    for (const char* c = subjects; *c; ++c)
        s.subjects[static_cast<std::size_t>(*c - 'A')] = true;
    s.manualStations = manual;
    return s;
}

constexpr std::int64_t kHour_ms = 3600 * 1000;

// Station and subject selection; A, B, D and L are printed whatever the subjects selected.
TEST(NavtexReceiver, PrintsWhatIsSelectedAndTheSubjectsNeverRefused) {
    using V = ENavtexVerdict;
    struct Case {
        const char* name;
        char b1, b2;
        const char* stations;
        const char* subjects;
        bool manual;
        V verdict;
    } cases[] = {
        {"auto takes any station", 'K', 'E', "", "E", false, V::Printed},
        {"manual, station selected", 'K', 'E', "K", "E", true, V::Printed},
        {"manual, station not selected", 'K', 'E', "J", "E", true, V::StationNotSelected},
        {"manual refuses even subject D", 'K', 'D', "", "", true, V::StationNotSelected},
        {"subject not selected", 'K', 'E', "", "F", false, V::SubjectNotSelected},
        {"A never refused", 'K', 'A', "", "", false, V::Printed},
        {"B never refused", 'K', 'B', "", "", false, V::Printed},
        {"D never refused", 'K', 'D', "", "", false, V::Printed},
        {"L never refused", 'K', 'L', "", "", false, V::Printed},
        {"C may be refused", 'K', 'C', "", "", false, V::SubjectNotSelected},
        {"Z selected", 'Z', 'Z', "Z", "Z", true, V::Printed},
    };
    for (const auto& c : cases) {
        CNavtexReceiver rx;
        const auto r =
            rx.Receive(Message(c.b1, c.b2, 1), Select(c.stations, c.subjects, c.manual), 0);
        EXPECT_EQ(r.verdict, c.verdict) << c.name;
        EXPECT_EQ(r.lines.empty(), c.verdict != V::Printed) << c.name;
        EXPECT_EQ(rx.Kept(0), c.verdict == V::Printed ? 1 : 0) << c.name;
        EXPECT_EQ(rx.Alarm(), c.verdict == V::Printed && c.b2 == 'D') << c.name;
    }
}

// An identity printed is not printed again for 66 hours; a refused one is not remembered, so it
// prints once its subject is selected.
TEST(NavtexReceiver, DuplicatesAreNotPrintedUntilTheirIdentityIsForgotten) {
    CNavtexReceiver rx;
    const auto all = Select("", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false);
    EXPECT_EQ(rx.Receive(Message('K', 'E', 17), all, 0).verdict, ENavtexVerdict::Printed);
    EXPECT_EQ(rx.Receive(Message('K', 'E', 17, "OTHER TEXT"), all, kHour_ms).verdict,
              ENavtexVerdict::Duplicate);
    EXPECT_EQ(rx.Receive(Message('K', 'E', 18), all, kHour_ms).verdict, ENavtexVerdict::Printed);
    EXPECT_EQ(rx.Receive(Message('J', 'E', 17), all, kHour_ms).verdict, ENavtexVerdict::Printed);
    EXPECT_EQ(rx.Kept(66 * kHour_ms - 1), 3);
    EXPECT_EQ(rx.Receive(Message('K', 'E', 17), all, 66 * kHour_ms - 1).verdict,
              ENavtexVerdict::Duplicate);
    EXPECT_EQ(rx.Kept(66 * kHour_ms), 2);
    EXPECT_EQ(rx.Receive(Message('K', 'E', 17), all, 66 * kHour_ms).verdict,
              ENavtexVerdict::Printed);

    CNavtexReceiver later;
    EXPECT_EQ(later.Receive(Message('K', 'C', 5), Select("", "", false), 0).verdict,
              ENavtexVerdict::SubjectNotSelected);
    EXPECT_EQ(later.Receive(Message('K', 'C', 5), Select("", "C", false), 0).verdict,
              ENavtexVerdict::Printed);
}

// The list is bounded: past kIdentitiesKept the oldest identity goes, and prints again.
TEST(NavtexReceiver, KeepsTheNewestIdentitiesWithinItsBound) {
    CNavtexReceiver rx;
    const auto all = Select("", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false);
    int n = 0;
    for (char b1 = 'A'; b1 <= 'Z' && n <= CNavtexReceiver::kIdentitiesKept; ++b1)
        for (int serial = 0; serial < 100 && n <= CNavtexReceiver::kIdentitiesKept; ++serial, ++n)
            ASSERT_EQ(rx.Receive(Message(b1, 'E', serial), all, n).verdict,
                      ENavtexVerdict::Printed);
    EXPECT_EQ(rx.Kept(n), CNavtexReceiver::kIdentitiesKept);
    EXPECT_EQ(rx.Receive(Message('A', 'E', 0), all, n).verdict, ENavtexVerdict::Printed);
    EXPECT_EQ(rx.Receive(Message('C', 'E', 0), all, n).verdict, ENavtexVerdict::Duplicate);
}

TEST(NavtexReceiver, PrintoutWrapsAtTheCharactersPerLine) {
    struct Case {
        const char* name;
        const char* text;
        int width;
        std::vector<std::string> body;
    } cases[] = {
        {"short", "GALE WARNING", 35, {"GALE WARNING"}},
        {"words kept whole",
         "WIND SOUTHWEST 8 BACKING SOUTH 9 LATER",
         20,
         {"WIND SOUTHWEST 8", "BACKING SOUTH 9", "LATER"}},
        {"exactly the width", "12345 7890", 10, {"12345 7890"}},
        {"a word longer than a line", "ABCDEFGHIJKL MN", 5, {"ABCDE", "FGHIJ", "KL MN"}},
        {"line breaks kept", "LINE ONE\n\nLINE THREE", 35, {"LINE ONE", "", "LINE THREE"}},
    };
    for (const auto& c : cases) {
        const auto lines = NavtexPrintout(Message('K', 'A', 7, c.text), c.width);
        std::vector<std::string> got;
        for (const QString& l : lines)
            got.push_back(l.toStdString());
        std::vector<std::string> want = {"ZCZC KA07"};
        want.insert(want.end(), c.body.begin(), c.body.end());
        want.push_back("NNNN");
        want.push_back("");
        EXPECT_EQ(got, want) << c.name;
    }
}

TEST(NavtexReceiver, IdentityListShowsHoursPassedThreeToALine) {
    CNavtexReceiver rx;
    const auto all = Select("", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false);
    rx.Receive(Message('C', 'D', 1), all, 0);
    rx.Receive(Message('E', 'D', 0), all, 2 * kHour_ms);
    rx.Receive(Message('D', 'D', 1), all, 3 * kHour_ms);
    rx.Receive(Message('A', 'F', 0), all, 4 * kHour_ms + 1);
    const auto lines = rx.IdLines(4 * kHour_ms + 30 * 60 * 1000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].toStdString(), "04:CD01      02:ED00        01:DD01");
    EXPECT_EQ(lines[1].toStdString(), "00:AF00");
    EXPECT_TRUE(rx.ResetAlarm());
    EXPECT_FALSE(rx.ResetAlarm());
}

// --- the set on the hub -------------------------------------------------------------------

class NavtexReceptionTest : public ::testing::Test {
protected:
    NavtexReceptionTest() : nav(t.Equipment<CNavtexDlg>(CNavtexDlg::kIdentifier)) {}

    void Post(const char* line, int delay_s = 0) {
        const auto r = ParseTrafficLine(QString::fromLatin1(line), true);
        ASSERT_TRUE(r.traffic) << line;
        ASSERT_NE(t.App().Traffic()->Post({}, r.traffic->body, delay_s * 1000), 0u);
    }
    void RunPrinter() {
        for (int i = 0; i < 20000 && (nav.IsPrinting() || nav.QueuedLines() > 0); ++i)
            t.Ticks(1);
        ASSERT_FALSE(nav.IsPrinting());
    }
    std::vector<std::string> Paper(int lines) const {
        std::vector<std::string> out;
        for (int i = lines - 1; i >= 0; --i)
            out.push_back(nav.PaperLine(i).toStdString());
        return out;
    }
    QStringList State() const { return nav.DescribeState(); }
    std::string LastLog() {
        return t.App().Log().empty() ? std::string() : t.App().Log().back().text.toStdString();
    }

    CTestApp t;
    CNavtexDlg& nav;
};

// A message heard while the window was never shown starts the printer, which prints what the
// set queued at switch-on and then the message at its pace (a line of n characters in n + 2
// ticks): header, text at 70 characters a line, NNNN; with a log line. The same identity again
// is not printed.
TEST_F(NavtexReceptionTest, AMessagePrintsAtThePrintersPaceEvenWithTheWindowHidden) {
    ASSERT_FALSE(nav.IsWindow());
    Post("navtex b1=K b2=A b3b4=17 text=\"NAVIGATIONAL WARNING\\nBUOY UNLIT\"");
    t.Ticks(1); // the hub delivers at the tick
    EXPECT_EQ(LastLog(), "NAVTEX message KA17 received on 518 kHz: printed");
    EXPECT_EQ(nav.QueuedLines(), 2 + 5) << "the ready table, then the message";
    // "" and "Nav. print ready   " take 2 + 21 ticks, "ZCZC KA17" 11 more.
    t.Ticks(33);
    EXPECT_EQ(nav.PaperLine(0).toStdString(), "");
    EXPECT_EQ(nav.PaperLine(1).toStdString(), "Nav. print ready   ");
    t.Ticks(1);
    EXPECT_EQ(nav.PaperLine(0).toStdString(), "ZCZC KA17");
    RunPrinter();
    EXPECT_EQ(Paper(5), (std::vector<std::string>{"ZCZC KA17", "NAVIGATIONAL WARNING", "BUOY UNLIT",
                                                  "NNNN", ""}));
    EXPECT_TRUE(State().contains(QStringLiteral("received 1")));
    EXPECT_TRUE(State().contains(QStringLiteral("alarm 0")));

    Post("navtex b1=K b2=A b3b4=17 text=AGAIN");
    t.Ticks(1);
    EXPECT_EQ(LastLog(), "NAVTEX message KA17 received on 518 kHz: already printed");
    EXPECT_EQ(nav.QueuedLines(), 0);
    EXPECT_FALSE(nav.IsPrinting());
}

// A flood of messages fills the printer's queue to its bound and no further; what could not be
// queued is logged and not remembered, so its repeat prints once there is room.
TEST_F(NavtexReceptionTest, TheFullPrinterQueueRefusesFurtherMessages) {
    SNavtexMessage m = Message('K', 'A', 0, "");
    m.text = QString(20, u'\n'); // 25 lines with header and end
    int sent = 0;
    for (; nav.QueuedLines() < CNavtexDlg::kMaxQueuedLines; ++sent) {
        m.b1 = static_cast<char>('A' + sent / 100 % 26);
        m.serial = sent % 100;
        ASSERT_NE(t.App().Traffic()->Post({}, m, 0), 0u);
        t.App().Traffic()->Tick();
    }
    const int full = nav.QueuedLines();
    EXPECT_LT(full, CNavtexDlg::kMaxQueuedLines + 30);
    m.b1 = 'Z';
    m.serial = 99;
    ASSERT_NE(t.App().Traffic()->Post({}, m, 0), 0u);
    t.App().Traffic()->Tick();
    EXPECT_EQ(nav.QueuedLines(), full);
    EXPECT_EQ(LastLog(), "NAVTEX message ZA99 not printed: the printer's queue is full");
    for (int i = 0; i < 100 && (nav.QueuedLines() > 0 || nav.IsPrinting()); ++i)
        t.Ticks(1000);
    ASSERT_EQ(nav.QueuedLines(), 0);
    ASSERT_NE(t.App().Traffic()->Post({}, m, 0), 0u);
    t.Ticks(1);
    EXPECT_EQ(LastLog(), "NAVTEX message ZA99 received on 518 kHz: printed");
}

// What the set's settings refuse, what it does not watch and what is out of range prints
// nothing; 35 characters a line when so set.
TEST_F(NavtexReceptionTest, SettingsDecideWhatPrintsAndHow) {
    t.Show<CNavtexDlg>(CNavtexDlg::kIdentifier);
    RunPrinter();
    Post("navtex b1=K b2=A b3b4=02 freq=490 text=x");
    Post("navtex b1=K b2=E b3b4=01 text=x");
    t.Ticks(1);
    EXPECT_EQ(LastLog(), "NAVTEX message KE01 received on 518 kHz: subject not selected");
    EXPECT_EQ(t.App().Log()[t.App().Log().size() - 2].text.toStdString(),
              "NAVTEX message KA02 received on 490 kHz: printed");
    RunPrinter();
    EXPECT_EQ(nav.PaperLine(3).toStdString(), "ZCZC KA02");

    nav.SetFlag(CNavtexDlg::EFlags::Function, 6, 1); // manual station selection
    nav.SetFlag(CNavtexDlg::EFlags::Function, 2, 1); // 35 characters a line
    nav.SetFlag(CNavtexDlg::EFlags::Station, 'J' - 'A', 1);
    Post("navtex b1=K b2=A b3b4=03 text=x");
    t.Ticks(1);
    EXPECT_EQ(LastLog(), "NAVTEX message KA03 received on 518 kHz: station not selected");
    Post("navtex b1=J b2=A b3b4=04 text=\"ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT\"");
    t.Ticks(1);
    RunPrinter();
    EXPECT_EQ(Paper(5), (std::vector<std::string>{"ZCZC JA04", "ONE TWO THREE FOUR FIVE SIX SEVEN",
                                                  "EIGHT", "NNNN", ""}));
}

// A search and rescue message sounds the alarm until the operator presses a key, which then
// does nothing else; the beep setting beeps once for any other message printed.
TEST_F(NavtexReceptionTest, TheAlarmSoundsUntilTheOperatorEndsIt) {
    t.Show<CNavtexDlg>(CNavtexDlg::kIdentifier);
    RunPrinter();
    auto& beeps = t.Fakes().FakeBeep().count;
    beeps = 0;
    Post("navtex b1=K b2=E b3b4=01 text=x");
    Post("navtex b1=K b2=A b3b4=01 text=x");
    t.Ticks(1);
    EXPECT_EQ(beeps, 0) << "beep off by default";
    auto lamp = [&] {
        const QImage image = nav.RenderPanel();
        return QColor(image.pixel(123 * image.width() / 1000, 320 * image.height() / 1000));
    };
    EXPECT_LT(lamp().red(), 160) << "the alarm lamp is dark";
    Post("navtex b1=K b2=D b3b4=09 text=\"MAYDAY RELAY\"");
    t.Ticks(1);
    EXPECT_TRUE(nav.AlarmOn());
    EXPECT_GT(lamp().red(), 230) << "the alarm lamp is lit";
    EXPECT_TRUE(State().contains(QStringLiteral("alarm 1")));
    t.Seconds(30);
    EXPECT_GE(beeps, 30);
    const int head = nav.GetHead();
    RunPrinter();
    EXPECT_TRUE(nav.AlarmOn()) << "printing does not end it";
    t.Click(CNavtexDlg::kHeadRight);
    EXPECT_FALSE(nav.AlarmOn());
    EXPECT_EQ(LastLog(), "NAVTEX alarm ended by the operator");
    EXPECT_EQ(nav.GetHead(), head) << "the key that ends the alarm does nothing else";
    EXPECT_LT(lamp().red(), 160);
    const int after = beeps;
    t.Seconds(5);
    EXPECT_EQ(beeps, after);
    EXPECT_TRUE(State().contains(QStringLiteral("alarm 0")));

    nav.SetFlag(CNavtexDlg::EFlags::Function, 3, 1); // beep on
    Post("navtex b1=K b2=A b3b4=02 text=x");
    t.Ticks(1);
    EXPECT_EQ(beeps, after + 1);
    EXPECT_FALSE(nav.AlarmOn());
}

// "Print received ID" prints the set's fixed list until a message was received, then the
// identities it keeps, in the same layout.
TEST_F(NavtexReceptionTest, PrintReceivedIdListsTheIdentitiesKept) {
    t.Show<CNavtexDlg>(CNavtexDlg::kIdentifier);
    auto printId = [&] {
        t.Click(CNavtexDlg::kMenu);
        RunPrinter();
        for (int i = 0; i < 40 && nav.GetHead() > 6; ++i)
            t.Click(CNavtexDlg::kHeadLeft);
        t.Click(CNavtexDlg::kEnter);
        RunPrinter();
    };
    printId();
    EXPECT_EQ(nav.PaperLine(4).toStdString(), "00:AF00      00:BB01        01:LL01");
    Post("navtex b1=K b2=A b3b4=17 text=x");
    t.Ticks(1);
    RunPrinter();
    t.Seconds(2 * 3600);
    Post("navtex b1=J b2=B b3b4=03 text=x");
    t.Ticks(1);
    RunPrinter();
    printId();
    EXPECT_EQ(Paper(6), (std::vector<std::string>{
                            "------------- Print ID ------------", "02:KA17      00:JB03",
                            "Passed time:Received ID Code", "--------- End of Print ID ---------",
                            "", "Nav. Print ready"}));
    t.Seconds(64 * 3600);
    EXPECT_TRUE(State().contains(QStringLiteral("received 1")));
}

// On the real services the console's timer delivers the message and drives the printer at its
// pace of a character a tick, with the window never shown.
TEST(NavtexRealLoop, AMessageIsPrintedAtThePrintersPaceOnTheWallClock) {
    auto services = std::make_unique<CQtServices>();
    CServices& s = *services;
    s.Profile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"), test::TreePath());
    CSimulatorApp app(std::move(services), MakeEquipmentFactory());
    app.Startup();
    app.OpenConsole();
    auto& nav = dynamic_cast<CNavtexDlg&>(*app.GetEquipment(CNavtexDlg::kIdentifier));
    SNavtexMessage m = Message('K', 'A', 1, "X");
    ASSERT_NE(app.Traffic()->Post({}, m, 0), 0u);
    QElapsedTimer wall;
    wall.start();
    while (!nav.Receiver().HasReceived() && wall.elapsed() < 5000)
        s.Pump().Step(WaitKind::Timed);
    // The ready table queued at switch-on, then the message's four lines. The ready table's
    // empty line is on the head for two ticks before "Nav. print ready   " is taken.
    EXPECT_EQ(nav.QueuedLines(), 2 + 4);
    auto waitFor = [&](int lines) {
        while (nav.QueuedLines() > lines && wall.elapsed() < 10000)
            s.Pump().Step(WaitKind::Timed);
        return nav.QueuedLines() == lines;
    };
    ASSERT_TRUE(waitFor(2 + 4 - 1)) << nav.QueuedLines();
    QElapsedTimer between;
    between.start();
    ASSERT_TRUE(waitFor(2 + 4 - 2)) << nav.QueuedLines();
    EXPECT_GE(between.elapsed(), 2 * 250 - 100);
    EXPECT_LT(between.elapsed(), 2 * 250 + 500);
    app.Shutdown();
}

} // namespace
