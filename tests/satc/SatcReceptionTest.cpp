// Reception on the Inmarsat-C mobile earth station: which EGC bulletins the set-up selects,
// what the station keeps and what a distress or urgency bulletin sets off, a shore message
// carried in by the receive script, and a sent message going out. The station runs here with
// a recording client and no window; the last tests run the terminal on the hub.

#include "SatcTerminalBench.h"
#include "satc/SatcStation.h"
#include "traffic/TrafficHub.h"

#include <QDir>
#include <QFile>

#include <set>

using namespace torvan;
using namespace torvan::traffic;

namespace {

// ---------------------------------------------------------------- selection

SEgcBulletin Bulletin(const char* line) {
    // A line that doesn't parse is reported with its key and reason through EXPECT, because ASSERT
    // can't be used in a function that returns a value.
    const auto r = ParseTrafficLine(QString::fromLatin1(line), false);
    EXPECT_TRUE(r.traffic) << line << ": " << r.error.key.toStdString() << " "
                           << r.error.why.toStdString();
    // Returning an empty bulletin here keeps the code below from dereferencing a missing result
    // after a failed parse.
    if (!r.traffic) return {};
    // std::get throws if the body holds another kind of traffic, so callers must pass "egc" lines.
    return std::get<SEgcBulletin>(r.traffic->body);
}

struct SSelectionCase {
    const char* name;
    // Rows leave out number, region and text, which the test loop appends.
    const char* bulletin; // keys after "egc"
    bool selected;
};

TEST(EgcSelection, AreasServicesAndPriorities) {
    // The set-up: NAVAREA I, METAREA I, coastal areas B and L, SAR switched off.
    SEgcSetup setup;
    // The area is given once as a Roman and once as an Arabic numeral; both must come out as 1.
    setup.texts[0] = "I";
    setup.texts[1] = "1";
    setup.texts[4] = "B";
    // The coastal letters come from separate fields and are joined in order. The second, " l",
    // must lose its blank and turn upper case to give "BL".
    setup.texts[5] = " l";
    setup.selections[2] = 1;
    const SEgcSelection s = EgcSelectionOf(setup);
    // ASSERT stops the test here, since the table below means nothing if the set-up was read
    // differently.
    ASSERT_EQ(s.navarea, 1);
    ASSERT_EQ(s.metarea, 1);
    // Positions are in minutes of arc, north and east positive: 54N 3E is 3240 and 180.
    ASSERT_EQ(s.coastal, "BL");
    // The ship at 54N 3E.
    const SPosition own{54 * 60, 3 * 60};
    // In the rectangle rows the given latitude is the northern edge. From 56N five degrees reach
    // down to 51N and hold the ship at 54N; from 50N they reach down to 45N and miss it. Counted
    // northwards, the second would span 50N to 55N and wrongly hold the ship. SAR switched off
    // still passes at distress priority, but distress priority does not lift the NAVAREA filter.
    const SSelectionCase cases[] = {
        {"own NAVAREA", "service=navarea navarea=1", true},
        {"other NAVAREA", "service=navarea navarea=2", false},
        {"own METAREA", "service=metarea navarea=1", true},
        {"forecast for another METAREA", "service=forecast navarea=3", false},
        {"coastal area selected", "service=coastal navarea=1 coastal=L", true},
        {"coastal area not selected", "service=coastal navarea=1 coastal=C", false},
        {"SAR switched off", "service=sar navarea=1", false},
        {"SAR at distress priority", "service=sar priority=distress navarea=1", true},
        {"distress relay around the ship", "service=distress circle=5400N/00300E/100", true},
        {"distress relay far away", "service=distress circle=1000N/05000W/100", false},
        {"SAR distress in a rectangle holding the ship",
         "service=sar priority=distress rect=N56E001da05do05", true},
        {"SAR distress in a rectangle south of the ship",
         "service=sar priority=distress rect=N50E001da05do05", false},
        {"distress in another NAVAREA", "service=navarea priority=distress navarea=2", false},
    };
    for (const SSelectionCase& c : cases) {
        const std::string line = std::string("egc ") + c.bulletin + " number=1 region=AOR-E text=x";
        EXPECT_EQ(SelectsEgc(s, Bulletin(line.c_str()), own), c.selected) << c.name;
    }
    // A set-up with no NAVAREA takes no NAVAREA warning; an unknown position is in every area.
    EXPECT_FALSE(SelectsEgc(EgcSelectionOf(SEgcSetup{}),
                            Bulletin("egc service=navarea navarea=1 number=1 region=AOR-E text=x"),
                            own));
    // The same far circle was refused in the table for the known position, so the missing position
    // alone makes the difference here.
    EXPECT_TRUE(SelectsEgc(
        s, Bulletin("egc service=distress circle=1000N/05000W/100 number=1 region=AOR-E text=x"),
        std::nullopt));
}

// ---------------------------------------------------------------- the station alone

class CRecordingClient : public ISatcClient {
public:
    void StatusChanged() override { ++redraws; }
    // The interval is ignored: the fixture's Seconds() steps whatever ids are in the set, and
    // setting a running timer again leaves one entry.
    void SetScriptTimer(unsigned id, int) override { timers.insert(id); }
    void KillScriptTimer(unsigned id) override { timers.erase(id); }
    void Log(const QString& line) override { log << line; }
    // Virtual time, moved on by the fixture, so results don't depend on the wall clock.
    std::time_t Now() const override { return now; }
    std::int32_t OwnNumber() const override { return 423456789; }
    std::string FilePath() const override { return "."; }
    std::optional<SPosition> OwnPosition() const override { return SPosition{54 * 60, 3 * 60}; }
    SEgcSelection EgcSelection() override { return selection; }
    // Keeps the index handed over with the alarm, so a test can check which stored bulletin raised
    // it.
    void EgcAlarm(std::size_t index) override { alarms.push_back(index); }
    void Transmit(SShoreMessage m, const SMessageRecord&) override { sent.push_back(m); }
    std::string LesName(int les, int) const override { return les == 102 ? "Falmouth" : "?"; }

