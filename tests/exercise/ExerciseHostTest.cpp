// Exercises on the whole simulator: the ship set up for the run and given back, the report
// files and the debrief at the end, a refused file that starts nothing, the console's entry,
// the power drill, and the same exercise on the real Qt services and their event loop.

#include "exercise/ExerciseHost.h"
#include "app/EquipmentFactory.h"
#include "exercise/ExerciseDialogs.h"
#include "framework/EquipmentDlg.h"
#include "framework/GraphicsDlg.h"
#include "platform/Paths.h"
#include "platform/QtServices.h"
#include "shell/ConsoleDlg.h"
#include "support/TestApp.h"
#include "traffic/CoastStations.h"
#include "traffic/TrafficHub.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvan::exercise {
namespace {

using test::CTestApp;

// The QFile closes and flushes when it goes out of scope, so the file is complete on disk when the
// path comes back and can go straight to Start(). WriteOnly truncates, which lets a loop reuse one
// name for different texts. The bare file name matters too: the refusals expected below begin with
// it, as in "bad.toml: ".
QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& text) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

const QByteArray kVhfDrill = R"([exercise]
title = "Power drill"
briefing = "The VHF loses its supply."
time_limit = "01:00"
[own_ship]
name = "ELMWOOD"
mmsi = "235001234"
position = "5012S 00130E"
[start]
power = [3]
coast = true
[[inject]]
id = "cut"
at = "00:10"
kind = "fault"
set = 3
fault = "power"
[[check]]
id = "on_again"
text = "Switch the VHF on again"
after = "cut"
within = "00:20"
state = { set = 3, line = "power 1" }
points = 10
essential = true
)";

// Finds the host among the application's extensions by its type. The reference belongs to the
// CTestApp passed in and must not be used after it is gone.
CExerciseHost& Host(CTestApp& t) {
    auto* host = t.App().FindExtension<CExerciseHost>();
    // EXPECT, not ASSERT: a fatal gtest assertion returns without a value and so compiles only in
    // a void function.
    EXPECT_NE(host, nullptr);
    return *host;
}

// Gives the set's state as text, one fact to a line. QStringList::contains() compares whole lines,
// so "power 1" does not match "power 10" and the exact spelling matters.
QStringList State(CTestApp& t, int set) {
    return t.App().GetEquipment(set)->DescribeState();
}

