// Calls, the link and file sends of the NBDP terminal, on virtual time.

#include "NbdpFixture.h"

#include "framework/RecordFile.h"
#include "hf/HfSsbDlg.h"
#include "terminal/DocumentFile.h"

using namespace torvan;
using namespace torvan::nbdp;
using namespace torvan::test;

namespace {

// Finds the first state line of the form "name value" and returns the value, so "mode TLX" gives
// "TLX". The blank in the prefix keeps a short name from matching a longer one that begins the
// same way. A name that is not there gives an empty string.
QString HfLine(CHfSsbDlg& hf, const QString& name) {
    for (const QString& l : hf.DescribeState())
        if (l.startsWith(name + QLatin1Char(' '))) return l.mid(name.size() + 1);
    return {};
}

// The lit lamps are one blank-separated line. Comparing whole words keeps "T" from matching a lamp
// whose name merely contains that letter.
bool HfLit(CHfSsbDlg& hf, const char* name) {
    return HfLine(hf, QStringLiteral("lit")).split(QLatin1Char(' ')).contains(QLatin1String(name));
}

} // namespace

// Runs a complete call against the HF set: selection, timed steps, traffic in both directions and
// the disconnect.
TEST_F(NbdpTest, ArqCallWithTheHfSsbSetRunsItsTimeline) {
    // Must come before Start, so that the terminal finds the station table when it loads its data.
    WriteFile(DataFile("nbdp.dat"), ReadFile(TreePath() + QStringLiteral("/data/nbdp.dat")));
    Start(true);
    auto& hf = app->Show<CHfSsbDlg>(CHfSsbDlg::kIdentifier);
    // A call is refused while the radio is off, so the set is switched on before the terminal
    // comes back to the front.
    app->Click(hfssb::kKnobPower);
    app->App().ShowEquipment(CNbdpDlg::kIdentifier);
    ASSERT_EQ(nbdp->Tables().stations.at(1).name, "Rogaland Radio"); // ITU channel 12010

    // Keys are queued ahead of the command because the station list takes its input while the
    // command is still running. Down moves to station 1 and Enter takes it.
    Queue({key::kDown, key::kEnter});
    // Taken before the command, as all the times below are measured from here.
    const std::int64_t start = NowMs();
    Cmd(nbdp::cmd::kCall);
    EXPECT_EQ(HfLine(hf, QStringLiteral("mode")), QStringLiteral("TLX"));
    // The HF set counts in steps of 10 Hz, so 1248150 is 12481.50 kHz.
    EXPECT_EQ(HfLine(hf, QStringLiteral("tx")), QStringLiteral("1248150"));
    EXPECT_EQ(HfLine(hf, QStringLiteral("rx")), QStringLiteral("1258400"));
    EXPECT_EQ(State(QStringLiteral("mode")), QStringLiteral("ARQ"));
    EXPECT_NE(Row(3).find("Rogaland Radio"), std::string::npos);
    // Runs past the last step of the call at 21 s, so the checks below see the finished sequence.
    Seconds(24);

    // On the virtual clock each step falls on its tick: "Channel Busy Check" 2 s after the
    // start, "Calling" at 9 s, the link up at 20 s exactly.
    std::vector<std::pair<std::string, std::int64_t>> timed;
    for (const auto& e : nbdp->events)
        if (e.id == nbdp::tpl::kTimedMessage) timed.emplace_back(e.text, e.ms - start);
    ASSERT_EQ(timed.size(), 2u);
    EXPECT_EQ(timed[0].first, "Channel Busy Check");
    EXPECT_EQ(timed[0].second, 2000);
    EXPECT_EQ(timed[1].first, "Calling");
    EXPECT_EQ(timed[1].second, 9000);
    // The connect time is kept in whole seconds and the start in milliseconds, so it is scaled
    // before the two are compared.
    EXPECT_EQ(nbdp->Flags().connectTime * 1000 - start, 20000);
    EXPECT_TRUE(HfLit(hf, "T")) << "transmitting from the Calling step on";
    EXPECT_EQ(State(QStringLiteral("connect")), QStringLiteral("1"));
    EXPECT_EQ(State(QStringLiteral("lock")), QStringLiteral("1"));
    EXPECT_EQ(State(QStringLiteral("send")), QStringLiteral("1"));
    EXPECT_EQ(State(QStringLiteral("step")), QStringLiteral("0")) << "timer 4 ended at step 21";
    EXPECT_FALSE(TimerRunning(kCallTimer));

    // Answerbacks, own text and Over: the remote answer follows, then the turn comes back.
    Cmd(nbdp::cmd::kRemoteAnswerback);
    Type("GOOD MORNING");
    Key(key::kEnter);
    Cmd(nbdp::cmd::kOwnAnswerback);
    Cmd(nbdp::cmd::kOver);
    EXPECT_EQ(State(QStringLiteral("turn")), QStringLiteral("0"));
    EXPECT_EQ(State(QStringLiteral("send")), QStringLiteral("0"));
    // Typed while the other side has the turn, this text is dropped and does not appear among the
    // expected lines.
    Type("LOST");
    // The answer is 45 characters long; the turn is still away after 45 ticks and comes back with
    // the 46th.
    Ticks(45);
    EXPECT_EQ(State(QStringLiteral("send")), QStringLiteral("0"));
    Ticks(1);
    EXPECT_EQ(State(QStringLiteral("send")), QStringLiteral("1"));
    EXPECT_EQ(State(QStringLiteral("turn")), QStringLiteral("1"));
    // The empty third entry comes from the Enter after GOOD MORNING, the last one from the line
    // begun after "+?".
    const std::vector<std::string> expected = {
        "12345 ABCD X",
        "GOOD MORNING",
        "",
        "46673 GCGF X", // the own telex number and call sign
        "This is a sample responce from the other user",
        "+?",
        "",
    };
    EXPECT_EQ(nbdp->LinkLines(), expected);
    // The newest link line sits on row 24 and is empty here, which puts "+?" on 23 and the answer
    // on 22.
    EXPECT_EQ(Row(23).substr(0, 2), "+?");
    EXPECT_EQ(Row(22).substr(0, 45), "This is a sample responce from the other user");

    Cmd(nbdp::cmd::kDisconnect);
    EXPECT_EQ(State(QStringLiteral("connect")), QStringLiteral("0"));
    EXPECT_EQ(State(QStringLiteral("lock")), QStringLiteral("0"));
    EXPECT_EQ(State(QStringLiteral("mode")), QStringLiteral("Auto")) << "the saved mode returns";
    EXPECT_FALSE(HfLit(hf, "T"));
}

