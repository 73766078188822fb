// The hub in the simulator: owned and ticked by the application, the driver's traffic lines,
// the "Coast stations answer" setting, and delivery on the real Qt loop.

#include "app/Driver.h"
#include "platform/QtServices.h"
#include "shell/HostileFiles.h"
#include "shell/OwnShipDlg.h"
#include "support/TestApp.h"
#include "traffic/CoastStations.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QWidget>

using namespace torvan;
using namespace torvan::traffic;

namespace {

// Runs the traffic hub inside the whole application in three settings: script lines given to a
// driver, an application on fake services, and an application on real Qt services. A listening set
// watches the `on` value of the rows in kDscOnTable and keeps what it hears as printed text, so
// the tests compare strings. Time moves by `seconds` lines or t.Seconds, except in the last test,
// which waits on a real timer. The hub is handed the address of a set on the test's stack, so the
// set is unsubscribed before the test ends.
struct SListeningSet : ITrafficSet {
    int id = 5;
    QStringList heard;
    int TrafficSetId() const override { return id; }
    SWatch Watching() const override {
        SWatch w;
        for (const auto& row : kDscOnTable)
            w.Add(row.on);
        return w;
    }
    void OnTraffic(const SMessage& m) override { heard << FormatBody(m.body); }
};

struct DriverFixture : ::testing::Test {
    CDriver driver;
    QString output;
    // Writes straight into output, so it has to be declared after it: members are built in this
    // order and destroyed in reverse.
    QTextStream out{&output};
    // The old text is cleared first, so a check on output sees what this script wrote and nothing
    // from an earlier one. The result is the driver's own: 0 when the script went through, 1 for
    // the refused lines tested below.
    int Run(const QString& script) {
        output.clear();
        return driver.Run(script, out);
    }
};

TEST_F(DriverFixture, TrafficLinesPostOnTheHubAndAMalformedOneNamesItsKey) {
    ASSERT_EQ(Run(QStringLiteral("dump coast\n")), 0) << output.toStdString();
    SListeningSet set;
    driver.App().Traffic()->Subscribe(&set);
    EXPECT_EQ(Run(QStringLiteral(
                  "traffic dsc format=distress from=211239680 nature=fire lat=5412N lon=00730E "
                  "utc=1412 on=8414.5 delay=5\n"
                  "seconds 4\n")),
              0)
        << output.toStdString();
    // Four of the five seconds of delay have passed, so the call is still waiting. The next script
    // adds the fifth.
    EXPECT_TRUE(set.heard.isEmpty());
    Run(QStringLiteral("seconds 1\n"));
    ASSERT_EQ(set.heard.size(), 1);
    // The heard text has type=call and category=distress, which the line left out, and has lost
    // delay=5, which belongs to the posting and not to the message.
    EXPECT_EQ(set.heard[0].toStdString(),
              "dsc type=call format=distress category=distress from=211239680 nature=fire "
              "lat=5412N lon=00730E utc=1412 on=8414.5");

    // Each line is wrong in one way: a `from` of four digits, a delay that is no number, a `to`
    // without a value, an unknown kind (reported under the key "kind"), and a bad word for another
    // command.
    struct Case {
        const char* line;
        const char* fail;
    } cases[] = {
        {"traffic dsc format=distress from=2112 on=ch70", "traffic: key from: not 9 digits"},
        {"traffic dsc format=all from=211239680 on=ch70 delay=soon", "traffic: key delay"},
        {"traffic dsc format=all from=211239680 on=ch70 to", "traffic: key to: not KEY=VALUE"},
        {"traffic telegram x=1", "traffic: key kind"},
        {"coast maybe", "coast takes on or off"},
    };
    // One script per line, because the result and the output then belong to that line alone.
    for (const auto& c : cases) {
        EXPECT_EQ(Run(QString::fromUtf8(c.line) + QLatin1Char('\n')), 1) << c.line;
        EXPECT_TRUE(output.contains(QString::fromUtf8(c.fail))) << output.toStdString();
    }
    driver.App().Traffic()->Unsubscribe(&set);
}

TEST_F(DriverFixture, DumpTrafficListsWhatTheSetsSentAndDumpCoastTheStations) {
    // A dump with nothing published succeeds and is empty; it is not an error.
    ASSERT_EQ(Run(QStringLiteral("dump traffic\n")), 0);
    EXPECT_TRUE(driver.LastDump().isEmpty());
    CTrafficHub& hub = *driver.App().Traffic();
    // Published directly under set number 5, then 3 below. The parse result is used without a
    // check, so the keys written here must be valid.
    hub.Publish(
        5, std::get<SDscCall>(
               ParseDscKeys(u"format=distress from=232136000 on=2187.5", false).traffic->body));
    hub.Publish(3, std::get<SDscCall>(
                       ParseDscKeys(u"format=all category=safety from=232136000 on=ch70", false)
                           .traffic->body));
    // The `expect` text is the second line of the traffic dump, so a match need not be at the
    // dump's start. A failed `expect` would show as a result other than 0.
    ASSERT_EQ(
        Run(QStringLiteral("dump traffic\nexpect dsc type=call format=all\ndump coast\n"
                           "expect coast \"Brakenburg Radio\" 009800201 5410N 00750E vhf mf\n")),
        0)
        << output.toStdString();
    // The two calls come out in the order they were published, with the nature the first one left
    // out printed as undesignated.
    EXPECT_TRUE(output.startsWith(
        QStringLiteral("dsc type=call format=distress category=distress from=232136000 "
                       "nature=undesignated on=2187.5\n"
                       "dsc type=call format=all category=safety from=232136000 on=ch70\n")))
        << output.toStdString();
    // The coast stations, then the NAVTEX stations.
    EXPECT_EQ(driver.LastDump().split(QLatin1Char('\n')).size(),
              static_cast<qsizetype>(driver.App().Coast()->Stations().size() +
                                     driver.App().Coast()->NavtexStations().size()));
    // The leading line break makes the NAVTEX station start a line of its own and rules out the
    // first line, where a coast station belongs.
    EXPECT_TRUE(driver.LastDump().contains(
        QStringLiteral("\nnavtex \"Marrowby Radio\" G 5406N 00012W 518")));
}

// The setting is off by default, `coast on` and the check box in SETTINGS set the same
// profile key, and the stations then answer through the application's own tick.
TEST(CoastSetting, OffByDefaultAndOneSettingForTheDriverAndTheWindow) {
    test::CTestApp t;
    CSimulatorApp& app = t.App();
    EXPECT_FALSE(app.CoastStationsAnswer());
    EXPECT_FALSE(app.Coast()->Enabled());
    EXPECT_TRUE(app.CoastTableError().isEmpty()) << app.CoastTableError().toStdString();
    IProfile& profile = t.Fakes().Profile();

    app.ShowEquipment(CSimulatorApp::kShowOwnShip);
    // The check box is found by its object name, which is kCoastCheck written as a decimal number.
    auto* box = app.MainWindowWidget()->findChild<QCheckBox*>(QString::number(kCoastCheck));
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(app.Coast()->Enabled());
    // The default passed is 0, so reading 1 proves that the click stored the key.
    EXPECT_EQ(profile.GetInt(QStringLiteral("Traffic"), QStringLiteral("CoastStations"), 0), 1);
    // The dialog's handler is called directly here, without a click, to show that the box follows
    // the setting as well as driving it.
    app.OwnShipDlg().OnCoastToggled(false);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(app.Coast()->Enabled());

    // Own ship 12 miles off Brakenburg Radio, an MF distress alert, the random draw 0: the
    // acknowledgement comes a minute later.
    EXPECT_TRUE(app.SetCoastStationsAnswer(true));
    // 5412N 00730E against the station's 5410N 00750E: 2 miles in latitude and about 11.7 in
    // longitude at this latitude, so roughly 12 miles in all.
    SOwnShipRecord& own = app.MutableOwnShip();
    own.LatDeg = 54, own.LatMin = 12, own.LatSec = 0, own.LatDir = QStringLiteral("N");
    own.LongDeg = 7, own.LongMin = 30, own.LongSec = 0, own.LongDir = QStringLiteral("E");
    SListeningSet set;
    app.Traffic()->Subscribe(&set);
    t.Fakes().FakeRandom().script = {0};
    app.Traffic()->Publish(
        5, std::get<SDscCall>(
               ParseDscKeys(u"format=distress from=232136000 on=2187.5", false).traffic->body));
    // 59 seconds and then one more, which pins the answer to the sixtieth second.
    t.Seconds(59);
    EXPECT_TRUE(set.heard.isEmpty());
    t.Seconds(1);
    ASSERT_EQ(set.heard.size(), 1);
    EXPECT_TRUE(set.heard[0].startsWith(
        QLatin1String("dsc type=ack format=distress category=distress from=009800201")))
        << set.heard[0].toStdString();
    app.Traffic()->Unsubscribe(&set);

    // A store that cannot be written is reported; the setting still holds for this run.
    app.OwnShipDlg().OnCoastToggled(false);
    {
        // The failing store lasts for this block alone; the click has to happen inside it.
        test::CFullDisk full(16);
        box->click();
    }
    EXPECT_TRUE(app.Coast()->Enabled());
    // One message in the whole test, so the earlier changes of the setting, which could be saved,
    // showed none.
    ASSERT_EQ(t.Fakes().FakeBox().texts.size(), 1);
    EXPECT_TRUE(t.Fakes().FakeBox().texts[0].startsWith(
        QLatin1String("The setting could not be saved to ")))
        << t.Fakes().FakeBox().texts[0].toStdString();
}

// On the real services the console's 250 ms window timer ticks the hub: a call posted with a
// delay arrives after that much wall-clock time, not before.
TEST(TrafficRealLoop, TheConsoleTimerDeliversOnTheWallClock) {
    auto services = std::make_unique<CQtServices>();
    // Taken before the pointer is moved into the application, which leaves `services` empty. The
    // object itself lives on there, so the reference can still pump the loop below.
    CServices& s = *services;
    s.Profile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"), test::TreePath());
    CSimulatorApp app(std::move(services), PlaceholderFactory());
    app.Startup();
    app.OpenConsole();
    SListeningSet set;
    app.Traffic()->Subscribe(&set);
    SEnvelope e;
    ASSERT_NE(app.Traffic()->Post(
                  e,
                  std::get<SDscCall>(
                      ParseDscKeys(u"format=all from=211239680 on=ch70", false).traffic->body),
                  600),
              0u);
    QElapsedTimer wall;
    wall.start();
    // The 5 second limit ends the wait when nothing arrives, and the count below then fails.
    while (set.heard.isEmpty() && wall.elapsed() < 5000)
        s.Pump().Step(WaitKind::Timed);
    EXPECT_EQ(set.heard.size(), 1);
    // The stopwatch starts just after the call is posted, so it can read a little under 600 ms at
    // delivery; 590 leaves room for that. With ticks 250 ms apart the call may also come well
    // after 600.
    EXPECT_GE(wall.elapsed(), 590);
    app.Traffic()->Unsubscribe(&set);
    app.Shutdown();
}

} // namespace