    int redraws = 0;
    std::set<unsigned> timers;
    QStringList log;
    std::time_t now = 1'800'000'000;
    // Matches the NAVAREA 1 bulletins used below; tests change it in place to switch a service
    // off.
    SEgcSelection selection{.navarea = 1, .metarea = 1, .coastal = {}};
    std::vector<std::size_t> alarms;
    std::vector<SShoreMessage> sent;
};

class SatcStation : public ::testing::Test {
protected:
    // The station gets a pointer to the fake unit, through which tests read the lamps and switch
    // the unit off.
    void SetUp() override { mes.SetBdu(&bdu); }
    // Steps every running script timer by a second, as the terminal's timers would.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            client.now += 1;
            // A copy, because a script may set or kill timers from inside its tick, and erasing
            // the current id would invalidate the loop's iterator. A timer started during a tick
            // therefore first runs in the next second.
            const std::set<unsigned> running = client.timers;
            for (unsigned id : running)
                mes.OnScriptTimer(id);
        }
    }
    // Region 1 is AOR-E, the region of the bulletins in these tests. The login script needs the
    // full 18 seconds before the station counts as logged in.
    void LogIn(int region) {
        mes.SelectRegion(region);
        mes.StartLogin();
        Seconds(18);
        ASSERT_TRUE(mes.LoggedIn());
    }
    // The client and the unit are declared before the station, which refers to both, so they are
    // built first and destroyed last.
    CRecordingClient client;
    CFakeBduControl bdu;
    CSatcStation mes{client};
};

// The same bulletin is refused while logged out and with the unit off before it is accepted. A
// refusal must therefore not remember its number, or the accepted call would fail as a repeat.
TEST_F(SatcStation, EgcIsHeardOnlyLoggedInToItsRegionAndEachNumberIsKeptOnce) {
    const SEgcBulletin b =
        Bulletin("egc service=navarea navarea=1 number=231 region=AOR-E text=\"WRECK\"");
    EXPECT_FALSE(mes.ReceiveEgc(b)) << "logged out";
    LogIn(1);
    SEgcBulletin other = b;
    other.region = EOceanRegion::Ior;
    EXPECT_FALSE(mes.ReceiveEgc(other)) << "another region";
    bdu.on = false;
    EXPECT_FALSE(mes.ReceiveEgc(b)) << "the unit switched off";
    bdu.on = true;
    EXPECT_TRUE(mes.ReceiveEgc(b));
    EXPECT_FALSE(mes.ReceiveEgc(b)) << "repeated";
    SEgcBulletin next = b;
    next.number = 232;
    EXPECT_TRUE(mes.ReceiveEgc(next));
    ASSERT_EQ(mes.Egc().size(), 2u);
    EXPECT_TRUE(client.alarms.empty()) << "safety priority sounds no alarm";
    EXPECT_TRUE(client.log.contains(QStringLiteral("EGC navarea message 231 (safety) received")));
    EXPECT_TRUE(
        client.log.contains(QStringLiteral("EGC navarea message 231 (safety) received before")));
}

