// Seats on a real broker on a loopback port, configured by the classroom's own set-up script.
// Skipped, with the reason, when the broker program is not installed.

#include "platform/Broker.h"
#include "BrokerProcess.h"
#include "platform/SecretStore.h"
#include "room/RoomLink.h"
#include "shell/ClassroomSettings.h"
#include "support/TestApp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace torvan;
using namespace torvan::room;
using namespace torvan::traffic;

namespace {

class BrokerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (CBrokerProcess::Program().isEmpty())
            GTEST_SKIP() << "the mosquitto broker is not installed (Debian package mosquitto)";
        const QString why = broker_.Configure("R1", {"A", "B", "C"});
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        port_ = broker_.Port();
        for (const char* user : {"A", "B", "C"})
            passwords_[user] = broker_.Password(user);
        StartBroker();
    }
    void TearDown() override { seats_.clear(); }
    void StartBroker() { ASSERT_TRUE(broker_.Start()) << "the broker did not open its port"; }
    void StopBroker() { broker_.Stop(); }

    struct SSeat {
        std::int64_t now_ms = 0;
        QStringList log;
        CTrafficHub hub{[this] { return now_ms; }, [this](const QString& l) { log << l; }};
        std::unique_ptr<CRoomLink> room;
    };
    SSeat& Seat(const QString& name, std::int32_t mmsi, const QString& password = {},
                ERole role = ERole::Seat) {
        auto seat = std::make_unique<SSeat>();
        SSeat* s = seat.get();
        s->room = std::make_unique<CRoomLink>(
            s->hub, MakeMosquittoLink(), [s](const QString& l) { s->log << l; },
            [] { return QDateTime::currentMSecsSinceEpoch(); });
        s->room->Join(Config(name, password.isEmpty() ? passwords_[name] : password), role,
                      {name, "SHIP " + name, mmsi, SPosition{3012, -90}});
        seats_.push_back(std::move(seat));
        return *s;
    }
    SRoomConfig Config(const QString& seat, const QString& password) const {
        SRoomConfig c;
        c.host = "127.0.0.1";
        c.port = port_;
        c.room = "R1";
        c.seat = seat;
        c.password = password;
        return c;
    }
    static SDscCall Call(std::int32_t from, std::int32_t to) {
        SDscCall c;
        c.format = EDscFormat::Individual;
        c.from = from;
        c.to = to;
        c.tc1 = ETelecommand::J3E;
        c.tc2 = ETelecommand::NO;
        c.channel = 6;
        return c;
    }
    bool Connected(SSeat& s) { return s.room->State() == EBrokerState::Connected; }

    // A driver seat's home is the test's folder, so its session logs and exercise reports stay
    // there.
    QProcessEnvironment DriverEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", broker_.Folder());
        env.insert("XDG_DATA_HOME", broker_.Folder() + "/.local/share");
        env.insert("XDG_CONFIG_HOME", broker_.Folder() + "/.config");
        return env;
    }

    // Driver processes run side by side on the broker, one a seat: each script is the seat's
    // own vessel (MMSI, and a position in whole degrees north and east, or none), its join,
    // then the body. Gives each one's standard output, in order.
    struct SScript {
        QString seat;
        QString mmsi;
        std::optional<std::pair<int, int>> position_deg;
        QString body;
    };
    std::vector<QString> RunSeats(const std::vector<SScript>& scripts) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const SScript& s : scripts) {
            QString text = QStringLiteral("show 18\nfield 1003 %1\n").arg(s.mmsi);
            if (s.position_deg)
                text += QStringLiteral("field 1004 %1\nfield 1005 0\nfield 1007 %2\nfield 1008 0\n")
                            .arg(s.position_deg->first)
                            .arg(s.position_deg->second);
            text += QStringLiteral("save\njoin 127.0.0.1:%1 R1 %2 %3\n")
                        .arg(port_)
                        .arg(s.seat, passwords_[s.seat]) +
                    s.body;
            QFile f(broker_.Folder() + "/" + s.seat + ".txt");
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
            f.close();
            auto p = std::make_unique<QProcess>();
            p->setWorkingDirectory(QStringLiteral(TORVAN_TREE));
            p->setProcessEnvironment(DriverEnvironment());
            p->start(QStringLiteral(TORVAN_DRIVER), {f.fileName()});
            EXPECT_TRUE(p->waitForStarted());
            runs.push_back(std::move(p));
        }
        std::vector<QString> out;
        for (auto& p : runs) {
            EXPECT_TRUE(p->waitForFinished(30000));
            out.push_back(QString::fromUtf8(p->readAllStandardOutput()));
        }
        return out;
    }
    // The VHF set's keys for an individual call to `mmsi` with working channel 6, sent at once.
    static QString VhfIndividualCall(const QString& mmsi) {
        QString keys = QStringLiteral("click 15\nclick 15\nclick 14\n");
        for (QChar digit : mmsi)
            keys += QStringLiteral("click %1\n").arg(digit);
        return keys + QStringLiteral("click 15\nclick 15\nclick 15\nclick 14\nclick 6\nclick 15\n"
                                     "click 18\n");
    }

    CBrokerProcess broker_;
    quint16 port_ = 0;
    std::map<QString, QString> passwords_;
    std::vector<std::unique_ptr<SSeat>> seats_;
};

} // namespace

