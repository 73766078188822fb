// The Inmarsat-B data file when it is damaged, linked out of the tree or in a folder that
// refuses writes, and message files that are links out of the message folder.

#include "SatbFixture.h"

#include "shell/HostileFiles.h"
#include "support/FileBytes.h"
#include "terminal/DocumentFile.h"

#include <QFileInfo>

using namespace torvan;
using namespace torvan::test;

namespace {

int Named(const satb::SSatbData& d) {
    int n = 0;
    for (const auto& s : d.stations)
        n += !s.name.empty();
    for (const auto& l : d.les)
        n += !l.name.empty();
    return n;
}

class SatbHostileData : public SatbTest {
protected:
    // Ends the run but keeps the services, so that what the save at exit said can be read.
    QStringList ShutdownKeepingBoxes() {
        term = nullptr;
        app->App().Shutdown();
        const QStringList boxes = app->Fakes().FakeBox().texts;
        app.reset();
        return boxes;
    }
    QStringList LogTexts() const {
        QStringList texts;
        for (const auto& e : app->App().Log())
            texts << e.text;
        return texts;
    }
};

} // namespace

// A file one byte short or with a value out of range is copied aside whole and told once, in
// a box and in the activity log; every station and LES it holds is kept and saved back.
TEST_F(SatbHostileData, ADamagedFileIsKeptAsideAndItsRecordsSurvive) {
    const QByteArray good = ReadFileBytes(DataPath());
    const int named = Named(satb::ParseSatbMain(good));
    ASSERT_GE(named, 20);
    QByteArray satellite = good;
    {
        CRecordWriter w;
        w.Int32(5);
        satellite.replace(satb::kSatelliteOffset, 4, w.Bytes());
    }
    const struct {
        const char* name;
        QByteArray bytes;
        const char* told;
    } rows[] = {
        {"one byte short", good.left(good.size() - 1), "cut short"},
        {"satellite 5", satellite, "the below-deck unit settings failed its checks"},
        {"longer than the layout", good + "xyz", "cut short"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Shutdown();
        ASSERT_TRUE(SaveFileAtomically(DataPath(), row.bytes));
        QFile::remove(DataPath("Satbmain.dat.bad"));
        Launch();
        EXPECT_EQ(Named(term->Data()), named);
        const QStringList log = LogTexts().filter("data\\Satbmain.dat is damaged");
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log[0].contains(row.told)) << log[0].toStdString();
        EXPECT_TRUE(log[0].contains("Satbmain.dat.bad"));
        EXPECT_EQ(app->Fakes().FakeBox().texts.filter("Satbmain.dat is damaged").size(), 1);
        EXPECT_EQ(ReadFileBytes(DataPath("Satbmain.dat.bad")), row.bytes);
        const QStringList boxes = ShutdownKeepingBoxes();
        EXPECT_EQ(boxes.filter("could not be written").size(), 0);
        const QByteArray saved = ReadFileBytes(DataPath());
        EXPECT_EQ(saved.size(), satb::kFileBytes);
        EXPECT_EQ(Named(satb::ParseSatbMain(saved)), named);
        Launch();
    }
}

// The file as a link out of the tree is read but never written through; a folder that refuses
// writes raises nothing when nothing changed, and a changed run that cannot be saved says so
// at exit. A damaged file that cannot be copied aside is left as it is.
TEST_F(SatbHostileData, LinksAndRefusingFoldersAreNeverWrittenOverUnsaid) {
    QTemporaryDir outside;
    const QByteArray good = ReadFileBytes(DataPath());
    const QString target = outside.filePath("Satbmain.dat");
    Shutdown();
    ASSERT_TRUE(SaveFileAtomically(target, good));
    QFile::remove(DataPath());
    ASSERT_TRUE(QFile::link(target, DataPath()));
    Launch();
    EXPECT_EQ(Named(term->Data()), Named(satb::ParseSatbMain(good)));
    term->Data().speed = 12;
    QStringList boxes = ShutdownKeepingBoxes();
    EXPECT_EQ(ReadFileBytes(target), good);
    EXPECT_TRUE(QFileInfo(DataPath()).isSymLink());
    EXPECT_EQ(boxes.filter("data\\Satbmain.dat could not be written").size(), 1);

    QFile::remove(DataPath());
    ASSERT_TRUE(SaveFileAtomically(DataPath(), good));
    const QString folder = base.path() + QStringLiteral("/data");
    {
        Launch();
        CRefusingFolder refusing(folder);
        AutoTelexToStation0();
        boxes = ShutdownKeepingBoxes();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        Launch();
        term->Data().course = 90;
        boxes = ShutdownKeepingBoxes();
        EXPECT_EQ(boxes.filter("could not be written").size(), 1);
    }
    EXPECT_EQ(ReadFileBytes(DataPath()), good);

    const QByteArray cut = good.left(good.size() - 1);
    ASSERT_TRUE(SaveFileAtomically(DataPath(), cut));
    {
        CRefusingFolder refusing(folder);
        Launch();
        term->Data().course = 90;
        EXPECT_EQ(LogTexts().filter("could not be copied to Satbmain.dat.bad").size(), 1);
        boxes = ShutdownKeepingBoxes();
        EXPECT_EQ(boxes.filter("data\\Satbmain.dat was not written").size(), 1);
    }
    EXPECT_EQ(ReadFileBytes(DataPath()), cut);
    Launch();
}

// "Send message file" refuses a link that leads out of the message folder, as the editor does.
TEST_F(SatbHostileData, AMessageFileLinkOutOfTheFolderIsNotSent) {
    QTemporaryDir outside;
    const QString secret = outside.filePath("secret.txt");
    ASSERT_TRUE(SaveFileAtomically(secret, SerializeDocument({"SECRET TEXT"}, {1})));
    QDir().mkpath(files.path() + QStringLiteral("/satb"));
    ASSERT_TRUE(QFile::link(secret, files.path() + QStringLiteral("/satb/link.txt")));
    SetStation0("Falmouth", "1");
    AutoTelexToStation0();
    const std::size_t before = term->TelexLines().size();
    Queue({key::kEnter});
    Command(satbcmd::kSendFile);
    for (const std::string& line : term->TelexLines())
        EXPECT_EQ(line.find("SECRET"), std::string::npos);
    EXPECT_EQ(term->TelexLines().size(), before);
}
