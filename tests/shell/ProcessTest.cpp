// The program as a process: termination signals end it in order, and one installation tree
// holds one simulator at a time. Each test starts the real program on the offscreen platform
// over a tree of its own (the tree's pictures, fonts, help and sounds linked, its data copied).

#include "shell/SimulatorApp.h"
#include "support/TestApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace torvan;

namespace {

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QDir from(test::TreePath());
        for (const char* d : {"Bmp", "fonts", "hlp", "snd"})
            ASSERT_TRUE(QFile::link(from.filePath(d), tree.filePath(d)));
        ASSERT_TRUE(QDir().mkpath(tree.filePath("data")));
        const QDir data(from.filePath("data"));
        for (const QString& name : data.entryList(QDir::Files)) {
            if (name != QStringLiteral("Satbmain.dat")) {
                ASSERT_TRUE(QFile::copy(data.filePath(name), tree.filePath("data/" + name)));
            }
        }
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::unique_ptr<QProcess> Start() {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home.path());
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(tree.path());
        p->start(QStringLiteral(TORVAN_PROGRAM), {});
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    QString LockPath() const { return tree.filePath(QString::fromLatin1(kTreeLockFile)); }
    // The lock file names pid once the program runs its session.
    bool WaitForLock(qint64 pid) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000) {
            QFile f(LockPath());
            if (f.open(QIODevice::ReadOnly) && f.readLine().trimmed().toLongLong() == pid)
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    static bool Ends(QProcess& p) {
        if (p.waitForFinished(15000)) return true;
        p.kill();
        p.waitForFinished();
        return false;
    }
    QStringList SessionLogs() const {
        return QDir(home.filePath("data/RUVADUVARED/Torvan"))
            .entryList({QStringLiteral("session-*.csv")}, QDir::Files);
    }

    QTemporaryDir tree, home;
};

} // namespace

// TERM, HUP and INT end the session as the console's close box does: the session log and the
// tables are written, the lock is given back and the status is 0.
TEST_F(ProcessTest, TerminationSignalsEndTheSessionInOrder) {
    int logs = 0;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        QFile::remove(tree.filePath("data/Satbmain.dat"));
        auto p = Start();
        ASSERT_TRUE(WaitForLock(p->processId()));
        ASSERT_EQ(::kill(static_cast<pid_t>(p->processId()), sig), 0);
        ASSERT_TRUE(Ends(*p));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << p->readAllStandardError().data();
        EXPECT_EQ(p->exitCode(), 0);
        EXPECT_EQ(SessionLogs().size(), ++logs);
        // Inmarsat-B had no data file: its defaults are written at the end of the session.
        EXPECT_EQ(QFile(tree.filePath("data/Satbmain.dat")).size(), 39032);
        EXPECT_FALSE(QFile::exists(LockPath()));
    }
    const QString first = home.filePath("data/RUVADUVARED/Torvan/") + SessionLogs().first();
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("Time,Equipment,Text,Name\r\n"));
}

// A second start on the same tree names the simulator already running and ends with status 1,
// leaving the first one alone; the lock of a process that is gone is taken over.
TEST_F(ProcessTest, OneSimulatorATreeAndStaleLocksAreTakenOver) {
    auto first = Start();
    ASSERT_TRUE(WaitForLock(first->processId()));
    auto second = Start();
    ASSERT_TRUE(Ends(*second));
    EXPECT_EQ(second->exitCode(), 1);
    const QString err = QString::fromLocal8Bit(second->readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("The simulator is already running on this "
                                            "installation tree (process %1")
                                 .arg(first->processId())))
        << err.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);

    // Killed outright, the first leaves its lock behind; the next start takes it over.
    first->kill();
    first->waitForFinished();
    ASSERT_TRUE(QFile::exists(LockPath()));
    auto third = Start();
    ASSERT_TRUE(WaitForLock(third->processId()));
    ::kill(static_cast<pid_t>(third->processId()), SIGTERM);
    ASSERT_TRUE(Ends(*third));
    EXPECT_EQ(third->exitCode(), 0);
}

// The quit a signal asks for ends the console's run from inside a modal wait, and before the
// console runs it ends the run as soon as it starts; either way the session log is written.
TEST(QuitRequest, EndsTheConsoleWhereverItWaits) {
    for (const bool beforeTheRun : {false, true}) {
        SCOPED_TRACE(beforeTheRun);
        test::CTestApp t;
        t.App().AddLogEntry(9, "NAVTEX switched on");
        if (beforeTheRun)
            t.App().RequestQuit();
        else
            t.Pump().Queue([&t] { t.App().RequestQuit(); });
        // Later script steps would keep the console's loop going: the quit ends it first.
        for (int i = 0; i < 5; ++i)
            t.Pump().Queue([] {});
        EXPECT_EQ(t.App().RunConsole(), 2);
        EXPECT_TRUE(t.Pump().HasScript());
        t.Pump().ClearScript();
        t.App().Shutdown();
        EXPECT_FALSE(t.App().LastSessionLog().isEmpty());
    }
}
