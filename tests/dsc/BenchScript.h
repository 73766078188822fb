#pragma once
// What the DSC and VHF benches share: a script of clicks and time written as one string, and
// a state line read back by its name.

#include "support/TestApp.h"

#include <QString>
#include <QStringList>

namespace torvan::test {

// Runs "19 15 r23 t4 s5 23*12" on the shown window: a number is a left click, rN a right
// click, tN N ticks of 250 ms, sN N seconds, K*N the item K N times.
inline void RunKeys(CTestApp& t, const QString& keys) {
    for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList rep = k.split(QLatin1Char('*'));
        const int times = rep.size() > 1 ? rep[1].toInt() : 1;
        const QString key = rep[0];
        for (int i = 0; i < times; ++i) {
            if (key.startsWith(QLatin1Char('r')))
                t.RightClick(key.mid(1).toInt());
            else if (key.startsWith(QLatin1Char('t')))
                t.Ticks(key.mid(1).toInt());
            else if (key.startsWith(QLatin1Char('s')))
                t.Seconds(key.mid(1).toInt());
            else
                t.Click(key.toInt());
        }
    }
}

// The first state line starting with `name` and a blank (or `name` alone), without the name;
// "<none>" where there is none.
inline QString StateLine(const QStringList& state, const QString& name) {
    for (const QString& l : state)
        if (l.startsWith(name + QLatin1Char(' ')) || l == name) return l.mid(name.size() + 1);
    return QStringLiteral("<none>");
}

} // namespace torvan::test