TEST_F(BrokerTest, TwoSeatsHearEachOtherAndTheLaterOneCatchesUpAfterItWasAway) {
    SSeat& a = Seat("A", 235001234);
    SSeat& b = Seat("B", 235009876);
    ASSERT_TRUE(PumpUntil([&] { return Connected(a) && Connected(b); }));
    ASSERT_TRUE(PumpUntil([&] { return b.room->Seats().size() == 2; }));
    a.hub.Publish(3, Call(235001234, 235009876));
    ASSERT_TRUE(PumpUntil([&] { return b.hub.PendingCount() == 1; }));
    b.hub.Publish(3, Call(235009876, 235001234));
    ASSERT_TRUE(PumpUntil([&] { return a.hub.PendingCount() == 1; }));

    // B leaves; what A sends meanwhile waits in B's session on the broker.
    b.room->Leave();
    ASSERT_TRUE(
        PumpUntil([&] { return a.room->DescribeRoom().contains("seat B 235009876 gone"); }));
    a.hub.Publish(3, Call(235001234, 235009876));
    a.hub.Publish(3, Call(235001234, 235009876));
    b.room->Join(Config("B", passwords_["B"]), ERole::Seat,
                 {"B", "SHIP B", 235009876, SPosition{3012, -90}});
    ASSERT_TRUE(PumpUntil([&] { return b.hub.PendingCount() == 3; }));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(b.hub.PendingCount(), 3u) << "each message arrives once";
}

TEST_F(BrokerTest, AWrongPasswordIsRefusedAndNeverLogged) {
    SSeat& a = Seat("A", 235001234, "not-the-password");
    ASSERT_TRUE(PumpUntil([&] { return a.room->State() == EBrokerState::Refused; }));
    const QString log = a.log.join('\n');
    EXPECT_TRUE(log.contains("password was refused")) << log.toStdString();
    EXPECT_FALSE(log.contains("not-the-password"));
}

