// The NBDP terminal's tables through their dialogs, scanning, timer operation, the system
// setup with its self test, and the tables file at start and exit.

#include "NbdpFixture.h"

#include "framework/RecordFile.h"

using namespace torvan;
using namespace torvan::nbdp;
using namespace torvan::test;

// ---------------------------------------------------------------- the tables file

TEST_F(NbdpTest, MissingTablesGiveEmptyListsAndExitWritesFourZeroCounts) {
    // The fixture's SetUp copies no .dat file except ITU.dat, so the terminal starts here without
    // an nbdp.dat.
    Start();
    EXPECT_EQ(State(QStringLiteral("counts")), QStringLiteral("0 0 0 0"));
    Cmd(nbdp::cmd::kStationEntry);
    EXPECT_EQ(nbdp->Opened(nbdp::tpl::kStations), 1);
    Stop();
    // Four counts of four bytes each make the 16 zero bytes; an exit with empty tables still
    // writes a complete file.
    EXPECT_EQ(ReadFile(DataFile("nbdp.dat")), QByteArray(16, '\0'));
}

TEST_F(NbdpTest, ShippedTableHasStationsOnItuChannels) {
    // The file must be in place before Start, because the terminal reads its tables when it
    // starts. It is a copy on the test's own base path, so the save at exit leaves the
    // installation tree alone.
    WriteFile(DataFile("nbdp.dat"), ReadFile(TreePath() + QStringLiteral("/data/nbdp.dat")));
    Start();
    const auto& t = nbdp->Tables();
    ASSERT_GE(t.stations.size(), 5u);
    for (const SStation& s : t.stations) {
        std::int32_t tx = 0, rx = 0;
        // Only a station of the channel kind has a number that LookupChannel can resolve, so
        // stations of another kind are checked by name alone.
        if (s.kind == kKindChannel) {
            EXPECT_TRUE(nbdp->LookupChannel(s.channel, tx, rx)) << s.name;
        }
        EXPECT_NE(s.name.find("Radio"), std::string::npos) << s.name;
    }
}

TEST_F(NbdpTest, DamagedTablesAreKeptAsideAndWhatLoadedIsSaved) {
    // Both rows share this good beginning: one user channel, number 7, with its two frequencies in
    // hundredths (700000 is 7000.00). It is what must survive the damage that follows.
    CRecordWriter w;
    w.Int32(1);
    w.Int32(7);
    w.Int32(700000);
    w.Int32(710000);
    const QByteArray head = w.Bytes();
    // Three zero counts complete the remaining tables, so the second row has well-formed tables
    // and is damaged only by its size: the padding alone is already kMaxNbdpFileBytes long.
    CRecordWriter rest;
    rest.Int32(0);
    rest.Int32(0);
    rest.Int32(0);
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"impossible scan count", head + QByteArray("\xfb\xff\xff\xff", 4) + QByteArray(40, 'q')},
        {"larger than any table file", head + rest.Bytes() + QByteArray(kMaxNbdpFileBytes, 'q')},
    };
    // The second pass starts with an nbdp.dat.bad left by the first, so it also shows that a newer
    // damaged file replaces the older one kept aside.
    for (const auto& row : rows) {
        WriteFile(DataFile("nbdp.dat"), row.bytes);
        Start();
        EXPECT_EQ(State(QStringLiteral("counts")), QStringLiteral("1 0 0 0")) << row.name;
        Stop();
        // The damaged file is kept byte for byte, including what could not be read, while nbdp.dat
        // is written anew from the tables in memory.
        EXPECT_EQ(ReadFile(DataFile("nbdp.dat.bad")), row.bytes) << row.name;
        SNbdpTables saved;
        // The new file must parse without complaint, otherwise the next start would set it aside
        // again.
        EXPECT_EQ(ParseNbdpTables(ReadFile(DataFile("nbdp.dat")), saved), ELoad::Loaded)
            << row.name;
        EXPECT_EQ(saved.userChannels.size(), 1u) << row.name;
    }
}

