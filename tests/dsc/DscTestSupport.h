#pragma once
// The MF/HF DSC controller under test with its recording client, no application and no
// window; and the table of key strings with the screen and display lines they end on.

#include "RecordingDscClient.h"
#include "dsc/MfHfDscController.h"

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

// The controller alone: `d` the controller, `ssb` what it asked of its radio.
struct CMfHfBench : CControllerRig<CMfHfDscController> {
    CRecordingDscClient& ssb = client;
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

// Runs each row on a controller of its own, `prefix` and then the row's keys, and checks the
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
