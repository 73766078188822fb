// The mobile earth station's scripts against tables of (second, progress, MES state, sync,
// lamps 3 to 6, message statuses), stepped in virtual time.

#include "SatcTerminalBench.h"

using namespace torvan;
using namespace torvan::test;

namespace {

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

struct SScriptRow {
    int second; // seconds since the procedure started
    const char* progress;
    int mes;
    int sync;
    const char* lamps; // lamps 3..6
    const char* queue; // statuses of the message list
};

class MesScript : public SatcTerminalTest {
protected:
    // Steps to each row's second and checks it; the row names itself in a failure.
    void Run(std::initializer_list<SScriptRow> rows, int elapsed = 0) {
        for (const SScriptRow& r : rows) {
            app->Seconds(r.second - elapsed);
            elapsed = r.second;
            const std::string where = "at second " + std::to_string(r.second);
            EXPECT_EQ(term->Progress(), r.progress) << where;
            EXPECT_EQ(term->MesState(), r.mes) << where;
            EXPECT_EQ(term->SyncState(), r.sync) << where;
            EXPECT_EQ(bdu.LampText().toStdString(), r.lamps) << where;
            if (r.queue) {
                EXPECT_EQ(State(QStringLiteral("queue")).toStdString(), r.queue) << where;
            }
        }
    }
};

TEST_F(MesScript, SendTakesTheMessageAndMarksItSent63SecondsLater) {
    term->QueueMessage(Message("note.txt"));
    term->StartSend();
    Run({
        {1, "", 0, 0, "0000", "0"},
        {2, "", 0, 1, "0100", "1"},
        {6, "", 0, 2, "0100", "1"},
        {9, "", 0, 1, "0100", "1"},
        {13, "Calling", 0, 3, "0100", "1"},
        {18, "Sending data", 2, 3, "0100", "1"},
        {28, "SENDING MESSAGE PACKETS", 2, 3, "0100", "1"},
        {35, "SENDING MESSAGE PACKETS", 2, 2, "0100", "1"},
        {43, "SENDING MESSAGE PACKETS", 2, 1, "0100", "1"},
        {47, "WAITING FOR ACKNOWLEDGEMENT", 2, 3, "0010", "1"},
        {53, "WAITING FOR ACKNOWLEDGEMENT", 2, 1, "0010", "1"},
        {60, "Successful Sending", 2, 0, "0000", "1"},
        {64, "Successful Sending", 2, 0, "0000", "1"},
        {65, "", 0, 0, "0000", "2"},
    });
    // An idle poll of the empty queue is not a busy MES.
    for (int i = 0; i < 4; ++i) {
        app->Seconds(1);
        EXPECT_TRUE(term->MesIdle()) << i;
    }
}

TEST_F(MesScript, AMessageQueuedDuringASendWaitsItsTurn) {
    term->QueueMessage(Message("first.txt"));
    term->StartSend();
    app->Seconds(30);
    // The send dialog starts the send again for the second message.
    term->QueueMessage(Message("second.txt"));
    term->StartSend();
    Run(
        {
            {64, "Successful Sending", 2, 0, "0000", "1 0"},
            {65, "", 0, 0, "0000", "2 0"},
            {66, "", 0, 1, "0100", "2 1"},
            {128, "Successful Sending", 2, 0, "0000", "2 1"},
            {129, "", 0, 0, "0000", "2 2"},
        },
        30);
}

TEST_F(MesScript, AMessageToTheOwnShipComesBackAsReceived) {
    // A long name: the text path is longer than the stored record's field, and kept whole.
    const std::string name = std::string(56, 'n') + ".txt";
    term->QueueMessage(Message(name, app->App().GetSatCNumber()));
    term->StartSend();
    Run({
        {65, "", 0, 0, "0000", "2"},
        {72, "Receiving data", 3, 1, "0100", "2"},
        {76, "Receiving data", 3, 2, "0100", "2"},
        {86, "RECEIVING MESSAGE PACKETS", 3, 3, "0100", "2"},
        {104, "CLEARING RECEIVED CALL", 3, 1, "0100", "2"},
        {119, "Successful Receiving", 3, 0, "0000", "2"},
        {124, "", 0, 0, "0000", "2 3"},
        {200, "", 0, 0, "0000", "2 3"}, // the copy comes back once
    });
    const SMessageRecord& r = term->Messages().back().record;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(Now());
    EXPECT_EQ(r.fileName, now.toString(QStringLiteral("'R'ddMMyy'.000'")).toStdString());
    EXPECT_EQ(r.type, 'R');
    EXPECT_EQ(r.textPath, files.path().toStdString() + "\\sat-c\\" + name);
    EXPECT_GT(r.textPath.size(), std::size_t(kMessageTextPathSize));
    EXPECT_EQ(term->Messages().front().record.copyReceived, 1);
}

TEST_F(MesScript, ReceivePausesWhileAnotherProcedureRuns) {
    term->QueueMessage(Message("own.txt", app->App().GetSatCNumber()));
    term->StartSend();
    app->Seconds(70); // the receive has found the copy (c = 1 at 66)
    term->StartDistressTest();
    app->Seconds(45); // the distress test runs 39 s: the receive waits meanwhile
    EXPECT_EQ(term->Progress(), "Receiving data");
    EXPECT_EQ(term->MesState(), satcmes::kReceiving);
    app->Seconds(60);
    EXPECT_EQ(State(QStringLiteral("queue")), QStringLiteral("2 3"));
}

TEST_F(MesScript, PvTestSteps) {
    term->StartPvTest();
    Run({
        {4, "", 0, 0, "0000", nullptr},
        {5, "CALLING", 8, 0, "0100", nullptr},
        {35, "TEST-RECEIVING-MESSAGE", 7, 0, "0010", nullptr},
        {75, "TEST-SENDING-MESSAGE", 7, 0, "0100", nullptr},
        {115, "WAITING FOR ACTIVATION", 7, 0, "0000", nullptr},
        {220, "TEST-DISTRESS ALERT", 7, 0, "0001", nullptr},
        {265, "Distress Alert Test Completed", 7, 0, "0000", nullptr},
        {280, "WAITING FOR TEST RESULT", 7, 0, "0000", nullptr},
        {300, "PVTest is completed", 7, 0, "0000", nullptr},
        {310, "", 0, 0, "0000", nullptr},
    });
    EXPECT_EQ(term->LastPvTest(), Now() - 10);
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("Starting PV-TEST")));
    EXPECT_TRUE(term->MesIdle());
}

