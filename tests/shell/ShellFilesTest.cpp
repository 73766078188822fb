// The shell's files under hostile conditions: the ITU table, the profile store, the
// installation tree, the session log and the Logs window's CSV export.

#include "shell/HostileFiles.h"
#include "support/FileBytes.h"
#include "support/ItuScan.h"
#include "support/TestApp.h"

#include "app/Driver.h"
#include "platform/Paths.h"
#include "shell/ConsoleDlg.h"
#include "shell/ItuTable.h"
#include "shell/LogsDlg.h"
#include "shell/OwnShipDlg.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <random>

using namespace torvan;
using namespace torvan::test;

namespace {

// Points the user's data folder (where session logs go) at a folder of the test.
struct SDataHome {
    QTemporaryDir dir;
    // Members are initialised before the constructor's body runs, so this reads the value from
    // before the change.
    QByteArray old = qgetenv("XDG_DATA_HOME");
    SDataHome() { qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit()); }
    // The environment belongs to the whole process, so tests that run later would otherwise write
    // into a folder that is deleted along with dir.
    ~SDataHome() {
        // qgetenv returns an empty array for an unset variable as well as for an empty one; both
        // are put back as unset.
        if (old.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", old);
    }
};

} // namespace

// Every save asks first: only nothing yet, a regular file or a link to one beside it may be
// written; whatever a refused save would have written through stays as it was.
TEST(HostileFiles, SavesNeverWriteThroughToAnythingButARegularFileInTheirFolder) {
    // Saves are tried in the first folder; the second holds what they could reach through a link
    // and must leave alone.
    QTemporaryDir dir, outside;
    ASSERT_TRUE(SaveFileAtomically(outside.filePath("target"), "outside"));
    ASSERT_TRUE(SaveFileAtomically(dir.filePath("plain"), "old"));
    ASSERT_TRUE(SaveFileAtomically(dir.filePath("beside"), "old"));
    ASSERT_TRUE(QFile::link(dir.filePath("beside"), dir.filePath("link-beside")));
    ASSERT_TRUE(QFile::link(outside.filePath("target"), dir.filePath("link-out")));
    // The target does not exist, so a save that followed this link would create it; the last check
    // looks for that.
    ASSERT_TRUE(QFile::link(outside.filePath("nothing"), dir.filePath("dangling")));
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath("link-to-folder")));
    // Opening a FIFO for writing normally blocks until a reader comes, so a save that simply
    // opened it would hang the test.
    ASSERT_TRUE(MakeFifo(dir.filePath("fifo")));
    ASSERT_TRUE(MakeDirectory(dir.filePath("folder")));
    const struct {
        const char* name;
        bool written;
    } rows[] = {
        {"missing", true},   {"plain", true},           {"link-beside", true}, {"link-out", false},
        {"dangling", false}, {"link-to-folder", false}, {"fifo", false},       {"folder", false},
    };
    for (const auto& row : rows) {
        const QString path = dir.filePath(row.name);
        // Asked before the save, because the save changes the answer's basis: "missing" is a
        // regular file afterwards.
        EXPECT_EQ(IsWritableInItsFolder(path), row.written) << row.name;
        EXPECT_EQ(SaveFileAtomically(path, "new"), row.written) << row.name;
    }
    // Two rows of the table meet here: the save through link-beside reached the file beside it,
    // and the link is still a link rather than a regular file put in its place.
    EXPECT_EQ(ReadFileBytes(dir.filePath("beside")), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(dir.filePath("link-beside")).isSymLink());
    EXPECT_EQ(ReadFileBytes(outside.filePath("target")), QByteArray("outside"));
    EXPECT_FALSE(QFile::exists(outside.filePath("nothing")));
}