// A changed table that cannot be saved at exit is said in a box, as a lost session log is;
// the tables file as a link out of the tree is never written through.
TEST_F(NbdpTest, ASaveThatFailsAtExitIsReported) {
    // The link's target lies in a folder of its own, outside the base path, so a write through the
    // link would show up there.
    QTemporaryDir outside;
    const QByteArray shipped = ReadFile(TreePath() + QStringLiteral("/data/nbdp.dat"));
    WriteFile(outside.filePath("nbdp.dat"), shipped);
    ASSERT_TRUE(QFile::link(outside.filePath("nbdp.dat"), DataFile("nbdp.dat")));
    Start();
    ASSERT_FALSE(nbdp->Tables().stations.empty());
    // Dropping one station makes the tables differ from what was loaded, so there is something to
    // save at exit.
    nbdp->MutableTables().stations.pop_back();
    // The probe is not used after this point, so the pointer is cleared before the shutdown can
    // leave it dangling.
    nbdp = nullptr;
    // Shutdown is called directly and not through Stop, because Stop destroys the application
    // together with the fake box whose texts are read next.
    app->App().Shutdown();
    EXPECT_EQ(app->Fakes().FakeBox().texts.filter("data\\nbdp.dat could not be written").size(), 1);
    Stop();
    // The comparison comes after Stop so that a write during destruction would be caught too. The
    // target still holds the station that was removed in memory.
    EXPECT_EQ(ReadFile(outside.filePath("nbdp.dat")), shipped);
}

// ---------------------------------------------------------------- entry tables

TEST_F(NbdpTest, StationEntryCreatesChangesAndDeletesThroughTheYesNoQuestion) {
    // In all the dialog tests the keys are queued before Cmd: the command runs its dialog to the
    // end on the queued input and returns only when that dialog has closed.
    Start();
    // Empty table: the focus starts on the name field with Create chosen.
    QueueText("Lyngby Radio");
    Queue({key::kTab});
    QueueText("1101");
    // From the identifier, two Tabs pass the fields left at their defaults and the third reaches
    // the channel. Backspace clears it first, so that 8005 is not added to what it already shows.
    Queue({key::kTab, key::kTab, key::kTab});
    Queue({key::kBackspace});
    QueueText("8005");
    // The first Enter raises the yes/no question, the second accepts it, and Esc closes the entry
    // dialog, which stays open after a change.
    Queue({key::kEnter, key::kEnter, key::kEsc});
    Cmd(nbdp::cmd::kStationEntry);
    ASSERT_EQ(nbdp->Tables().stations.size(), 1u);
    EXPECT_EQ(nbdp->Tables().stations[0], (SStation{"Lyngby Radio", 1101, 0, kKindChannel, 8005}));
    EXPECT_EQ(nbdp->Opened(nbdp::tpl::kYesNo), 1);

    // No on the question applies nothing; Change with an empty name deletes.
    Queue({key::kEnter, key::kEnter, key::kTab, key::kDelete, key::kEnter, key::kTab, key::kEnter,
           key::kEsc});
    // Two Enters get past the opening selections to the name, Tab goes on to the identifier, and
    // Delete takes its first digit. If No were ignored, the identifier would come out as 101 and
    // not 1101.
    Cmd(nbdp::cmd::kStationEntry);
    ASSERT_EQ(nbdp->Tables().stations.size(), 1u);
    EXPECT_EQ(nbdp->Tables().stations[0].identifier, 1101);
    Queue({key::kEnter, key::kEnter});
    // One Delete for each of the 12 characters of "Lyngby Radio" leaves the name empty, which
    // turns the change into a deletion.
    for (int i = 0; i < 12; ++i)
        Queue({key::kDelete});
    Queue({key::kEnter, key::kEnter, key::kEsc});
    Cmd(nbdp::cmd::kStationEntry);
    EXPECT_EQ(nbdp->Tables().stations.size(), 0u);
}

