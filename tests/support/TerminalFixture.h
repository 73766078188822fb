#pragma once
// CTerminalFixture: what every fixture of a character terminal under test does with the
// terminal it shows. Keys go in through the terminal's key path, with the posted work run after
// each; keys for the modal waits a command opens are queued on the fake pump; the screen is read
// back as text and attributes, and the state dump line by line. The derived fixture owns the
// application and the terminal and names them through FixtureApp and FixtureTerminal.

#include "support/FileBytes.h"
#include "support/TestApp.h"
#include "terminal/TerminalDlg.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace torvan::test {

class CTerminalFixture : public ::testing::Test {
protected:
    // The fixture's application and the terminal it shows, while a test runs.
    virtual CTestApp& FixtureApp() const = 0;
    virtual CTerminalDlg& FixtureTerminal() const = 0;

    // One key through the delivery path, then the posted work.
    void Key(std::uint32_t k) {
        FixtureTerminal().OnKeyCode(k);
        FixtureApp().Pump().DrainPosted();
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
            FixtureApp().Pump().QueueKey(k);
    }
    void QueueText(const std::string& s) {
        for (char c : s)
            FixtureApp().Pump().QueueKey(static_cast<unsigned char>(c));
    }

    std::string Row(int r) const {
        std::string s;
        for (int c = 0; c < CTerminalDlg::kCols; ++c)
            s += static_cast<char>(FixtureTerminal().Cell(c, r).ch);
        return s;
    }
    std::string Screen() const {
        std::string s;
        for (int r = 0; r < CTerminalDlg::kRows; ++r)
            s += Row(r) + '\n';
        return s;
    }
    std::string Attrs(int r) const { return FixtureTerminal().DumpScreen(true)[r].toStdString(); }
    int Beeps() const { return FixtureApp().Fakes().FakeBeep().count; }

    // One line of the state dump without its name ("" for a line of the name alone), or
    // "<none>" when the dump has no such line.
    QString State(const QString& name) const {
        for (const QString& l : FixtureTerminal().DescribeState())
            if (l.startsWith(name + QLatin1Char(' ')) || l == name)
                return l.mid(std::min(l.size(), name.size() + 1));
        return QStringLiteral("<none>");
    }

    static QByteArray ReadFile(const QString& path) { return ReadFileBytes(path); }
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        WriteFileBytes(path, bytes);
    }
};

} // namespace torvan::test