TEST_F(MesScript, PvTestLeavesItsDistressStepToARunningDistressTest) {
    term->StartPvTest();
    app->Seconds(200);
    term->StartDistressTest(); // runs from 202 to 240 of the PV test
    Run(
        {
            {202, "TEST-DISTRESS ALERT", 7, 0, "0001", nullptr},
            {220, "TEST-DISTRESS ALERT", 7, 0, "0001", nullptr},
            {237, "Distress Alert Test Completed", 7, 0, "0000", nullptr},
        },
        200);
    EXPECT_EQ(term->DistressLine(), 2);
    app->Seconds(3);
    EXPECT_EQ(term->DistressLine(), 0);
    EXPECT_EQ(term->Counter(satcmes::kProcDistressTest), 0);
}

// The MES is busy while a procedure's counter runs: from its first tick to its end.
TEST_F(MesScript, MesIsBusyFromAProcedureFirstTickToItsEnd) {
    struct {
        const char* name;
        void (*start)(CSatCTerminalDlg&);
        int endSecond;
    } const rows[] = {
        {"login", [](CSatCTerminalDlg& t) { t.StartLogin(); }, 18},
        {"distress test", [](CSatCTerminalDlg& t) { t.StartDistressTest(); }, 40},
        {"PV test", [](CSatCTerminalDlg& t) { t.StartPvTest(); }, 310},
    };
    for (const auto& r : rows) {
        r.start(*term);
        EXPECT_TRUE(term->MesIdle()) << r.name << " before its first tick";
        app->Seconds(1);
        EXPECT_FALSE(term->MesIdle()) << r.name << " after its first tick";
        app->Seconds(r.endSecond - 2);
        EXPECT_FALSE(term->MesIdle()) << r.name << " before its end";
        app->Seconds(1);
        EXPECT_TRUE(term->MesIdle()) << r.name << " at its end";
    }
}

TEST_F(MesScript, DistressTestShowsItsLineAndLamp) {
    term->StartDistressTest();
    Run({
        {2, "TEST-DISTRESS ALERT", 0, 0, "0001", nullptr},
        {37, "Distress Alert Test Completed", 0, 0, "0000", nullptr},
        {40, "", 0, 0, "0000", nullptr},
    });
    EXPECT_TRUE(term->MesIdle());
}

TEST_F(MesScript, DistressLineIsInverseWhileItSaysSomething) {
    term->StartDistressTest();
    app->Seconds(2);
    EXPECT_EQ(Row(1).substr(1, 36), "Distress Alert Test Activited       ");
    EXPECT_EQ(term->Cell(1, 1).attr, 1);
    app->Seconds(35);
    EXPECT_EQ(Row(1).substr(1, 36), "Distress Alert Acknowledged Received");
    app->Seconds(3);
    EXPECT_EQ(Row(1).substr(1, 36), std::string(36, ' '));
    EXPECT_EQ(term->Cell(1, 1).attr, 0);
}

TEST_F(MesScript, ScanNamesEachRegionInTurnAndWrapsAfterIor) {
    term->StartScan(4); // IOR
    const char* expected[] = {"SCANNING IOR", "SCANNING AOR(WEST)", "SCANNING AOR(EAST)",
                              "SCANNING POR", "SCANNING IOR"};
    app->Seconds(2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(term->Progress(), expected[i]) << "display " << i;
        EXPECT_EQ(term->MesState(), satcmes::kScanning);
        app->Seconds(31);
    }
    term->AbortScan();
    EXPECT_EQ(term->Progress(), "");
    EXPECT_EQ(term->MesState(), satcmes::kIdle);
    EXPECT_TRUE(term->MesIdle());
}