TEST(HostileFiles, ItuTableReaderTreatsAnythingButARegularFileAsMissing) {
    QTemporaryDir dir;
    const QString table = dir.filePath("table.dat");
    // Two whole records, to tell a link that is followed to its table (2 records) from one that is
    // treated as missing (0).
    ASSERT_TRUE(SaveFileAtomically(table, Le32Records({{401, 41250, 43570}, {402, 41280, 43600}})));
    ASSERT_TRUE(MakeFifo(dir.filePath("fifo")));
    struct Row {
        const char* name;
        // A std::function rather than a plain function pointer, since the link rows capture the
        // folder or the table's path.
        std::function<void(const QString&)> make;
        std::size_t records; // without the terminator
    } rows[] = {
        {"missing", [](const QString&) {}, 0},
        {"FIFO (must not block)", [](const QString& p) { MakeFifo(p); }, 0},
        {"directory", [](const QString& p) { MakeDirectory(p); }, 0},
        {"symbolic link to a table", [&](const QString& p) { QFile::link(table, p); }, 2},
        {"symbolic link to a FIFO", [&](const QString& p) { QFile::link(dir.filePath("fifo"), p); },
         0},
        {"cut short inside the first record",
         [](const QString& p) { SaveFileAtomically(p, QByteArray(11, '\x01')); }, 0},
    };
    int n = 0;
    for (const Row& row : rows) {
        // Each row gets a name of its own (ITU0.dat, ITU1.dat and so on), so what one row leaves
        // behind does not stand in the way of the next.
        const QString path = dir.filePath(QStringLiteral("ITU%1.dat").arg(n++));
        row.make(path);
        const auto records = LoadItuTable(path);
        // Must stop the test on an empty result: size() - 1 would wrap round to a huge number and
        // back() would be undefined.
        ASSERT_FALSE(records.empty()) << row.name;
        // The loader closes its result with an extra record, so a table of 2 comes back as 3 and a
        // missing one as 1. Three 32-bit numbers make 12 bytes, so the 11 bytes of the last row do
        // not complete a record.
        EXPECT_EQ(records.size() - 1, row.records) << row.name;
        EXPECT_EQ(records.back().channel, -1) << row.name;
    }
}

// Checks the table's lookups against a plain scan from the first record, on random data. The fixed
// seed makes a failing round and probe come up again on the next run with the same library.
TEST(ItuIndex, AnswersAsTheScanFromTheFirstRecord) {
    std::mt19937 rng(7);
    // Small value ranges, so that channels and frequencies repeat; a channel -1 in the middle
    // ends what the lookups see.
    std::uniform_int_distribution<int> small(-2, 12);
    for (int round = 0; round < 20; ++round) {
        std::vector<SItuRecord> records;
        // 60 records share 15 possible channels (-2 to 12), so duplicates are certain and finding
        // the first match matters. The channel -1 comes up about four times a round on average.
        for (int i = 0; i < 60; ++i)
            records.push_back({small(rng), small(rng) - 3, small(rng) + 7});
        CItuTable table;
        table.Assign(records);
        // The scan works on the records the table holds after Assign, not on the vector passed in,
        // so both sides search the same data.
        const std::vector<SItuRecord>& all = table.Records();
        for (int probe = 0; probe < 200; ++probe) {
            // Goes through modes 0 to 4 in turn, 40 probes each in a round.
            const int mode = probe % 5;
            // Both lookups take the triple by reference and may change it. Each gets its own copy,
            // and the copies are compared afterwards as part of the answer.
            SItuTriple a{small(rng), small(rng) + 7, small(rng) - 3}, b = a;
            ASSERT_EQ(table.Find(a, mode), ScanItu(all, b, mode)) << round << " " << probe;
            ASSERT_EQ(a.channel, b.channel);
            ASSERT_EQ(a.receive, b.receive);
            ASSERT_EQ(a.transmit, b.transmit);
            // The generated frequencies reach 19 at most, so 99 and 98 cannot come from a record.
            // Both pairs start alike: if one lookup writes its outputs for a channel and the other
            // leaves them alone, the comparison shows it.
            std::int32_t rx1 = 99, tx1 = 98, rx2 = 99, tx2 = 98;
            const int ch = small(rng);
            table.GetFrequencies(ch, rx1, tx1);
            ScanItuFrequencies(all, ch, rx2, tx2);
            ASSERT_EQ(rx1, rx2) << round << " channel " << ch;
            ASSERT_EQ(tx1, tx2) << round << " channel " << ch;
        }
    }
}