// The radio is looked at twice: when the command is given, and again just before transmitting
// starts.
TEST_F(NbdpTest, RadioOffRefusesTheCallOrAbandonsItAtTheCallingStep) {
    Start();
    radio.on = false;
    Queue({key::kEnter});
    Cmd(nbdp::cmd::kCall);
    EXPECT_EQ(nbdp->Texts(nbdp::tpl::kMessage),
              std::vector<std::string>{"Check interconnection between radio and main"});
    EXPECT_FALSE(TimerRunning(kCallTimer));

    // Switched off while the busy check is shown: step 8 gives up.
    nbdp->MutableTables().stations = {{"Perth Radio", 1304, 0, kKindChannel, 22005}};
    radio.on = true;
    // The hook runs as each window opens, so the radio goes off after the first check has passed
    // and before the second.
    nbdp->onOpen = [this](unsigned id, const std::string& text) {
        if (id == nbdp::tpl::kTimedMessage && text == "Channel Busy Check") radio.on = false;
    };
    Queue({key::kEnter});
    Cmd(nbdp::cmd::kCall);
    Seconds(12);
    EXPECT_EQ(nbdp->Texts(nbdp::tpl::kTimedMessage),
              std::vector<std::string>{"Channel Busy Check"});
    // The events are kept over both calls, so the count of two includes the message of the refused
    // first one.
    EXPECT_EQ(nbdp->Texts(nbdp::tpl::kMessage).size(), 2u);
    EXPECT_FALSE(TimerRunning(kCallTimer));
    EXPECT_EQ(State(QStringLiteral("step")), QStringLiteral("0"));
    EXPECT_EQ(State(QStringLiteral("connect")), QStringLiteral("0"));
    EXPECT_FALSE(radio.calls.contains(QStringLiteral("tx 1")));
    // Waits beyond the 20 s at which an undisturbed call would link, to show that no later step
    // still fires.
    Seconds(20);
    EXPECT_EQ(State(QStringLiteral("connect")), QStringLiteral("0"));
}