TEST(ExerciseHost, TheShipIsSetUpForTheRunAndTheReportIsMadeAtTheEnd) {
    QTemporaryDir dir;
    CTestApp t;
    // Set before Start() because the report's file name carries the time: 08:00 on 1 June 2026
    // becomes "report-20260601-0800".
    t.Fakes().FakeClock().Set(QDateTime(QDate(2026, 6, 1), QTime(8, 0, 0)));
    // A name different from the drill's ELMWOOD, so that the checks below can tell the exercise's
    // ship from the one given back at the end.
    t.App().MutableOwnShip().Name = QStringLiteral("SAVED");
    CExerciseHost& host = Host(t);
    // Start() returns the reason for a refusal, and an empty string means the exercise is running.
    ASSERT_EQ(host.Start(Write(dir, "drill.toml", kVhfDrill)), QString());
    EXPECT_TRUE(host.IsRunning());
    EXPECT_EQ(t.App().OwnShip().Name, "ELMWOOD");
    EXPECT_EQ(t.App().OwnShip().MMSINo, 235001234);
    // The file gives degrees and minutes run together: 5012S is 50 degrees 12 minutes south, and
    // 00130E is 1 degree 30 minutes east.
    EXPECT_EQ(t.App().GetLatitudeText(), "50:12:00S");
    EXPECT_EQ(t.App().GetLongitudeText(), "001:30:00E");
    EXPECT_TRUE(State(t, 3).contains("power 1")) << "switched on at the start";
    EXPECT_TRUE(t.App().Coast()->Enabled()) << "coast stations answer in this run";
    // One second past the cut at 00:10, so the fault has fired and the check that waits for it is
    // open, with its deadline still 19 s away.
    t.Seconds(11);
    EXPECT_TRUE(State(t, 3).contains("power 0")) << "the supply is cut";
    EXPECT_EQ(host.DescribeChecks(),
              QStringList({"check on_again open 11", "score 0 of 10", "result failed"}));
    // Takes the run to 41 s. The check is decided at 10 + 20 = 30 s, and as it is the sole check
    // the exercise ends there, not at its limit of 60 s.
    t.Seconds(30);
    EXPECT_FALSE(host.IsRunning()) << "every check decided";
    EXPECT_EQ(host.DescribeChecks(),
              QStringList({"check on_again missed 30", "score 0 of 10", "result failed"}));
    EXPECT_EQ(t.App().OwnShip().Name, "SAVED") << "the saved parameters are back";
    EXPECT_FALSE(t.App().Coast()->Enabled()) << "and so is the setting";
    // The ship's name and the coast setting were changed in memory for the run. A write to the
    // profile would leave the exercise's ship behind if the program died before giving the saved
    // one back.
    EXPECT_EQ(t.Fakes().FakeProfile().writes, 0) << "neither was ever written to the profile";
    // The report beside the session logs, made from the journal.
    const QString folder = CSimulatorApp::SessionLogFolder();
    ASSERT_FALSE(host.LastReportBase().isEmpty());
    EXPECT_TRUE(host.LastReportBase().startsWith(folder + "/report-20260601-0800"))
        << host.LastReportBase().toStdString();
    EXPECT_TRUE(ReadFileBounded(host.LastReportBase() + ".pdf", 1 << 20).startsWith("%PDF"));
    // The fields are id, text, points, essential, status and time, so the 30 s of the missed check
    // reads 00:30.
    EXPECT_TRUE(ReadFileBounded(host.LastReportBase() + ".csv", 1 << 20)
                    .contains("on_again,Switch the VHF on again,10,yes,missed,00:30"));
    ASSERT_TRUE(host.LastReport());
    // The fault, and what the set logged as its supply went: the fault's doing, not the trainee's.
    ASSERT_EQ(host.LastReport()->events.size(), 2u);
    EXPECT_EQ(host.LastReport()->events[0].kind, SReportEvent::Inject);
    EXPECT_EQ(host.LastReport()->events[1].kind, SReportEvent::Effect);
    EXPECT_EQ(host.LastReport()->events[1].text, "VHF radiotelephone turned off");
    // The debrief opens after the tick, with the results.
    t.Pump().DrainPosted();
    ASSERT_EQ(t.Fakes().FakeModal().dialogs, QStringList{"Debrief"});
    EXPECT_TRUE(t.Fakes().FakeModal().descriptions.back().contains("on_again missed 00:30"));
    // "Save report...": the PDF where the trainer chose, the CSV beside it; a folder that
    // cannot be written is reported, never shown as saved.
    t.Fakes().FakeModal().saveNames = {dir.filePath("debrief.pdf"), dir.filePath("none/x.pdf")};
    EXPECT_TRUE(host.SaveReportAs());
    EXPECT_TRUE(ReadFileBounded(dir.filePath("debrief.pdf"), 1 << 20).startsWith("%PDF"));
    // The trainer chose just the PDF name; the CSV takes the same base name with its own ending.
    EXPECT_TRUE(
        ReadFileBounded(dir.filePath("debrief.csv"), 1 << 20).startsWith("Exercise,Power drill"));
    EXPECT_FALSE(host.SaveReportAs());
    ASSERT_FALSE(t.Fakes().FakeBox().texts.isEmpty());
    EXPECT_TRUE(t.Fakes().FakeBox().texts.back().startsWith("The report could not be written"));
}

