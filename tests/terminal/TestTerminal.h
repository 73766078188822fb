#pragma once
// A small terminal standing on CTerminalDlg, and the fixture that shows it, for the tests of
// the character screen, the menus, the template dialogs and the editor.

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
        SetDocumentWindow(1, 1, 3, 78, 20);
        SetDocumentWindow(2, 1, 3, 78, 20);
        SetHotKeys(kTestHotKeys);
        LoadMenuPath(SourcePath(QStringLiteral("tests/terminal/data/test.mnu")));
    }
    void OnTerminalKey(std::uint32_t k) override {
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
    SEquipmentFactory f = PlaceholderFactory();
    auto placeholder = f.create;
    f.create = [placeholder](int id) -> std::unique_ptr<CEquipmentDlg> {
        if (id == kTestTerminalId) return std::make_unique<CTestTerminalDlg>(id);
        return placeholder(id);
    };
    return f;
}

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<CTestApp>(TestTerminalFactory(), false);
        app->Fakes().FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("filepath"),
                                               files.path());
        app->Start();
        term = &app->Show<CTestTerminalDlg>(kTestTerminalId);
    }
    // One key through the delivery path, then the posted work.
    void Key(std::uint32_t k) {
        term->OnKeyCode(k);
        app->Pump().DrainPosted();
    }
    void Keys(std::initializer_list<std::uint32_t> ks) {
        for (auto k : ks)
            Key(k);
    }
    void Type(const std::string& s) {
        for (char c : s)
            Key(static_cast<unsigned char>(c));
    }
    // Keys for the next modal wait(s).
    void Queue(std::initializer_list<std::uint32_t> ks) {
        for (auto k : ks)
            app->Pump().QueueKey(k);
    }
    void QueueText(const std::string& s) {
        for (char c : s)
            app->Pump().QueueKey(static_cast<unsigned char>(c));
    }
    std::string Row(int r) const {
        std::string s;
        for (int c = 0; c < CTerminalDlg::kCols; ++c)
            s += static_cast<char>(term->Cell(c, r).ch);
        return s;
    }
    std::string Attrs(int r) const { return term->DumpScreen(true)[r].toStdString(); }
    CTerminalDlg::SDocument& Doc() { return term->Document(term->CurrentDocument()); }
    int Beeps() { return app->Fakes().FakeBeep().count; }
    QString MessageFile(const QString& name) const {
        return files.path() + QStringLiteral("/testterm/") + name;
    }

    QTemporaryDir files;
    std::unique_ptr<CTestApp> app;
    CTestTerminalDlg* term = nullptr;
};

} // namespace torvan::test