TEST_F(NbdpTest, ScanEntryCallDwellsOnSlotsAndIsNotStartedAgainInsideItsWait) {
    Start();
    auto& t = nbdp->MutableTables();
    // Each entry is a channel number with its transmit and receive frequency in steps of 10 Hz, so
    // 838200 is 8382.00 kHz.
    t.userChannels = {{1, 838200, 842200}, {2, 1249650, 1259900}, {3, 1671300, 1683600}};
    SScanEntry e;
    e.dwell_100ms = 20; // two whole seconds
    // The zeros are empty slots. The passes skip them without tuning, so slot 1 with channel 3
    // comes first and slot 3 with channel 1 second.
    e.channels = {0, 3, 0, 1, 2};
    e.channelCount = 3;
    t.scanEntries = {e};
    t.stations = {{"Cape Town Radio", 1506, 1, kKindScanEntry, 0}};
    // Passes while i < rand % 3: the draw 2 gives two dwells, then 1 % 3 ends the loop.
    app->Fakes().FakeRandom().script = {2, 2, 1};
    // Forgets what Start sent to the radio, so that the tune list holds the dwells alone.
    radio.calls.clear();
    Queue({key::kEnter});
    // A second call asked for while the first one waits inside itself is refused.
    app->Fakes().FakePump().Post([this] { nbdp->PostCommand(nbdp::cmd::kCall); });
    const int beeps = Beeps();
    Cmd(nbdp::cmd::kCall);
    // One station list and one beep: the second command is turned away before it can ask for a
    // station.
    EXPECT_EQ(nbdp->Opened(nbdp::tpl::kCallStation), 1);
    EXPECT_EQ(Beeps(), beeps + 1);
    // Slots 1 and 3 hold the first two channels (3 and 1); the station's mode is FEC.
    EXPECT_EQ(
        radio.calls.filter(QStringLiteral("tune")),
        QStringList({QStringLiteral("tune 167130 168360"), QStringLiteral("tune 83820 84220")}));
    EXPECT_EQ(State(QStringLiteral("mode")), QStringLiteral("FEC"));
    EXPECT_TRUE(TimerRunning(kCallTimer));
}

// Checks how typed characters fill link lines, how those lines scroll up the screen, and how
// errors counted with the radio off end the link.
TEST_F(NbdpTest, LinkCharactersFollowTheTurnTheRadioAndTheLineLength) {
    Start();
    Connect();
    // Only Enter ends a line: Shift and other keys without a character add nothing.
    Key(key::kShift);
    Key(key::kShiftReleased);
    Key(key::kHome);
    EXPECT_EQ(nbdp->LinkLines().size(), 0u);
    // A line holds 71 characters, so the 72nd starts a new one without an Enter.
    Type(std::string(72, 'a'));
    ASSERT_EQ(nbdp->LinkLines().size(), 2u);
    EXPECT_EQ(nbdp->LinkLines()[0].size(), 71u);
    EXPECT_EQ(nbdp->LinkLines()[1], "a");
    for (int i = 0; i < 20; ++i) {
        Key(key::kEnter);
        Type("line " + std::to_string(i));
    }
    EXPECT_EQ(Row(24).substr(0, 8), "line 19 ");
    EXPECT_EQ(Row(8).substr(0, 8), "line 3  ");
    EXPECT_EQ(nbdp->CaretCell(), QPoint(7, 24));

    // With the radio off each typed character counts an error; ARQ Error shows it modulo 32.
    radio.on = false;
    // 33 errors show as 33 % 32 = 1.
    Type(std::string(33, 'x'));
    EXPECT_EQ(State(QStringLiteral("error")), QStringLiteral("1"));
    EXPECT_NE(Row(6).find("ARQ Error :  1 "), std::string::npos) << Row(6);
    // This brings the count to 63, the highest at which the link still holds.
    Type(std::string(30, 'x'));
    EXPECT_EQ(State(QStringLiteral("connect")), QStringLiteral("1"));
    Type("x");
    EXPECT_EQ(State(QStringLiteral("connect")), QStringLiteral("0")) << "the 64th error ends it";
    EXPECT_EQ(State(QStringLiteral("error")), QStringLiteral("0"));
    EXPECT_NE(Row(6).find("ARQ Error :  0 "), std::string::npos);
    const auto lines = nbdp->LinkLines().size();
    // With the link gone a typed character has nowhere to go and adds no line.
    Type("y");
    EXPECT_EQ(nbdp->LinkLines().size(), lines);
}