TEST_F(BrokerTest, TheBrokerRefusesASeatPublishingUnderAnotherSeatsTopic) {
    SSeat& c = Seat("C", 235000003);
    // Seat A's own login, used by hand to publish as if it were seat B.
    std::unique_ptr<IBrokerLink> raw = MakeMosquittoLink();
    EBrokerState state = EBrokerState::Offline;
    SBrokerConfig forger;
    forger.host = "127.0.0.1";
    forger.port = port_;
    forger.clientId = "forger";
    forger.user = "A";
    forger.password = passwords_["A"];
    raw->Open(forger, {}, [&](EBrokerState s, const QString&) { state = s; });
    ASSERT_TRUE(PumpUntil([&] { return state == EBrokerState::Connected && Connected(c); }));
    PumpUntil([] { return false; }, 200);
    raw->Publish("torvan/R1/seat/B/traffic",
                 EncodeTraffic({"B-1-1", "B", Call(235009876, 235000003), std::nullopt}), false);
    raw->Publish("torvan/R1/seat/A/traffic",
                 EncodeTraffic({"A-1-1", "A", Call(235001234, 235000003), std::nullopt}), false);
    // Nor may a seat start an exercise: that topic is the instructor's.
    raw->Publish(
        "torvan/R1/instructor/exercise",
        EncodeExerciseControl({"A-x", SExerciseControl::EAction::Start, "daily_dsc_test.toml",
                               QDateTime::currentMSecsSinceEpoch()}),
        false);
    ASSERT_TRUE(PumpUntil([&] { return c.room->Received() == 1; }));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(c.room->Received(), 1) << "only seat A's own topic reached the room";
    EXPECT_TRUE(c.room->TakeExerciseControls().empty());
    raw->Close();
}

TEST_F(BrokerTest, SeatsReconnectByThemselvesAfterTheBrokerRestarts) {
    SSeat& a = Seat("A", 235001234);
    SSeat& b = Seat("B", 235009876);
    ASSERT_TRUE(PumpUntil([&] { return Connected(a) && Connected(b); }));
    StopBroker();
    ASSERT_TRUE(PumpUntil([&] { return !Connected(a) && !Connected(b); }));
    EXPECT_TRUE(a.log.join('\n').contains("works alone and reconnects"));
    StartBroker();
    ASSERT_TRUE(PumpUntil([&] { return Connected(a) && Connected(b); }, 15000));
    a.hub.Publish(3, Call(235001234, 235009876));
    ASSERT_TRUE(PumpUntil([&] { return b.hub.PendingCount() == 1; }));
}

// Two driver processes on one broker, each a seat with its own vessel, see each other in the
// room; the second seat's vessel has the first one's MMSI in a third process, which leaves.
TEST_F(BrokerTest, DriverProcessesJoinTheRoomAndASecondMmsiIsRefused) {
    auto script = [&](const QString& seat, const QString& mmsi, int wait_s) {
        QFile f(broker_.Folder() + "/" + seat + ".txt");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("show 18\nfield 1003 %1\nsave\njoin 127.0.0.1:%2 R1 %3 %4\n"
                               "wait %5\ndump room\ndump log\n")
                    .arg(mmsi)
                    .arg(port_)
                    .arg(seat, passwords_[seat])
                    .arg(wait_s)
                    .toUtf8());
        return f.fileName();
    };
    auto start = [&](QProcess& p, const QString& file) {
        p.setWorkingDirectory(QStringLiteral(TORVAN_TREE));
        p.start(QStringLiteral(TORVAN_DRIVER), {file});
        EXPECT_TRUE(p.waitForStarted());
    };
    QProcess a, b, c;
    start(a, script("A", "235001234", 4));
    start(b, script("B", "235009876", 6));
    PumpUntil([] { return false; }, 1500);
    start(c, script("C", "235001234", 1));
    for (QProcess* p : {&a, &b, &c})
        ASSERT_TRUE(p->waitForFinished(30000));
    const QString outA = a.readAllStandardOutput(), outC = c.readAllStandardOutput();
    EXPECT_TRUE(outA.contains("seat B 235009876 connected")) << outA.toStdString();
    EXPECT_TRUE(outC.contains("seat A has MMSI 235001234 already")) << outC.toStdString();
    EXPECT_TRUE(outC.contains("seat C 235001234 gone")) << outC.toStdString();
    EXPECT_FALSE(outA.contains(passwords_["A"])) << "the password is never logged";
}

