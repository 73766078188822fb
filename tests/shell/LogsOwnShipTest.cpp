/*
 * Tests two windows of the simulator, the table of logged activity and the form with the ship's
 * own details, inside a CTestApp whose clock, message box, profile store and modal runner are
 * fakes. A test opens window 17 (the table) or 18 (the form) through ShowEquipment, acts on the
 * dialog, then reads back rows, fields, the record in the app or what the fakes noted down. The
 * form's tests share a fixture that opens window 18 before the test body runs. After a key that
 * closes a window, posted work is drained before the shown window is checked.
 */
#include "support/TestApp.h"

#include "shell/LogsDlg.h"
#include "shell/OwnShipDlg.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <array>

using namespace torvan;
using torvan::test::CTestApp;

TEST(Logs, TableShowsTimeNameAndTextInOrder) {
    CTestApp t;
    t.Fakes().FakeClock().Set(QDateTime(QDate(2026, 5, 1), QTime(9, 5, 3)));
    t.App().AddLogEntry(9, "NAVTEX switched on");
    t.App().AddLogEntry(16, "DSC watch");
    t.App().ShowEquipment(17);
    CLogsDlg& logs = t.App().LogsDlg();
    EXPECT_EQ(logs.Headings(), QStringList({"Time", "Name", "Activity"}));
    EXPECT_EQ(logs.ColumnWidths(), QList<int>({75, 200, 260}));
    // A row joins its three cells with tabs. The name is looked up from the identifier given to
    // AddLogEntry: 9 shows as NAVTEX receiver, 16 as DSC watch receiver.
    EXPECT_EQ(logs.Rows(), QStringList({"09:05:03\tNAVTEX receiver\tNAVTEX switched on",
                                        "09:05:03\tDSC watch receiver\tDSC watch"}));
}

TEST(Logs, EmptyLogHasHeadingsOnly) {
    CTestApp t;
    t.App().ShowEquipment(17);
    EXPECT_TRUE(t.App().LogsDlg().Rows().isEmpty());
    EXPECT_EQ(t.App().LogsDlg().ColumnWidths().size(), 3);
}

TEST(Logs, SortingIsAscendingAndByteWise) {
    CTestApp t;
    const int ids[] = {3, 13, 7, 9, 4, 8};
    for (int id : ids) {
        t.App().AddLogEntry(id, QStringLiteral("entry %1").arg(id));
        // Lets time pass between entries, so that the sort by time below can bring back the order
        // they were added in; entries with equal times would have nothing to order them.
        t.Ticks(4);
    }
    t.App().ShowEquipment(17);
    CLogsDlg& logs = t.App().LogsDlg();
    // Reads the rows anew on each call, so it returns the order left by the latest sort.
    auto names = [&] {
        QStringList n;
        for (const QString& row : logs.Rows())
            n << row.section('\t', 1, 1);
        return n;
    };
    logs.SortByColumn(1);
    EXPECT_EQ(names(),
              QStringList({"EPIRB", "HF SSB radiotelephone", "Inmarsat-C communication unit",
                           "NAVTEX receiver", "SART", "VHF radiotelephone"}));
    logs.SortByColumn(0);
    logs.SortByColumn(0); // a second click keeps the order ascending
    EXPECT_EQ(names(), QStringList({"VHF radiotelephone", "Inmarsat-C communication unit", "SART",
                                    "NAVTEX receiver", "HF SSB radiotelephone", "EPIRB"}));
    logs.SortByColumn(2);
    // Texts are compared as characters, not as numbers: "entry 13" comes before "entry 3" because
    // '1' is below '3'.
    EXPECT_EQ(logs.Rows().front().section('\t', 2), "entry 13");

    SLogEntry a{100, 3, "b"}, b{100, 4, "a"};
    // Both times are 100, so column 0 finds no difference although names and texts differ.
    EXPECT_EQ(CompareLogEntries(a, b, 0), 0);
    // Column 1 compares the names behind the identifiers, not the numbers: 4 is HF SSB
    // radiotelephone and 3 is VHF radiotelephone, so b comes first.
    EXPECT_LT(CompareLogEntries(b, a, 1), 0);
    // Upper case sorts before lower case: 'B' is byte 66 and 'a' is 97.
    EXPECT_GT(CompareLogEntries(SLogEntry{0, 3, "a"}, SLogEntry{0, 3, "B"}, 2), 0);
}