// The same set logs twice in one run, first because the fault cut its supply and then because a
// hand switched it on. The journal must keep the two apart as Effect and Action, or the report
// would blame the trainee for the fault.
TEST(ExerciseHost, WhatAFaultMakesASetLogIsNotTheTraineesAction) {
    QTemporaryDir dir;
    CTestApp t;
    CExerciseHost& host = Host(t);
    ASSERT_EQ(host.Start(Write(dir, "bdu.toml", R"([exercise]
title = "BDU"
briefing = "B"
time_limit = "00:10"
[start]
power = [13]
[[inject]]
id = "cut"
at = "00:02"
kind = "fault"
set = 13
fault = "power"
[[check]]
id = "back"
after = "cut"
logged = "BDU turned On"
)")),
              QString());
    // Two seconds past the cut at 00:02, so the BDU is off when the click comes and the click
    // turns it on again.
    t.Seconds(4);
    // The click goes to the equipment on show, so the set must be brought up first.
    t.App().ShowEquipment(13);
    t.Click(0);
    // Reaches 12 s, beyond the 10 s limit, so the run is over and its report made whichever way it
    // ended.
    t.Seconds(8);
    ASSERT_TRUE(host.LastReport());
    // Reduced to kind and text, so that one comparison covers the number of events, their order
    // and their contents, while times stay out of it.
    std::vector<std::pair<SReportEvent::Kind, QString>> events;
    for (const SReportEvent& e : host.LastReport()->events)
        events.emplace_back(e.kind, e.text);
    const std::vector<std::pair<SReportEvent::Kind, QString>> expected = {
        // (switched on by the exercise's start before it runs: not in the journal)
        {SReportEvent::Inject, "cut: fault power on set 13"},
        {SReportEvent::Effect, "BDU turned Off"},
        {SReportEvent::Action, "BDU turned On"},
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(host.LastReport()->checks[0].status, ECheckStatus::Passed);
}

// The whole file has to be judged before anything is applied. A fault name that is wrong far down
// the file must leave the ship's name, the power of set 3 and the list of checks as they were,
// although [own_ship] and [start] come earlier in the text.
TEST(ExerciseHost, ARefusedFileStartsNothingAndSaysWhere) {
    QTemporaryDir dir;
    CTestApp t;
    const QString saved = t.App().OwnShip().Name;
    // QByteArray shares its data until written to, so this edit leaves kVhfDrill intact for the
    // other tests.
    QByteArray bad = kVhfDrill;
    bad.replace("fault = \"power\"", "fault = \"storm\"");
    const QString error = Host(t).Start(Write(dir, "bad.toml", bad));
    EXPECT_EQ(error,
              "bad.toml: line 17, key inject.fault: \"storm\" is not power, position or paper");
    EXPECT_FALSE(Host(t).IsRunning());
    EXPECT_EQ(t.App().OwnShip().Name, saved);
    EXPECT_TRUE(State(t, 3).contains("power 0"));
    EXPECT_TRUE(Host(t).DescribeChecks().isEmpty());
}

// Set 4 has a knob where others have a switch, so "on" is tested as anything but "power 0". The
// second half tries sets and faults that do not fit together and expects each file to be refused.
TEST(ExerciseHost, TheSupplyOfAKnobSetGoesAndWhatNoSetCanDoIsRefused) {
    QTemporaryDir dir;
    CTestApp t;
    CExerciseHost& host = Host(t);
    // The check waits for a line that nothing logs, so it stays undecided and cannot end the run
    // before the supply has gone.
    const QByteArray ssb = R"([exercise]
title = "SSB"
briefing = "B"
time_limit = "00:10"
[start]
power = [4]
[[inject]]
id = "cut"
at = "00:01"
kind = "fault"
set = 4
fault = "power"
[[check]]
id = "never"
logged = "never written"
)";
    ASSERT_EQ(host.Start(Write(dir, "ssb.toml", ssb)), QString());
    EXPECT_FALSE(State(t, 4).contains("power 0")) << "the knob turned up";
    t.Seconds(2);
    EXPECT_TRUE(State(t, 4).contains("power 0")) << "and all the way down";
    // The check is still open at 2 s of 10. Ending the run here makes a false IsRunning() in the
    // loop below speak for the refused file alone.
    host.Stop();

    struct SCase {
        QByteArray from, to;
        const char* error;
    };
    const SCase cases[] = {
        {"power = [4]", "power = [15]",
         "x.toml: key start.power: set 15 has no power switch an exercise can work"},
        {"set = 4", "set = 7",
         "x.toml: line 7, key inject.set: set 7 has no power switch an exercise can work"},
        {"fault = \"power\"", "fault = \"paper\"",
         "x.toml: line 7, key inject.set: only the NAVTEX receiver (9) has paper"},
    };
    for (const SCase& c : cases) {
        QByteArray text = ssb;
        text.replace(c.from, c.to);
        EXPECT_EQ(host.Start(Write(dir, "x.toml", text)), QString::fromLatin1(c.error));
        EXPECT_FALSE(host.IsRunning());
    }
}

// Menu and dialog are both fakes that answer from lists filled beforehand. A single right click
// therefore runs the whole path, from the menu through the exercise list to the start, before
// DeliverMousePress() returns.
TEST(ExerciseHost, TheConsoleMenuListsStartsAndStopsExercises) {
    CTestApp t;
    CExerciseHost& host = Host(t);
    const std::vector<SExerciseEntry> list = host.ListExercises();
    ASSERT_FALSE(list.empty()) << "the shipped exercises";
    int sart = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Reads all the shipped exercises, so a mistake in one of those files fails here with its
        // path and error.
        EXPECT_TRUE(list[i].error.isEmpty())
            << list[i].path.toStdString() << ": " << list[i].error.toStdString();
        if (list[i].title == "Monthly SART and EPIRB tests") sart = static_cast<int>(i);
    }
    ASSERT_GE(sart, 0);
    CFakeModal& modal = t.Fakes().FakeModal();
    modal.menuChoices = {kExercisesCommand};
    // The dialog's result carries the choice: kFirstStartResult plus the position in the list. The
    // position is looked up by title above, so adding or reordering exercises does not break the
    // test.
    modal.dialogResults = {CExercisesDlg::kFirstStartResult + sart};
    CConsoleDlg& console = *t.App().Console();
    // Half of NameWidth() across puts the click in the middle of the name panel.
    console.DeliverMousePress(Qt::RightButton, QPoint(console.NameWidth() / 2, 300));
    ASSERT_EQ(modal.menus.size(), 1u);
    bool offered = false;
    for (const PopupItem& item : modal.menus[0])
        offered = offered || (item.text == "&EXERCISES ..." && item.command == kExercisesCommand);
    EXPECT_TRUE(offered);
    EXPECT_EQ(modal.dialogs, QStringList{"Exercises"});
    EXPECT_TRUE(modal.descriptions.back().contains("Monthly SART and EPIRB tests"));
    ASSERT_TRUE(host.IsRunning());
    EXPECT_EQ(host.Engine()->Exercise().title, "Monthly SART and EPIRB tests");
    // While it runs the menu also offers Stop.
    modal.menuChoices = {kStopExerciseCommand};
    t.Seconds(3);
    console.DeliverMousePress(Qt::RightButton, QPoint(console.NameWidth() / 2, 300));
    EXPECT_FALSE(host.IsRunning());
    // The engine stays available after the stop, so its end reason and checks can still be read.
    EXPECT_EQ(host.Engine()->EndReason(), EEndReason::Stopped);
    EXPECT_EQ(host.DescribeChecks().back(), "result failed");
}

