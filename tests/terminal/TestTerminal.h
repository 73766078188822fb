/*
 * Sets up a terminal whose hooks record what reaches them before passing it to the base class, so
 * a test can look at both the record and the effect. The fixture builds the application from a
 * factory that makes this terminal under its own id, starts it on a temporary folder and keeps a
 * pointer to the shown terminal. Tests then drive it through that pointer and can answer dialog
 * calls through a replaceable function.
 */
#pragma once
// A small terminal standing on CTerminalDlg, and the fixture that shows it, for the tests of
// the character screen, the menus, the template dialogs and the editor.

#include "support/FactoryOverride.h"
#include "support/TerminalFixture.h"
#include "support/TestApp.h"
#include "terminal/TerminalDlg.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace torvan::test {

inline constexpr int kTestTerminalId = 14;
inline constexpr SHotKey kTestHotKeys[] = {{'N', 30000}, {'S', 31950}, {0, 0}};

class CTestTerminalDlg : public CTerminalDlg {
public:
    explicit CTestTerminalDlg(int id) : CTerminalDlg(id) {
        SetMessageDirectory(QStringLiteral("\\testterm\\"), QStringLiteral("\\testterm\\*.*"));
        SetRulerAndStatus(true);
        // Documents 1 and 2 share one rectangle, columns 1 to 78 and rows 3 to 20.
        SetDocumentWindow(1, 1, 3, 78, 20);
        SetDocumentWindow(2, 1, 3, 78, 20);
        SetHotKeys(kTestHotKeys);
        LoadMenuPath(SourcePath(QStringLiteral("tests/terminal/data/test.mnu")));
    }
    void OnTerminalKey(std::uint32_t k) override {
        // Recorded before the standard handling, so keys also holds the ones that handling acts on
        // itself.
        keys.push_back(k);
        StandardKeyHandling(k);
    }
    void DrawStatusArea() override { ++statusDraws; }
    bool OnCommand(unsigned c) override {
        commands.push_back(c);
        return CTerminalDlg::OnCommand(c);
    }
    int OnTemplateDialog(unsigned id, int phase, std::uint32_t k, CTemplateDlg& dlg) override {
        if (handler) {
            const int r = handler(id, phase, k, dlg);
            // Zero counts as an answer; a negative result falls through to the base.
            if (r >= 0) return r;
        }
        return CTerminalDlg::OnTemplateDialog(id, phase, k, dlg);
    }
    using CTerminalDlg::SetDocumentWindow;
    using CTerminalDlg::SetHotKeys;
    using CTerminalDlg::SetPlacementMode;
    using CTerminalDlg::SetRulerAndStatus;

    std::vector<std::uint32_t> keys;
    std::vector<unsigned> commands;
    int statusDraws = 0;
    // Returns -1 to hand the call to the base.
    std::function<int(unsigned, int, std::uint32_t, CTemplateDlg&)> handler;
};

inline SEquipmentFactory TestTerminalFactory() {
    return WithEquipment(PlaceholderFactory(), kTestTerminalId,
                         [] { return std::make_unique<CTestTerminalDlg>(kTestTerminalId); });
}

class TerminalTest : public CTerminalFixture {
protected:
    void SetUp() override {
        app = std::make_unique<CTestApp>(TestTerminalFactory(), false);
        app->UseFolders({}, files.path());
        app->Start();
        term = &app->Show<CTestTerminalDlg>(kTestTerminalId);
    }
    CTestApp& FixtureApp() const override { return *app; }
    CTerminalDlg& FixtureTerminal() const override { return *term; }

    CTerminalDlg::SDocument& Doc() { return term->Document(term->CurrentDocument()); }
    QString MessageFile(const QString& name) const {
        return files.path() + QStringLiteral("/testterm/") + name;
    }

    // Declared before app, so it is destroyed after it and the folder outlives the application
    // using it.
    QTemporaryDir files;
    std::unique_ptr<CTestApp> app;
    CTestTerminalDlg* term = nullptr;
};

} // namespace torvan::test
