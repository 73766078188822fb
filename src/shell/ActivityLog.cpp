#include "shell/ActivityLog.h"

#include <QDateTime>

namespace torvan {

QString EquipmentName(int identifier) {
    for (const auto& n : kEquipmentNames)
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

} // namespace torvan
