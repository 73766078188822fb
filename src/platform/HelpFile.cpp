#include "platform/HelpFile.h"

#include "platform/Paths.h"

#include <QStringList>

namespace torvan {

bool CHelpFile::Load(const QString& path) {
    topics_.clear();
    const QByteArray bytes = ReadFileBounded(path, kMaxBytes);
    if (bytes.isEmpty()) return false;
    Parse(bytes);
    return true;
}

void CHelpFile::Parse(const QByteArray& bytes) {
    topics_.clear();
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    SHelpTopic* current = nullptr;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.startsWith(QLatin1String("@topic "))) {
            current = nullptr;
            const QString rest = line.mid(7).trimmed();
            const int space = rest.indexOf(QLatin1Char(' '));
            bool ok = false;
            const int number = (space < 0 ? rest : rest.left(space)).toInt(&ok);
            if (!ok) continue;
            SHelpTopic& topic = topics_[number];
            topic.title = space < 0 ? QString() : rest.mid(space + 1).trimmed();
            topic.body.clear();
            current = &topic;
            continue;
        }
        if (current) current->body += line + QLatin1Char('\n');
    }
    // Blank lines between topics belong to neither.
    for (auto& [number, topic] : topics_) {
        while (topic.body.endsWith(QLatin1String("\n\n")))
            topic.body.chop(1);
        if (topic.body == QLatin1String("\n")) topic.body.clear();
    }
}

const SHelpTopic* CHelpFile::Find(int context) const {
    auto it = topics_.find(context);
    return it == topics_.end() ? nullptr : &it->second;
}

} // namespace torvan