// The status clock shows UTC and says so, whatever zone the computer is in; it is drawn while
// the window is shown, and showing it again brings it up to date.
TEST_F(NbdpTest, StatusClockShowsUtcLabelledAndOnlyWhileShown) {
    // The zone belongs to the whole process, so its old value is saved here and put back at the
    // end for the tests that follow.
    const QByteArray zone = qgetenv("TZ");
    // POSIX zone strings count westward, so minus nine means nine hours ahead of UTC. 10:00 local
    // time is then 01:00 UTC.
    qputenv("TZ", "JST-9");
    Start(); // 2026-03-14 10:00 local time, 01:00 UTC
    Seconds(31);
    EXPECT_EQ(Row(2).substr(50, 21), "2026-03-14 01-00(UTC)");
    app->App().ShowEquipment(2);
    // The clock has now reached 01:02:31, while the row keeps the minute it was last drawn with.
    Seconds(120);
    EXPECT_EQ(Row(2).substr(50, 21), "2026-03-14 01-00(UTC)") << "drawn while hidden";
    app->App().ShowEquipment(CNbdpDlg::kIdentifier);
    // No time passes between showing the window and this check, so showing it must redraw the
    // clock by itself.
    EXPECT_EQ(Row(2).substr(50, 21), "2026-03-14 01-02(UTC)");
    Seconds(60);
    EXPECT_EQ(Row(2).substr(50, 21), "2026-03-14 01-03(UTC)");
    // A null array means the variable was not set at all, which differs from one set to an empty
    // value and calls for removing it again.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
}

TEST_F(NbdpTest, StatusAreaShowsTheFrequenciesFlagsAndClockAtTheirCells) {
    Start();
    // The deletes clear what the field holds, so that the typed figure stands alone. The same is
    // done after the Tab for the second field.
    Queue({key::kDelete, key::kDelete, key::kDelete});
    QueueText("8414.5");
    Queue({key::kTab, key::kDelete, key::kDelete, key::kDelete});
    QueueText("12584");
    Queue({key::kEnter});
    Cmd(nbdp::cmd::kSetFrequency);
    // The terminal keeps frequencies in steps of 100 Hz, so 8414.5 kHz is stored as 84145.
    EXPECT_EQ(State(QStringLiteral("tx")), QStringLiteral("84145"));
    EXPECT_EQ(Row(4).substr(2, 44), "Ferquency (T/R) :  8414.50 / 12584.0 (kHz)  ");
    Cmd(nbdp::cmd::kPrint);
    Cmd(nbdp::cmd::kHighTension);
    // "Print" takes columns 44 to 48, eleven blanks run from 49 to 59 and "HT" follows at 60, 18
    // cells in all.
    EXPECT_EQ(Row(3).substr(44, 18), "Print" + std::string(11, ' ') + "HT");
    EXPECT_EQ(nbdp->Cell(44, 3).attr, 1);
    EXPECT_EQ(nbdp->Cell(60, 3).attr, 1);
    // A cell in the gap stays plain, so the highlight covers the words and not the whole stretch
    // between them.
    EXPECT_EQ(nbdp->Cell(50, 3).attr, 0);
    Seconds(31);
    // The expected text is worked out from the virtual clock, in UTC, so no date is fixed in the
    // test.
    EXPECT_EQ(Row(2).substr(50, 21), QDateTime::fromSecsSinceEpoch(NowMs() / 1000, Qt::UTC)
                                         .toString(QStringLiteral("yyyy-MM-dd HH-mm'(UTC)'"))
                                         .toStdString());
    EXPECT_EQ(Row(2).substr(0, 10), "----------");
    EXPECT_EQ(Row(7), std::string(80, '-'));
    // F2 (the editor's menu) waits for a document; F12 is this terminal's help.
    Queue({key::kEsc}); // a pull-down would take it
    // The key leaves a script waiting in the pump. It is cleared next, so that it cannot take part
    // in the help key that follows.
    Key(key::F(2));
    EXPECT_TRUE(app->Pump().HasScript());
    app->Pump().ClearScript();
    Key(key::kF12);
    ASSERT_FALSE(app->Fakes().FakeHelp().contexts.empty());
    EXPECT_EQ(app->Fakes().FakeHelp().contexts.back(), 25015);
}