TEST_F(NbdpTest, CreateOnAFullTableAndChangeOnAnEmptyOneBeepAndChangeNothing) {
    Start();
    // This is a reference to the terminal's own tables, so the size read after the dialog is the
    // live one.
    auto& t = nbdp->MutableTables();
    t.stations.assign(kStationCapacity, SStation{"S", 1, 0, 0, 1});
    // Create chosen (Up on the Create/Change list) on the full table.
    Queue({key::kEnter, key::kUp, key::kEnter, key::kEsc});
    // The beep count runs on from the start of the application, so only the difference over this
    // command is meaningful.
    int beeps = Beeps();
    Cmd(nbdp::cmd::kStationEntry);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(t.stations.size(), static_cast<std::size_t>(kStationCapacity));
}

TEST_F(NbdpTest, UserChannelFrequenciesKeepTheirHundredths) {
    Start();
    QueueText("7");
    Queue({key::kTab});
    QueueText("8414.05");
    Queue({key::kTab});
    QueueText("8416.5");
    Queue({key::kEnter, key::kEnter, key::kEsc});
    Cmd(nbdp::cmd::kUserChannelEntry);
    ASSERT_EQ(nbdp->Tables().userChannels.size(), 1u);
    // Frequencies are stored as whole hundredths: 8414.05 becomes 841405, and 8416.5, with one
    // decimal typed, becomes 841650.
    EXPECT_EQ(nbdp->Tables().userChannels[0], (SUserChannel{7, 841405, 841650}));
    // Shown back with 05 after the point.
    std::string tx;
    // The probe calls onOpen before the question is handled, while the entry dialog's fields are
    // still on the screen, so the row can be read from there.
    nbdp->onOpen = [&](unsigned id, const std::string&) {
        if (id == nbdp::tpl::kYesNo) tx = Row(4 + 4).substr(44, 9);
    };
    // The third Enter raises the question; the first Esc leaves it without applying, and the
    // second closes the entry dialog.
    Queue({key::kEnter, key::kEnter, key::kEnter, key::kEsc, key::kEsc});
    Cmd(nbdp::cmd::kUserChannelEntry);
    // The hundredths need their leading zero, since 841405 printed without it would read 8414.5.
    // The two blanks pad the text to the nine columns read.
    EXPECT_EQ(tx, "8414.05  ");
}

TEST_F(NbdpTest, ScanEntryRowsScrollCheckChannelsAndStoreTheWorkingCopy) {
    Start();
    nbdp->MutableTables().userChannels = {{1, 838200, 842200}, {2, 1249650, 1259900}};
    QueueText("Watch");
    Queue({key::kTab});
    // The dwell is typed in seconds and stored in tenths, so 3.5 becomes 35.
    QueueText("3.5");
    Queue({key::kDown, key::kDown}); // control 4, then row 0
    QueueText("1");
    Queue({key::kRight, key::kDown});
    QueueText("8005"); // an ITU channel is no scan channel
    // Leaving the row checks its channel and opens the message, which Esc closes. The focus stays
    // on the row, so the four Backspaces that follow erase 8005 before 2 is typed.
    Queue({key::kDown, key::kEsc});
    Queue({key::kBackspace, key::kBackspace, key::kBackspace, key::kBackspace});
    QueueText("2");
    // Four of the 25 Downs go from row 1 to row 5, and the other 21 are more than the 14 scroll
    // steps that 20 slots in six visible rows allow. The surplus must not move the focus or the
    // offset further.
    for (int i = 0; i < 5 + 20; ++i) // to row 5, then scroll as far as it goes
        Queue({key::kDown});
    QueueText("1");
    Queue({key::kUp, key::kEnter, key::kEnter, key::kEsc});
    std::string beside;
    nbdp->onOpen = [&](unsigned id, const std::string&) {
        if (id == nbdp::tpl::kYesNo)
            beside =
                Row(22).substr(12, 2) + "|" + Row(22).substr(30, 8) + "|" + Row(22).substr(42, 8);
    };
    Cmd(nbdp::cmd::kScanEntry);
    EXPECT_EQ(nbdp->Texts(nbdp::tpl::kMessage), std::vector<std::string>{"No such Channel"});
    ASSERT_EQ(nbdp->Tables().scanEntries.size(), 1u);
    const SScanEntry& e = nbdp->Tables().scanEntries[0];
    EXPECT_EQ(e.name, "Watch");
    EXPECT_EQ(e.dwell_100ms, 35);
    EXPECT_EQ(e.channels[0], 1);
    EXPECT_EQ(e.channelChoices[0], 1);
    EXPECT_EQ(e.channels[1], 2);
    EXPECT_EQ(e.channels[19], 1) << "the last slot is row 5 at scroll offset 14";
    // Only the filled slots 0, 1 and 19 are counted; the gap between them stays and is not closed
    // up.
    EXPECT_EQ(e.channelCount, 3);
    // The last row shows slot number 20, counted from one, with the receive frequency of channel 1
    // before its transmit frequency.
    EXPECT_EQ(beside, "20| 8422.00| 8382.00");
}

