// The user's data folder of an installed program: the first start, a later version's start
// over what the user changed, and the files around it that are not what they should be.

#include "shell/Installation.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace torvan;

namespace {

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(SaveFileAtomically(path, bytes)) << path.toStdString();
}

// A shipped tree with one read-only folder, a table and a dialog file, and a user's folder
// that does not exist yet.
struct STrees {
    QTemporaryDir dir;
    QString shipped = dir.filePath("prefix/share/torvan");
    QString user = dir.filePath("home/Torvan");

    STrees() {
        Write(shipped + "/Bmp/Toolbar.bmp", "picture");
        Write(shipped + "/data/les.dat", "les v1");
        Write(shipped + "/data/Term.dlg", "dialog v1");
    }
    QString User(const char* rel) const { return user + "/" + rel; }
    // A later version's defaults in the shipped tree.
    void Ship(const char* name, const QByteArray& bytes) {
        Write(shipped + "/data/" + name, bytes);
    }
};

constexpr std::array<STableLayout, 2> kLayoutsV1 = {{{"les.dat", 1}, {"syssetup.dat", 1}}};
constexpr std::array<STableLayout, 2> kLesLayoutV2 = {{{"les.dat", 2}, {"syssetup.dat", 1}}};
constexpr std::array<STableLayout, 2> kSetupLayoutV2 = {{{"les.dat", 1}, {"syssetup.dat", 2}}};

} // namespace

TEST(UserTree, FirstStartCopiesTheDataLinksTheReadOnlyFoldersAndMakesTheMessageFolders) {
    STrees t;
    const SUserTreeResult r = PrepareUserTree(t.shipped, t.user, kLayoutsV1);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_TRUE(r.notes.isEmpty());
    EXPECT_EQ(Read(t.User("data/les.dat")), "les v1");
    EXPECT_EQ(Read(t.User("data/Term.dlg")), "dialog v1");
    EXPECT_FALSE(QFileInfo(t.User("data")).isSymLink()); // the sets save into it
    EXPECT_TRUE(QFileInfo(t.User("Bmp")).isSymLink());
    EXPECT_EQ(Read(t.User("Bmp/Toolbar.bmp")), "picture");
    for (const char* d : {"sat-c", "nbdp", "satb"})
        EXPECT_TRUE(QFileInfo(t.User(d)).isDir()) << d;
}

TEST(UserTree, ALaterVersionBringsItsDefaultsAndKeepsWhatTheUserChanged) {
    struct Row {
        const char* name;
        const char* userCopy; // nullptr: the user's copy was deleted; "": left as copied
        std::span<const STableLayout> laterLayouts;
        const char* expected;
        const char* setAside; // nullptr: nothing set aside
    } rows[] = {
        {"unchanged default is updated", "", kLayoutsV1, "les v2", nullptr},
        {"changed table is kept", "les edited", kLayoutsV1, "les edited", nullptr},
        {"changed table in an old layout is set aside", "les edited", kLesLayoutV2, "les v2",
         "les edited"},
        {"unchanged default in an old layout is updated", "", kLesLayoutV2, "les v2", nullptr},
        {"deleted table comes back", nullptr, kLayoutsV1, "les v2", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        STrees t;
        ASSERT_TRUE(PrepareUserTree(t.shipped, t.user, kLayoutsV1).error.isEmpty());
        if (!row.userCopy)
            QFile::remove(t.User("data/les.dat"));
        else if (*row.userCopy)
            Write(t.User("data/les.dat"), row.userCopy);
        t.Ship("les.dat", "les v2");
        const SUserTreeResult r = PrepareUserTree(t.shipped, t.user, row.laterLayouts);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(Read(t.User("data/les.dat")), row.expected);
        if (row.setAside) {
            EXPECT_EQ(Read(t.User("data/les.dat.bad")), row.setAside);
            ASSERT_EQ(r.notes.size(), 1);
            EXPECT_TRUE(r.notes[0].contains("les.dat.bad")) << r.notes[0].toStdString();
        } else {
            EXPECT_FALSE(QFileInfo::exists(t.User("data/les.dat.bad")));
            EXPECT_TRUE(r.notes.isEmpty());
        }
        // The version after that keeps the user's state as it is now.
        EXPECT_TRUE(PrepareUserTree(t.shipped, t.user, row.laterLayouts).notes.isEmpty());
        EXPECT_EQ(Read(t.User("data/les.dat")), row.expected);
    }
}

TEST(UserTree, ATableOnlyRunsWriteIsSetAsideWhenItsLayoutChanged) {
    STrees t;
    ASSERT_TRUE(PrepareUserTree(t.shipped, t.user, kLayoutsV1).error.isEmpty());
    Write(t.User("data/syssetup.dat"), "setup v1");
    Write(t.User("data/syssetup.dat.bad"), "an older one");
    ASSERT_TRUE(PrepareUserTree(t.shipped, t.user, kLayoutsV1).notes.isEmpty());
    EXPECT_EQ(Read(t.User("data/syssetup.dat")), "setup v1");

    const SUserTreeResult r = PrepareUserTree(t.shipped, t.user, kSetupLayoutV2);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.notes.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(t.User("data/syssetup.dat"))); // its set starts from defaults
    EXPECT_EQ(Read(t.User("data/syssetup.dat.bad")), "an older one");
    EXPECT_EQ(Read(t.User("data/syssetup.dat.bad2")), "setup v1");
    // What the new version then saves is its own.
    Write(t.User("data/syssetup.dat"), "setup v2");
    EXPECT_TRUE(PrepareUserTree(t.shipped, t.user, kSetupLayoutV2).notes.isEmpty());
    EXPECT_EQ(Read(t.User("data/syssetup.dat")), "setup v2");
}