TEST_F(SatcStation, DistressAndUrgencyLightTheDistressLampAndRaiseTheAlarm) {
    LogIn(1);
    client.selection.sar = false;
    const char* lines[] = {
        "egc service=distress circle=5400N/00300E/200 number=7 region=AOR-E text=MAYDAY",
        "egc service=navarea priority=urgency navarea=1 number=8 region=AOR-E text=PAN",
    };
    for (const char* line : lines) {
        // Cleared for each bulletin, so that the second must light the lamp itself rather than
        // find it still lit from the first.
        bdu.lamps = {};
        ASSERT_TRUE(mes.ReceiveEgc(Bulletin(line))) << line;
        EXPECT_TRUE(bdu.lamps[kBduLampDistress]) << line;
    }
    // The alarm carries the bulletin's index in the store: 0 for the distress relay, 1 for the
    // urgency warning.
    EXPECT_EQ(client.alarms, (std::vector<std::size_t>{0, 1}));
    // Urgent traffic of a service switched off is neither kept nor alarmed.
    EXPECT_FALSE(mes.ReceiveEgc(
        Bulletin("egc service=sar priority=urgency navarea=1 number=9 region=AOR-E text=x")));
    EXPECT_EQ(client.alarms.size(), 2u);
}

TEST_F(SatcStation, TheStoreKeepsTheLatestMessages) {
    LogIn(1);
    SEgcBulletin b = Bulletin("egc service=navarea navarea=1 number=1 region=AOR-E text=x");
    // The number must change on each pass, as a repeated one would be refused. Five more than the
    // limit are sent, so numbers 1 to 5 drop out and 6 becomes the oldest.
    for (int n = 1; n <= static_cast<int>(kEgcKept) + 5; ++n) {
        b.number = n;
        ASSERT_TRUE(mes.ReceiveEgc(b)) << n;
    }
    ASSERT_EQ(mes.Egc().size(), kEgcKept);
    EXPECT_EQ(mes.Egc().front().bulletin.number, 6);
    EXPECT_EQ(mes.Egc().back().bulletin.number, static_cast<int>(kEgcKept) + 5);
}

TEST_F(SatcStation, AShoreMessageArrivesThroughTheReceiveScriptWithItsLesNamed) {
    // The receive script is started before the login and keeps running, ready for the message that
    // comes later.
    mes.StartReceive();
    LogIn(1);
    SShoreMessage m;
    m.les = 102;
    m.region = EOceanRegion::AorE;
    m.address = QStringLiteral("Owners Office");
    m.subject = QStringLiteral("ETA");
    m.text = QStringLiteral("CONFIRM ETA\nREGARDS");
    SShoreMessage elsewhere = m;
    // The accepted message leaves this number unset; one that names a ship other than 423456789 is
    // turned away.
    elsewhere.mes = 211000000;
    EXPECT_FALSE(mes.ReceiveShore(elsewhere)) << "another ship's number";
    ASSERT_TRUE(mes.ReceiveShore(m));
    Seconds(8);
    EXPECT_EQ(mes.MesState(), satcmes::kReceiving);
    EXPECT_TRUE(bdu.lamps[kBduLampTraffic]);
    // Accepting a message only queues it for the script: eight seconds on, the call is in progress
    // and the lamp lit, but nothing is listed yet.
    EXPECT_EQ(mes.ReceivedCount(), 0);
    Seconds(60);
    EXPECT_EQ(mes.MesState(), satcmes::kIdle);
    ASSERT_EQ(mes.ReceivedCount(), 1);
    const SListedMessage& r = mes.Messages().back();
    EXPECT_EQ(r.record.type, 'R');
    EXPECT_EQ(r.record.les.name, "Falmouth");
    EXPECT_EQ(r.record.station.name, "Owners Office");
    ASSERT_TRUE(r.text);
    // The stored text is put together from address, subject, a blank line and the body.
    EXPECT_EQ(*r.text, "From: Owners Office\nSubject: ETA\n\nCONFIRM ETA\nREGARDS");
    EXPECT_TRUE(client.log.contains(
        QStringLiteral("Inmarsat-C message received from Owners Office via Falmouth")));
    EXPECT_EQ(mes.ShoreWaiting(), 0u);
}

