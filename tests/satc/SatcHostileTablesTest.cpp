// The Inmarsat-C terminal's data files when they are damaged, linked out of the tree or in a
// folder that refuses writes: what the terminal keeps, what it tells and what it writes.

#include "SatcTerminalBench.h"

#include "platform/Paths.h"
#include "shell/HostileFiles.h"
#include "support/FileBytes.h"

#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

using namespace torvan;
using namespace torvan::test;

namespace {

void Put32(QByteArray& b, int offset, std::int32_t v) {
    CRecordWriter w;
    w.Int32(v);
    b.replace(offset, 4, w.Bytes());
}

ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class SatcHostileTables : public SatcTerminalTest {
public:
    // Keys for a command's dialogs, then the command.
    void Run(std::initializer_list<std::uint32_t> keys, unsigned command) {
        Queue(keys);
        Command(command);
    }

protected:
    QString Data(const char* name) const {
        return base.filePath(QStringLiteral("data/") + QString::fromLatin1(name));
    }
    // A new terminal object over the files as they are now: the files read at construction.
    void Restart() {
        app.reset();
        app = std::make_unique<CTestApp>(false);
        app->UseFolders(base.path(), files.path());
        app->Start();
        term = &app->Show<CSatCTerminalDlg>(CSatCTerminalDlg::kIdentifier);
        term->SetBdu(&bdu);
        bdu.on = true;
    }
    // The entries of the activity log and the boxes that name text.
    int Told(const QString& text) {
        int n = 0;
        for (const QString& t : LogTexts())
            n += t.contains(text);
        for (const QString& t : app->Fakes().FakeBox().texts)
            n += t.contains(text) ? 100 : 0;
        return n;
    }
};

} // namespace

// A file cut one byte short, or with a record out of range, is copied aside whole, told once
// in the log and in a box, keeps every field that passed, and is then saved as it was read.
TEST_F(SatcHostileTables, DamagedFilesAreKeptAsideToldOnceAndKeepWhatPassed) {
    QByteArray sys;
    {
        SSysSetup s;
        s.oceanRegion = 3;
        s.positionSource = 1;
        s.text = "Kept text";
        sys = SerializeSysSetup(s);
    }
    const QByteArray les = ReadFileBytes(Data(kSatcLesFile));
    const QByteArray stations = ReadFileBytes(Data(kSatcStationFile));
    const CLesTable lesTable = ParseLesTable(les);
    const CStationTable stationTable = ParseStationTable(stations);
    ASSERT_EQ(les.size(), kLesFileBytes);
    ASSERT_EQ(stations.size(), kStationFileBytes);

    const auto openList = [](unsigned command) {
        return [command](SatcHostileTables& t) { t.Run({key::kEsc}, command); };
    };
    const auto okDialog = [](unsigned command) {
        return [command](SatcHostileTables& t) { t.Run({key::kEnter, 'x'}, command); };
    };
    struct SRow {
        const char* name;
        const char* file;
        QByteArray bytes;
        std::function<void(SatcHostileTables&)> use;
        const char* told; // what the report names
        std::function<bool(const QByteArray&)> saved;
    };
    QByteArray lesRegion = les, stationType = stations, sysRegion = sys;
    Put32(lesRegion, kLesBlockBytes + 20, -1);            // AOR-E, first record
    Put32(stationType, 2 * kStationRecordBytes + 16, -1); // station 3
    Put32(sysRegion, 0, 7);
    const SRow rows[] = {
        {"les.dat one byte short", kSatcLesFile, les.left(les.size() - 1),
         openList(satccmd::kLesList), "cut short",
         [&](const QByteArray& b) {
             CLesTable want = lesTable;
             want[3][43].text.clear();
             return ParseLesTable(b) == want;
         }},
        {"les.dat region out of range", kSatcLesFile, lesRegion, openList(satccmd::kLesList),
         "AOR-E LES 1", [&](const QByteArray& b) { return ParseLesTable(b) == lesTable; }},
        {"station.dat one byte short", kSatcStationFile, stations.left(stations.size() - 1),
         openList(satccmd::kStatList), "cut short",
         [&](const QByteArray& b) {
             CStationTable want = stationTable;
             want[63].text.clear();
             return ParseStationTable(b) == want;
         }},
        {"station.dat destination type -1", kSatcStationFile, stationType,
         openList(satccmd::kStatList), "station 3",
         [&](const QByteArray& b) {
             CStationTable want = stationTable;
             want[2].destinationType = 0;
             return ParseStationTable(b) == want;
         }},
        {"syssetup.dat region 7", kSatcSysSetupFile, sysRegion, okDialog(satccmd::kSetup),
         "the ocean region",
         [](const QByteArray& b) {
             SSysSetup s;
             return ParseSysSetup(b, s) && s.oceanRegion == 0 && s.positionSource == 1 &&
                    s.text == "Kept text";
         }},
        {"syssetup.dat cut in its text", kSatcSysSetupFile, sys.left(sys.size() - 1),
         okDialog(satccmd::kSetup), "cut short",
         [](const QByteArray& b) {
             SSysSetup s;
             return ParseSysSetup(b, s);
         }},
        {"main.dat one byte short", kSatcMainFile, QByteArray(39, '\0'), [](SatcHostileTables&) {},
         "cut short",
         [](const QByteArray& b) { return ParseMainSettings(b) == SSatcMainSettings{}; }},
        {"egcsetup.dat cut short", kSatcEgcSetupFile, SerializeEgcSetup(SEgcSetup{}).left(12),
         okDialog(satccmd::kEgcSetup), "cut short",
         [](const QByteArray& b) {
             SEgcSetup s;
             return ParseEgcSetup(b, s);
         }},
        {"distupd.dat cut short", kSatcDistressFile,
         SerializeDistressData(DefaultDistressData()).left(9),
         [](SatcHostileTables& t) {
             t.Run({key::kEnter, key::kEnter, 'x'}, satccmd::kDistressUpdate);
         },
         "cut short",
         [](const QByteArray& b) {
             SDistressData d;
             return ParseDistressData(b, d) && d == DefaultDistressData();
         }},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = Data(row.file);
        ASSERT_TRUE(SaveFileAtomically(path, row.bytes));
        QFile::remove(path + ".bad");
        Restart();
        row.use(*this);
        row.use(*this); // read again: told only once
        const QString name = QStringLiteral("data\\") + row.file + " is damaged";
        EXPECT_EQ(Told(name), 101) << LogTexts().join('\n').toStdString();
        EXPECT_EQ(Told(row.told), 101);
        EXPECT_EQ(ReadFileBytes(path + ".bad"), row.bytes);
        app.reset(); // the terminal and editor settings are saved at exit
        EXPECT_TRUE(row.saved(ReadFileBytes(path)));
    }
}

