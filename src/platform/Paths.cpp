#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace torvan {

QString JoinPath(const QString& base, const QString& relative) {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    QString b = base;
    b.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (b.isEmpty()) return rel;
    if (rel.isEmpty()) return b;
    if (!b.endsWith(QLatin1Char('/'))) b += QLatin1Char('/');
    return QDir::toNativeSeparators(b + rel);
}

bool SaveFileAtomically(const QString& path, const QByteArray& data) {
    // QSaveFile writes a temporary file beside the target and renames it on commit. The writes
    // are unbuffered: a buffered write that the disk cuts short at commit time (a full disk)
    // would still be committed, replacing the old file with a truncated one.
    if (!IsWritableInItsFolder(path)) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0) {
            file.cancelWriting();
            return false;
        }
        done += n;
    }
    if (file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool IsWritableInItsFolder(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        // The save writes to where the link leads: only a file beside the link is accepted.
        const QString target = info.canonicalFilePath();
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return !target.isEmpty() && !folder.isEmpty() && QFileInfo(target).isFile() &&
               QFileInfo(target).absolutePath() == folder;
    }
    return !info.exists() || info.isFile();
}

bool IsRegularFile(const QString& path) {
    // QFileInfo follows symbolic links and reports a file only for a regular one.
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

QByteArray ReadFileBounded(const QString& path, qint64 maxBytes) {
    if (!IsRegularFile(path)) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A read of maxBytes allocates maxBytes before it reads: ask only for what the file holds
    // (a regular file knows its size), within the bound.
    const qint64 want = std::clamp<qint64>(file.size(), 0, std::max<qint64>(maxBytes, 0));
    return want > 0 ? file.read(want) : QByteArray();
}

} // namespace torvan