TEST_F(NbdpTest, UpOnTheFirstScanRowAtOffsetZeroGoesToTheModeControl) {
    Start();
    // Name, dwell, mode, row 0, Up back to the mode control: Right there changes the mode.
    QueueText("A");
    Queue({key::kDown, key::kDown, key::kDown, key::kUp, key::kRight, key::kEnter, key::kEnter,
           key::kEsc});
    Cmd(nbdp::cmd::kScanEntry);
    ASSERT_EQ(nbdp->Tables().scanEntries.size(), 1u);
    // Had Up stayed on row 0, Right would have changed that row's own choice and the mode would
    // still be 0.
    EXPECT_EQ(nbdp->Tables().scanEntries[0].choice, 1);
}

TEST_F(NbdpTest, TimerEntryPicksItsStationAndAChangeOfTimesKeepsIt) {
    Start();
    nbdp->MutableTables().stations = {{"Lyngby Radio", 1101, 0, 0, 8005},
                                      {"Perth Radio", 1304, 0, 0, 22005}};
    QueueText("Noon");
    // Space opens the station selection from the station field, Down moves to the second station
    // and Enter takes it.
    Queue({key::kTab, ' ', key::kDown, key::kEnter}); // station selection: the second one
    Queue({key::kTab, key::kBackspace});
    QueueText("12");
    Queue({key::kEnter, key::kEnter, key::kEsc});
    Cmd(nbdp::cmd::kTimerEntry);
    ASSERT_EQ(nbdp->Tables().timerPrograms.size(), 1u);
    // The program stores the station's zero-based index in the station table, so 1 means Perth
    // Radio.
    EXPECT_EQ(nbdp->Tables().timerPrograms[0].station, 1);
    EXPECT_EQ(nbdp->Tables().timerPrograms[0].start[kHour], 12);
    EXPECT_EQ(nbdp->Opened(nbdp::tpl::kCallStation), 1);

    // Change only the minute: the station stays.
    Queue({key::kEnter, key::kEnter, key::kTab, key::kTab, key::kTab, key::kDelete});
    QueueText("30");
    Queue({key::kEnter, key::kEnter, key::kEsc});
    // The three Tabs passed name, station and hour to reach the minute. The station selection was
    // not opened this time, so the stored index has to come through unchanged.
    Cmd(nbdp::cmd::kTimerEntry);
    EXPECT_EQ(nbdp->Tables().timerPrograms[0].start[kMinute], 30);
    EXPECT_EQ(nbdp->Tables().timerPrograms[0].station, 1);
}

// ---------------------------------------------------------------- scan and timer operation