// Stores one value per row and checks what the record makes of it at start. Some rows look for
// numbers cut down to 32 bits: 4294967296 would become 0, a possible heading, and -2147483649
// would become 2147483647, but the defaults 220 and 222222 are expected. A stored 0 for LatDeg
// must stay 0 and not pass for a missing key.
TEST(HostileFiles, ProfileNumbersOutsideTheirRangeLoadAsDefaults) {
    struct Row {
        const char* key;
        QVariant stored;
        // Widened to 64 bits so that signed and unsigned fields of the record can be compared with
        // one expected value without wrapping.
        std::function<std::int64_t(const SOwnShipRecord&)> field;
        std::int64_t expected;
    } rows[] = {
        {"MMSINo", 1234567890LL, [](auto& r) { return r.MMSINo; }, 232136000},
        {"MMSINo", 999999999, [](auto& r) { return r.MMSINo; }, 999999999},
        {"LatDeg", -5, [](auto& r) { return r.LatDeg; }, 36},
        {"LatDeg", 0, [](auto& r) { return r.LatDeg; }, 0},
        // 90 degrees with the default's 36 minutes lies beyond the pole: the default position.
        {"LatDeg", 90, [](auto& r) { return r.LatDeg; }, 36},
        {"LatMin", 60, [](auto& r) { return r.LatMin; }, 36},
        {"LongDeg", 180, [](auto& r) { return r.LongDeg; }, 14},
        {"Speed", -1, [](auto& r) { return r.Speed; }, 25},
        {"Gyro", 4294967296LL, [](auto& r) { return r.Gyro; }, 220},
        {"GroupNo", -2147483649LL, [](auto& r) { return r.GroupNo; }, 222222},
        {"GroupNo", "many", [](auto& r) { return r.GroupNo; }, 222222},
        {"Phone", 1111110, [](auto& r) { return r.Phone; }, 1115143},
        {"Sat-CNo", 999999999, [](auto& r) { return r.SatCNo; }, 999999999},
    };
    for (const Row& row : rows) {
        // Built without starting, because the stored value has to be in the profile before Start
        // reads the record from it.
        CTestApp reread(false);
        reread.Fakes().Profile().WriteString("Ship-Details", row.key, row.stored.toString());
        reread.Start();
        EXPECT_EQ(row.field(reread.App().OwnShip()), row.expected)
            << row.key << " = " << row.stored.toString().toStdString();
    }
}