TEST_F(SatcStation, ASentMessageGoesOutWhenItIsMarkedSent) {
    LogIn(1);
    SMessageRecord r;
    r.fileName = "note.txt";
    r.station.name = "Owners Office";
    r.les.id = 102;
    mes.AddMessage(r);
    mes.StartSend();
    // The send script marks a message sent at second 65, so one second earlier the client must not
    // have been given anything.
    Seconds(64);
    EXPECT_TRUE(client.sent.empty()) << "still on the air";
    Seconds(1);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].direction, EDirection::Out);
    // The LES comes from the message record, the region from the login and the ship's number from
    // the client.
    EXPECT_EQ(client.sent[0].les, 102);
    EXPECT_EQ(client.sent[0].region, EOceanRegion::AorE);
    EXPECT_EQ(client.sent[0].address, QStringLiteral("Owners Office"));
    EXPECT_EQ(client.sent[0].mes, 423456789);
    // The LES's notice completes the delivery status of that message only.
    SShoreMessage note;
    note.les = 102;
    note.address = QStringLiteral("LES 102");
    note.subject = QStringLiteral("DELIVERED other.txt");
    note.text = QStringLiteral("x");
    // The notice is accepted though it names another file, and leaves this message's status at 0.
    ASSERT_TRUE(mes.ReceiveShore(note));
    EXPECT_EQ(mes.Messages()[0].record.deliveryStatus, 0);
    note.subject = QStringLiteral("DELIVERED note.txt");
    // The status changes to 2 within this call, with no seconds stepped: a delivery notice doesn't
    // wait for the receive script.
    ASSERT_TRUE(mes.ReceiveShore(note));
    EXPECT_EQ(mes.Messages()[0].record.deliveryStatus, 2);
}

// ---------------------------------------------------------------- the terminal on the hub

class SatcTerminalOnHub : public test::SatcTerminalTest {
protected:
    void Post(const char* line) {
        const auto r = ParseTrafficLine(QString::fromLatin1(line), true);
        ASSERT_TRUE(r.traffic) << line;
        // The line's delay is in seconds and the hub takes milliseconds; a result of 0 means that
        // nothing was posted.
        ASSERT_NE(app->App().Traffic()->Post({}, r.traffic->body, r.traffic->delay_s * 1000), 0u);
    }
    void EgcSetUp() {
        SEgcSetup setup;
        // NAVAREA 1 matches the relay posted by the test below.
        setup.texts[0] = "1";
        setup.texts[1] = "1";
        ASSERT_TRUE(SaveEgcSetup(SatcDataPath(base.path(), kSatcEgcSetupFile), setup));
    }
};

TEST_F(SatcTerminalOnHub, ADistressRelayIsShownAtOnceWithItsAlarmUntilAKey) {
    EgcSetUp();
    LogIn();
    ASSERT_EQ(term->CurrentRegion(), 0) << "AOR-W, the login's Auto";
    Post("egc service=distress priority=distress navarea=1 number=41 region=AOR-W "
         "text=\"DISTRESS RELAY\\nMV KESTREL ON FIRE\"");
    // Counted beforehand, because the login may have beeped already; only the increase matters.
    const int beeps = Beeps();
    // The snapshot and keys are queued before the ticks that bring up the message: the snapshot
    // catches the text, 'x' silences the alarm and Esc follows.
    QueueSnap();
    Queue({'x', key::kEsc});
    app->Ticks(8);
    app->Pump().DrainPosted();
    EXPECT_TRUE(SnapHas("EGC AOR-W DISTRESS RELAY")) << "shown at once";
    EXPECT_TRUE(SnapHas("MV KESTREL ON FIRE"));
    EXPECT_GT(Beeps(), beeps);
    EXPECT_FALSE(term->EgcAlarmOn()) << "the first key ends the alarm";
    EXPECT_FALSE(bdu.lamps[kBduLampDistress]);
    EXPECT_EQ(State(QStringLiteral("egc")), QStringLiteral("1"));
}

TEST_F(SatcTerminalOnHub, AMessageSentGoesOutOnTheHub) {
    LogIn();
    QFile f(QDir(files.path()).filePath(QStringLiteral("sat-c/note.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SerializeDocument({"ARRIVING 0600"}, {}));
    // Closing flushes the buffered text to disk, where the terminal must find it when the message
    // goes out.
    f.close();
    term->QueueMessage(Message("note.txt"));
    term->StartSend();
    // One second past the 65 at which the send script marks the message sent.
    app->Seconds(66);
    const auto& published = app->App().Traffic()->Published();
    ASSERT_EQ(published.size(), 1u);
    // The document's text, not just its name, must reach the hub, with the file name as the
    // subject and AOR-W from the automatic login.
    EXPECT_EQ(FormatBody(published.back().body).toStdString(),
              "satc dir=out les=102 region=AOR-W mes=" +
                  QString::number(app->App().GetSatCNumber()).toStdString() +
                  " to=\"Owners Office\" subject=note.txt text=\"ARRIVING 0600\"");
    EXPECT_TRUE(LogTexts().contains(
        QStringLiteral("Inmarsat-C message note.txt sent to Owners Office via Falmouth")));
}

} // namespace