TEST(Logs, EnterHidesTheLogsWindow) {
    CTestApp t;
    t.App().ShowEquipment(17);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    t.App().ShownWindow()->DeliverKeyPress(e);
    // Runs what the key press left posted, so that the check sees the final state of the window.
    t.Pump().DrainPosted();
    EXPECT_EQ(t.App().ShownWindow(), nullptr);
}

namespace {

struct OwnShipFixture : ::testing::Test {
    CTestApp t;
    COwnShipDlg& dlg() { return t.App().OwnShipDlg(); }
    void SetUp() override { t.App().ShowEquipment(18); }
};

} // namespace

TEST_F(OwnShipFixture, WindowIsFilledFromTheRecord) {
    EXPECT_EQ(dlg().FieldText(1001), "PRINCESS");
    EXPECT_EQ(dlg().FieldText(1004), "36");
    EXPECT_EQ(dlg().FieldText(1016), "E");
    dlg().SetFieldText(1001, "A NAME LONGER THAN TWELVE");
    EXPECT_EQ(dlg().FieldText(1001), "A NAME LONGE"); // limited while typing
}

// Each row spoils one field of a form that is otherwise as the record filled it, so the message
// and the focus can be put down to that field. The range rows lie one past a limit, such as 60
// against 59 or 1111110 against 1111111.
TEST_F(OwnShipFixture, SaveRefusesBadEntriesWithTheirMessage) {
    struct Row {
        const char* name;
        int control;
        const char* text;
        const char* message;
    } rows[] = {
        {"minutes 60", 1005, "60", "Latitude minutes: Please enter an integer between 0 and 59."},
        {"seconds 60", 1009, "60", "Longitude seconds: Please enter an integer between 0 and 59."},
        {"unsigned not a number", 1014, "abc",
         "Gyro heading (degrees): Please enter a positive integer."},
        {"unsigned negative", 1025, "-1", "Speed (knots): Please enter a positive integer."},
        {"signed not a number", 1003, "12x", "MMSI No.: Please enter an integer."},
        {"Inmarsat-B one below", 1011, "1111110",
         "Inmarsat-B number: Please enter an integer between 1111111 and 9999999."},
        {"telex too long", 1013, "100000",
         "Telex No: Please enter an integer between 11111 and 99999."},
        {"latitude 91", 1004, "91", "Latitude degrees: Please enter an integer between 0 and 90."},
    };
    for (const Row& row : rows) {
        t.App().ShowEquipment(18); // refilled from the record
        // The fakes keep adding up from row to row; without the reset the exact comparisons below
        // would see the previous row's message.
        t.Fakes().FakeBox().texts.clear();
        t.Fakes().FakeProfile().writes = 0;
        dlg().SetFieldText(row.control, row.text);
        dlg().OnSave();
        EXPECT_EQ(t.Fakes().FakeBox().texts, QStringList{row.message}) << row.name;
        EXPECT_EQ(dlg().FocusedControl(), row.control) << row.name;
        EXPECT_EQ(t.Fakes().FakeProfile().writes, 0) << row.name;
    }
    // The first row typed 60 into the latitude minutes; the record still has 36, so a refused save
    // changes neither the store nor the record.
    EXPECT_EQ(t.App().OwnShip().LatMin, 36u);
}