TEST_F(NbdpTest, ScanStepsTuneKnownChannelsOnce) {
    Start();
    auto& t = nbdp->MutableTables();
    t.userChannels = {{5, 838200, 842200}};
    SScanEntry one;
    one.name = "One";
    one.dwell_100ms = 10;
    // The channels sit in slots 4 and 9 with empty slots around them, so the scan has to pass over
    // gaps.
    one.channels[4] = 5;
    one.channels[9] = 44; // not a user channel
    one.channelCount = 2;
    one.selected = 1;
    SScanEntry none = one;
    none.name = "None";
    none.selected = 0;
    // The unmarked entry comes first, so a scan that simply took the first entry would be noticed.
    t.scanEntries = {none, one};
    // Calls made while the terminal was starting are dropped, so that only the scan's own tuning
    // is counted.
    radio.calls.clear();
    Queue({key::kEnter});
    Cmd(nbdp::cmd::kScan);
    EXPECT_EQ(State(QStringLiteral("scanning")), QStringLiteral("1"));
    EXPECT_EQ(Row(3).substr(50, 4), "Scan");
    Ticks(4);
    // The set is tuned in tenths while the table holds hundredths: 838200 becomes 83820.
    EXPECT_EQ(radio.calls.filter(QStringLiteral("tune")),
              QStringList{QStringLiteral("tune 83820 84220")});
    EXPECT_EQ(nbdp->Link().scanPos, 4);
    // These ticks pass slot 9, whose channel 44 has no frequencies and so causes no tuning, and
    // come round to slot 4 again without a second tune call.
    Ticks(40);
    EXPECT_EQ(radio.calls.filter(QStringLiteral("tune")).size(), 1) << "later steps only try";
    // While a scan is running the same command stops it. The last tuned frequency stays set.
    Cmd(nbdp::cmd::kScan);
    EXPECT_EQ(State(QStringLiteral("scanning")), QStringLiteral("0"));
    EXPECT_FALSE(TimerRunning(kScanTimer));
    EXPECT_EQ(State(QStringLiteral("tx")), QStringLiteral("83820"));
}

TEST_F(NbdpTest, ScanStartScansTheLaterMarkedEntryAndRefusesWhileConnected) {
    Start();
    auto& t = nbdp->MutableTables();
    t.userChannels = {{1, 838200, 842200}, {2, 1249650, 1259900}};
    SScanEntry a, b;
    a.name = "A";
    a.channels[0] = 1;
    b.name = "B";
    b.channels[0] = 2;
    a.channelCount = b.channelCount = 1;
    t.scanEntries = {a, b};
    // Both marked in the selection with Space.
    Queue({' ', key::kDown, ' ', key::kEnter});
    Cmd(nbdp::cmd::kScan);
    EXPECT_EQ(t.scanEntries[0].selected, 1);
    // With both entries marked the later one wins, so the index is 1 and the frequency below is
    // that of channel 2, not channel 1.
    EXPECT_EQ(nbdp->Link().scanEntry, 1);
    Ticks(11);
    EXPECT_EQ(State(QStringLiteral("tx")), QStringLiteral("124965"));
    // The scan is stopped before the link is brought up, so the two refusals below are due to the
    // connection alone.
    Cmd(nbdp::cmd::kScan);
    Connect();
    Cmd(nbdp::cmd::kScan);
    Cmd(nbdp::cmd::kTimerOperation);
    EXPECT_EQ(nbdp->Texts(nbdp::tpl::kMessage),
              (std::vector<std::string>{"CONNECTING", "CONNECTING"}));
    EXPECT_EQ(State(QStringLiteral("scanning")), QStringLiteral("0"));
}

