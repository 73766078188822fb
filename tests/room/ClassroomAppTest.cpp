// The seat's classroom in the application (its settings, its room link, what it sends) and the
// instructor's window, on the in-memory broker.

#include "platform/FakeBroker.h"
#include "platform/SecretStore.h"
#include "room/RoomLink.h"
#include "shell/ClassroomSettings.h"
#include "shell/ConsoleDlg.h"
#include "shell/InstructorDlg.h"
#include "support/FactoryOverride.h"
#include "support/TestApp.h"

#include "app/EquipmentFactory.h"
#include "exercise/ExerciseHost.h"
#include "framework/EquipmentDlg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace torvan;
using namespace torvan::room;
using namespace torvan::traffic;
using torvan::test::CTestApp;

namespace {

// A set whose state says an alarm sounds when the test wants one.
class CAlarmProbe : public CEquipmentDlg {
public:
    CAlarmProbe() : CEquipmentDlg(3) {}
    QStringList DescribeState() const override {
        return {QStringLiteral("alarm %1").arg(alarm ? "distress" : "none")};
    }
    bool alarm = false;
};

SClassroomSettings Settings(const QString& seat = "A") {
    SClassroomSettings s;
    s.host = "broker.local";
    s.port = 1884;
    s.room = "R1";
    s.seat = seat;
    return s;
}

// A room link of its own on the fake broker: a bare seat, or the instructor.
struct SMember {
    std::int64_t now_ms = 0;
    QStringList log;
    CTrafficHub hub{[this] { return now_ms; }, [this](const QString& l) { log << l; }};
    CFakeBrokerLink* link = nullptr;
    std::unique_ptr<CRoomLink> room;
    explicit SMember(CFakeBroker& broker, std::int64_t wall_ms = 500) {
        auto l = broker.MakeLink();
        link = l.get();
        room = std::make_unique<CRoomLink>(
            hub, std::move(l), [this](const QString& t) { log << t; },
            [wall_ms] { return wall_ms; });
    }
    void JoinAs(const QString& seat, ERole role, std::int32_t mmsi = 0,
                std::optional<SPosition> at = std::nullopt) {
        SRoomConfig c;
        c.host = "broker.local";
        c.room = "R1";
        c.seat = seat;
        c.password = "pw";
        room->Join(c, role, {seat, "SHIP " + seat, mmsi, at});
    }
};

// The application with its broker links on the fake broker; the last one made is kept.
struct SSeatApp {
    CAlarmProbe* probe = nullptr;
    CFakeBrokerLink* link = nullptr;
    CMemorySecretStore* keyring = nullptr;
    std::unique_ptr<CTestApp> t;
    explicit SSeatApp(CFakeBroker& broker, bool keyringAvailable = true) {
        t = std::make_unique<CTestApp>(test::WithEquipment(MakeEquipmentFactory(), 3,
                                                           [this] {
                                                               auto p =
                                                                   std::make_unique<CAlarmProbe>();
                                                               probe = p.get();
                                                               return p;
                                                           }),
                                       false);
        t->App().SetBrokerLinkFactory([this, &broker]() -> std::unique_ptr<IBrokerLink> {
            auto l = broker.MakeLink();
            link = l.get();
            return l;
        });
        auto store = std::make_unique<CMemorySecretStore>();
        store->available = keyringAvailable;
        keyring = store.get();
        t->App().SetSecretStore(std::move(store));
    }
    CSimulatorApp& App() { return t->App(); }
};

QByteArray ProfileBytes(CTestApp& t) {
    QFile f(t.Fakes().FakeProfile().FilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ClassroomSettingsTest, RoundTripKeepsThePasswordOutOfTheProfile) {
    CFakeBroker broker;
    SSeatApp seat(broker);
    seat.t->Start();
    SClassroomSettings s = Settings();
    s.caFile = "/etc/torvan/ca.pem";
    QString why;
    ASSERT_TRUE(seat.App().JoinClassroom(s, "Pw-9f3kq2", why)) << why.toStdString();
    const QByteArray profile = ProfileBytes(*seat.t);
    EXPECT_TRUE(profile.contains("broker.local"));
    EXPECT_FALSE(profile.contains("Pw-9f3kq2")) << "the password is never in the profile";
    EXPECT_FALSE(seat.keyring->secrets.count(ClassroomSecretKey(s)))
        << "a password goes to the keyring only once the broker took it";
    broker.Flush();
    EXPECT_EQ(seat.keyring->secrets[ClassroomSecretKey(s)], "Pw-9f3kq2");
    s.joinAtStart = true;
    EXPECT_EQ(LoadClassroomSettings(seat.t->Fakes().FakeProfile()), s);
    // What a later run reads back when the profile was edited by hand.
    IProfile& p = seat.t->Fakes().FakeProfile();
    p.WriteInt("Classroom", "Port", 70000);
    p.WriteString("Classroom", "Room", QString(40, u'r'));
    const SClassroomSettings back = LoadClassroomSettings(p);
    EXPECT_EQ(back.port, 1883);
    EXPECT_EQ(back.room, "");
}

// The SETTINGS window's classroom group: what is typed joins, the password leaves the field
// and never reaches the profile, and a port out of range is refused in a box.
TEST(ClassroomSettingsTest, TheSettingsWindowJoinsWithWhatWasTyped) {
    CFakeBroker broker;
    SSeatApp seat(broker, /*keyringAvailable=*/false);
    seat.t->Start();
    seat.App().ShowEquipment(CSimulatorApp::kShowOwnShip);
    QWidget* host = seat.App().MainWindowWidget();
    auto field = [&](int control) { return host->findChild<QLineEdit*>(QString::number(control)); };
    auto button = [&](int control) {
        return host->findChild<QPushButton*>(QString::number(control));
    };
    ASSERT_NE(field(kRoomHost), nullptr);
    field(kRoomHost)->setText("broker.local");
    field(kRoomPort)->setText("99999");
    field(kRoomName)->setText("R1");
    field(kRoomSeat)->setText("B");
    field(kRoomPassword)->setText("Typed-Pw-77");
    button(kRoomJoin)->click();
    EXPECT_EQ(seat.t->Fakes().FakeBox().texts, QStringList{"The port is from 1 to 65535."});
    EXPECT_EQ(seat.App().Room(), nullptr);

    // Enter in the group's fields joins, and leaves the window open.
    field(kRoomPort)->setText("1884");
    field(kRoomPassword)->setText("Typed-Pw-77");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field(kRoomPassword), &enter);
    seat.t->Pump().DrainPosted();
    EXPECT_EQ(seat.App().ShownIdentifier(), CSimulatorApp::kShowOwnShip);
    broker.Flush();
    EXPECT_EQ(field(kRoomPassword)->text(), "");
    SClassroomSettings typed = Settings("B");
    typed.joinAtStart = true;
    EXPECT_EQ(seat.App().Classroom(), typed);
    EXPECT_FALSE(ProfileBytes(*seat.t).contains("Typed-Pw-77"));
    EXPECT_EQ(host->findChild<QLabel*>(QString::number(kRoomState))->text(), "Room R1: connected");
    // Joined again from the window without typing: the password kept for the run serves.
    button(kRoomJoin)->click();
    broker.Flush();
    EXPECT_EQ(seat.App().RoomStateText(), "Room R1: connected");
    button(kRoomLeave)->click();
    EXPECT_EQ(host->findChild<QLabel*>(QString::number(kRoomState))->text(), "Classroom: alone");
}

// Settings the store cannot take are reported; the seat joins for this run all the same.
TEST(ClassroomSettingsTest, AFailedSaveIsReportedAndTheSeatStillJoins) {
    CFakeBroker broker;
    SSeatApp seat(broker);
    seat.t->Start();
    seat.App().SaveShipDetails(); // the store exists
    const QString file = seat.t->Fakes().FakeProfile().FilePath();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    QString why;
    EXPECT_TRUE(seat.App().JoinClassroom(Settings(), "pw", why));
    ASSERT_EQ(seat.t->Fakes().FakeBox().texts.size(), 1);
    EXPECT_TRUE(seat.t->Fakes().FakeBox().texts[0].startsWith(
        "The classroom settings could not be saved to " + file));
    broker.Flush();
    EXPECT_EQ(seat.App().RoomStateText(), "Room R1: connected");
}

TEST(ClassroomSettingsTest, SettingsThatCannotJoinAreRefusedWithTheReason) {
    struct Row {
        const char* name;
        SClassroomSettings settings;
    };
    auto with = [](auto change) {
        SClassroomSettings s = Settings();
        change(s);
        return s;
    };
    const Row rows[] = {
        {"no host", with([](auto& s) { s.host = ""; })},
        {"host with a command", with([](auto& s) { s.host = "h;rm -rf x"; })},
        {"port 0", with([](auto& s) { s.port = 0; })},
        {"room with a slash", with([](auto& s) { s.room = "R1/#"; })},
        {"the instructor's name", with([](auto& s) { s.seat = "instructor"; })},
        {"certificate without authority", with([](auto& s) { s.certFile = "c.pem"; })},
    };
    for (const Row& r : rows)
        EXPECT_FALSE(CheckClassroomSettings(r.settings).isEmpty()) << r.name;
    EXPECT_EQ(CheckClassroomSettings(Settings()), "");
    EXPECT_EQ(CheckClassroomSettings(with([](auto& s) { s.host = "fe80::1"; })), "");
}

// A seat set up for a room joins at start-up with the keyring's password; with no keyring it
// asks, and without an answer it runs alone.
TEST(ClassroomStartTest, JoinsWithTheKeyringsPasswordOrAsksAndRunsAlone) {
    for (const bool keyring : {true, false}) {
        CFakeBroker broker;
        SSeatApp seat(broker, keyring);
        SClassroomSettings s = Settings();
        s.joinAtStart = true;
        SaveClassroomSettings(seat.t->Fakes().FakeProfile(), s);
        seat.keyring->secrets[ClassroomSecretKey(s)] = "from-the-keyring";
        seat.t->Start();
        seat.t->Pump().DrainPosted();
        broker.Flush();
        const QStringList& asked = seat.t->Fakes().FakeModal().dialogs;
        if (keyring) {
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_EQ(seat.App().RoomStateText(), "Room R1: connected");
        } else {
            EXPECT_EQ(asked, QStringList{"Classroom password"});
            EXPECT_EQ(seat.App().RoomStateText(), "Classroom: alone");
            EXPECT_EQ(seat.App().Room(), nullptr);
        }
    }
    // Never set up: nothing is asked and the console shows nothing of a classroom.
    CFakeBroker broker;
    SSeatApp alone(broker);
    alone.t->Start();
    alone.t->Pump().DrainPosted();
    EXPECT_TRUE(alone.t->Fakes().FakeModal().dialogs.isEmpty());
    EXPECT_EQ(alone.App().RoomStateText(), "");
}

TEST(ClassroomAppTest, LogStatusAndIdentityReachTheInstructor) {
    CFakeBroker broker;
    SMember teacher(broker);
    teacher.JoinAs("instructor", ERole::Instructor);
    SSeatApp seat(broker);
    seat.t->Start();
    QString why;
    ASSERT_TRUE(seat.App().JoinClassroom(Settings(), "pw", why));
    broker.Flush();
    ASSERT_EQ(teacher.room->Seats().count("A"), 1u);
    auto presence = [&] { return teacher.room->Seats().at("A").presence; };
    EXPECT_TRUE(presence().connected);
    EXPECT_EQ(presence().identity.mmsi, seat.App().OwnShip().MMSINo);
    EXPECT_EQ(seat.App().RoomStateText(), "Room R1: connected");

    seat.App().AddLogEntry(9, "NAVTEX switched on");
    broker.Flush();
    ASSERT_FALSE(teacher.room->RoomLog().empty());
    EXPECT_EQ(teacher.room->RoomLog().back().text, "NAVTEX switched on");
    EXPECT_EQ(teacher.room->RoomLog().back().equipment, 9);

    seat.App().ShowEquipment(9);
    seat.probe->alarm = true;
    seat.t->Ticks(4);
    broker.Flush();
    EXPECT_EQ(presence().shown, 9);
    EXPECT_EQ(presence().alarms, QStringList{"3-distress"});

    // The own ship saved with another MMSI and a position.
    SOwnShipRecord& ship = seat.App().MutableOwnShip();
    ship.MMSINo = 235001234;
    ship.LatDeg = 54;
    ship.LatMin = 12;
    ship.LatSec = 0;
    ship.LatDir = "N";
    ship.LongDeg = 7;
    ship.LongMin = 30;
    ship.LongSec = 0;
    ship.LongDir = "E";
    seat.App().SaveShipDetails();
    broker.Flush();
    EXPECT_EQ(presence().identity.mmsi, 235001234);
    EXPECT_EQ(presence().identity.position, (SPosition{54 * 60 + 12, 7 * 60 + 30}));

    broker.Drop(*seat.link);
    EXPECT_EQ(seat.App().RoomStateText(), "Room R1: reconnecting");
    broker.Restore(*seat.link);
    broker.Flush();
    seat.App().LeaveClassroom();
    broker.Flush();
    EXPECT_FALSE(presence().connected);
    EXPECT_EQ(seat.App().RoomStateText(), "Classroom: alone");
    EXPECT_FALSE(LoadClassroomSettings(seat.t->Fakes().FakeProfile()).joinAtStart);
}

// The console's lamp of the room's state: green connected, amber while the seat reconnects.
TEST(ClassroomAppTest, TheConsoleShowsTheRoomsStateInItsLamp) {
    CFakeBroker broker;
    SSeatApp seat(broker);
    seat.t->Start();
    QString why;
    ASSERT_TRUE(seat.App().JoinClassroom(Settings(), "pw", why));
    broker.Flush();
    CConsoleDlg& console = *seat.App().Console();
    auto lamp = [&] {
        const QImage image = console.Widget()->grab().toImage();
        const QRect r = console.RoomStateRect();
        return image.pixelColor(QPoint(r.left() + 10, r.center().y()) * image.devicePixelRatio());
    };
    const QColor connected = lamp();
    EXPECT_GT(connected.green(), 150);
    EXPECT_LT(connected.red(), 120);
    broker.Drop(*seat.link);
    const QColor reconnecting = lamp();
    EXPECT_GT(reconnecting.red(), 200);
    EXPECT_GT(reconnecting.green(), 130);
    EXPECT_LT(reconnecting.blue(), 100);
}

namespace {

// Three seats and the instructor: A and B connected (B's VHF alarm sounding), C gone.
struct SRoom {
    CFakeBroker broker;
    SMember teacher{broker}, a{broker, 1000}, b{broker, 2000}, c{broker, 3000};
    std::int64_t wall_ms = 1'700'000'000'000;
    SRoom() {
        teacher.JoinAs("instructor", ERole::Instructor);
        a.JoinAs("A", ERole::Seat, 235001234, SPosition{3012, -90});
        b.JoinAs("B", ERole::Seat, 235009876);
        c.JoinAs("C", ERole::Seat, 235000003);
        b.room->UpdateStatus(3, {"3-distress", "16-routine"});
        a.room->UpdateStatus(9, {});
        broker.Flush();
        broker.Drop(*c.link);
        broker.Flush();
    }
};

SDscCall Individual(std::int32_t from, std::int32_t to) {
    SDscCall call;
    call.format = EDscFormat::Individual;
    call.from = from;
    call.to = to;
    call.tc1 = ETelecommand::J3E;
    call.tc2 = ETelecommand::NO;
    call.channel = 6;
    return call;
}

} // namespace

TEST(InstructorModelTest, ShowsEverySeatItsLogAndTheRoomsTraffic) {
    SRoom r;
    CInstructorModel model(*r.teacher.room, [&] { return r.wall_ms; });
    QStringList rows;
    for (const auto& row : model.SeatRows())
        rows << QStringList{row.seat,  row.ship,  row.mmsi,  row.position,
                            row.state, row.shown, row.alarms}
                    .join('|');
    EXPECT_EQ(
        rows,
        QStringList({"A|SHIP A|235001234|50°12'N 001°30'W|connected|NAVTEX|",
                     "B|SHIP B|235009876||connected|VHF DSC|VHF DSC distress, DSC receiver routine",
                     "C|SHIP C|235000003||gone||"}))
        << rows.join('\n').toStdString();

    r.a.room->PublishLog(3, r.wall_ms, "DSC distress alert sent");
    r.b.room->PublishLog(9, r.wall_ms, "NAVTEX switched on");
    r.a.hub.Publish(3, Individual(235001234, 235009876));
    r.broker.Flush();
    EXPECT_EQ(model.LogLines("").size(), 2);
    ASSERT_EQ(model.LogLines("B").size(), 1);
    EXPECT_TRUE(model.LogLines("B")[0].endsWith("  B  NAVTEX  NAVTEX switched on"))
        << model.LogLines("B")[0].toStdString();
    ASSERT_EQ(model.TrafficLines().size(), 1);
    EXPECT_TRUE(model.TrafficLines()[0].contains("  A > all: dsc "))
        << model.TrafficLines()[0].toStdString();
    EXPECT_TRUE(model.StatusLine().contains("Seats connected: 2 of 3"));
}

// Each form row: what the instructor typed, the field a refusal names (empty: sent), and how
// many calls then wait on seats A and B.
TEST(InstructorModelTest, InjectFormsReachTheChosenSeatsOrNameTheFieldAtFault) {
    struct Row {
        const char* name;
        CInstructorModel::SDistressForm form;
        const char* fault;
        std::size_t onA, onB;
    };
    CInstructorModel::SDistressForm good;
    good.from = "211239680";
    good.lat = "3018N";
    good.lon = "00142W";
    good.nature = "fire";
    good.utc = "1412";
    auto with = [&](auto change) {
        auto f = good;
        change(f);
        return f;
    };
    const Row rows[] = {
        {"to seat B", with([](auto& f) { f.to = "B"; }), "", 0, 1},
        {"to all", good, "", 1, 2},
        {"latitude past the pole", with([](auto& f) { f.lat = "9912N"; }), "lat", 1, 2},
        {"no ship", with([](auto& f) { f.from = ""; }), "from", 1, 2},
        {"eight digits", with([](auto& f) { f.from = "21123968"; }), "from", 1, 2},
        {"a key smuggled in a value", with([](auto& f) { f.utc = "1412 to=000000000"; }), "utc", 1,
         2},
        {"seat name with a slash", with([](auto& f) { f.to = "B/#"; }), "To", 1, 2},
    };
    SRoom r;
    CInstructorModel model(*r.teacher.room, [&] { return r.wall_ms; });
    for (const Row& row : rows) {
        const QString why = model.InjectDistress(row.form);
        r.broker.Flush();
        if (*row.fault)
            EXPECT_TRUE(why.startsWith(QLatin1String(row.fault)))
                << row.name << ": " << why.toStdString();
        else
            EXPECT_EQ(why, "") << row.name;
        EXPECT_EQ(r.a.hub.PendingCount(), row.onA) << row.name;
        EXPECT_EQ(r.b.hub.PendingCount(), row.onB) << row.name;
    }
    EXPECT_EQ(model.Injected(), 2);
    EXPECT_EQ(model.TrafficLines().size(), 2);

    // A call of any format as the driver's keys; delay is the form's own field, not a key.
    EXPECT_EQ(model.InjectCall("format=individual category=routine from=002320001 to=235001234 "
                               "tc1=j3e tc2=no channel=6 on=ch70",
                               "A", 5),
              "");
    EXPECT_TRUE(model.InjectCall("format=all category=safety from=002320001 delay=5", "", 0)
                    .startsWith("delay"));
    const QString noAddress = model.InjectCall("format=individual from=002320001 on=ch70", "", 0);
    EXPECT_TRUE(noAddress.startsWith("to")) << noAddress.toStdString();
    r.broker.Flush();
    EXPECT_EQ(r.a.hub.PendingCount(), 2u);
}

TEST(InstructorWindowTest, GoneSeatsAreGreyAndSoundingAlarmsRed) {
    SRoom r;
    CInstructorWindow window(*r.teacher.room, [&] { return r.wall_ms; });
    window.resize(1366, 768);
    window.show();
    window.Refresh();
    const QImage image = window.grab().toImage();
    if (const QByteArray snap = qgetenv("TORVAN_SNAP"); !snap.isEmpty()) image.save(snap);
    auto* table = window.findChild<QTableWidget*>("seats");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 3);
    auto pixelIn = [&](int row, int column) {
        const QRect cell = table->visualItemRect(table->item(row, column));
        const QPoint p = table->viewport()->mapTo(&window, cell.topLeft() + QPoint(3, 3));
        return image.pixelColor(p * image.devicePixelRatio());
    };
    const QColor alarm = pixelIn(1, 6);
    EXPECT_GT(alarm.red(), 200);
    EXPECT_LT(alarm.green(), 100);
    EXPECT_EQ(table->item(2, 4)->text(), "gone");
    EXPECT_EQ(table->item(2, 0)->foreground().color(), QColor(128, 128, 128));
    EXPECT_NE(table->item(0, 0)->foreground().color(), QColor(128, 128, 128));

