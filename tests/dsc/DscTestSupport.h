#pragma once
// The MF/HF DSC terminal under test: keys and seconds written as one string, the state lines
// read back by name, and the HF SSB set replaced by the recording fake unless a test asks for
// the real one; and the table of key strings with the screen and display lines they end on.

#include "BenchScript.h"
#include "dsc/MfHfDscDlg.h"
#include "support/FakeSsbControl.h"
#include "support/TestApp.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <span>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace torvan::test {

struct CMfHfBench {
    CTestApp t;
    CFakeSsbControl ssb;
    CMfHfDscDlg& d;

    explicit CMfHfBench(bool fakeSsb = true) : d(t.Show<CMfHfDscDlg>(CMfHfDscDlg::kIdentifier)) {
        if (fakeSsb) d.SetSsbControl(&ssb);
    }

    // "19 15 14 s8 t2": a number is a click on that key, sN N seconds, tN N ticks of 250 ms.
    void Keys(const QString& keys) { RunKeys(t, keys); }
    QString Line(const QString& name) const { return StateLine(d.DescribeState(), name); }
    QString ScreenStep() const { return Line(QStringLiteral("screen")); }
};

// A display line as the state line shows it, padded to its 24 characters.
inline QString Padded(const char* text) {
    return QString::fromLatin1(text).leftJustified(24);
}

struct SKeyRow {
    const char* name;
    const char* keys;
    const char* screen; // "S step T"
    const char* line0;
    const char* line1; // null: only the start of line0 is checked
};

// Runs each row on a terminal of its own, `prefix` and then the row's keys, and checks the
// screen and both display lines it ends on.
inline void RunKeyRows(std::span<const SKeyRow> rows, const char* prefix = "") {
    for (const SKeyRow& r : rows) {
        CMfHfBench b;
        b.Keys(QString::fromLatin1(prefix) + QString::fromLatin1(r.keys));
        EXPECT_EQ(b.ScreenStep(), QLatin1String(r.screen)) << r.name;
        if (r.line1) {
            EXPECT_EQ(b.Line("line0"), Padded(r.line0)) << r.name;
            EXPECT_EQ(b.Line("line1"), Padded(r.line1)) << r.name;
        } else {
            EXPECT_TRUE(b.Line("line0").startsWith(QLatin1String(r.line0)))
                << r.name << ": " << b.Line("line0").toStdString();
        }
    }
}

} // namespace torvan::test