TEST_F(NbdpTest, WhileConnectedOnlyTheLinkSettingsAreRefused) {
    Start();
    Connect();
    struct SRow {
        const char* name;
        unsigned command, templateId;
        bool refused;
    } rows[] = {
        {"set frequency", nbdp::cmd::kSetFrequency, nbdp::tpl::kSetFrequency, true},
        {"receive mode", nbdp::cmd::kReceiveMode, nbdp::tpl::kReceiveMode, true},
        {"NMEA", nbdp::cmd::kNmea, nbdp::tpl::kNmea, false},
        {"distress frequencies", nbdp::cmd::kDistressFrequencies, nbdp::tpl::kDistressFrequencies,
         false},
        {"station entry", nbdp::cmd::kStationEntry, nbdp::tpl::kStations, false},
        {"timer entry", nbdp::cmd::kTimerEntry, nbdp::tpl::kTimerPrograms, false},
        {"scan entry", nbdp::cmd::kScanEntry, nbdp::tpl::kScanEntries, false},
        {"user channel entry", nbdp::cmd::kUserChannelEntry, nbdp::tpl::kUserChannels, false},
        {"system setup", nbdp::cmd::kSystemSetup, nbdp::tpl::kSystemSetup, false},
    };
    for (const SRow& row : rows) {
        // The probe keeps every message since the start, so each row compares with the number
        // before its own command.
        const auto refusals = nbdp->Texts(nbdp::tpl::kMessage).size();
        // One Esc serves both outcomes: it closes the dialog that opened or the message that
        // refused it.
        Queue({key::kEsc});
        Cmd(row.command);
        EXPECT_EQ(nbdp->Opened(row.templateId), row.refused ? 0 : 1) << row.name;
        EXPECT_EQ(nbdp->Texts(nbdp::tpl::kMessage).size(), refusals + (row.refused ? 1 : 0))
            << row.name;
    }
    EXPECT_EQ(State(QStringLiteral("connect")), QStringLiteral("1"));
}

TEST_F(NbdpTest, TimerProgramsStartAtTheirTimeOnlyWhenSwitchedOn) {
    Start();
    STimerProgram off, on;
    off.name = "Off";
    // Start times are held as second, minute, hour: this is 10:15:00, and the other program's is
    // 10:15:05.
    off.start = {0, 15, 10};
    on = off;
    on.name = "Report";
    on.start = {5, 15, 10};
    on.onOff = 1;
    on.station = 3; // no such station: the selection shows no name
    nbdp->MutableTables().stations = {{"Perth Radio", 1304, 0, kKindChannel, 22005}};
    nbdp->MutableTables().timerPrograms = {off, on};
    std::string stationField;
    Queue({key::kDown});
    // The queued function runs between the keys while the selection is open, with the second
    // program in focus. It reads the station field there and then moves the focus back up.
    app->Pump().Queue([&] {
        stationField = Row(7).substr(42, 31);
        nbdp->OnKeyCode(key::kUp);
    });
    Queue({key::kEnter});
    Cmd(nbdp::cmd::kTimerOperation);
    EXPECT_EQ(nbdp->Link().timerOp, 0) << "no program marked";
    EXPECT_EQ(stationField, std::string(31, ' '));
    Queue({' ', key::kDown, ' ', key::kEnter});
    Cmd(nbdp::cmd::kTimerOperation);
    EXPECT_EQ(nbdp->Link().timerOp, 1);
    // At 10:15:02 the first program's time has passed and the second's has not, so a start here
    // could only come from the program that is switched off.
    Seconds(15 * 60 + 2); // 10:15:02: the first is active but off
    EXPECT_EQ(nbdp->Link().startedProgram, -1);
    Seconds(4);
    // Four seconds later it is 10:15:06, past the second program's time, and its index 1 is
    // recorded as started.
    EXPECT_EQ(nbdp->Link().startedProgram, 1);
    EXPECT_EQ(nbdp->LinkLines().at(0), "--- (10:15: 5) Timer Operation Report Started ---");
}

// ---------------------------------------------------------------- setup and self test