    // Selecting a seat narrows the log to it.
    table->selectRow(1);
    EXPECT_EQ(window.LogSeat(), "B");
}

// The window follows the room on the event loop: a burst of changes is one refresh, a little
// later, not one a change.
TEST(InstructorWindowTest, ChangesReachTheViewsOnTheEventLoop) {
    SRoom r;
    CInstructorWindow window(*r.teacher.room, [&] { return r.wall_ms; });
    auto* log = window.findChild<QPlainTextEdit*>("log");
    ASSERT_NE(log, nullptr);
    for (int i = 0; i < 50; ++i)
        r.b.room->PublishLog(9, r.wall_ms, QStringLiteral("line %1").arg(i));
    r.broker.Flush();
    EXPECT_EQ(log->blockCount(), 1) << "nothing shown before the event loop runs";
    QElapsedTimer t;
    t.start();
    while (log->blockCount() < 50 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(log->blockCount(), 50);
    EXPECT_TRUE(log->toPlainText().endsWith("line 49"));

    // Later lines are added once each; another seat's view holds only its own.
    r.a.room->PublishLog(3, r.wall_ms, "from A");
    r.b.room->PublishLog(9, r.wall_ms, "line 50");
    r.broker.Flush();
    window.Refresh();
    EXPECT_EQ(log->blockCount(), 52);
    EXPECT_EQ(log->toPlainText().count("line 1\n"), 1);
    window.findChild<QTableWidget*>("seats")->selectRow(0);
    EXPECT_EQ(log->toPlainText().count('\n'), 0);
    EXPECT_TRUE(log->toPlainText().endsWith("from A"));
}

// The desktop's keyring where there is no secret service (no session bus, as on a build
// machine): a read answers on the event loop that there is none, and never hangs.
TEST(KeychainStoreTest, WithoutASecretServiceAReadAnswersUnavailable) {
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::unique_ptr<ISecretStore> store = MakeKeychainStore();
    std::optional<ESecretResult> answer;
    store->Read("classroom/test@nowhere:1/R0", [&](ESecretResult r, const QString& secret) {
        answer = r;
        EXPECT_TRUE(secret.isEmpty());
    });
    QElapsedTimer t;
    t.start();
    while (!answer && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(answer) << "the keyring never answered";
    EXPECT_NE(*answer, ESecretResult::Found);
}

// The instructor starts an exercise of the library on every seat: each seat runs it from its
// own library, sends its checks as they are decided and its report at the end, and the
// instructor collects the reports and the room's table of seats by check. Seat A is the
// application; seat B a bare room link that answers as a seat would (one application a process).
TEST(RoomExerciseTest, TheInstructorRunsAnExerciseOnEverySeatAndCollectsTheReports) {
    CFakeBroker broker;
    SMember teacher(broker);
    teacher.JoinAs("instructor", ERole::Instructor);
    CInstructorModel model(*teacher.room, [] { return QDateTime::currentMSecsSinceEpoch(); });
    ASSERT_TRUE(model.ExerciseNames().contains("vhf_false_alert.toml"))
        << model.ExerciseNames().join(' ').toStdString();
    SSeatApp seat(broker);
    seat.t->Start();
    QString why;
    ASSERT_TRUE(seat.App().JoinClassroom(Settings("A"), "pw", why));
    SMember b(broker);
    b.JoinAs("B", ERole::Seat, 235009876);
    broker.Flush();
    auto* host = seat.App().FindExtension<exercise::CExerciseHost>();

    // What is not a name of the library never reaches the seats.
    EXPECT_FALSE(model.StartExercise("../../../etc/passwd", 0).isEmpty());
    EXPECT_FALSE(model.StartExercise("nosuch.toml", 0).isEmpty());
    ASSERT_EQ(model.StartExercise("vhf_false_alert.toml", 0), "");
    broker.Flush();
    const std::vector<SExerciseControl> atB = b.room->TakeExerciseControls();
    ASSERT_EQ(atB.size(), 1u);
    EXPECT_EQ(atB[0].exercise, "vhf_false_alert.toml");
    seat.t->Ticks(1);
    broker.Flush();
    ASSERT_TRUE(host->IsRunning());
    EXPECT_EQ(model.CheckColumns(), QStringList({"vhf_on", "alert", "cancelled", "on16"}));
    ASSERT_EQ(model.CheckRows().size(), 1u);
    EXPECT_EQ(model.CheckRows()[0].cells, QStringList({"open", "open", "open", "open"}));

    // Nobody switches the VHF set on: a minute on, its check is missed, live.
    seat.t->Seconds(61);
    broker.Flush();
    EXPECT_EQ(model.CheckRows()[0].cells[0], "missed 01:00");
    EXPECT_EQ(model.CheckRows()[0].result, "running");
    SSeatChecks fromB{"B",
                      "vhf_false_alert.toml",
                      "VHF distress alert sent in error, cancelled",
                      true,
                      true,
                      45,
                      45,
                      {{"vhf_on", SCheckState::EState::Passed, 12},
                       {"alert", SCheckState::EState::Passed, 30},
                       {"cancelled", SCheckState::EState::Passed, 41},
                       {"on16", SCheckState::EState::Passed, 43}},
                      {}};
    b.room->PublishChecks(fromB);
    broker.Flush();
    EXPECT_FALSE(model.AllFinished()) << "A still runs";

    ASSERT_EQ(model.StopExercise(), "");
    broker.Flush();
    seat.t->Ticks(2);
    broker.Flush();
    EXPECT_FALSE(host->IsRunning());
    ASSERT_TRUE(model.AllFinished());
    EXPECT_EQ(model.CheckRows()[0].result, "failed");

    QTemporaryDir out;
    ASSERT_EQ(model.CollectReports(out.path() + "/reports"), "");
    QFile summary(out.path() + "/reports/summary.csv");
    ASSERT_TRUE(summary.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(summary.readAll()),
              "Seat,Score,Result,vhf_on,alert,cancelled,on16\r\n"
              "A,0 of 45,failed,missed 01:00,missed 01:01,missed 01:01,missed 01:01\r\n"
              "B,45 of 45,passed,passed 00:12,passed 00:30,passed 00:41,passed 00:43\r\n");
    QFile a(out.path() + "/reports/A.csv");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll().startsWith("Exercise,\"VHF distress alert sent in error, cancelled\""))
        << "the seat's own report";
    QFile bFile(out.path() + "/reports/B.csv");
    ASSERT_TRUE(bFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bFile.readAll().contains("\r\ncancelled,passed,00:41\r\n"))
        << "without a report of its own, the seat's checks";
}

// A seat runs only what its own library lists, near the common start time; every other control
// is logged and nothing starts.
TEST(RoomExerciseTest, ASeatRefusesAnExerciseOutsideItsLibraryOrItsTime) {
    CFakeBroker broker;
    SSeatApp seat(broker);
    seat.t->Start();
    QString why;
    ASSERT_TRUE(seat.App().JoinClassroom(Settings(), "pw", why));
    SMember teacher(broker);
    teacher.JoinAs("instructor", ERole::Instructor);
    broker.Flush();
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    struct SRow {
        const char* name;
        const char* exercise;
        std::int64_t start_ms;
        const char* log;
    };
    const SRow rows[] = {
        {"not in the library", "nosuch.toml", now, "nosuch.toml is not in this seat's library"},
        {"long past", "vhf_false_alert.toml", now - 10 * 60 * 1000, "too far from now"},
        {"far ahead", "vhf_false_alert.toml", now + 2 * 3600 * 1000, "too far from now"},
    };
    int n = 0;
    for (const SRow& r : rows) {
        SExerciseControl c;
        c.id = QStringLiteral("x-%1").arg(++n);
        c.exercise = r.exercise;
        c.start_ms = r.start_ms;
        ASSERT_TRUE(teacher.room->ControlExercise(c)) << r.name;
        broker.Flush();
        seat.t->Ticks(2);
        EXPECT_FALSE(seat.App().FindExtension<exercise::CExerciseHost>()->IsRunning()) << r.name;
        EXPECT_TRUE(seat.App().Log().back().text.contains(r.log))
            << r.name << ": " << seat.App().Log().back().text.toStdString();
    }
    // The network never hands the seat a path: such a control does not even decode.
    SExerciseControl path;
    path.id = "x-path";
    path.exercise = "../exercises/vhf_false_alert.toml";
    EXPECT_FALSE(teacher.room->ControlExercise(path));
    EXPECT_FALSE(DecodeExerciseControl(
                     R"({"schema":1,"id":"x","action":"start","exercise":"/tmp/a.toml","start":1})")
                     .value);
}

// The window's exercise: Start sends the chosen exercise to the room, the checks table fills
// as seats report, and once every seat has finished the reports are collected by themselves,
// once, into the room's folder.
TEST(InstructorWindowTest, TheExerciseTableFillsAndTheReportsAreCollectedWhenAllFinish) {
    // The reports go under the test's own home, whatever the machine's data folder is.
    qputenv("XDG_DATA_HOME", (QDir::homePath() + "/.local/share").toLocal8Bit());
    SRoom r;
    const std::int64_t wall = QDateTime::currentMSecsSinceEpoch();
    CInstructorWindow window(*r.teacher.room, [&] { return wall; });
    auto* name = window.findChild<QComboBox*>("exercise");
    auto* checks = window.findChild<QTableWidget*>("checks");
    auto* result = window.findChild<QLabel*>("exerciseResult");
    ASSERT_TRUE(name && checks && result);
    // The list shows each exercise's title and sends its file name.
    window.Model().SetTitleReader([](const QString& path) {
        return path.endsWith("daily_dsc_test.toml") ? QStringLiteral("Daily test") : QString();
    });
    window.FillExercises();
    const int daily = name->findData("daily_dsc_test.toml");
    ASSERT_GE(daily, 0);
    EXPECT_EQ(name->itemText(daily), "Daily test (daily_dsc_test.toml)");
    EXPECT_EQ(name->itemText(name->findData("vhf_false_alert.toml")), "vhf_false_alert.toml");
    name->setCurrentIndex(daily);
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == "Start on all seats") b->click();
    r.broker.Flush();
    const std::vector<SExerciseControl> atA = r.a.room->TakeExerciseControls();
    ASSERT_EQ(atA.size(), 1u) << result->text().toStdString();
    EXPECT_EQ(atA[0].start_ms, wall + 10'000) << "ten seconds ahead by default";

    auto report = [&](SMember& m, const QString& seat, bool finished) {
        m.room->PublishChecks({seat,
                               "daily_dsc_test.toml",
                               "Daily test",
                               finished,
                               finished,
                               5,
                               45,
                               {{"ssb_on", SCheckState::EState::Passed, 20}},
                               {}});
        r.broker.Flush();
        window.Refresh();
    };
    report(r.a, "A", false);
    report(r.b, "B", true);
    ASSERT_EQ(checks->rowCount(), 2);
    EXPECT_EQ(checks->item(0, 2)->text(), "running");
    EXPECT_EQ(checks->item(1, 3)->text(), "passed 00:20");
    EXPECT_FALSE(result->text().startsWith("Reports")) << "A still runs";
    report(r.a, "A", true);
    EXPECT_TRUE(result->text().startsWith("Reports and summary in "))
        << result->text().toStdString();
    const QString folder = result->text().mid(QStringLiteral("Reports and summary in ").size());
    EXPECT_TRUE(
        folder.startsWith(QDir::homePath() + "/.local/share/RUVADUVARED/Torvan/classroom/R1/"))
        << folder.toStdString();
    EXPECT_TRUE(QFile::exists(folder + "/summary.csv"));
    EXPECT_TRUE(QFile::exists(folder + "/A.csv"));
    EXPECT_TRUE(QFile::exists(folder + "/B.csv"));
}