// The console's EXERCISES button opens the same dialog as the context menu's item, and gives
// its place to the running strip while an exercise runs.
TEST(ExerciseHost, TheConsoleButtonOpensExercisesAndGivesWayToTheStrip) {
    CTestApp t;
    CExerciseHost& host = Host(t);
    QWidget* console = t.App().Console()->Widget();
    ASSERT_NE(console, nullptr);
    t.Ticks(1);
    auto* entry = console->findChild<QPushButton*>(QStringLiteral("ExerciseEntry"));
    ASSERT_NE(entry, nullptr);
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false
    // whenever the console window is not on screen.
    EXPECT_FALSE(entry->isHidden());
    EXPECT_EQ(entry->text(), "EXERCISES");
    EXPECT_LT(entry->geometry().right(), t.App().Console()->NameWidth())
        << "on the name panel, clear of the toolbar and the equipment area";
    EXPECT_GT(entry->geometry().top(), t.App().Console()->ToolbarHeight());

    CFakeModal& modal = t.Fakes().FakeModal();
    // The first exercise in the list, whichever it is; this test needs one that starts and nothing
    // more.
    modal.dialogResults = {CExercisesDlg::kFirstStartResult};
    entry->click();
    t.Ticks(1);
    EXPECT_EQ(modal.dialogs, QStringList{"Exercises"});
    ASSERT_TRUE(host.IsRunning());
    EXPECT_TRUE(entry->isHidden());
    EXPECT_NE(console->findChild<QWidget*>(QStringLiteral("ExerciseStrip")), nullptr);
    host.Stop();
    // No tick is run in between: Stop() itself must bring the button back.
    EXPECT_FALSE(entry->isHidden());
}