// Each row makes the store fail in another way, then saves the form. The failure has to show in
// one message, the window has to stay open with what was typed, and where the old file can survive
// it has to survive byte for byte.
TEST(HostileFiles, AFailedProfileSaveIsReportedAndTheFormKeepsItsEntries) {
    struct Row {
        const char* name;
        // Makes the store unwritable; returns false when this machine cannot make the case.
        std::function<bool(const QString& file)> spoil;
        // False for the directory row, which removes the old file itself and so leaves nothing to
        // compare.
        bool oldFileKept;
    } rows[] = {
        {"store replaced by a directory",
         [](const QString& f) { return QFile::remove(f) && MakeDirectory(f); }, false},
        {"read-only folder",
         [](const QString& f) {
             // Where permission bits have no effect, as for root, a read-only folder would still
             // take the save and the row would prove nothing.
             if (PermissionsIgnored()) return false;
             return QFile::setPermissions(QFileInfo(f).path(),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         true},
        {"full disk", [](const QString&) { return true; }, true},
    };
    for (const Row& row : rows) {
        CTestApp t;
        CFakeProfile& store = t.Fakes().FakeProfile();
        t.App().SaveShipDetails(); // the store exists with the defaults
        const QString file = store.FilePath();
        // Taken before the store is spoiled, as the yardstick for the comparison at the end of the
        // row.
        const QByteArray before = ReadFileBytes(file);
        ASSERT_FALSE(before.isEmpty()) << row.name;
        // Skips this row alone; GTEST_SKIP would return from the whole test and leave out the rows
        // after it.
        if (!row.spoil(file)) {
            std::printf("[ skipped ] %s: cannot be made on this machine\n", row.name);
            continue;
        }
        t.App().ShowEquipment(18);
        t.App().OwnShipDlg().SetFieldText(1001, "ALBATROSS");
        {
            // The full disk row spoils nothing beforehand; its condition is made here. It ends
            // with this block, so it covers OnSave and not the checks and the clean-up that
            // follow.
            std::unique_ptr<CFullDisk> full;
            if (std::string(row.name) == "full disk") full = std::make_unique<CFullDisk>(16);
            t.App().OwnShipDlg().OnSave();
        }
        // The lines below read texts[0], so the test cannot go on without exactly one message.
        ASSERT_EQ(t.Fakes().FakeBox().texts.size(), 1) << row.name;
        EXPECT_TRUE(t.Fakes().FakeBox().texts[0].startsWith(
            "The own vessel parameters could not be saved to " + file))
            << row.name << ": " << t.Fakes().FakeBox().texts[0].toStdString();
        EXPECT_EQ(t.App().ShownIdentifier(), 18) << row.name;
        EXPECT_EQ(t.App().OwnShipDlg().FieldText(1001), "ALBATROSS") << row.name;
        if (row.oldFileKept) {
            // A save that fails halfway must not leave a cut or empty store behind.
            EXPECT_EQ(ReadFileBytes(file), before) << row.name;
        }
        // Gives the folder its write permission back: files cannot be removed from a read-only
        // folder, which would hinder deleting the temporary tree.
        QFile::setPermissions(QFileInfo(file).path(), QFileDevice::ReadOwner |
                                                          QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner);
    }
}

TEST(InstallationTree, EveryNeededFileMustBeARegularFile) {
    QTemporaryDir dir;
    // In an empty folder nothing is present, so the answer is the full list of needed files; the
    // rest of the test builds on it.
    const QStringList needed = MissingTreeFiles(dir.path());
    EXPECT_EQ(needed.size(), 8);
    EXPECT_TRUE(needed.contains("Bmp/Toolbar.bmp"));
    EXPECT_TRUE(needed.contains("data/ITU.dat"));
    EXPECT_TRUE(MissingTreeFiles(TreePath()).isEmpty())
        << MissingTreeFiles(TreePath()).join(' ').toStdString();
    // One byte in each file is enough: the check looks at whether a file is there and regular, not
    // at what it holds.
    for (const QString& f : needed) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.filePath(f)).path()));
        ASSERT_TRUE(SaveFileAtomically(dir.filePath(f), "x"));
    }
    EXPECT_TRUE(MissingTreeFiles(dir.path()).isEmpty());
    // From here two names still exist but as a FIFO and a directory, and both have to be listed as
    // missing again.
    QFile::remove(dir.filePath("fonts/d10e.ttf"));
    MakeFifo(dir.filePath("fonts/d10e.ttf"));
    QFile::remove(dir.filePath("snd/2182.snd"));
    MakeDirectory(dir.filePath("snd/2182.snd"));
    // An exact comparison, so it also fixes the order of the names and shows that the other six
    // files still count as present.
    EXPECT_EQ(MissingTreeFiles(dir.path()), QStringList({"fonts/d10e.ttf", "snd/2182.snd"}));
    const QString message = MissingTreeMessage(dir.path(), MissingTreeFiles(dir.path()));
    EXPECT_TRUE(message.contains("Looked in: " + QDir(dir.path()).absolutePath()));
    EXPECT_TRUE(message.contains("Missing: fonts/d10e.ttf, snd/2182.snd"));
}