TEST_F(NbdpTest, SystemSetupHoldsOnItsFirstChoiceAndRunsTheSelfTest) {
    Start();
    const int beeps = Beeps();
    Queue({key::kTab, key::kEsc, key::kDown});
    Cmd(nbdp::cmd::kSystemSetup);
    EXPECT_EQ(Beeps(), beeps) << "ignored, not refused";
    EXPECT_EQ(nbdp->Opened(nbdp::tpl::kSelfTest), 0);
    EXPECT_FALSE(QFile::exists(DataFile("nbdpsystem.dat")));

    // READY, then down to Screen Saver (ON) and Self Test; Enter runs it and saves. The
    // self test's lines are read when it waits for its closing key.
    radio.on = false;
    // Both times come from the fake clock, so the limits checked below do not depend on the speed
    // of the machine.
    std::int64_t opened = 0, closed = 0;
    nbdp->onOpen = [&](unsigned id, const std::string&) {
        if (id == nbdp::tpl::kSelfTest) opened = NowMs();
    };
    Queue({key::kRight});
    for (int i = 0; i < 10; ++i)
        Queue({key::kDown});
    Queue({key::kRight, key::kDown, key::kEnter});
    std::string row8, row11, row13;
    // This function is reached only when the self test waits for input, so its rows are complete
    // by then. The key it sends at the end closes the self test.
    app->Pump().Queue([&] {
        closed = NowMs();
        row8 = Row(8).substr(51, 21);
        row11 = Row(11).substr(51, 21);
        row13 = Row(13).substr(51, 21);
        nbdp->OnKeyCode('k');
    });
    Cmd(nbdp::cmd::kSystemSetup);
    EXPECT_EQ(nbdp->Opened(nbdp::tpl::kSelfTest), 1);
    EXPECT_GE(closed - opened, 4000) << "six lines about one second apart";
    EXPECT_LE(closed - opened, 5000);
    EXPECT_EQ(row8, "ver. 1.00*1       :OK");
    EXPECT_EQ(row11, "ID xxxx*2         :NG");
    EXPECT_EQ(row13, "Printer not Ready :NG");
    EXPECT_EQ(app->App().Log().back().text, "Self test started");
    EXPECT_EQ(app->App().Log().back().identifier, CNbdpDlg::kIdentifier);
    SSystemSettings v{};
    ASSERT_TRUE(ParseSystemSettings(ReadFile(DataFile("nbdpsystem.dat")), v));
    // The two Rights show up as the first value, READY, and the last, the screen saver; the
    // settings passed with Down alone stay 0.
    EXPECT_EQ(v, (SSystemSettings{1, 0, 0, 0, 0, 0, 0, 0, 1}));
}

// ---------------------------------------------------------------- menu

TEST_F(NbdpTest, EveryPullDownFitsOnTheScreen) {
    Start();
    Cmd(torvan::cmd::kNew); // the editor's title opens only with a document
    const int titles = nbdp->Menu().GetItemCount();
    ASSERT_GE(titles, 8);
    for (int f = 0; f < titles; ++f) {
        // A pull-down holds control until it is closed, so its Esc has to be queued before the
        // function key opens it.
        Queue({key::kEsc});
        Key(key::F(f + 1));
        const QRect r = nbdp->LastPulldownRect();
        EXPECT_LE(r.right(), CTerminalDlg::kCols) << nbdp->Menu().GetItemText(f);
        EXPECT_LE(r.bottom(), CTerminalDlg::kRows) << nbdp->Menu().GetItemText(f);
    }
}

TEST_F(NbdpTest, ATitleLeftSelectedByAPullDownTakesTheMenuKeysNotTheLink) {
    Start();
    Connect();
    // Right in the Call pull-down closes it and leaves the next title (Send) selected.
    Queue({key::kRight});
    Key(key::F(3));
    // Titles are counted from zero: F3 opened title 2, and Right moved the selection to title 3.
    ASSERT_EQ(nbdp->SelectedTitle(), 3);
    const QRect call = nbdp->LastPulldownRect();
    // Enter opens the selected title's pull-down; it adds no line to the link.
    Queue({key::kEsc});
    Key(key::kEnter);
    // The later pull-down lies further right than the Call one, which shows that Enter opened the
    // next title and not the same one again.
    EXPECT_GT(nbdp->LastPulldownRect().left(), call.left());
    EXPECT_EQ(nbdp->SelectedTitle(), -1);
    EXPECT_TRUE(nbdp->LinkLines().empty());
    // Without a selected title Enter is typed on the link again.
    Key(key::kEnter);
    EXPECT_EQ(nbdp->LinkLines().size(), 1u);
}
