// The message terminal's operations driven through its commands and dialogs with scripted
// keys: the dialog chains of composing, queueing, cancelling, reading and logging messages,
// the procedure dialogs with their refusals, and the set-up tables.

#include "SatcTerminalBench.h"

#include "platform/Paths.h"
#include "terminal/DocumentFile.h"

#include <QFileInfo>

using namespace torvan;
using namespace torvan::test;

namespace {

// Space presses the button or acts on the list row that has the focus: in SendMsg it opens a list,
// in the message lists it works on the row. The type matches the key codes that the tests keep in
// vectors.
constexpr std::uint32_t kSp = ' ';

// Gives every line the break value 1 and saves the result in the terminal's document format. A
// failed save is reported here, but the ASSERT leaves only this helper, so the calling test runs
// on and fails later on the absent file.
void WriteDocument(const QString& path, const std::vector<std::string>& lines) {
    std::vector<int> breaks(lines.size(), 1);
    ASSERT_TRUE(SaveFileAtomically(path, SerializeDocument(lines, breaks)));
}

// The text as the 60-column window of the message display shows it, filled up with blanks. The
// text must not be longer than 60 characters, or the unsigned subtraction wraps round and the
// string constructor throws.
std::string Column(const std::string& text) {
    return text + std::string(60 - text.size(), ' ');
}

// Rows count from 0. A snap holds 80 characters and one separator for a row, hence the step of 81:
// row 2 starts at 162.
std::string SnapRow(const std::string& snap, int row) {
    return snap.substr(static_cast<std::size_t>(row) * 81, 80);
}

class SatcDialogs : public SatcTerminalTest {
protected:
    // SendMsg keys from the opened dialog: pick the first station and the first LES of AOR-W.
    void QueueStationAndLes() {
        // The focus starts on the priority. One Tab reaches the file button, which is passed here
        // so that the open document is sent, and the second reaches the station button. Space
        // opens its list and Enter takes the first row.
        Queue({key::kTab, key::kTab, kSp, key::kEnter});                       // station 1
        // The focus is still on the station button when its list closes. Two Tabs lead to the
        // destination code and two more to the LES button.
        Queue({key::kTab, key::kTab, key::kTab, key::kTab, kSp, key::kEnter}); // LES 001
    }
};

// Takes the whole chain of dialogs in one script. The keys have to be queued before the command is
// given, because the command returns only after the dialogs have closed.
TEST_F(SatcDialogs, SendAFileFromTheDirectoryWithStationAndLesPicks) {
    LogIn();
    WriteDocument(files.filePath(QStringLiteral("sat-c/hello.msg")), {"Hello"});
    Queue({key::kTab, kSp, key::kEnter}); // the file list: the one file
    Queue({key::kTab, kSp, key::kEnter}); // station 1
    Queue({key::kTab, key::kTab, key::kTab, key::kTab, kSp, key::kEnter}); // LES 001
    Queue({key::kEnter, key::kEnter});                                     // send, Yes
    QueueSnap();
    Queue({'x'});
    Command(satccmd::kSendMsg);

    // The queue state is the status number of each message in queue order, parted by blanks. A
    // single 0 is one message that still waits.
    ASSERT_EQ(State(QStringLiteral("queue")), QStringLiteral("0"));
    const SMessageRecord& m = term->Messages().front().record;
    EXPECT_EQ(m.fileName, "hello.msg");
    EXPECT_EQ(m.chosenFromDirectory, 1);
    EXPECT_EQ(m.station.name, "Owners Office");
    EXPECT_EQ(m.station.destinationCode, 5614433);
    EXPECT_EQ(m.les.id, 1);
    EXPECT_EQ(m.les.name, "Halifax");
    EXPECT_EQ(m.priority, 0);
    EXPECT_EQ(m.status, kMessageWaiting);
    ASSERT_EQ(snaps.size(), 1u);
    // The confirmation must fill exactly the 54 columns from column 12 on, so a shifted or cut
    // text fails here.
    EXPECT_EQ(SnapRow(snaps[0], 15).substr(12, 54), satctext::kQueued);
    EXPECT_EQ(SnapRow(snaps[0], 6)[64], '0');
    EXPECT_TRUE(LogTexts().contains(QStringLiteral(
        "Priority : Normal, File : hello.msg, Station : Owners Office, LES : Halifax")));
    // The log is written when the message is queued, before anything has been sent: one message
    // makes a file of exactly one record.
    EXPECT_EQ(QFileInfo(base.filePath(QStringLiteral("data/sat-clog.dat"))).size(),
              kMessageRecordBytes);

    // StartSend is not called here: a message queued through the dialog goes out by itself, and 70
    // seconds are enough for it to reach status 2.
    app->Seconds(70);
    EXPECT_EQ(State(QStringLiteral("queue")), QStringLiteral("2"));
}

// With a document open and no file picked, SendMsg saves the text into the current directory,
// which the fixture has set to a temporary one, and queues that file.
TEST_F(SatcDialogs, SendTheOpenDocumentSavesItAsEditMsg) {
    LogIn();
    // The second pass shows that a further document takes the next number, 001, and does not
    // replace the 000 that still waits to be sent.
    for (int n = 0; n < 2; ++n) {
        Command(cmd::kNew);
        for (char c : std::string("Noon position"))
            term->OnKeyCode(static_cast<unsigned char>(c));
        QueueStationAndLes();
        Queue({key::kEnter, key::kEnter, 'x'});
        Command(satccmd::kSendMsg);
    }
    ASSERT_EQ(State(QStringLiteral("queue")), QStringLiteral("0 0"));
    EXPECT_EQ(term->Messages()[0].record.fileName, "edit_msg.000");
    EXPECT_EQ(term->Messages()[1].record.fileName, "edit_msg.001");
    EXPECT_EQ(term->Messages()[1].record.chosenFromDirectory, 0);
    // Reads the saved file back, so that the typed text is checked and not just the name in the
    // record.
    SDocumentText text;
    ASSERT_TRUE(ParseDocument(
        ReadFileBounded(QDir(work.path()).filePath(QStringLiteral("edit_msg.001")), 4096), text));
    ASSERT_FALSE(text.lines.empty());
    EXPECT_EQ(text.lines[0], "Noon position");
}

// Each question box sits at its fixed corner, moved left or up only as far as its frame needs
// to stay whole on the screen.
TEST_F(SatcDialogs, QuestionBoxesStayWholeOnTheScreen) {
    // The expected corners are worked out from the size in the box's own template, so the test
    // still holds when the template changes its width or height.
    QFile f(base.filePath(QStringLiteral("data/MBYesNo1.dlg")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const STemplateFile box = ParseTemplateFile(f.readAll());
    ASSERT_TRUE(box.ok);
    struct {
        const char* name;
        unsigned command;
        SConfirmPlace place;
    } const rows[] = {
        {"login", satccmd::kLogin, satcconfirm::kStart},
        {"communication test", satccmd::kCommTest, satcconfirm::kCommTest},
        {"send", satccmd::kSendMsg, satcconfirm::kSendMessage},
    };
    bdu.on = true;
    for (const auto& r : rows) {
        snaps.clear();
        // The login and the communication test put their question at once. SendMsg asks only after
        // its fields have passed their checks, so this row has to choose a file, a station and an
        // LES first.
        if (r.command == satccmd::kSendMsg) {
            LogIn();
            WriteDocument(files.filePath(QStringLiteral("sat-c/hello.msg")), {"Hello"});
            Queue({key::kTab, kSp, key::kEnter});                                  // the file
            Queue({key::kTab, kSp, key::kEnter});                                  // station 1
            Queue({key::kTab, key::kTab, key::kTab, key::kTab, kSp, key::kEnter}); // LES 001
            Queue({key::kEnter}); // send: the question
        }
        QueueSnap();
        // One Esc is for the question and one for a dialog that may still be open behind it.
        Queue({key::kEsc, key::kEsc});
        Command(r.command);
        // A key that was not used must not stay in the script, or it would answer the first dialog
        // of the next row.
        app->Pump().ClearScript();
        ASSERT_EQ(snaps.size(), 1u) << r.name;
        // The last column at which the box still fits is the screen width less the box width. On
        // 80 columns a box 30 wide that is wanted at column 60 would go to 50, and one wanted at
        // 40 would stay there.
        const int x = std::min(r.place.col, CTerminalDlg::kCols - box.w);
        const int y = std::min(r.place.row, CTerminalDlg::kRows - box.h);
        const std::string top = snaps[0].substr(static_cast<std::size_t>(y) * 81, 80);
        // 0xDA and 0xBF are the upper left and upper right frame corners of code page 437. The
        // cast is needed because a plain char may be signed and would then compare as a negative
        // number.
        EXPECT_EQ(static_cast<unsigned char>(top[static_cast<std::size_t>(x)]), 0xDA) << r.name;
        EXPECT_EQ(static_cast<unsigned char>(top[static_cast<std::size_t>(x + box.w - 1)]), 0xBF)
            << r.name;
    }
}

TEST_F(SatcDialogs, QueueingReportsACommunicationLogThatCannotBeWritten) {
    // A folder where the log file should be: the save cannot replace it.
    QFile::remove(base.filePath(QStringLiteral("data/sat-clog.dat")));
    ASSERT_TRUE(QDir(base.path()).mkpath(QStringLiteral("data/sat-clog.dat")));
    // QueueMessage is called directly and does not return until the error box has had its key, so
    // both the snap and the Enter must be scripted beforehand.
    QueueSnap();
    Queue({key::kEnter});
    term->QueueMessage(Message("note.txt"));
    EXPECT_TRUE(SnapHas("Communication log could not be written"));
    EXPECT_EQ(State(QStringLiteral("queue")), QStringLiteral("0")); // queued all the same
}

// Both refusals come after the question has been answered with Yes. They leave the queue empty and
// close the SendMsg dialog as well.
TEST_F(SatcDialogs, SendRefusedWhenNotLoggedInOrTheBduIsOff) {
    struct {
        const char* name;
        bool on;
        int waitSeconds;
        const char* error;
    } const rows[] = {
        {"not logged in", true, 1, satctext::kNotLoggedIn1},
        {"BDU off", false, 4, satctext::kNoResponse},
    };
    // The open document serves as the message, so neither row has to pick a file.
    Command(cmd::kNew);
    for (const auto& r : rows) {
        bdu.on = r.on;
        snaps.clear();
        QueueStationAndLes();
        Queue({key::kEnter, key::kEnter});
        QueueSnap();
        Queue({key::kEnter});
        const std::time_t start = Now();
        Command(satccmd::kSendMsg);
        // The wait is measured on the fake clock: a missing login is reported after 1 second, a
        // BDU that does not answer after 4.
        EXPECT_EQ(Now() - start, r.waitSeconds) << r.name;
        EXPECT_TRUE(SnapHas(r.error)) << r.name << (snaps.empty() ? "" : snaps.back());
        EXPECT_TRUE(term->Messages().empty()) << r.name;
        EXPECT_FALSE(term->TemplateDialogOpen()) << r.name;
        app->Pump().ClearScript();
    }
}

// The first script runs into the missing code, corrects it in the same dialog and sends. The
// second shows that the code is not asked for at distress priority, while the LES still is.
TEST_F(SatcDialogs, SendChecksTheFieldsInOrder) {
    LogIn();
    // Normal priority: the destination code is needed; the focus goes to it.
    Queue({key::kTab, key::kTab, kSp, key::kEnter});
    // From the station button to the destination code, which the pick has filled with 5614433.
    // Eight Deletes are enough to empty its seven digits.
    Queue({key::kTab, key::kTab});
    for (int i = 0; i < 8; ++i)
        Queue({key::kDelete});
    Queue({key::kEnter});
    QueueSnap();
    Queue({key::kEnter});
    // Typed without a Tab before it: the digits reach the code field only if the refusal has put
    // the focus there. The value 77 in the record proves it.
    QueueText("77");
    Queue({key::kTab, key::kTab, kSp, key::kEnter}); // LES
    Queue({key::kEnter, key::kEnter, 'x'});
    Command(cmd::kNew);
    Command(satccmd::kSendMsg);
    EXPECT_TRUE(SnapHas(satctext::kCodeMissing));
    ASSERT_EQ(term->Messages().size(), 1u);
    EXPECT_EQ(term->Messages()[0].record.station.destinationCode, 77);

    // Distress priority: an empty code passes, the missing LES does not.
    snaps.clear();
    // The dialog opens on the priority, so Right changes it from normal to distress before the
    // Tabs go on to the station.
    Queue({key::kRight, key::kTab, key::kTab, kSp, key::kEnter});
    Queue({key::kTab, key::kTab});
    for (int i = 0; i < 8; ++i)
        Queue({key::kDelete});
    Queue({key::kEnter});
    QueueSnap();
    // Enter closes the error box and Esc leaves the dialog unsent, so the queue keeps just the
    // message of the first part.
    Queue({key::kEnter, key::kEsc});
    Command(satccmd::kSendMsg);
    EXPECT_TRUE(SnapHas(satctext::kLesMissing));
    EXPECT_FALSE(SnapHas(satctext::kCodeMissing));
    EXPECT_EQ(term->Messages().size(), 1u);
}

// The list offers second.txt alone, as first.txt is already being sent. Cancelling it empties the
// list, which brings up the no-message text, and the status 1 that is left belongs to first.txt.
TEST_F(SatcDialogs, SendCancelRemovesOnlyAWaitingMessage) {
    term->QueueMessage(Message("first.txt"));
    term->QueueMessage(Message("second.txt"));
    term->StartSend();
    app->Seconds(5); // the first is on the air
    Queue({kSp});
    QueueSnap();
    Queue({key::kEnter});
    Command(satccmd::kSendCancel);
    EXPECT_TRUE(SnapHas(satctext::kNoMessage));
    EXPECT_EQ(State(QStringLiteral("queue")), QStringLiteral("1"));
}

TEST_F(SatcDialogs, SendCancelBeepsOnAMessageTakenWhileTheListIsOpen) {
    term->QueueMessage(Message("first.txt"));
    // The ticks stand before the space so that the message changes its status while the list is
    // open and still shows it as waiting.
    app->Pump().QueueTicks(12); // the send script takes it at second 2
    Queue({kSp, key::kEsc});
    // The beeps are compared as a difference, because the counter may already have counted others
    // before the list was opened.
    const int beeps = app->Fakes().FakeBeep().count;
    term->StartSend();
    Command(satccmd::kSendCancel);
    // The single beep is the refusal of the space key. The message stays in the queue with status
    // 1, on the air.
    EXPECT_EQ(app->Fakes().FakeBeep().count, beeps + 1);
    EXPECT_EQ(State(QStringLiteral("queue")), QStringLiteral("1"));
}

// After an abort nothing of the transmission may be left: lamps, queue entry, station state and
// synchronisation are all back at rest.
TEST_F(SatcDialogs, AbortStopsTheTransmission) {
    term->QueueMessage(Message("first.txt"));
    term->StartSend();
    app->Seconds(30);
    ASSERT_EQ(bdu.LampText(), QStringLiteral("0100"));
    Queue({key::kEnter});
    QueueSnap();
    Queue({'x'});
    Command(satccmd::kAbort);
    EXPECT_TRUE(SnapHas("Process Aborted"));
    EXPECT_EQ(bdu.LampText(), QStringLiteral("0000"));
    // The aborted message is taken out of the queue altogether and does not go back to waiting.
    EXPECT_EQ(State(QStringLiteral("queue")), QStringLiteral(""));
    EXPECT_EQ(term->MesState(), satcmes::kIdle);
    EXPECT_EQ(term->SyncState(), 0);
    // A step of the send script that was still pending would light a lamp or write a progress text
    // within this minute.
    app->Seconds(60);
    EXPECT_EQ(term->Progress(), "");
    EXPECT_EQ(bdu.LampText(), QStringLiteral("0000"));
    // A message queued afterwards goes out as usual.
    term->QueueMessage(Message("second.txt"));
    app->Seconds(70);
    EXPECT_EQ(State(QStringLiteral("queue")), QStringLiteral("2"));
}

// A PV test cannot be aborted. The refusal is shown, and the counter that is still not 0 proves
// that the test goes on running.
TEST_F(SatcDialogs, AbortRefusesWhatItCannotStop) {
    LogIn();
    term->StartPvTest();
    // Lets the test get under way first, so that there is a running procedure to refuse for.
    app->Seconds(1);
    Queue({key::kEnter});
    QueueSnap();
    Queue({key::kEnter});
    Command(satccmd::kAbort);
    EXPECT_TRUE(SnapHas(satctext::kCannotAbort));
    EXPECT_NE(term->Counter(satcmes::kProcPvTest), 0);
}

TEST_F(SatcDialogs, LesListPicksFromTheFourRegionsOnly) {
    // The expected records come from the same file that the dialog reads, so the test depends on
    // positions in the table and not on names.
    const CLesTable table = LoadLesTable(base.filePath(QStringLiteral("data/les.dat")));
    struct {
        const char* name;
        std::vector<std::uint32_t> keys;
        int region, row;
    } const rows[] = {
        {"first of AOR-W", {key::kEnter}, 0, 0},
        {"Left from AOR-W wraps to IOR", {key::kLeft, key::kEnter}, 3, 0},
        {"Right twice and down", {key::kRight, key::kRight, key::kDown, key::kEnter}, 2, 1},
        {"Tab past IOR skips the numbers",
         {key::kTab, key::kTab, key::kTab, key::kTab, key::kEnter},
         0,
         0},
        {"Left twice", {key::kLeft, key::kLeft, key::kDown, key::kEnter}, 2, 1},
    };
    // The regions form a ring from 0 to 3. Left from 0 gives 3 and a second Left gives 2. Four
    // Tabs go through 1, 2 and 3 and end at 0 again.
    for (const auto& r : rows) {
        for (auto k : r.keys)
            app->Pump().QueueKey(k);
        // The dialog hands its choice back through this record. The region is checked separately
        // as well, since it must be the one the row was picked from.
        SLesRecord les;
        EXPECT_EQ(term->RunDialog(satctpl::kLesList, &les), kTemplateOk) << r.name;
        EXPECT_EQ(les, table[std::size_t(r.region)][std::size_t(r.row)]) << r.name;
        EXPECT_EQ(les.region, r.region) << r.name;
    }
}

// Enter on a row of the list opens LesInfo on that record. Enter there saves the table and goes
// back to the list, which must already show the new name.
TEST_F(SatcDialogs, LesListToLesInfoEditsAndSavesTheTable) {
    // Two Downs lead to the third entry, which is index 2 in the table that is read back below.
    Queue({key::kDown, key::kDown, key::kEnter}); // AOR-W row 2
    for (int i = 0; i < 15; ++i)
        Queue({key::kDelete});
    QueueText("Testhaven");
    Queue({key::kTab});
    for (int i = 0; i < 5; ++i)
        Queue({key::kDelete});
    QueueText("0");
    Queue({key::kEnter});
    QueueSnap();
    Queue({key::kEsc});
    Command(satccmd::kLesList);
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(SnapRow(snaps[0], 8).substr(7, 9), "Testhaven");
    const CLesTable saved = LoadLesTable(base.filePath(QStringLiteral("data/les.dat")));
    EXPECT_EQ(saved[0][2].name, "Testhaven");
    EXPECT_EQ(saved[0][2].id, -1); // an id of 0 is stored as none
    // The table has a fixed size on disk, so an edit may neither lengthen nor shorten the file.
    EXPECT_EQ(QFileInfo(base.filePath(QStringLiteral("data/les.dat"))).size(), kLesFileBytes);
}

TEST_F(SatcDialogs, StationListToStationInfoEditsAndSavesTheTable) {
    const QString path = base.filePath(QStringLiteral("data/station.dat"));
    // Kept from before the edit as the measure for everything that must not change.
    const CStationTable before = LoadStationTable(path);
    // One Down leads to station 2, which is index 1 in the table. The list on the screen counts
    // from 1.
    Queue({key::kDown, key::kEnter}); // station 2
    for (int i = 0; i < 15; ++i)
        Queue({key::kDelete});
    QueueText("Harbour Master");
    Queue({key::kTab, key::kRight, key::kTab}); // the next destination type
    for (int i = 0; i < 15; ++i)
        Queue({key::kDelete});
    QueueText("4321");
    Queue({key::kEnter});
    QueueSnap();
    Queue({key::kEsc});
    Command(satccmd::kStatList);
    EXPECT_TRUE(SnapHas(" 2 Harbour Master"));
    const CStationTable saved = LoadStationTable(path);
    // Starts from the old record and replaces the three edited fields, so the comparison also
    // fails if saving loses one of the others.
    SStationRecord want = before[1];
    want.name = "Harbour Master";
    // Right goes round in a ring: from the last destination type it leads back to type 0.
    want.destinationType = (before[1].destinationType + 1) % kDestinationTypes;
    want.destinationCode = 4321;
    EXPECT_EQ(saved[1], want);
    // The neighbouring record must come through the rewriting of the table unchanged.
    EXPECT_EQ(saved[0], before[0]);
}

TEST_F(SatcDialogs, SystemSetupShowsTheStoredSetupAndEachControlSavesItsOwnValue) {
    // Each value shows in its control and comes back from it; the values differ from row to
    // row, so that one shown in or read from another control would show.
    const SSysSetup rows[] = {
        {.oceanRegion = 1,
         .control4 = 1,
         .positionSource = 0,
         .control7 = 1,
         .control8 = 0,
         .control9 = 1,
         .text = "Alpha"},
        {.oceanRegion = 2,
         .control4 = 0,
         .positionSource = 1,
         .control7 = 1,
         .control8 = 0,
         .control9 = 0,
         .text = "Bravo"},
        {.oceanRegion = 4,
         .control4 = 0,
         .positionSource = 0,
         .control7 = 0,
         .control8 = 1,
         .control9 = 1,
         .text = "Charlie"},
    };
    const QString path = base.filePath(QStringLiteral("data/syssetup.dat"));
    for (const SSysSetup& r : rows) {
        // The setup is stored first and the dialog is then left with Enter alone, so what is saved
        // is what the controls were showing. A control that drops or changes its value breaks the
        // round trip.
        ASSERT_TRUE(SaveSysSetup(path, r));
        Queue({key::kEnter});
        Command(satccmd::kSetup);
        SSysSetup saved;
        ASSERT_TRUE(LoadSysSetup(path, saved)) << r.text;
        EXPECT_EQ(saved, r) << r.text;
        // The save must also take effect in the running terminal and not just in the file.
        EXPECT_EQ(term->SelectedRegion(), r.SelectedRegion()) << r.text;
    }
    // Right on one control, reached by Tab from the first date field, changes its value only.
    const struct {
        const char* name;
        // The number of Tabs from the field that has the focus at the start. The stops the table
        // leaves out, such as 6, belong to other fields of the dialog.
        int tabs;
        // A pointer to the member lets one loop set the expected value in a different field for
        // each row.
        std::int32_t SSysSetup::*value;
    } controls[] = {
        {"ocean region", 3, &SSysSetup::oceanRegion},
        {"auto NCS scan", 4, &SSysSetup::control4},
        {"position source", 5, &SSysSetup::positionSource},
        {"time zone", 7, &SSysSetup::control7},
        {"distress button", 8, &SSysSetup::control8},
        {"alarm sound", 9, &SSysSetup::control9},
    };
    for (const auto& c : controls) {
        // Each row starts from the default setup again, so that a change from the row before
        // cannot pass for one of this row.
        ASSERT_TRUE(SaveSysSetup(path, SSysSetup{}));
        for (int i = 0; i < c.tabs; ++i)
            Queue({key::kTab});
        Queue({key::kRight, key::kEnter});
        Command(satccmd::kSetup);
        SSysSetup want, saved;
        // Defaults except for the one field, which a single Right takes to 1. Comparing whole
        // records shows a change that went to a wrong control too.
        want.*c.value = 1;
        ASSERT_TRUE(LoadSysSetup(path, saved)) << c.name;
        EXPECT_EQ(saved, want) << c.name;
    }
}

TEST_F(SatcDialogs, CommunicationTestBlinksTheBduForEightSeconds) {
    Queue({key::kEnter});
    QueueSnap();
    Queue({key::kEnter});
    const std::time_t start = Now();
    Command(satccmd::kCommTest);
    // The test runs on the fake clock: the 8 seconds pass while the command is working, without
    // any real waiting.
    EXPECT_EQ(Now() - start, 8);
    EXPECT_TRUE(bdu.calls.contains(QStringLiteral("test 1")));
    // The test mode must be switched off by the very next call to the BDU, with none in between. A
    // missing call is also found, because its index would be -1.
    EXPECT_EQ(bdu.calls.indexOf(QStringLiteral("test 0")),
              bdu.calls.indexOf(QStringLiteral("test 1")) + 1);
    EXPECT_FALSE(bdu.testMode);
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("Testing communication unit.")));
    EXPECT_TRUE(SnapHas("Communication unit test completed"));

    // The same dialog with the BDU off: the missing answer is reported, and the test mode must not
    // be left on.
    bdu.on = false;
    snaps.clear();
    Queue({key::kEnter});
    QueueSnap();
    Queue({key::kEnter});
    Command(satccmd::kCommTest);
    EXPECT_TRUE(SnapHas(satctext::kNoResponse));
    EXPECT_FALSE(bdu.testMode);
}

TEST_F(SatcDialogs, ProcedureDialogsRefuseWithTheirTexts) {
    struct {
        const char* name;
        bool on, logIn, busy;
        unsigned command;
        int questions; // Enter keys for the dialog and its confirmation before the error
        const char* error;
        int wait_s; // the wait boxes before the error, in seconds
    } const rows[] = {
        {"PV test, BDU off", false, false, false, satccmd::kPvTest, 1, satctext::kNoResponse, 4},
        {"PV test, not logged in", true, false, false, satccmd::kPvTest, 1,
         satctext::kPvNotLoggedIn, 2},
        {"PV test, busy", true, true, true, satccmd::kPvTest, 1, satctext::kPvBusy, 3},
        {"logout, busy", true, true, true, satccmd::kLogout, 1, satctext::kLogoutBusy1, 4},
        {"logout, BDU off", false, true, false, satccmd::kLogout, 1, satctext::kNoResponse, 4},
        {"login, BDU off", false, false, false, satccmd::kLogin, 1, satctext::kNoResponse, 4},
        {"distress, busy", true, false, true, satccmd::kActDistress, 2, satctext::kDistressBusy, 3},
        {"distress, BDU off", false, false, false, satccmd::kActDistress, 2, satctext::kNoResponse,
         3},
        {"distress update, BDU off", false, false, false, satccmd::kDistressUpdate, 2,
         satctext::kNoResponse, 3},
        {"scan, BDU off", false, false, false, satccmd::kScan, 0, satctext::kNoResponse, 4},
        {"NCS list, BDU off", false, false, false, satccmd::kNcsList, 0, satctext::kNoResponse, 4},
    };
    for (const auto& r : rows) {
        // A login needs a BDU that is on, so it is switched on for the preparation and gets the
        // state of the row only after that.
        bdu.on = true;
        // The loop does not undo a login, so the row that needs the station logged out has to
        // stand before the first one that logs in.
        if (r.logIn && !term->LoggedIn()) LogIn();
        if (r.busy) {
            term->StartScan(0);
            app->Seconds(1); // busy from the scan's first tick on
        }
        bdu.on = r.on;
        snaps.clear();
        for (int i = 0; i < r.questions; ++i)
            Queue({key::kEnter});
        QueueSnap();
        // Enter closes the error box, and Esc is for a dialog that stays open after it, as not all
        // of them close on a refusal. What is left over is cleared after the command.
        Queue({key::kEnter, key::kEsc});
        const std::time_t start = Now();
        Command(r.command);
        app->Pump().ClearScript();
        EXPECT_TRUE(SnapHas(r.error)) << r.name << (snaps.empty() ? "" : snaps.back());
        EXPECT_EQ(Now() - start, r.wait_s) << r.name;
        EXPECT_FALSE(term->TemplateDialogOpen()) << r.name;
        // Ends the scan that made the station busy, so that the next row starts idle.
        term->AbortScan();
    }
}

TEST_F(SatcDialogs, DistressAlertStartsTheTestAndTheUpdateFormSavesTheTexts) {
    Queue({key::kEnter, key::kEnter}); // Send Start, Yes
    Command(satccmd::kActDistress);
    // The alert starts after the dialog has closed. Two seconds bring it to its progress text and
    // to the lamp.
    app->Seconds(2);
    EXPECT_EQ(term->Progress(), "TEST-DISTRESS ALERT");
    EXPECT_EQ(bdu.LampText(), QStringLiteral("0001"));
    // Lets the alert run to its end, since the update is later expected to leave the procedure's
    // counter at 0.
    app->Seconds(40);

    // Nature of distress from its list, then Update.
    for (int i = 0; i < 8; ++i)
        Queue({key::kTab});
    // Space opens the list on the field, and two Downs lead to its third entry, which is Flooding.
    Queue({kSp, key::kDown, key::kDown, key::kEnter});
    Queue({key::kEnter, key::kEnter, 'x'});
    Command(satccmd::kDistressUpdate);
    const SDistressData data = LoadDistressData(base.filePath(QStringLiteral("data/distupd.dat")));
    EXPECT_EQ(data.texts[7], "Flooding");
    EXPECT_EQ(data.texts[0], "144");
    EXPECT_EQ(term->Counter(satcmes::kProcDistressTest), 0); // the update sends nothing
}

TEST_F(SatcDialogs, ReceivedMessageIsReadSavedDeletedAndStaysInTheLog) {
    WriteDocument(files.filePath(QStringLiteral("sat-c/own.txt")),
                  {"Position report", "Noon 52N 004E"});
    // Addressed to the station's own number, so the message comes back after sending and stands in
    // the queue a second time, as a received one.
    SMessageRecord m = Message("own.txt", app->App().GetSatCNumber());
    term->QueueMessage(m);
    term->StartSend();
    // Long enough for both ways. The sent message then has status 2 and the received one 3.
    app->Seconds(125);
    ASSERT_EQ(State(QStringLiteral("queue")), QStringLiteral("2 3"));

    // Two snaps from one run: the list first, then the text that space opens from it. The first
    // Esc closes the text and the second the list.
    QueueSnap();
    Queue({kSp});
    QueueSnap();
    Queue({key::kEsc, key::kEsc});
    Command(satccmd::kRecvDisp);
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_NE(SnapRow(snaps[0], 6).find("Printed"), std::string::npos);
    // The line is compared over the full width of the window: 15 characters of text and 45 blanks
    // make 60, so remains of an earlier text would show.
    EXPECT_EQ(SnapRow(snaps[1], 5).substr(7, 60),
              std::string("Position report") + std::string(45, ' '));
    EXPECT_EQ(SnapRow(snaps[1], 6).substr(7, 13), "Noon 52N 004E");

    snaps.clear();
    Queue({kSp});
    QueueSnap();
    Queue({key::kEsc});
    Command(satccmd::kSaveMsg);
    EXPECT_NE(SnapRow(snaps[0], 6).find("Saved"), std::string::npos);
    // Saving changes the status of the received message from 3 to 4 and leaves the sent one alone.
    EXPECT_EQ(State(QStringLiteral("queue")), QStringLiteral("2 4"));

    snaps.clear();
    Queue({kSp});
    QueueSnap();
    Queue({key::kEnter});
    Command(satccmd::kDeleteMsg);
    // The received message was the only one in the list, so deleting it empties the list and
    // brings up the no-message text.
    EXPECT_TRUE(SnapHas(satctext::kNoMessage));
    // Deleting only sets the status to 5. The entry keeps its place in the queue, and that is why
    // the log below still shows both messages.
    EXPECT_EQ(State(QStringLiteral("queue")), QStringLiteral("2 5"));

    snaps.clear();
    QueueSnap();
    Queue({key::kEsc});
    Command(satccmd::kSatcLog);
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(SnapRow(snaps[0], 6).substr(3, 7), "01 S   ");
    EXPECT_EQ(SnapRow(snaps[0], 7).substr(3, 7), "02 R   ");
    EXPECT_NE(SnapRow(snaps[0], 6).find("Success"), std::string::npos);
    EXPECT_NE(SnapRow(snaps[0], 7).find(" -------- "), std::string::npos);
}

TEST_F(SatcDialogs, MessageDisplayReadsADocumentOnlyWithinItsBytes) {
    const struct {
        const char* name;
        // The lengths are written out because the data contain zero bytes, at which a plain
        // literal would end. One literal is split in two, since the letters A and B would
        // otherwise be read as part of the hex number before them.
        QByteArray bytes;
        const char* firstLine;
    } rows[] = {
        {"empty file", QByteArray(), ""},
        // A document that is not whole is not shown in part (the editor refuses it too).
        {"count beyond the lines", QByteArray("\x40\x42\x0f\x00\x02Hi\x01\x00\x00\x00", 11), ""},
        {"whole document", QByteArray("\x01\x00\x00\x00\x02Hi\x01\x00\x00\x00", 11), "Hi"},
        {"string longer than the file",
         QByteArray("\x01\x00\x00\x00\xff\xfe\xff"
                    "AB",
                    9),
         ""},
        {"negative count", QByteArray("\xff\xff\xff\xff", 4), ""},
    };
    for (const auto& r : rows) {
        // The file lies in the current directory, where the display finds it by its bare name.
        const QString path = QDir(work.path()).filePath(QStringLiteral("bad.msg"));
        ASSERT_TRUE(SaveFileAtomically(path, r.bytes));
        std::string name = "bad.msg";
        snaps.clear();
        QueueSnap();
        // Down comes after the snap and tries to scroll in a document that has one line or none.
        // This must not lead to reading past the lines.
        Queue({key::kDown, key::kEsc});
        term->RunDialog(satctpl::kMsgDisp, &name);
        ASSERT_EQ(snaps.size(), 1u) << r.name;
        // For a document that is refused the expected text is empty, which makes a row of 60
        // blanks.
        EXPECT_EQ(SnapRow(snaps[0], 5).substr(7, 60), Column(r.firstLine)) << r.name;
    }
}

TEST_F(SatcDialogs, ArrowKeysMoveTheMessageAndEgcWindowsWithinTheirBounds) {
    // Each line names itself at its start, so that the top row shows the line and the column.
    std::vector<std::string> lines;
    // An EGC page starts with the number of its lines, which must agree with the 30 lines added
    // below.
    QByteArray page = "30\n";
    for (int i = 0; i < 30; ++i) {
        char line[80];
        std::snprintf(line, sizeof line,
                      "%02d-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i);
        lines.push_back(line);
        page += QByteArray(line) + '\n';
    }
    WriteDocument(QDir(work.path()).filePath(QStringLiteral("long.msg")), lines);
    // Replaces the first EGC page in the test's own copy of the data, so that both displays show
    // the same lines and can share the expectations.
    ASSERT_TRUE(SaveFileAtomically(base.filePath(QStringLiteral("data/Text1.EGC")), page));

    const struct {
        const char* name;
        unsigned dialog;
        int top, width; // the window's first screen row and its width (column 7 on)
    } displays[] = {{"message", satctpl::kMsgDisp, 5, 60}, {"EGC", satctpl::kEgcDisp, 6, 50}};
    // Five presses more than the limit of 20, so that the stop itself is tested and not just the
    // way there.
    const std::vector<std::uint32_t> right25(25, key::kRight);
    const struct {
        const char* name;
        std::vector<std::uint32_t> keys;
        int line, column;
    } rows[] = {
        {"Right twice", {key::kRight, key::kRight}, 0, 2},
        {"Left and Up stop at the first column and line", {key::kLeft, key::kUp}, 0, 0},
        {"Right stops at column 20", right25, 0, 20},
        {"Down three times, Up and Right",
         {key::kDown, key::kDown, key::kDown, key::kUp, key::kRight},
         2,
         1},
    };
    for (const auto& d : displays)
        for (const auto& r : rows) {
            snaps.clear();
            for (auto k : r.keys)
                app->Pump().QueueKey(k);
            // The snap stands behind the keys of the row and so shows the window after the last
            // movement.
            QueueSnap();
            Queue({key::kEsc});
            std::string name = "long.msg";
            // The message display takes the file name as its argument. The EGC display opens its
            // first page by itself and gets none.
            term->RunDialog(d.dialog, d.dialog == satctpl::kMsgDisp ? &name : nullptr);
            const std::string where = std::string(d.name) + ": " + r.name;
            ASSERT_EQ(snaps.size(), 1u) << where;
            std::string want = lines[std::size_t(r.line)].substr(std::size_t(r.column));
            // Resizing cuts as well as fills. A line has 55 characters: the EGC window shows 50 of
            // them at column 0, and the message window adds 5 blanks to reach 60. At column 20 the
            // 35 that are left are filled up in both.
            want.resize(std::size_t(d.width), ' ');
            EXPECT_EQ(SnapRow(snaps[0], d.top).substr(7, std::size_t(d.width)), want) << where;
            // The row below must show the next line from the same column, which fails if the top
            // row alone has moved.
            EXPECT_EQ(SnapRow(snaps[0], d.top + 1).substr(7, 2),
                      lines[std::size_t(r.line + 1)].substr(std::size_t(r.column), 2))
                << where;
        }
}

TEST_F(SatcDialogs, StatusListLines) {
    SMessageRecord m = Message("note.txt");
    m.priority = 1;
    m.time = 0;
    // Each field is padded and cut to its column.
    EXPECT_EQ(CSatCTerminalDlg::SendingStatusLine(3, m),
              "03  note.txt       Owners OffiFalmouth   Distress Waiting        ");
    m.status = kMessageSent;
    m.deliveryStatus = 2;
    // Built through the local time zone, as the list shows local time here, so the test passes in
    // whatever zone the computer is set to.
    const std::string t =
        QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yy-MM-dd HH:mm")).toStdString();
    // Column 50 is where the state begins: 19 columns for number and file, 11 each for station and
    // LES and 9 for the priority. A sent message has its time and delivery there instead of
    // Waiting.
    EXPECT_EQ(CSatCTerminalDlg::SendingStatusLine(3, m).substr(50), t + " Complete");
    EXPECT_EQ(CSatCTerminalDlg::LogLine(1, m).substr(0, 30), "01 S   note.txt     TELEX Dis ");
    // Columns 30 to 44 lie between the two parts that are compared and are left out here.
    EXPECT_EQ(CSatCTerminalDlg::LogLine(1, m).substr(45), "102 Owners Off Size  Success");
}

// Three presses of N from the first page show pages 1, 2, 3 and again 3, as there is no fourth.
// Both small and capital letters work.
TEST_F(SatcDialogs, EgcDisplayOffersOnlyThePagesThatExist) {
    struct {
        const char* previous;
        const char* next;
    } const pages[] = {
        {"          ", "N:next "}, {"P:previous", "N:next "}, {"P:previous", "       "}};
    QueueSnap();
    Queue({'n'});
    QueueSnap();
    Queue({'N'});
    QueueSnap();
    Queue({'n'});
    QueueSnap();
    Queue({key::kEsc});
    Command(satccmd::kEgcDisp);
    ASSERT_EQ(snaps.size(), 4u);
    for (int p = 0; p < 4; ++p) {
        // The fourth snap is held against the third row of the table, because the last press must
        // change nothing.
        const auto& want = pages[std::min(p, 2)];
        EXPECT_EQ(SnapRow(snaps[std::size_t(p)], 19).substr(7, 12), "Ctrl+P:print") << p;
        EXPECT_EQ(SnapRow(snaps[std::size_t(p)], 19).substr(20, 10), want.previous) << p;
        EXPECT_EQ(SnapRow(snaps[std::size_t(p)], 19).substr(31, 7), want.next) << p;
    }
    EXPECT_NE(snaps[0], snaps[1]); // another page's text
}

TEST_F(SatcDialogs, ShipPositionFieldsHoldTwoOrThreeDigits) {
    // A full field keeps taking digits in its last place: 1234 in two places goes through 12 and
    // 13 to 14. A single digit gets leading zeros, so 4 becomes 04, and the hemisphere letter is
    // made a capital.
    for (const char* field : {"1234", "34", "56", "s", "123", "4", "5", "e"}) {
        QueueText(field);
        Queue({key::kTab});
    }
    Queue({key::kEnter});
    Command(satccmd::kShipPos);
    EXPECT_EQ(term->ManualLatitude(), "14:34:56S");
    EXPECT_EQ(term->ManualLongitude(), "123:04:05E");
    // Compared over 17 columns, blanks included, so that the rest of a longer text shown before
    // would be noticed.
    EXPECT_EQ(Row(23).substr(63, 17), "LAT: 14:34:56S   ");
    EXPECT_EQ(Row(24).substr(63, 17), "LON: 123:04:05E  ");
    // Reopened and left with Esc, the position stays.
    Queue({key::kEsc});
    Command(satccmd::kShipPos);
    EXPECT_EQ(term->ManualLongitude(), "123:04:05E");
}

TEST_F(SatcDialogs, SystemSetupSelectsTheRegionAndThePositionSource) {
    // Three Tabs lead to the ocean region, and two more from there to the position source.
    Queue({key::kTab, key::kTab, key::kTab, key::kRight, key::kRight, key::kRight}); // POR
    Queue({key::kTab, key::kTab, key::kRight, key::kEnter});                         // GPS
    Command(satccmd::kSetup);
    SSysSetup setup;
    ASSERT_TRUE(LoadSysSetup(base.filePath(QStringLiteral("data/syssetup.dat")), setup));
    EXPECT_EQ(setup.oceanRegion, 3);
    EXPECT_EQ(setup.positionSource, 1);
    // The setup counts the regions from 1, with 0 for no choice of its own, while the terminal
    // counts from 0: POR is 3 in the file and 2 here.
    EXPECT_EQ(term->SelectedRegion(), 2);
    // With GPS as the source the status area shows the simulator's own latitude, starting behind
    // the five columns of the label at 63.
    EXPECT_EQ(Row(23).substr(68, 9), app->App().GetLatitudeText().toStdString().substr(0, 9));
    LogIn();
    // The login must go to the region chosen in the setup.
    EXPECT_EQ(term->CurrentRegion(), 2);
}

TEST_F(SatcDialogs, NcsSelectionLogsInToTheChosenRegion) {
    Queue({key::kRight, key::kRight, 'q', key::kEnter}); // POR; a letter is swallowed
    Command(satccmd::kNcsSelect);
    // The choice starts a login by itself, which needs the same 18 seconds as one from the login
    // dialog.
    app->Seconds(18);
    EXPECT_EQ(term->CurrentRegion(), 2);
    EXPECT_TRUE(term->LoggedIn());
    EXPECT_EQ(bdu.LampText(), QStringLiteral("1000"));
}

TEST_F(SatcDialogs, SupplyLossLogsTheStationOutAndStopsALoginUnderWay) {
    LogIn();
    bdu.CutSupply();
    EXPECT_FALSE(term->LoggedIn());
    // The regions run from 0 to 3, so 4 stands for none.
    EXPECT_EQ(State(QStringLiteral("region")), QStringLiteral("4"));
    EXPECT_TRUE(
        LogTexts().contains(QStringLiteral("Supply to the communication unit lost: logged out")));

    // Back on, a login started and cut half way never completes on its own.
    bdu.on = true;
    Queue({key::kEnter, 'x'});
    Command(satccmd::kLogin);
    // A login needs 18 seconds, so after 5 it is still under way when the supply is cut.
    app->Seconds(5);
    bdu.CutSupply();
    bdu.on = true;
    // Longer than a whole login takes: one that had merely been held up would be complete by now.
    app->Seconds(30);
    EXPECT_FALSE(term->LoggedIn());
    // The login that was cut off must not stand in the way of a new one.
    LogIn();
}

TEST_F(SatcDialogs, ScanDialogStartsFromTheChosenRegionAndStaysOpen) {
    Queue({key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter, key::kEnter});
    // Ticks for the scan to begin while the dialog is still open. They have to come before the
    // snap, or it would show the dialog without the progress text.
    app->Pump().QueueTicks(8);
    QueueSnap();
    Queue({key::kEsc});
    Command(satccmd::kScan);
    EXPECT_TRUE(SnapHas("SCANNING IOR"));
    // Esc has closed the dialog by now, and the scan goes on without it.
    EXPECT_TRUE(term->Scanning());
}

TEST_F(SatcDialogs, SettingsDialogsKeepTheirSelectionsForMainDat) {
    // Right on the first control and, three Tabs further, on the fourth gives the two ones at
    // indexes 0 and 3.
    Queue({key::kRight, key::kTab, key::kTab, key::kTab, key::kRight, key::kEnter});
    Command(satccmd::kTerm);
    // Here Right takes the second control to 0, so the saved value shows that a setting which was
    // switched off is kept as well.
    Queue({key::kTab, key::kRight, key::kEnter});
    Command(satccmd::kEditor);
    EXPECT_EQ(term->MainSettings().terminal, (std::array<std::int32_t, 6>{1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(term->MainSettings().editor, (std::array<std::int32_t, 4>{0, 0, 1, 1}));
    app.reset(); // the terminal writes main.dat at the end of the run
    const SSatcMainSettings saved =
        LoadMainSettings(base.filePath(QStringLiteral("data/main.dat")));
    EXPECT_EQ(saved.terminal[3], 1);
    EXPECT_EQ(saved.editor[1], 0);
}

TEST_F(SatcDialogs, EndOfRunWritesMainDatAlsoWithoutAFileOrAChange) {
    // No main.dat at the start: the defaults, written back at the end of the run.
    app.reset();
    const QString path = base.filePath(QStringLiteral("data/main.dat"));
    // Removed only after the first run has ended, because the end of a run writes the file and
    // would bring it back.
    QFile::remove(path);
    app = std::make_unique<CTestApp>(false);
    auto& profile = app->Fakes().FakeProfile();
    // The second run gets its folders through the profile, and this has to be done before Start.
    profile.WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"), base.path());
    profile.WriteString(QStringLiteral("TORVAN"), QStringLiteral("filepath"), files.path());
    app->Start();
    app.reset();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte with the defaults, although this run has neither shown the terminal
    // nor changed a setting.
    EXPECT_EQ(f.readAll(), SerializeMainSettings(SSatcMainSettings{}));
}

} // namespace

// The times the terminal marks "(UTC)" are UTC, whatever zone the computer is in.
TEST_F(SatcDialogs, TimesMarkedUtcShowUtc) {
    // Kept so that the zone can be put back at the end. A null value means that the variable was
    // not set, which is not the same as an empty one.
    const QByteArray zone = qgetenv("TZ");
    // In this notation the sign is reversed: JST-9 is nine hours ahead of UTC, so a local time
    // shown by mistake differs from the expected one.
    qputenv("TZ", "JST-9");
    app->Seconds(31); // the status area's clock runs every 30 s
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(app->Fakes().Clock().Now(), Qt::UTC);
    // The checks from here on are EXPECT and not ASSERT, because a return at this point would
    // leave the changed zone to the tests that follow.
    EXPECT_EQ(Row(22).substr(60, 19),
              utc.toString(QStringLiteral("yy-MM-dd HH-mm'(UTC)'")).toStdString());
    EXPECT_EQ(Row(5).substr(21, 10), utc.toString(QStringLiteral("HH-mm'(UTC)'")).toStdString());
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
}