TEST(InstallationTree, TheProgramStartedFromAnEmptyFolderSaysWhyAndEnds) {
    // Starts the real program, with its home and XDG folders under a temporary one so that it does
    // not touch the user's own. The offscreen platform spares it the need for a display.
    QTemporaryDir empty, home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(empty.path());
    program.start(QStringLiteral(TORVAN_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool ended = program.waitForFinished(15000);
    // Comes before the assertion, which would leave the test with the program still running.
    if (!ended) program.kill();
    ASSERT_TRUE(ended) << "the program waited instead of ending";
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_TRUE(err.contains("Looked in: " + QDir(empty.path()).absolutePath()))
        << err.toStdString();
    EXPECT_TRUE(err.contains("Missing: Bmp/Toolbar.bmp")) << err.toStdString();
}

// Three sessions end in different ways: by the toolbar's EXIT, by the close box within the same
// second, and without closing the console. The first two leave a file each, the third none.
TEST(SessionLog, ClosingTheConsoleWritesTheLogAsCsv) {
    SDataHome data;
    // Kept outside the block, because the file is read after the app that wrote it is gone.
    QString written;
    {
        CTestApp t;
        t.Fakes().FakeClock().Set(QDateTime(QDate(2026, 6, 1), QTime(8, 30, 5)));
        t.App().AddLogEntry(9, "NAVTEX switched on");
        t.App().AddLogEntry(4, "Channel 401, then \"SCAN\"");
        t.App().AddLogEntry(16, "line one\nline two");
        t.App().Console()->PressToolbarButton(11); // EXIT
        // The file's name is asked for after Shutdown. Closing the console beforehand is what
        // earns the session a file: the last block shuts down without it and gets none.
        t.App().Shutdown();
        written = t.App().LastSessionLog();
    }
    const QString folder = CSimulatorApp::SessionLogFolder();
    EXPECT_TRUE(folder.startsWith(data.dir.path())) << folder.toStdString();
    EXPECT_EQ(written, JoinPath(folder, "session-20260601-083005.csv"));
    // Shows the quoting in whole records: the comma and the quotes force quotes round the field,
    // with the inner ones doubled. A line break inside a text stays a bare \n while records end in
    // \r\n. The DSC watch entry has a name but an empty Equipment field.
    EXPECT_EQ(ReadFileBytes(written),
              QByteArray("Time,Equipment,Text,Name\r\n"
                         "2026-06-01 08:30:05,NAVTEX,NAVTEX switched on,NAVTEX receiver\r\n"
                         "2026-06-01 08:30:05,HFSSB,\"Channel 401, then "
                         "\"\"SCAN\"\"\",HF SSB radiotelephone\r\n"
                         "2026-06-01 08:30:05,,\"line one\nline two\",DSC watch receiver\r\n"));
    {
        // A second session ending in the same second keeps the first file.
        CTestApp t;
        // Set to the very second of the first session, so both would ask for the same file name;
        // the second gets "-2" before the extension.
        t.Fakes().FakeClock().Set(QDateTime(QDate(2026, 6, 1), QTime(8, 30, 5)));
        t.App().AddLogEntry(9, "again");
        ASSERT_TRUE(t.App().Console()->Widget()->close()); // the close box
        // The console is already closed at this point, so the run has to return by itself instead
        // of waiting for events.
        t.App().RunConsole();
        t.App().Shutdown();
        EXPECT_EQ(t.App().LastSessionLog(), JoinPath(folder, "session-20260601-083005-2.csv"));
    }
    // Four lines end in a break, the heading and three records, and one more break lies inside
    // "line one\nline two". Five therefore means the second session added nothing to this file.
    EXPECT_EQ(ReadFileBytes(written).count('\n'), 5);
    {
        CTestApp t; // never closed (a test tearing down): nothing written
        t.App().AddLogEntry(9, "x");
        t.App().Shutdown();
        EXPECT_TRUE(t.App().LastSessionLog().isEmpty());
    }
    // One file each from the first two sessions; the third, never closed, added none.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST(SessionLog, AFolderThatCannotBeWrittenIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(SaveFileAtomically(dir.filePath("file"), "x"));
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    // No folder can be made below a regular file, and unlike a read-only folder this holds for
    // root too.
    qputenv("XDG_DATA_HOME", dir.filePath("file").toLocal8Bit()); // a file where a folder goes
    CTestApp t;
    t.App().AddLogEntry(9, "x");
    t.App().Console()->Close(1);
    t.App().Shutdown();
    qputenv("XDG_DATA_HOME", old);
    ASSERT_EQ(t.Fakes().FakeBox().texts.size(), 1);
    EXPECT_TRUE(t.Fakes().FakeBox().texts[0].startsWith(
        "The session's activity log could not be written to "));
}

TEST(SessionLog, ADriverScriptEndingWithExitWritesIt) {
    SDataHome data;
    CDriver driver;
    QString out;
    QTextStream stream(&out);
    // The script alone ends the session: toolbar 11 is EXIT, and the run has written the log by
    // the time it returns. The clock it sets, 09:00:00, gives the 090000 in the file's name.
    EXPECT_EQ(driver.Run("clock 2026-06-01 09:00:00\nshow 4\ntoolbar 11\n", stream), 0);
    driver.App().AddLogEntry(4, "unused"); // after shutdown nothing more is written
    const QString path = JoinPath(CSimulatorApp::SessionLogFolder(), "session-20260601-090000.csv");
    EXPECT_TRUE(out.contains("session log " + path)) << out.toStdString();
    EXPECT_TRUE(IsRegularFile(path));
}

// A comma, a quote or a line break calls for quotes round the field, and a quote inside is
// doubled: say "hi" becomes "say ""hi""". An empty text stays empty rather than becoming a pair of
// quotes.
TEST(LogsCsv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Row {
        const char* text;
        const char* field;
    } rows[] = {
        {"plain text", "plain text"},
        {"a, b", "\"a, b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CsvField(r.text), r.field) << r.text;
}

TEST(LogsCsv, SavedThroughTheSaveDialogInTheShownOrder) {
    CTestApp t;
    QTemporaryDir dir;
    t.Fakes().FakeClock().Set(QDateTime(QDate(2026, 5, 1), QTime(9, 5, 3)));
    t.App().AddLogEntry(9, "printing, paper fed");
    t.App().AddLogEntry(4, "on");
    t.App().ShowEquipment(17);
    CLogsDlg& logs = t.App().LogsDlg();
    logs.SortByColumn(1); // HFSSB before NAVTEX
    const QString path = dir.filePath("log.csv");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Has to be an ASSERT: when it fails it returns from the test before the next line deletes the
    // documents folder with all it holds.
    ASSERT_TRUE(documents.startsWith(QDir::homePath())); // the test main's private HOME
    // Removed so that the later check for the folder shows that opening the dialog made it.
    QDir(documents).removeRecursively();
    // The names the fake dialog will answer with. One name serves one dialog; with none left, as
    // at the next call, the dialog counts as cancelled.
    t.Fakes().FakeModal().saveNames = {path};
    EXPECT_TRUE(logs.SaveAsCsv());
    EXPECT_EQ(ReadFileBytes(path),
              QByteArray("Time,Equipment,Text,Name\r\n"
                         "2026-05-01 09:05:03,HFSSB,on,HF SSB radiotelephone\r\n"
                         "2026-05-01 09:05:03,NAVTEX,\"printing, paper fed\",NAVTEX receiver\r\n"));
    EXPECT_EQ(logs.SaveNote(), "Saved 2 entries to " + QDir::toNativeSeparators(path));
    // The dialog starts in the documents folder, made when the desktop has not made it.
    ASSERT_EQ(t.Fakes().FakeModal().saveDialogs.size(), 1);
    EXPECT_EQ(QFileInfo(t.Fakes().FakeModal().saveDialogs[0]).absolutePath(), documents);
    EXPECT_TRUE(QFileInfo(documents).isDir());
    EXPECT_TRUE(t.Fakes().FakeModal().saveDialogs[0].endsWith("activity-log-20260501-090503.csv"));

    // Cancelled: nothing written, nothing said.
    EXPECT_FALSE(logs.SaveAsCsv());
    // Cancelling is not a failure, so it returns false without a message, unlike the full disk
    // below.
    EXPECT_TRUE(t.Fakes().FakeBox().texts.isEmpty());
    // A name that cannot be written: the old file stays, the failure is reported.
    t.Fakes().FakeModal().saveNames = {path};
    {
        // Confined to this block so that the file can be read back normally afterwards.
        CFullDisk full(8);
        EXPECT_FALSE(logs.SaveAsCsv());
    }
    // Three line ends, the heading and two records: the file of the first save is still whole.
    EXPECT_EQ(ReadFileBytes(path).count('\n'), 3);
    ASSERT_EQ(t.Fakes().FakeBox().texts.size(), 1);
    EXPECT_EQ(t.Fakes().FakeBox().texts[0], "The activity log could not be saved to " + path + ".");
    EXPECT_EQ(logs.SaveNote(), "") << "a failed save does not say it saved";
    // Ctrl+S in the window asks for a name as the button does.
    QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, "\x13");
    EXPECT_TRUE(t.App().ShownWindow()->DeliverKeyPress(ctrlS));
    // The fourth dialog: one saved, one was cancelled, one met the full disk, and this one, opened
    // by Ctrl+S, finds no name left and is cancelled as well.
    EXPECT_EQ(t.Fakes().FakeModal().saveDialogs.size(), 4);
}

// Holds the table's own sort against std::stable_sort with CompareLogEntries, over 3000 entries
// full of ties, so entries that compare equal must also keep the order they had.
TEST(Logs, TheTableSortsAsTheComparisonOrdersAtAnySize) {
    CTestApp t;
    std::mt19937 rng(11);
    // Short texts, texts sharing their first eight bytes and more, texts that differ only
    // after a NUL (equal to the byte-wise comparison) and texts beyond ASCII.
    const QStringList texts = {"b",
                               "a",
                               "B",
                               "alarm",
                               "",
                               "Z",
                               "\xc3\xa9t\xc3\xa9",
                               "a b",
                               "Message received from 45",
                               "Message received from 5",
                               "Message received",
                               "Message ",
                               "Messages",
                               QString::fromUtf8("Message\0 one", 13),
                               QString::fromUtf8("Message\0 two", 13),
                               QString::fromUtf8("Message received \xc3\xa9t\xc3\xa9"),
                               QString::fromUtf8("Message received \xc3\xa9t\xc3\xa9 2")};
    const int ids[] = {3, 4, 7, 8, 9, 13, 16, 2, 15};
    for (int i = 0; i < 3000; ++i) {
        // The 9 is the length of ids and has to change with it. The two arguments may be evaluated
        // in either order, so the same seed can give another log with another compiler.
        t.App().AddLogEntry(ids[rng() % 9], texts[static_cast<int>(rng() % texts.size())]);
        // Time moves on after about one entry in three, so many neighbours share a time and the
        // sort by time has ties to keep in order.
        if (rng() % 3 == 0) t.Ticks(4);
    }
    t.App().ShowEquipment(17);
    CLogsDlg& logs = t.App().LogsDlg();
    // Each sort starts from the order the one before left. The text column comes first and again
    // last, so it is tried from two different starting orders.
    for (int column : {2, 1, 0, 2}) {
        std::vector<SLogEntry> expected(t.App().Log());
        // What was shown before the click is the order the stable sort starts from.
        expected.clear();
        for (std::size_t i = 0; i < logs.Table().Count(); ++i)
            expected.push_back(logs.Table().At(i));
        std::stable_sort(expected.begin(), expected.end(),
                         [column](const SLogEntry& a, const SLogEntry& b) {
                             // Less than zero, not less or equal: equal entries must count as
                             // neither before the other, which std::stable_sort requires of its
                             // comparison.
                             return CompareLogEntries(a, b, column) < 0;
                         });
        logs.SortByColumn(column);
        // Checked first, because the loop below uses one index for both sides.
        ASSERT_EQ(logs.Table().Count(), expected.size());
        // Entries are compared by their formatted lines, so two that read alike could change
        // places unnoticed.
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(FormatLogLine(logs.Table().At(i)), FormatLogLine(expected[i]))
                << "column " << column << " row " << i;
    }
}

// Deletes the console's widget while another window is shown. That must count as an ending by the
// user: the run is over, the other window is gone and the session log gets written.
TEST(SessionLog, AConsoleDestroyedFromOutsideEndsTheSessionAsExit) {
    SDataHome data;
    CTestApp t;
    t.App().ShowEquipment(9);
    t.App().AddLogEntry(9, "NAVTEX switched on");
    delete t.App().Console()->Widget(); // the window system took the window away
    // The console object outlives its widget and can still be asked for its state and result.
    EXPECT_FALSE(t.App().Console()->IsRunning());
    EXPECT_EQ(t.App().ShownWindow(), nullptr);
    EXPECT_EQ(t.App().Console()->Result(), 2);
    t.App().Shutdown();
    // The result alone would not show it: a session that did not count as closed has no log after
    // Shutdown, and the path would be empty.
    EXPECT_TRUE(IsRegularFile(t.App().LastSessionLog())) << t.App().LastSessionLog().toStdString();
}