// Stands in for a radio on the hub: it listens on channel 70 as set 3 and keeps the text of each
// message it is given, so a test can compare what went on the air.
struct SListeningSet : traffic::ITrafficSet {
    QStringList heard;
    int TrafficSetId() const override { return 3; }
    traffic::SWatch Watching() const override {
        return traffic::SWatch().Add(traffic::EDscOn::Ch70);
    }
    void OnTraffic(const traffic::SMessage& m) override { heard << traffic::FormatBody(m.body); }
};

// Follows traffic both ways. The injected alert must reach a listening set and pass the "received"
// check, and a relay published by a set must pass the "sent" check without touching the one that
// forbids an acknowledgement.
TEST(ExerciseHost, InjectedCallsGoOnTheAirAndSentAndReceivedChecksSeeTheHub) {
    QTemporaryDir dir;
    CTestApp t;
    SListeningSet set;
    t.App().Traffic()->Subscribe(&set);
    // Results() keeps the order of the [[check]] tables, so index 0 is heard, 1 is no_ack and 2 is
    // relayed. Inserting a check moves the indices used below.
    const QByteArray text = R"([exercise]
title = "Traffic"
briefing = "B"
time_limit = "05:00"
[own_ship]
position = "5012N 00130W"
[[inject]]
id = "alert"
at = "00:02"
kind = "dsc"
format = "distress"
from = "211239680"
nature = "fire"
lat = "5018N"
lon = "00142W"
on = "ch70"
[[check]]
id = "heard"
received = { kind = "dsc", format = "distress", from = "211239680" }
[[check]]
id = "no_ack"
after = "alert"
sent = { kind = "dsc", type = "ack" }
never = true
essential = true
[[check]]
id = "relayed"
after = "alert"
sent = { kind = "dsc", type = "relay", distress = "211239680" }
points = 5
)";
    CExerciseHost& host = Host(t);
    ASSERT_EQ(host.Start(Write(dir, "traffic.toml", text)), QString());
    // The alert is due at 00:02, so after three seconds it has been sent once.
    t.Seconds(3);
    ASSERT_EQ(set.heard.size(), 1);
    EXPECT_TRUE(set.heard[0].startsWith("dsc type=call format=distress category=distress "
                                        "from=211239680 nature=fire lat=5018N lon=00142W"))
        << set.heard[0].toStdString();
    EXPECT_EQ(host.Engine()->Results()[0].status, ECheckStatus::Passed);
    const auto relay =
        traffic::ParseDscKeys(u"type=relay format=all category=distress from=235001234 "
                              u"distress=211239680 nature=fire on=ch70",
                              false);
    ASSERT_TRUE(relay.traffic) << relay.error.key.toStdString() << " "
                               << relay.error.why.toStdString();
    // Published under set number 3, as if that radio had sent it. The check is decided during the
    // call, with no tick needed.
    t.App().Traffic()->Publish(3, relay.traffic->body);
    EXPECT_EQ(host.Engine()->Results()[2].status, ECheckStatus::Passed);
    // A relay is not an acknowledgement, and a "never" check cannot pass while an acknowledgement
    // could still come, so it stays open as the run goes on.
    EXPECT_EQ(host.Engine()->Results()[1].status, ECheckStatus::Open);
    // The hub was given a pointer to set, which is declared after the application and so destroyed
    // before it; the subscription has to end first.
    t.App().Traffic()->Unsubscribe(&set);

    // A call whose keys the hub would refuse refuses the file.
    QByteArray bad = text;
    // The following "nature" is part of the search so that only the injected call changes. The
    // "received" check holds the same number and would otherwise be altered too.
    bad.replace("from = \"211239680\"\nnature", "from = \"2112\"\nnature");
    host.Stop();
    EXPECT_EQ(host.Start(Write(dir, "bad.toml", bad)),
              "bad.toml: line 7, key inject.from: not 9 digits");
}