// At the pole and on the date line a position has no minutes or seconds beyond.
TEST_F(OwnShipFixture, SaveRefusesAPositionBeyondThePoleOrTheDateLine) {
    // In the refused rows each number is within its own usual range; it is the degrees at their
    // limit that narrow minutes and seconds to 0. In 90:36:41 both are too large, yet only the
    // minutes are reported.
    struct Row {
        const char* name;
        std::array<const char*, 3> latitude, longitude;
        const char* message; // none: saved
    } rows[] = {
        {"90:36:41",
         {"90", "36", "41"},
         {"14", "33", "47"},
         "Latitude minutes: Please enter an integer between 0 and 0."},
        {"90:00:01",
         {"90", "0", "1"},
         {"14", "33", "47"},
         "Latitude seconds: Please enter an integer between 0 and 0."},
        {"180:01:00",
         {"10", "0", "0"},
         {"180", "1", "0"},
         "Longitude minutes: Please enter an integer between 0 and 0."},
        {"90:00:00 180:00:00", {"90", "0", "0"}, {"180", "0", "0"}, nullptr},
        {"89:59:59 179:59:59", {"89", "59", "59"}, {"179", "59", "59"}, nullptr},
    };
    for (const Row& row : rows) {
        t.App().ShowEquipment(18);
        t.Fakes().FakeBox().texts.clear();
        // Controls 1004 to 1006 hold the latitude's degrees, minutes and seconds and 1007 to 1009
        // the longitude's, so i picks the same part of both.
        for (int i = 0; i < 3; ++i) {
            dlg().SetFieldText(1004 + i, row.latitude[static_cast<std::size_t>(i)]);
            dlg().SetFieldText(1007 + i, row.longitude[static_cast<std::size_t>(i)]);
        }
        dlg().OnSave();
        EXPECT_EQ(t.Fakes().FakeBox().texts, row.message ? QStringList{row.message} : QStringList{})
            << row.name;
    }
    // The last row was saved over the one before it. No row types a direction, so the N is the one
    // the form was filled with.
    EXPECT_EQ(t.App().GetLatitudeText(), "89:59:59N");
}

TEST_F(OwnShipFixture, SaveStoresTheRecordAndWritesEveryKey) {
    dlg().SetFieldText(1007, "123");
    // The lowest number the form takes, one above the refused 1111110. The control is called
    // Inmarsat-B number in the messages, but its value goes to the record's Phone.
    dlg().SetFieldText(1011, "1111111");
    dlg().SetFieldText(1005, "59");
    dlg().SetFieldText(1001, "ALBATROSS");
    dlg().OnSave();
    EXPECT_TRUE(t.Fakes().FakeBox().texts.isEmpty());
    EXPECT_EQ(t.App().OwnShip().LongDeg, 123u);
    EXPECT_EQ(t.App().OwnShip().Phone, 1111111);
    const IProfile& p = t.Fakes().Profile();
    EXPECT_EQ(p.GetInt("Ship-Details", "LongDeg", 0), 123);
    EXPECT_EQ(p.GetInt("Ship-Details", "LatMin", 0), 59);
    EXPECT_EQ(p.GetString("Ship-Details", "Name", ""), "ALBATROSS");
    EXPECT_EQ(p.GetString("Ship-Details", "LatDir", ""), "N");
    EXPECT_EQ(p.GetInt("Ship-Details", "Sat-CNo", 0), 421120125);
    // Four fields were typed but 17 writes are counted: a save also writes values nobody changed,
    // such as Sat-CNo above.
    EXPECT_EQ(t.Fakes().FakeProfile().writes, 17);
}

TEST_F(OwnShipFixture, EnterChangesTheRecordOnlyAndEscapeNothing) {
    dlg().SetFieldText(1001, "SEAGULL");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    dlg().DeliverKeyPress(enter);
    t.Pump().DrainPosted();
    EXPECT_EQ(t.App().OwnShip().Name, "SEAGULL");
    EXPECT_EQ(t.App().ShownWindow(), nullptr);
    // Enter, unlike OnSave, leaves the store alone. The key is absent altogether, as nothing has
    // been saved in this app yet.
    EXPECT_FALSE(t.Fakes().Profile().Contains("Ship-Details", "Name"));

    // Opening the form again refills it from the record, so Escape has SEAGULL to keep and OTHER
    // to drop.
    t.App().ShowEquipment(18);
    dlg().SetFieldText(1001, "OTHER");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    dlg().DeliverKeyPress(esc);
    t.Pump().DrainPosted();
    EXPECT_EQ(t.App().OwnShip().Name, "SEAGULL");
    EXPECT_EQ(t.App().ShownWindow(), nullptr);
}

TEST_F(OwnShipFixture, HelpRunsTheLogsModally) {
    t.App().AddLogEntry(4, "HF SSB switched on");
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    dlg().DeliverKeyPress(f1);
    // An ASSERT, because front() below must not be called on an empty list.
    ASSERT_EQ(t.Fakes().FakeModal().dialogs, QStringList{"Logs"});
    EXPECT_TRUE(t.Fakes().FakeModal().descriptions.front().contains(
        "HF SSB radiotelephone\tHF SSB switched on"));
    // The modal run does not take the form's place as the shown window.
    EXPECT_EQ(t.App().ShownWindow(), &dlg());
}