// An answer that arrives while a document is open goes into the link lines but leaves the screen
// rows under the document alone.
TEST_F(NbdpTest, CommunicationWindowIsNotPaintedOverAnOpenDocument) {
    Start();
    Connect();
    Cmd(torvan::cmd::kNew);
    ASSERT_NE(nbdp->CurrentDocument(), 0);
    // Taken after the document has opened, so these are its own rows and not those of the
    // communication window.
    const std::string row24 = Row(24), row23 = Row(23);
    Cmd(nbdp::cmd::kOver);
    // More than the 46 ticks the answer needs until the turn comes back.
    Ticks(60);
    EXPECT_EQ(Row(24), row24);
    EXPECT_EQ(Row(23), row23);
    EXPECT_EQ(nbdp->LinkLines().at(0), "This is a sample responce from the other user");
}

TEST_F(NbdpTest, ClosingADocumentBringsBackTheStatusAreaAndTheWindowAtOnce) {
    Start();
    Connect();
    std::vector<std::string> before;
    for (int r = 0; r < 25; ++r)
        before.push_back(Row(r));
    Cmd(torvan::cmd::kNew);
    Type("HELLO");
    ASSERT_NE(Row(4), before[4]) << "the document covers the status rows";
    // The question about saving appears while the close command runs, so its answer is queued
    // first: Tab moves to No and Enter confirms.
    Queue({key::kTab, key::kEnter}); // "Save file ?" No
    Cmd(torvan::cmd::kClose);
    ASSERT_EQ(nbdp->CurrentDocument(), 0);
    // Starts at row 3 because row 2 carries the clock, whose text depends on the time.
    for (int r = 3; r < 25; ++r)
        EXPECT_EQ(Row(r), before[static_cast<std::size_t>(r)]) << "row " << r;
}

// ---------------------------------------------------------------- file sends

namespace {

// Builds a message file: the announced number of lines, then for each line its text and a flag for
// a line end after it. The count is a separate argument, so a test can announce more or fewer
// lines than it writes.
QByteArray Document(std::int32_t count, const std::vector<std::pair<std::string, int>>& lines) {
    CRecordWriter w;
    w.Int32(count);
    for (const auto& [text, brk] : lines) {
        w.ArchiveString(text);
        w.Int32(brk);
    }
    return w.Bytes();
}

} // namespace

// Feeds whole, cut and malformed files to the send command. Whatever was read before the failure
// is still sent, and in each case the timer and the queue must be empty afterwards.
TEST_F(NbdpTest, FileSendsEndAtTheirLastLineOrWhereTheFileFails) {
    // Announces two lines but holds one good line, followed by a length far beyond the end of the
    // file.
    QByteArray hugeLength = Document(2, {{"AB", 1}});
    hugeLength += QByteArray("\xff\xff\xff\xff\xff\xff\xff", 7); // 0xFFFFFFFF bytes announced
    struct SRow {
        const char* name;
        QByteArray file;
        bool timer;                     // the send ran
        std::vector<std::string> lines; // the link lines afterwards
    } rows[] = {
        {"two lines with a break", Document(2, {{"AB", 1}, {"C", 0}}), true, {"AB", "C"}},
        {"no break between lines", Document(2, {{"AB", 0}, {"C", 1}}), true, {"ABC"}},
        {"count 0", Document(0, {{"AB", 1}}), false, {}},
        {"count -1", Document(-1, {{"AB", 1}}), false, {}},
        // The line read whole before the file ends keeps its line end.
        {"truncated after the first line", Document(3, {{"AB", 1}}), true, {"AB", ""}},
        {"truncated after a line without a break", Document(3, {{"AB", 0}}), true, {"AB"}},
        {"length 0xFFFFFFFF", hugeLength, true, {"AB", ""}},
        {"empty file", QByteArray(), false, {}},
    };
    for (const SRow& row : rows) {
        // Each row gets a terminal of its own, closed again by Stop, so link lines do not add up
        // from row to row.
        Start();
        WriteFile(MessageFile("msg.txt"), row.file);
        Connect();
        Queue({key::kEnter});
        Cmd(nbdp::cmd::kFileToSend);
        EXPECT_EQ(TimerRunning(kSendTimer), row.timer) << row.name;
        // One character goes out per tick and the longest row has three, so 40 ticks are ample.
        Ticks(40);
        EXPECT_FALSE(TimerRunning(kSendTimer)) << row.name;
        EXPECT_FALSE(nbdp->SendingFile()) << row.name;
        EXPECT_EQ(nbdp->LinesToSend(), 0) << row.name;
        std::vector<std::string> lines = nbdp->LinkLines();
        EXPECT_EQ(lines, row.lines) << row.name;
        Stop();
    }
}