// Every kind of traffic an exercise injects is read by the hub's own line parser: what the hub
// refuses refuses the file with the line of the [[inject]] and the key, and what it takes goes
// on the air.
TEST(ExerciseHost, InjectedTrafficOfEveryKindIsTheHubsOwn) {
    const QByteArray head = R"([exercise]
title = "Kinds"
briefing = "B"
time_limit = "05:00"
[[inject]]
id = "msg"
at = "00:01"
)";
    // The refusal is compared as a prefix, so a case may stop after the key and leave the hub's
    // wording open, as egc and satc do.
    struct SCase {
        const char* name;
        const char* keys;
        const char* refusal; // empty: it starts
    };
    const SCase cases[] = {
        {"navtex",
         "kind = \"navtex\"\nb1 = \"K\"\nb2 = \"D\"\nb3b4 = \"03\"\ntext = \"MAYDAY RELAY\"\n", ""},
        {"navtex serial", "kind = \"navtex\"\nb1 = \"K\"\nb2 = \"D\"\nb3b4 = \"3\"\ntext = \"X\"\n",
         "line 5, key inject.b3b4: not two digits"},
        {"navtex missing text", "kind = \"navtex\"\nb1 = \"K\"\nb2 = \"D\"\nb3b4 = \"03\"\n",
         "line 5, key inject.text: missing"},
        {"navtex old key", "kind = \"navtex\"\nstation = \"K\"\n",
         "line 9, key inject.station: is not a key of a navtex message"},
        {"egc", "kind = \"egc\"\nservice = \"storm\"\n", "line 5, key inject.service: "},
        {"satc", "kind = \"satc\"\nles = \"abc\"\n", "line 5, key inject.les: "},
        {"telex", "kind = \"telex\"\nlink = \"arq\"\nto = \"12\"\n",
         "line 5, key inject.to: not 4 to 9 digits"},
    };
    for (const SCase& c : cases) {
        QTemporaryDir dir;
        // A fresh application for each case, so "received 1" counts that case's message alone.
        CTestApp t;
        CExerciseHost& host = Host(t);
        const QString error = host.Start(Write(dir, "kinds.toml", head + c.keys));
        if (!*c.refusal) {
            EXPECT_EQ(error, QString()) << c.name;
            t.Seconds(3);
            const QStringList navtex = State(t, 9);
            EXPECT_TRUE(navtex.contains("received 1")) << c.name;
            EXPECT_TRUE(navtex.contains("alarm 1")) << c.name;
            continue;
        }
        EXPECT_TRUE(error.startsWith(QStringLiteral("kinds.toml: ") + QLatin1String(c.refusal)))
            << c.name << ": " << error.toStdString();
        EXPECT_FALSE(host.IsRunning()) << c.name;
    }
}