// The application's seat on the real broker: a refused password is neither kept nor put in the
// keyring, and the one the broker takes is.
TEST_F(BrokerTest, TheSeatKeepsOnlyThePasswordTheBrokerTook) {
    torvan::test::CTestApp t(false);
    auto store = std::make_unique<CMemorySecretStore>();
    CMemorySecretStore* keyring = store.get();
    t.App().SetSecretStore(std::move(store));
    t.Start();
    SClassroomSettings s;
    s.host = "127.0.0.1";
    s.port = port_;
    s.room = "R1";
    s.seat = "A";
    QString why;
    ASSERT_TRUE(t.App().JoinClassroom(s, "not-the-password", why));
    ASSERT_TRUE(PumpUntil([&] { return t.App().RoomStateText() == "Room R1: refused"; }));
    EXPECT_TRUE(keyring->secrets.empty());
    QString log;
    for (const SLogEntry& e : t.App().Log())
        log += e.text + '\n';
    EXPECT_TRUE(log.contains("password was refused")) << log.toStdString();
    EXPECT_FALSE(log.contains("not-the-password"));

    ASSERT_TRUE(t.App().JoinClassroom(s, passwords_["A"], why));
    ASSERT_TRUE(PumpUntil([&] { return t.App().RoomStateText() == "Room R1: connected"; }));
    EXPECT_EQ(keyring->secrets[ClassroomSecretKey(s)], passwords_["A"]);
}

// Two seats within VHF range, each a driver process with the VHF set on: A calls B
// individually on channel 70, B's set acknowledges by itself and goes to the working channel,
// and A's set hears the acknowledgement.
TEST_F(BrokerTest, TwoSeatsExchangeAnIndividualCallAndItsAcknowledgement) {
    const QString power = QStringLiteral("show 3\nclick 19\n");
    const std::vector<QString> out = RunSeats({
        {"A", "235001234", std::pair{54, 7},
         power + "wait 2\n" + VhfIndividualCall("235009876") + "wait 3\ndump state\ndump log\n"},
        {"B", "235009876", std::pair{54, 7},
         power + "wait 6\ndump state\ndump traffic\ndump log\n"},
    });
    const QString& a = out[0];
    const QString& b = out[1];
    EXPECT_TRUE(b.contains("last type=call format=individual category=routine from=235001234 "
                           "to=235009876 tc1=SMP channel=6 on=ch70"))
        << b.toStdString();
    EXPECT_TRUE(b.contains("channel   6")) << b.toStdString();
    EXPECT_TRUE(b.contains("dsc type=ack format=individual category=routine from=235009876 "
                           "to=235001234 tc1=SMP channel=6 on=ch70"))
        << b.toStdString();
    EXPECT_TRUE(a.contains("received 1")) << a.toStdString();
    EXPECT_TRUE(a.contains("Routine individual acknowledgement received from 235009876 on CH70"))
        << a.toStdString();
}

// A seat 250 miles from the caller does not hear a VHF call on channel 70, though the call is
// addressed to it and its set watches the channel; the caller waits on for an answer.
TEST_F(BrokerTest, ASeatOutOfVhfRangeDoesNotHearTheCall) {
    const QString power = QStringLiteral("show 3\nclick 19\n");
    const std::vector<QString> out = RunSeats({
        {"A", "235001234", std::pair{54, 7},
         power + "wait 2\n" + VhfIndividualCall("235000003") + "wait 3\ndump state\n"},
        {"C", "235000003", std::pair{50, 0},
         power + "wait 6\ndump room\ndump state\ndump traffic\n"},
    });
    const QString& a = out[0];
    const QString& c = out[1];
    EXPECT_TRUE(c.contains("seat A 235001234 ")) << "C was in the room with A: " << c.toStdString();
    EXPECT_TRUE(c.contains("received 0")) << c.toStdString();
    EXPECT_FALSE(c.contains("dsc type=ack")) << c.toStdString();
    EXPECT_TRUE(a.contains("received 0")) << a.toStdString();
}

