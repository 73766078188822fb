#pragma once
// The NBDP terminal under test: the whole simulator on the fake services, with the terminal
// built from a probe that records every template dialog it opens, on a base path of its own
// (a copy of the installation tree's data without the NBDP files), so that the tables a test
// writes never reach the tree.

#include "app/EquipmentFactory.h"
#include "nbdp/NbdpDlg.h"
#include "support/FactoryOverride.h"
#include "support/FakeSsbControl.h"
#include "support/TerminalFixture.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace torvan::test {

struct SDialogEvent {
    unsigned id;
    std::int64_t ms; // virtual time of the opening
    std::string text;
};

class CProbeNbdpDlg : public CNbdpDlg {
public:
    int OnTemplateDialog(unsigned id, int phase, std::uint32_t k, CTemplateDlg& dlg) override {
        if (phase == 0) {
            std::string text;
            if ((id == nbdp::tpl::kTimedMessage || id == nbdp::tpl::kMessage) && OpenDialogData())
                text = OpenDialogData()->text;
            events.push_back({id, Services().Clock().NowMs(), text});
            if (onOpen) onOpen(id, text);
        }
        return CNbdpDlg::OnTemplateDialog(id, phase, k, dlg);
    }
    // Texts of the dialogs of one kind, in the order they opened.
    std::vector<std::string> Texts(unsigned id) const {
        std::vector<std::string> t;
        for (const auto& e : events)
            if (e.id == id) t.push_back(e.text);
        return t;
    }
    int Opened(unsigned id) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [id](const SDialogEvent& e) { return e.id == id; }));
    }
    std::vector<SDialogEvent> events;
    std::function<void(unsigned, const std::string&)> onOpen;
};

inline SEquipmentFactory ProbeFactory() {
    return WithEquipment(MakeEquipmentFactory(), CNbdpDlg::kIdentifier,
                         [] { return std::make_unique<CProbeNbdpDlg>(); });
}

class NbdpTest : public CTerminalFixture {
protected:
    void SetUp() override {
        QDir tree(TreePath());
        QDir().mkpath(base.filePath(QStringLiteral("data")));
        for (const char* d : {"Bmp", "fonts", "hlp", "snd"})
            QFile::link(tree.filePath(QLatin1String(d)), base.filePath(QLatin1String(d)));
        QDir data(tree.filePath(QStringLiteral("data")));
        for (const QString& name : data.entryList(QDir::Files))
            if (!name.endsWith(QStringLiteral(".dat")) || name == QStringLiteral("ITU.dat"))
                QFile::copy(data.filePath(name), base.filePath(QStringLiteral("data/") + name));
        QDir().mkpath(files.filePath(QStringLiteral("nbdp")));
    }
    void TearDown() override { app.reset(); }

    // Starts the simulator; the terminal is shown and tunes the fake set unless realRadio.
    void Start(bool realRadio = false) {
        app = std::make_unique<CTestApp>(ProbeFactory(), false);
        app->UseFolders(base.path(), files.path());
        app->Start();
        nbdp = &app->Show<CProbeNbdpDlg>(CNbdpDlg::kIdentifier);
        if (!realRadio) nbdp->SetRadio(&radio);
    }
    void Stop() {
        app.reset();
        nbdp = nullptr;
    }
    CTestApp& FixtureApp() const override { return *app; }
    CTerminalDlg& FixtureTerminal() const override { return *nbdp; }

    void Cmd(unsigned c) {
        nbdp->OnCommand(c);
        app->Pump().DrainPosted();
    }
    void Ticks(int n) { app->Ticks(n); }
    void Seconds(int n) { app->Seconds(n); }
    std::int64_t NowMs() { return app->Fakes().FakeClock().NowMs(); }

    bool TimerRunning(unsigned id) const {
        return app->App().Timers().Countdown(CNbdpDlg::kIdentifier, id) >= 0;
    }

    // Brings a link up with a manual call to identifier 1234.
    void Connect() {
        Queue({key::kTab});
        QueueText("1234");
        Queue({key::kEnter});
        Cmd(nbdp::cmd::kManualCall);
        Seconds(25);
        ASSERT_EQ(State(QStringLiteral("connect")), QStringLiteral("1"));
    }

    QString DataFile(const char* name) const {
        return base.filePath(QStringLiteral("data/") + QLatin1String(name));
    }
    QString MessageFile(const char* name) const {
        return files.filePath(QStringLiteral("nbdp/") + QLatin1String(name));
    }

    QTemporaryDir base;
    QTemporaryDir files;
    CFakeSsbControl radio;
    std::unique_ptr<CTestApp> app;
    CProbeNbdpDlg* nbdp = nullptr;
};

} // namespace torvan::test