TEST(UserTree, AnUnreadableRecordIsSetAsideAndEveryChangedFileCountsAsTheUsers) {
    for (const QByteArray& record :
         {QByteArray("\x00\xff garbage", 10), QByteArray("torvan-defaults 1\nles.dat nothex 1\n"),
          QByteArray("torvan-defaults 1\n../les.dat " + QByteArray(64, 'a') + " 1\n"),
          QByteArray("torvan-defaults 1\nles.dat - 99999999999\n")}) {
        SCOPED_TRACE(record.toStdString());
        STrees t;
        ASSERT_TRUE(PrepareUserTree(t.shipped, t.user, kLayoutsV1).error.isEmpty());
        Write(t.User(kDefaultsRecordName), record);
        t.Ship("les.dat", "les v2");
        const SUserTreeResult r = PrepareUserTree(t.shipped, t.user, kLesLayoutV2);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        ASSERT_EQ(r.notes.size(), 1);
        EXPECT_EQ(Read(t.User(kDefaultsRecordName) + QStringLiteral(".bad")), record);
        // Without the record the old default cannot be told from a change: it is kept.
        EXPECT_EQ(Read(t.User("data/les.dat")), "les v1");
        EXPECT_FALSE(QFileInfo::exists(t.User("data/les.dat.bad")));
    }
}

TEST(UserTree, LinksFollowTheShippedTreeAndTheUsersOwnArrangementsStay) {
    STrees t;
    QDir().mkpath(t.user + "/data");
    // A link left by an install under another prefix, the user's own folder of fonts, and a
    // data file that is a link to a file outside the folder.
    ASSERT_TRUE(QFile::link(t.dir.filePath("old-prefix/Bmp"), t.User("Bmp")));
    Write(t.shipped + "/fonts/linedraw.ttf", "font");
    Write(t.User("fonts/mine.ttf"), "my font");
    Write(t.dir.filePath("elsewhere.dlg"), "outside");
    ASSERT_TRUE(QFile::link(t.dir.filePath("elsewhere.dlg"), t.User("data/Term.dlg")));

    const SUserTreeResult r = PrepareUserTree(t.shipped, t.user, kLayoutsV1);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(t.User("Bmp")).symLinkTarget(),
              QFileInfo(t.shipped + "/Bmp").canonicalFilePath());
    EXPECT_EQ(Read(t.User("Bmp/Toolbar.bmp")), "picture");
    EXPECT_FALSE(QFileInfo(t.User("fonts")).isSymLink());
    EXPECT_EQ(Read(t.User("fonts/mine.ttf")), "my font");
    EXPECT_EQ(Read(t.dir.filePath("elsewhere.dlg")), "outside"); // never written through
}

TEST(UserTree, AFolderThatCannotBeMadeIsAnError) {
    STrees t;
    Write(t.dir.filePath("home/file"), "a file where the folder should be");
    const SUserTreeResult r = PrepareUserTree(t.shipped, t.dir.filePath("home/file/Torvan"));
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(PrepareUserTree(t.dir.filePath("no-such-tree"), t.user).error.isEmpty());
}

TEST(UserTree, OnlyAProgramWithAShippedTreeBesideItIsInstalled) {
    STrees t;
    QDir().mkpath(t.dir.filePath("prefix/bin"));
    QDir().mkpath(t.dir.filePath("build/src/app"));
    EXPECT_EQ(InstalledTreeBeside(t.dir.filePath("prefix/bin")),
              QFileInfo(t.shipped).canonicalFilePath());
    EXPECT_TRUE(InstalledTreeBeside(t.dir.filePath("build/src/app")).isEmpty());
    EXPECT_TRUE(InstalledTreeBeside(QString()).isEmpty());
}