// A document that fails the schema, sent by a seat under its own topic, passes the broker and is
// dropped and counted by the seat that receives it; the next good one still arrives.
TEST_F(BrokerTest, AMalformedMessageFromTheBrokerIsDroppedAndCounted) {
    SSeat& c = Seat("C", 235000003);
    std::unique_ptr<IBrokerLink> raw = MakeMosquittoLink();
    EBrokerState state = EBrokerState::Offline;
    SBrokerConfig a;
    a.host = "127.0.0.1";
    a.port = port_;
    a.clientId = "raw-A";
    a.user = "A";
    a.password = passwords_["A"];
    raw->Open(a, {}, [&](EBrokerState s, const QString&) { state = s; });
    ASSERT_TRUE(PumpUntil([&] { return state == EBrokerState::Connected && Connected(c); }));
    PumpUntil([] { return false; }, 200);
    raw->Publish("torvan/R1/seat/A/traffic", R"({"schema":1,"id":"A-1-1","seat":"A","kind":"dsc"})",
                 false);
    raw->Publish("torvan/R1/seat/A/traffic",
                 EncodeTraffic({"A-1-2", "A", Call(235001234, 235000003), std::nullopt}), false);
    ASSERT_TRUE(PumpUntil([&] { return c.room->Received() == 1; }));
    EXPECT_EQ(c.room->Dropped(), 1);
    EXPECT_EQ(c.hub.PendingCount(), 1u) << "only the good message reached the hub";
    raw->Close();
}

// The instructor starts an exercise on a seat that is a driver process, two seconds ahead: the
// seat waits for the common start, runs it from its own library, and its checks come back
// through the broker's access list. Once in virtual time and once on the real services, where
// the console's own ticker drives the wait.
TEST_F(BrokerTest, AnExerciseStartedByTheInstructorRunsOnADriverSeat) {
    SSeat& teacher = Seat(kInstructorUser, 0, broker_.Password(kInstructorUser), ERole::Instructor);
    int n = 0;
    for (const bool realTime : {false, true}) {
        SCOPED_TRACE(realTime ? "real time" : "virtual time");
        teacher.room->ClearSeatChecks();
        QProcess a;
        QFile f(broker_.Folder() + "/A.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("join 127.0.0.1:%1 R1 A %2\nwait 5\ndump checks\n")
                    .arg(port_)
                    .arg(passwords_["A"])
                    .toUtf8());
        f.close();
        a.setWorkingDirectory(QStringLiteral(TORVAN_TREE));
        a.setProcessEnvironment(DriverEnvironment());
        a.start(QStringLiteral(TORVAN_DRIVER),
                realTime ? QStringList{"--real-time", f.fileName()} : QStringList{f.fileName()});
        ASSERT_TRUE(a.waitForStarted());
        ASSERT_TRUE(PumpUntil(
            [&] { return teacher.room->DescribeRoom().contains("seat A 232136000 connected"); },
            10000))
            << teacher.room->DescribeRoom().toStdString();
        SExerciseControl start;
        start.id = QStringLiteral("instructor-%1").arg(++n);
        start.exercise = "vhf_false_alert.toml";
        start.start_ms = QDateTime::currentMSecsSinceEpoch() + 2000;
        ASSERT_TRUE(teacher.room->ControlExercise(start));
        PumpUntil([] { return false; }, 1000);
        EXPECT_EQ(teacher.room->SeatChecks().count("A"), 0u) << "not before the common start";
        ASSERT_TRUE(PumpUntil([&] { return teacher.room->SeatChecks().count("A") == 1; }));
        EXPECT_EQ(teacher.room->SeatChecks().at("A").exercise, "vhf_false_alert.toml");
        EXPECT_EQ(teacher.room->SeatChecks().at("A").checks.size(), 4u);
        ASSERT_TRUE(a.waitForFinished(30000));
        const QString out = QString::fromUtf8(a.readAllStandardOutput());
        EXPECT_TRUE(out.contains("check vhf_on open")) << out.toStdString();
        ASSERT_TRUE(PumpUntil(
            [&] { return teacher.room->DescribeRoom().contains("seat A 232136000 gone"); }));
    }
}
