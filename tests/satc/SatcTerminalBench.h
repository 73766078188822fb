#pragma once
// The simulator with the Inmarsat-C message terminal shown, on a base directory of its own (a
// copy of the installation tree's data) so that the files the terminal writes stay in the
// test, and with a recording BDU in place of the panel.

#include "FakeBduControl.h"
#include "satc/SatCTerminalDlg.h"
#include "support/TerminalFixture.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace torvan::test {

class SatcTerminalTest : public CTerminalFixture {
protected:
    void SetUp() override {
        const QDir tree(TreePath() + QStringLiteral("/data"));
        QDir(base.path()).mkpath(QStringLiteral("data"));
        for (const QString& name : tree.entryList(QDir::Files))
            QFile::copy(tree.filePath(name), base.filePath(QStringLiteral("data/") + name));
        QDir(files.path()).mkpath(QStringLiteral("sat-c"));
        oldCwd = QDir::currentPath();
        QDir::setCurrent(work.path()); // where the edited document is saved for sending
        app = std::make_unique<CTestApp>(false);
        app->UseFolders(base.path(), files.path());
        app->Start();
        term = &app->Show<CSatCTerminalDlg>(CSatCTerminalDlg::kIdentifier);
        term->SetBdu(&bdu);
    }
    void TearDown() override {
        app.reset();
        QDir::setCurrent(oldCwd);
    }

    CTestApp& FixtureApp() const override { return *app; }
    CTerminalDlg& FixtureTerminal() const override { return *term; }

    // Keeps the screen as it is when the script reaches this point (a dialog waiting for a key).
    void QueueSnap() {
        app->Pump().Queue([this] { snaps.push_back(Screen()); });
    }
    void Command(unsigned command) {
        term->OnCommand(command);
        app->Pump().DrainPosted();
    }
    bool SnapHas(const std::string& text) const {
        for (const std::string& s : snaps)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
    QStringList LogTexts() {
        QStringList texts;
        for (const auto& e : app->App().Log())
            texts << e.text;
        return texts;
    }
    std::time_t Now() { return app->Fakes().FakeClock().Now(); }
    // Logs in through the login dialog and lets the login finish.
    void LogIn() {
        Queue({key::kEnter, 'x'});
        Command(satccmd::kLogin);
        app->Seconds(18);
        ASSERT_TRUE(term->LoggedIn());
        ASSERT_EQ(term->MesState(), satcmes::kIdle);
    }
    // A message record as "SendMsg.dlg" makes it.
    static SMessageRecord Message(const std::string& file, std::int32_t mobile = 0) {
        SMessageRecord m;
        m.fileName = file;
        m.chosenFromDirectory = 1;
        m.station.name = "Owners Office";
        m.station.mobileNumber = mobile;
        m.les.name = "Falmouth";
        m.les.id = 102;
        return m;
    }

    QTemporaryDir base, files, work;
    QString oldCwd;
    std::unique_ptr<CTestApp> app;
    CSatCTerminalDlg* term = nullptr;
    CFakeBduControl bdu;
    std::vector<std::string> snaps;
};

} // namespace torvan::test
