#pragma once
// The MF/HF DSC terminal under test: keys and seconds written as one string, the state lines
// read back by name, and the HF SSB set replaced by the recording fake unless a test asks for
// the real one.

#include "dsc/MfHfDscDlg.h"
#include "support/FakeSsbControl.h"
#include "support/TestApp.h"

#include <QString>
#include <QStringList>

#include <ostream>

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
    void Keys(const QString& keys) {
        for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (k.startsWith(QLatin1Char('s')))
                t.Seconds(k.mid(1).toInt());
            else if (k.startsWith(QLatin1Char('t')))
                t.Ticks(k.mid(1).toInt());
            else
                t.Click(k.toInt());
        }
    }
    QString Line(const QString& name) const {
        for (const QString& l : d.DescribeState())
            if (l.startsWith(name + QLatin1Char(' ')) || l == name) return l.mid(name.size() + 1);
        return QStringLiteral("<none>");
    }
    QString ScreenStep() const { return Line(QStringLiteral("screen")); }
};

} // namespace torvan::test
