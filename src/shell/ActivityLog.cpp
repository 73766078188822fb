/*
 * Turns the entries of the activity log into text for the log's line form, the rows of the Logs
 * window and a CSV export. Each formatter takes the entry's time and text and looks its equipment
 * identifier up in one of the two name tables, the CSV in both. The functions keep no state
 * between calls.
 */
#include "shell/ActivityLog.h"

#include <QDateTime>

namespace torvan {

QString EquipmentName(int identifier) {
    for (const auto& n : kEquipmentNames)
        if (n.identifier == identifier)
            return QString::fromLatin1(n.name.data(), static_cast<int>(n.name.size()));
    // An identifier the table lacks gives an empty name, not an error: 16 is only in the readable
    // table, so its log line has two tabs in a row.
    return QString();
}

QString EquipmentReadableName(int identifier) {
    for (const auto& n : kEquipmentReadableNames)
        if (n.identifier == identifier)
            return QString::fromLatin1(n.name.data(), static_cast<int>(n.name.size()));
    return QString();
}

QString FormatLogTime(std::time_t time) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(time))
        .toString(QStringLiteral("HH:mm:ss"));
}

QString FormatLogLine(const SLogEntry& e) {
    return FormatLogTime(e.time) + QLatin1Char('\t') + EquipmentName(e.identifier) +
           QLatin1Char('\t') + e.text;
}

QString FormatLogRow(const SLogEntry& e) {
    return FormatLogTime(e.time) + QLatin1Char('\t') + EquipmentReadableName(e.identifier) +
           QLatin1Char('\t') + e.text;
}

} // namespace torvan

namespace torvan {

QString CsvField(const QString& text) {
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote) return text;
    QString q = text;
    // Inner quotes are doubled before the outer pair goes on, or the outer pair would be doubled
    // too: a,"b" becomes "a,""b""".
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QByteArray FormatLogCsv(std::size_t count, const std::function<const SLogEntry&(std::size_t)>& at) {
    QString csv = QStringLiteral("Time,Equipment,Text,Name\r\n");
    csv.reserve(static_cast<qsizetype>(count) * 72 + 32);
    for (std::size_t i = 0; i < count; ++i) {
        // The reference is used until the row is done, so at must return an entry that lives that
        // long.
        const SLogEntry& e = at(i);
        csv += QDateTime::fromSecsSinceEpoch(static_cast<qint64>(e.time))
                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        csv += QLatin1Char(',');
        csv += CsvField(EquipmentName(e.identifier));
        csv += QLatin1Char(',');
        csv += CsvField(e.text);
        csv += QLatin1Char(',');
        csv += CsvField(EquipmentReadableName(e.identifier));
        csv += QLatin1String("\r\n");
    }
    return csv.toUtf8();
}

QByteArray FormatLogCsv(const std::vector<SLogEntry>& log) {
    // Without the spelled-out return type the lambda would return a copy, and the reference would
    // dangle.
    return FormatLogCsv(log.size(), [&log](std::size_t i) -> const SLogEntry& { return log[i]; });
}

} // namespace torvan