// A table that is a link out of the tree is read, but never written through: the save is
// refused and said, and the file outside keeps its bytes. The same holds for the message log.
TEST_F(SatcHostileTables, LinksOutOfTheTreeAreNeverWrittenThrough) {
    QTemporaryDir outside;
    struct SRow {
        const char* file;
        unsigned command;
        std::vector<std::uint32_t> keys;
        const char* failure;
    } const rows[] = {
        {kSatcLesFile, satccmd::kLesList, {key::kEsc}, "LES list could not be written"},
        {kSatcStationFile, satccmd::kStatList, {key::kEsc}, "Station list could not be written"},
        {kSatcSysSetupFile, satccmd::kSetup, {key::kEnter}, "System setup could not be written"},
        {kSatcEgcSetupFile, satccmd::kEgcSetup, {key::kEnter}, "EGC setup could not be written"},
        {kSatcDistressFile,
         satccmd::kDistressUpdate,
         {key::kEnter, key::kEnter},
         "Distress data could not be written"},
    };
    bdu.on = true;
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.file);
        // A damaged file outside: what could be read of it differs and must be saved.
        const QString target = outside.filePath(row.file);
        const QByteArray original = QByteArray(13, '\x01');
        ASSERT_TRUE(SaveFileAtomically(target, original));
        QFile::remove(Data(row.file));
        ASSERT_TRUE(QFile::link(target, Data(row.file)));
        snaps.clear();
        for (auto k : row.keys)
            Queue({k});
        QueueSnap();
        Queue({key::kEnter});
        Command(row.command);
        app->Pump().ClearScript();
        EXPECT_TRUE(SnapHas(row.failure));
        EXPECT_EQ(ReadFileBytes(target), original);
        EXPECT_TRUE(QFileInfo(Data(row.file)).isSymLink());
    }

    // main.dat is saved at exit, silently; the file outside stays as it was.
    const QString mainTarget = outside.filePath(kSatcMainFile);
    ASSERT_TRUE(SaveFileAtomically(mainTarget, QByteArray(39, '\x01')));
    QFile::remove(Data(kSatcMainFile));
    ASSERT_TRUE(QFile::link(mainTarget, Data(kSatcMainFile)));
    Restart();
    app.reset();
    EXPECT_EQ(ReadFileBytes(mainTarget), QByteArray(39, '\x01'));

    // The message log gets no record appended outside.
    Restart();
    const QString logTarget = outside.filePath(kSatcLogFile);
    ASSERT_TRUE(SaveFileAtomically(logTarget, "outside"));
    QFile::remove(Data(kSatcLogFile));
    ASSERT_TRUE(QFile::link(logTarget, Data(kSatcLogFile)));
    LogIn();
    term->QueueMessage(Message("hello.msg"));
    EXPECT_EQ(ReadFileBytes(logTarget), QByteArray("outside"));
}