// Nothing read from the first file may be left over when the second one starts.
TEST_F(NbdpTest, AFileThatEndsEarlyDoesNotRunOnIntoTheNextOne) {
    Start();
    WriteFile(MessageFile("cut.txt"), Document(2, {{"XY", 1}}));
    WriteFile(MessageFile("next.txt"), Document(1, {{"AB", 1}}));
    Connect();
    for (const char* name : {"cut.txt", "next.txt"}) {
        // The file list is sorted: the first Enter takes cut.txt, Down then next.txt.
        if (std::string(name) == "next.txt") Queue({key::kDown});
        Queue({key::kEnter});
        Cmd(nbdp::cmd::kFileToSend);
        Ticks(20);
        ASSERT_FALSE(nbdp->SendingFile()) << name;
    }
    // The line end after XY is sent although its file breaks off there, so AB starts a new line
    // instead of joining it.
    EXPECT_EQ(nbdp->LinkLines(), (std::vector<std::string>{"XY", "AB"}));
}

// A link inside the message folder that points to a file elsewhere must not be sent, even when it
// is picked from the list.
TEST_F(NbdpTest, AFileToSendThatLinksOutOfTheMessageFolderIsRefused) {
    QTemporaryDir outside;
    WriteFile(outside.filePath("secret.txt"), Document(1, {{"SECRET", 1}}));
    // Without the link the send would fail for another reason and the test would pass without
    // showing anything, so this has to stop it.
    ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), MessageFile("link.txt")));
    Start();
    Connect();
    const auto lines = nbdp->LinkLines();
    Queue({key::kEnter});
    Cmd(nbdp::cmd::kFileToSend);
    EXPECT_FALSE(nbdp->SendingFile());
    // Gives a send that had started all the same the time to put its text on the link.
    Ticks(20);
    EXPECT_EQ(nbdp->LinkLines(), lines);
}

// Covers what can block or stop a send: no link, a send already running, and a disconnect in the
// middle.
TEST_F(NbdpTest, OneFileSendAtATimeAndDisconnectStopsIt) {
    Start();
    // Thirty characters need thirty ticks, so the send is still under way when the second command
    // and the disconnect come.
    WriteFile(MessageFile("long.txt"), Document(1, {{std::string(30, 'z'), 1}}));
    Cmd(nbdp::cmd::kFileToSend);
    EXPECT_EQ(nbdp->Opened(torvan::tpl::kOpenText), 0) << "no file without Lock";
    Connect();
    Queue({key::kEnter});
    Cmd(nbdp::cmd::kFileToSend);
    ASSERT_TRUE(nbdp->SendingFile());
    Ticks(4);
    Cmd(nbdp::cmd::kFileToSend);
    // The count stays at one: the second command is refused before it opens the file list.
    EXPECT_EQ(nbdp->Opened(torvan::tpl::kOpenText), 1);
    Cmd(nbdp::cmd::kDisconnect);
    EXPECT_FALSE(nbdp->SendingFile());
    EXPECT_FALSE(TimerRunning(kSendTimer));
    // Four ticks sent four characters, and the disconnect dropped the other 26.
    EXPECT_EQ(nbdp->LinkLines(), std::vector<std::string>{"zzzz"});
}

TEST_F(NbdpTest, CallRunsWhileHiddenAndItsMessageWaitsForTheWindow) {
    Start();
    nbdp->MutableTables().stations = {{"Perth Radio", 1304, 0, kKindChannel, 22005}};
    Queue({key::kEnter});
    Cmd(nbdp::cmd::kCall);
    // Showing another equipment takes this window away, while the timers of the call go on.
    app->App().ShowEquipment(4);
    ASSERT_FALSE(nbdp->IsWindow());
    // Passes the busy check at 2 s. Without a window its message is not opened, as the empty list
    // further down shows.
    Seconds(4);
    radio.on = false;
    // Reaches 14 s, past the step at which the call looks at the radio again and gives up.
    Seconds(10);
    EXPECT_EQ(State(QStringLiteral("step")), QStringLiteral("0")) << "abandoned at step 8";
    EXPECT_TRUE(nbdp->Texts(nbdp::tpl::kTimedMessage).empty());
    EXPECT_TRUE(nbdp->Texts(nbdp::tpl::kMessage).empty());
    app->App().ShowEquipment(CNbdpDlg::kIdentifier);
    // The held-back message is posted when the window returns, so it opens once the pump has run.
    app->Pump().DrainPosted();
    EXPECT_EQ(nbdp->Texts(nbdp::tpl::kMessage),
              std::vector<std::string>{"Check interconnection between radio and main"});
}

