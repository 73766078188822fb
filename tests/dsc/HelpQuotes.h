#pragma once
// The display texts a help topic quotes about received calls, to hold them against what the
// set shows: the double-quoted texts between two headings of the topic's source file.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace torvan::test {

// Quoted texts from the heading `from` up to the heading `to` (exclusive) of share/hlp/`file`.
inline QStringList HelpQuotes(const char* file, const char* from, const char* to) {
    QFile f(QStringLiteral(TORVAN_SOURCE "/share/hlp/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype start = text.indexOf(QLatin1String(from));
    const qsizetype end = text.indexOf(QLatin1String(to), start);
    if (start < 0 || end < 0) return {};
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    QStringList quotes;
    for (auto m = quoted.globalMatch(text.mid(start, end - start)); m.hasNext();)
        quotes << m.next().captured(1).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return quotes;
}

} // namespace torvan::test

#include "dsc/DscController.h"
#include "dsc/DscTables.h"
#include "traffic/TrafficMessage.h"

namespace torvan::test {

// Every line a controller on the watch display shows for each call heard (all its pages),
// then for the memory list with a single distress call, then for an empty list, then the names
// of the comply list: what the help's quotes about received calls may name.
template <class TRig>
QStringList ReceivedLines(const std::vector<const char*>& calls, const char* distress) {
    QStringList shown;
    const auto heard = [](const char* keys) {
        traffic::SMessage m;
        const auto p = traffic::ParseDscKeys(QString::fromLatin1(keys), false);
        if (p.traffic) m.body = p.traffic->body;
        return m;
    };
    for (const char* call : calls) {
        TRig b;
        b.Keys("19");
        b.d.OnTraffic(heard(call));
        if (b.d.Alarm() != dsc::EAlarm::kNone) b.Keys("12");
        for (int i = 0; i < b.d.ShownPageCount(); ++i) {
            shown << b.d.Line(0).trimmed() << b.d.Line(1).trimmed();
            b.Keys("11");
        }
    }
    TRig list;
    list.client.now = QDateTime(QDate(2026, 5, 17), QTime(10, 0));
    list.Keys("19 11");
    shown << list.d.Line(0).trimmed();
    list.Keys("12");
    list.d.OnTraffic(heard(distress));
    list.Keys("12 12 11");
    shown << list.d.Line(0).trimmed() << list.d.Line(1).trimmed();
    for (int i = 0; i < dsc::ListCount(dsc::kComplyList); ++i)
        shown << QString::fromLatin1(dsc::ListName(dsc::kComplyList, i)).trimmed();
    return shown;
}

} // namespace torvan::test