TEST_F(MesScript, ScanStartsFromTheChosenListPosition) {
    struct {
        int position;
        const char* first;
    } const rows[] = {{0, "SCANNING AOR(WEST)"},
                      {1, "SCANNING AOR(WEST)"},
                      {2, "SCANNING AOR(EAST)"},
                      {3, "SCANNING POR"},
                      {4, "SCANNING IOR"}};
    for (const auto& r : rows) {
        term->StartScan(r.position);
        app->Seconds(2);
        EXPECT_EQ(term->Progress(), r.first) << "list position " << r.position;
        term->AbortScan();
    }
}

TEST_F(MesScript, StatusLinesAfterLoginAndLogout) {
    // Logout is offered only when logged in: nothing opens.
    QueueSnap();
    Command(satccmd::kLogout);
    EXPECT_TRUE(snaps.empty());
    app->Pump().ClearScript();
    LogIn(); // Auto: AOR-W
    EXPECT_EQ(Row(23).substr(40, 23), "NCS:AOR-W LOGIN        ");
    EXPECT_EQ(Row(13).substr(21, 19), "AOR-W LOGIN        ");
    EXPECT_EQ(bdu.LampText(), QStringLiteral("1000"));
    EXPECT_TRUE(LogTexts().contains(QStringLiteral("Logging in")));
    Queue({key::kEnter, 'x'});
    Command(satccmd::kLogout);
    EXPECT_EQ(bdu.LampText(), QStringLiteral("0000"));
    app->Seconds(17);
    EXPECT_EQ(Row(23).substr(40, 18), "NCS: LOGOUT       ");
    EXPECT_EQ(State(QStringLiteral("region")), QStringLiteral("4"));
    EXPECT_EQ(State(QStringLiteral("logged")), QStringLiteral("0"));
}

TEST_F(MesScript, StatusLineNamesLeaveNoLeftovers) {
    term->QueueMessage(Message("a.txt"));
    term->StartSend();
    app->Seconds(6);
    EXPECT_EQ(Row(22).substr(40, 10), "Mes Sig Ch");
    EXPECT_EQ(Row(16).substr(4, 21), "MES Status       Busy");
    app->Seconds(3);
    EXPECT_EQ(Row(22).substr(40, 10), "Retuning  ");
    app->Seconds(9);
    EXPECT_EQ(Row(22).substr(2, 36), "Current state : SENDING             ");
    EXPECT_EQ(Row(23).substr(2, 35), "Sending data                       ");
    // The end of the send does not draw; the 30-second refresh (at 90 s) shows the idle MES.
    app->Seconds(75);
    EXPECT_EQ(Row(16).substr(4, 21), "MES Status       Idle");
    EXPECT_EQ(Row(22).substr(2, 36), "Current state : IDLE                ");
}

// The status area shows what the last drawing step left: a step that only changes the data
// (send 12 and 64, receive 59, PV test 309) shows at the next drawing step or at the
// 30-second refresh (30, 60, 90 ... seconds after construction).
TEST_F(MesScript, StatusAreaShowsAStepWhenItDraws) {
    struct SShown {
        int second;
        const char* progress; // status row 23, 35 characters
        const char* state;    // status row 22 after "Current state : "
    };
    auto check = [this](std::initializer_list<SShown> rows, int elapsed) {
        for (const SShown& r : rows) {
            app->Seconds(r.second - elapsed);
            elapsed = r.second;
            const std::string where = "at second " + std::to_string(r.second);
            EXPECT_EQ(Row(23).substr(2, 35), Padded(r.progress, 35)) << where;
            EXPECT_EQ(Row(22).substr(18, 20), Padded(r.state, 20)) << where;
        }
        return elapsed;
    };
    term->QueueMessage(Message("own.txt", app->App().GetSatCNumber()));
    term->StartSend();
    int t = check(
        {
            {10, "", "IDLE"}, // step 8 drew
            {14, "", "IDLE"}, // step 12 ("Calling") does not draw
            {18, "Sending data", "SENDING"},
            {61, "Successful Sending", "SENDING"},
            {66, "Successful Sending", "SENDING"},          // step 64 does not draw
            {91, "RECEIVING MESSAGE PACKETS", "RECEIVING"}, // the receive draws meanwhile
            {121, "Successful Receiving", "RECEIVING"},
            {126, "Successful Receiving", "RECEIVING"}, // receive 59 does not draw
            {151, "", "IDLE"},                          // the refresh
        },
        0);
    EXPECT_EQ(State(QStringLiteral("queue")), QStringLiteral("2 3"));
    term->StartPvTest();
    t = check(
        {
            {t + 301, "PVTest is completed", "TESTING"},
            {t + 311, "PVTest is completed", "TESTING"}, // step 309 does not draw
        },
        t);
    EXPECT_EQ(term->MesState(), satcmes::kIdle);
}

} // namespace