// A pick, a list or a set-up closed without a change writes nothing, so a folder that refuses
// writes raises no error in the middle of a send; a damaged file there cannot be copied aside,
// is told once and is left as it is.
TEST_F(SatcHostileTables, AFolderThatRefusesWritesIsLeftAloneUnlessSomethingChanged) {
    // Every file in place first, as the dialogs write them.
    bdu.on = true;
    Run({key::kEnter}, satccmd::kSetup);
    Run({key::kEnter}, satccmd::kEgcSetup);
    Run({key::kEnter, key::kEnter, 'x'}, satccmd::kDistressUpdate);
    app->Pump().ClearScript();
    const char* const names[] = {kSatcMainFile,    kSatcSysSetupFile, kSatcLesFile,
                                 kSatcStationFile, kSatcEgcSetupFile, kSatcDistressFile};
    std::vector<QByteArray> bytes;
    std::vector<ino_t> inodes;
    for (const char* name : names) {
        ASSERT_TRUE(QFile::exists(Data(name))) << name;
        bytes.push_back(ReadFileBytes(Data(name)));
        inodes.push_back(Inode(Data(name)));
    }
    const struct {
        unsigned command;
        std::vector<std::uint32_t> keys;
    } uses[] = {
        {satccmd::kLesList, {key::kEsc}},
        {satccmd::kStatList, {key::kEsc}},
        {satccmd::kSetup, {key::kEnter}},
        {satccmd::kEgcSetup, {key::kEnter}},
        {satccmd::kDistressUpdate, {key::kEnter, key::kEnter, 'x'}},
    };
    SLesRecord picked;
    {
        CRefusingFolder refusing(base.filePath(QStringLiteral("data")));
        Restart();
        for (const auto& use : uses) {
            snaps.clear();
            for (auto k : use.keys)
                Queue({k});
            QueueSnap();
            Command(use.command);
            app->Pump().ClearScript();
            EXPECT_FALSE(SnapHas("could not be written")) << use.command;
        }
        Queue({key::kEnter});
        EXPECT_EQ(term->RunDialog(satctpl::kLesList, &picked), kTemplateOk);
        app->Pump().DrainPosted();
        app.reset(); // main.dat at exit
    }
    EXPECT_EQ(picked, ParseLesTable(bytes[2])[0][0]);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(Inode(Data(names[i])), inodes[i]) << names[i] << " was rewritten";
        EXPECT_EQ(ReadFileBytes(Data(names[i])), bytes[i]) << names[i];
    }

    Restart();
    const QString lesPath = Data(kSatcLesFile);
    const QByteArray cut = bytes[2].left(bytes[2].size() - 1);
    ASSERT_TRUE(SaveFileAtomically(lesPath, cut));
    QFile::remove(lesPath + ".bad");
    {
        CRefusingFolder refusing(base.filePath(QStringLiteral("data")));
        for (int i = 0; i < 2; ++i)
            Run({key::kEsc}, satccmd::kLesList);
    }
    EXPECT_EQ(Told("could not be copied to les.dat.bad"), 101);
    EXPECT_EQ(Told("data\\les.dat was not written"), 202);
    EXPECT_EQ(ReadFileBytes(lesPath), cut);
    EXPECT_FALSE(QFile::exists(lesPath + ".bad"));
}