// Goes through table entries that lead nowhere, then through manual calls with a refused and an
// accepted identifier.
TEST_F(NbdpTest, CallsThatCannotBeMadeStartNothing) {
    Start();
    auto& t = nbdp->MutableTables();
    SScanEntry empty;
    t.scanEntries = {empty};
    // The one scan entry has index 0 and no channels, 7 lies beyond that table, and no user
    // channel is numbered 42.
    t.stations = {{"No Channels", 1, 0, kKindScanEntry, 0},
                  {"Gone Entry", 2, 0, kKindScanEntry, 7},
                  {"Unknown User Channel", 3, 0, kKindChannel, 42}};
    struct SRow {
        const char* name;
        // Presses of Down from the top of the list, which select the station with the same index.
        int downs;
        bool calls;
    } rows[] = {{"scan entry without channels", 0, false},
                {"scan entry index beyond the table", 1, false},
                {"user channel not in the table keeps the frequencies", 2, true}};
    for (const SRow& row : rows) {
        radio.calls.clear();
        for (int i = 0; i < row.downs; ++i)
            Queue({key::kDown});
        Queue({key::kEnter});
        Cmd(nbdp::cmd::kCall);
        EXPECT_EQ(TimerRunning(kCallTimer), row.calls) << row.name;
        // The unknown channel still starts a call and tunes once, but the transmit frequency stays
        // at 0 as before.
        EXPECT_EQ(radio.calls.filter(QStringLiteral("tune")).size(), row.calls ? 1 : 0) << row.name;
        EXPECT_EQ(State(QStringLiteral("tx")), QStringLiteral("0")) << row.name;
    }

    // A manual call to identifier 0 is refused; a good one keeps the frequencies and the name.
    app->App().Timers().Kill(CNbdpDlg::kIdentifier, kCallTimer);
    Queue({key::kTab, '0', key::kEnter});
    Cmd(nbdp::cmd::kManualCall);
    EXPECT_EQ(nbdp->Texts(nbdp::tpl::kMessage), std::vector<std::string>{"Input Error : Wrong Id"});
    EXPECT_FALSE(TimerRunning(kCallTimer));
    EXPECT_EQ(State(QStringLiteral("mode")), QStringLiteral("ARQ")) << "from the third row's call";
    // Right changes the mode choice to FEC before Tab moves on to the identifier.
    Queue({key::kRight, key::kTab, '7', '7', key::kEnter});
    Cmd(nbdp::cmd::kManualCall);
    EXPECT_EQ(nbdp->Link().manualId, 77);
    EXPECT_EQ(State(QStringLiteral("mode")), QStringLiteral("FEC"));
    EXPECT_TRUE(TimerRunning(kCallTimer));

    // The receive mode takes the choice as it stands.
    Queue({key::kLeft, key::kEnter});
    Cmd(nbdp::cmd::kReceiveMode);
    EXPECT_EQ(State(QStringLiteral("mode")), QStringLiteral("FEC"));
}

// Looks at drawn pixels instead of cell attributes: inverse text has a white ground, so a lit word
// is more than half white and a plain one less.
TEST_F(NbdpTest, LitLinkFlagsAreDrawnInverse) {
    Start();
    Connect();
    const QImage image = nbdp->Render();
    // Share of white pixels over the cells of a word on row 5.
    const auto white = [&](int col, int len) {
        int lit = 0, all = 0;
        for (int c = col; c < col + len; ++c) {
            const QRect r = nbdp->CellRect(c, 5);
            // The rectangle's bottom and right are its last pixels, not one past them, so both
            // loops include them.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x, ++all)
                    lit += image.pixelColor(x, y) == QColor(Qt::white);
        }
        // Avoids a division by zero should the cells have no area.
        return all ? static_cast<double>(lit) / all : 0.0;
    };
    // The second argument is the length of the word, here the seven letters of Connect.
    EXPECT_GT(white(kConnectPos.col, 7), 0.5) << "Connect lit";
    EXPECT_GT(white(kLockPos.col, 4), 0.5) << "Lock lit";
    EXPECT_LT(white(kErrorPos.col, 5), 0.5) << "Error not lit";
}
