#pragma once
// The Inmarsat-B terminal under test: the installation tree's data folder copied into a
// temporary base path, so that the terminal's data file is read from and saved to a folder of
// the test's own, and a temporary file path for the message files.

#include "platform/Paths.h"
#include "satb/SatbData.h"
#include "satb/SatbDlg.h"
#include "satb/SatbEquipment.h"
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

// make, when given, builds the Inmarsat-B object (a probe derived from CSatbDlg).
inline SEquipmentFactory SatbFactory(std::function<std::unique_ptr<CSatbDlg>()> make = {}) {
    SEquipmentFactory f = PlaceholderFactory();
    auto placeholder = f.create;
    f.create = [placeholder, make](int id) -> std::unique_ptr<CEquipmentDlg> {
        if (make && id == CSatbDlg::kIdentifier) return make();
        if (auto e = CreateSatbEquipment(id)) return e;
        return placeholder(id);
    };
    return f;
}

class SatbTest : public CTerminalFixture {
protected:
    // Copies the tree's data folder (dialogs, menus, the default data file, unless told not to
    // copy that) and its fonts.
    void SetUp() override { Start(true); }

    void Start(bool withDataFile) {
        for (const QString& folder : {QStringLiteral("data"), QStringLiteral("fonts")}) {
            const QDir tree(TreePath() + QLatin1Char('/') + folder);
            const QString to = base.path() + QLatin1Char('/') + folder + QLatin1Char('/');
            QDir().mkpath(to);
            for (const QString& name : tree.entryList(QDir::Files)) {
                if (!withDataFile && name == QStringLiteral("Satbmain.dat")) continue;
                QFile::copy(tree.filePath(name), to + name);
            }
        }
        if (withDataFile) ResetSettings();
        Launch();
    }
    // The tree's data file keeps what a run of the simulator from the build tree set; the
    // tests start from its shipped lists with every setting at its default.
    void ResetSettings() {
        QFile f(DataPath());
        if (!f.open(QIODevice::ReadOnly)) return;
        const satb::SSatbData shipped = satb::ParseSatbMain(f.readAll());
        f.close();
        satb::SSatbData d;
        d.stations = shipped.stations;
        d.les = shipped.les;
        ASSERT_TRUE(SaveFileAtomically(DataPath(), satb::SerializeSatbMain(d)));
    }
    void Launch() {
        app = std::make_unique<CTestApp>(SatbFactory(makeTerminal), false);
        app->UseFolders(base.path(), files.path());
        app->Start();
        term = &app->Show<CSatbDlg>(CSatbDlg::kIdentifier);
    }
    // Ends the application, which saves the data file.
    void Shutdown() {
        term = nullptr;
        app.reset();
    }
    QString DataPath(const QString& name = QStringLiteral("Satbmain.dat")) const {
        return base.path() + QStringLiteral("/data/") + name;
    }
    CTestApp& FixtureApp() const override { return *app; }
    CTerminalDlg& FixtureTerminal() const override { return *term; }

    // Runs a command the way the menu does, with the keys queued for its dialogs.
    void Command(unsigned c) {
        term->PostCommand(c);
        app->Pump().DrainPosted();
    }
    // A step of the script that runs inside the dialog that is open at that point.
    void Inside(std::function<void()> step) { app->Pump().Queue(std::move(step)); }

    // The screen text at a row from a column on.
    std::string At(int col, int row, int n) const { return Row(row).substr(col, n); }

    // A station whose subscriber number is the given text, as station 0.
    void SetStation0(const std::string& name, const std::string& number) {
        term->Data().stations[0] = {name, number, "", ""};
    }
    // Automatic telex to station 0: Space on the station field, Enter in the station list,
    // Right to the command list, then Enter on SEND.
    void AutoTelexToStation0() {
        Queue({' ', key::kEnter, key::kRight, key::kEnter});
        Command(satbcmd::kAutoTelex);
    }

    std::function<std::unique_ptr<CSatbDlg>()> makeTerminal;
    QTemporaryDir base;
    QTemporaryDir files;
    std::unique_ptr<CTestApp> app;
    CSatbDlg* term = nullptr;
};

} // namespace torvan::test