// The paper drill: the NAVTEX printer stops, the receiver keeps what it hears, and FEED loads
// the new roll and prints what waited.
TEST(ExerciseHost, TheNavtexPaperRunsOutAndFeedLoadsTheNewRoll) {
    QTemporaryDir dir;
    CTestApp t;
    // The paper goes at 2 s and the warning comes at 4 s, so the message always meets an empty
    // printer.
    const QByteArray text = R"([exercise]
title = "Paper"
briefing = "B"
time_limit = "05:00"
[[inject]]
id = "out"
at = "00:02"
kind = "fault"
set = 9
fault = "paper"
[[inject]]
id = "warning"
at = "00:04"
kind = "navtex"
b1 = "K"
b2 = "A"
b3b4 = "17"
text = "NAV WARNING 17"
[[check]]
id = "loaded"
text = "Load a new roll"
after = "out"
logged = "paper loaded"
points = 5
essential = true
)";
    CExerciseHost& host = Host(t);
    ASSERT_EQ(host.Start(Write(dir, "paper.toml", text)), QString());
    t.App().ShowEquipment(9);
    // Leaves 36 s after the warning, so a printer that wrongly ran on would have had time to show
    // it.
    t.Seconds(40);
    auto has = [&](const char* line) { return State(t, 9).contains(QLatin1String(line)); };
    EXPECT_TRUE(has("paperout 1"));
    EXPECT_TRUE(has("received 1"));
    // KA17 is b1, b2 and b3b4 run together, the label under which the message would be printed.
    for (const QString& line : State(t, 9))
        EXPECT_FALSE(line.contains("KA17")) << "printed without paper: " << line.toStdString();
    EXPECT_EQ(host.Engine()->Results()[0].status, ECheckStatus::Open);

    auto* navtex = dynamic_cast<CGraphicsDlg*>(t.App().GetEquipment(9));
    ASSERT_NE(navtex, nullptr);
    // Control 0 is FEED. Its position comes from the dialog, so the click does not depend on the
    // drawing's size.
    const QPoint feed = navtex->ClientPointOf(0);
    navtex->DeliverMousePress(Qt::LeftButton, feed);
    navtex->DeliverMouseRelease(Qt::LeftButton, feed);
    EXPECT_FALSE(has("paperout 1"));
    // Passed by the "paper loaded" entry logged during the click itself, before any further tick.
    EXPECT_EQ(host.Engine()->Results()[0].status, ECheckStatus::Passed);
    // Printing takes time, so the waiting message is looked for only after another minute.
    t.Seconds(60);
    bool printed = false;
    for (const QString& line : State(t, 9))
        printed = printed || line.endsWith("ZCZC KA17");
    EXPECT_TRUE(printed) << State(t, 9).join('\n').toStdString();
}

// The console's own timer on the real services drives the exercise: its time limit comes in
// wall-clock time with nothing else to drive it.
TEST(ExerciseHost, TheRealEventLoopRunsAnExerciseToItsEnd) {
    QTemporaryDir dir;
    CSimulatorApp app(std::make_unique<CQtServices>(), MakeEquipmentFactory());
    // Written before Startup(), so that the application finds the test tree when it sets itself
    // up.
    app.Services().Profile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                         test::TreePath());
    app.Startup();
    app.OpenConsole();
    auto* host = app.FindExtension<CExerciseHost>();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->Start(Write(dir, "short.toml", R"([exercise]
title = "Short"
briefing = "B"
time_limit = "00:01"
[[check]]
id = "never_logged"
logged = "nothing writes this"
)")),
              QString());
    QElapsedTimer timer;
    timer.start();
    // The 5 s bound makes a ticker that never fires a failed test and not a hang.
    while (host->IsRunning() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(host->IsRunning());
    // The lower bound shows that the limit was really waited for. It is 900 and not 1000 ms
    // because the stopwatch starts a little after the exercise does.
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_EQ(host->DescribeChecks().front(), "check never_logged missed 1");
    // Stopped before Shutdown(), so no tick can reach an application that is being taken down.
    app.Services().Pump().StopTicker();
    app.Shutdown();
}

} // namespace
} // namespace torvan::exercise
