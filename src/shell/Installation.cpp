#include "shell/Installation.h"

#include "platform/Paths.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

// The shipped tree relative to the executable's folder; the build passes the installed layout.
#ifndef TORVAN_DATA_FROM_BIN
#define TORVAN_DATA_FROM_BIN "../share/torvan"
#endif

namespace torvan {

namespace {

// Folders of the user's tree that are real folders of their own: the data files, copied from
// the shipped defaults, and the message folders under the file path. Every other folder of
// the shipped tree is read only and is linked.
constexpr std::array kUserFolders = {"data", "sat-c", "nbdp", "satb"};

// Bounds for what the layout reads: a shipped data file (the largest today is some 40 KiB)
// and the record of copied defaults (one short line a file).
constexpr qint64 kMaxDataFileBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxRecordBytes = 1024 * 1024;
constexpr int kMaxRecordEntries = 4096;
constexpr int kMaxNameLength = 64;
constexpr int kMaxLayout = 9999;
constexpr int kMaxSetAside = 99;

constexpr char kRecordHeader[] = "torvan-defaults 1";
// The hash recorded for a file that was the user's before any default was copied over it.
constexpr char kUsersOwn[] = "-";

// What the record keeps of one data file: the hash of the shipped default that was copied
// (or kUsersOwn) and the record layout the user's copy has.
struct SRecordEntry {
    QByteArray hash;
    int layout = 0;
};
using CRecord = QHash<QString, SRecordEntry>;

bool IsPlainName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxNameLength || name.startsWith(QLatin1Char('.')))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('.') ||
                                     c == QLatin1Char('_') || c == QLatin1Char('-'));
    });
}

bool IsHash(const QByteArray& h) {
    if (h == kUsersOwn) return true;
    if (h.size() != 64) return false;
    return std::all_of(h.begin(), h.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

QByteArray HashOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Parses the whole record or nothing: a header line, then "NAME HASH LAYOUT" lines.
bool ParseRecord(const QByteArray& bytes, CRecord& record) {
    if (bytes.size() > kMaxRecordBytes) return false;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.front() != kRecordHeader) return false;
    if (lines.size() > kMaxRecordEntries + 2) return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) {
            if (i + 1 == lines.size()) break; // the final newline
            return false;
        }
        const QList<QByteArray> f = lines[i].split(' ');
        if (f.size() != 3) return false;
        const QString name = QString::fromLatin1(f[0]);
        bool ok = false;
        const int layout = f[2].toInt(&ok);
        if (!IsPlainName(name) || !IsHash(f[1]) || !ok || layout < 0 || layout > kMaxLayout ||
            record.contains(name))
            return false;
        record.insert(name, SRecordEntry{f[1], layout});
    }
    return true;
}

QByteArray FormatRecord(const CRecord& record) {
    QStringList names = record.keys();
    names.sort();
    QByteArray out = QByteArray(kRecordHeader) + '\n';
    for (const QString& n : names) {
        const SRecordEntry& e = record[n];
        out += n.toLatin1() + ' ' + e.hash + ' ' + QByteArray::number(e.layout) + '\n';
    }
    return out;
}

int LayoutOf(std::span<const STableLayout> layouts, const QString& name) {
    for (const STableLayout& t : layouts)
        if (name == QLatin1String(t.name)) return t.layout;
    return 0;
}

// Renames path to the first free PATH.bad, PATH.bad2, ...; the new name, or empty.
QString SetAside(const QString& path) {
    for (int n = 1; n <= kMaxSetAside; ++n) {
        const QString aside = path + QStringLiteral(".bad") + (n > 1 ? QString::number(n) : "");
        if (QFileInfo(aside).exists() || QFileInfo(aside).isSymLink()) continue;
        return QFile::rename(path, aside) ? aside : QString();
    }
    return QString();
}

// A folder of the shipped tree appears in the user's tree as a link to it. A link that points
// elsewhere (an earlier prefix, a removed version) is pointed here; a real folder or file in
// its place is the user's and stays.
bool LinkShippedFolder(const QString& target, const QString& link) {
    const QFileInfo info(link);
    if (info.isSymLink()) {
        if (info.symLinkTarget() == target) return true;
        if (!QFile::remove(link)) return false;
    } else if (info.exists()) {
        return true;
    }
    return QFile::link(target, link);
}

// Says what the layout set aside, or why the folder cannot be used, on standard error and,
// with boxes, in a message box.
void Report(const QStringList& notes, const QString& error, bool boxes) {
    const QByteArray program =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit();
    for (const QString& n : notes)
        std::fprintf(stderr, "%s: %s\n", program.constData(), qPrintable(n));
    if (!error.isEmpty()) std::fprintf(stderr, "%s: %s\n", program.constData(), qPrintable(error));
    std::fflush(stderr);
    if (!boxes) return;
    const QString title = QStringLiteral("Torvan GMDSS Simulator");
    if (!notes.isEmpty())
        QMessageBox::information(nullptr, title, notes.join(QStringLiteral("\n\n")));
    if (!error.isEmpty()) QMessageBox::critical(nullptr, title, error);
}

} // namespace

QString InstalledTreeBeside(const QString& executableDir) {
    if (executableDir.isEmpty()) return QString();
    const QFileInfo tree(QDir::cleanPath(executableDir + QStringLiteral("/" TORVAN_DATA_FROM_BIN)));
    return tree.isDir() ? tree.canonicalFilePath() : QString();
}

SUserTreeResult PrepareUserTree(const QString& shippedPath, const QString& user,
                                std::span<const STableLayout> layouts) {
    SUserTreeResult result;
    const QString shipped = QFileInfo(shippedPath).canonicalFilePath();
    const QDir userDir(user);
    if (shipped.isEmpty() || !QDir().mkpath(user)) {
        result.error = QStringLiteral("The folder %1 could not be made.").arg(user);
        return result;
    }
    QStringList failed;

    const QDir shippedDir(shipped);
    for (const QString& d : shippedDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const bool own = std::any_of(kUserFolders.begin(), kUserFolders.end(),
                                     [&](const char* f) { return d == QLatin1String(f); });
        if (!own && !LinkShippedFolder(shippedDir.filePath(d), userDir.filePath(d))) failed << d;
    }
    for (const char* f : kUserFolders)
        if (!QDir().mkpath(userDir.filePath(QString::fromLatin1(f))))
            failed << QString::fromLatin1(f);

    // The record of what was copied. One that does not parse whole is kept aside, and every
    // file that differs from this version's default then counts as the user's.
    const QString recordPath = userDir.filePath(QString::fromLatin1(kDefaultsRecordName));
    CRecord record;
    if (QFileInfo(recordPath).exists() &&
        !ParseRecord(ReadFileBounded(recordPath, kMaxRecordBytes + 1), record)) {
        record.clear();
        const QString aside = SetAside(recordPath);
        result.notes << QStringLiteral("The record of the installed defaults, %1, could not be "
                                       "read and was set aside as %2. Files that differ from "
                                       "this version's defaults are kept as they are.")
                            .arg(recordPath, aside.isEmpty() ? QStringLiteral("-") : aside);
        if (aside.isEmpty()) failed << QString::fromLatin1(kDefaultsRecordName);
    }
    const QByteArray before = FormatRecord(record);

    const QDir shippedData(shippedDir.filePath(QStringLiteral("data")));
    const QDir userData(userDir.filePath(QStringLiteral("data")));
    auto setAsideTable = [&](const QString& name, const QString& path) {
        const QString aside = SetAside(path);
        if (aside.isEmpty()) {
            failed << QStringLiteral("data/") + name;
            return false;
        }
        result.notes << QStringLiteral("%1 was written for an earlier version, which kept this "
                                       "table in another layout. It was set aside as %2.")
                            .arg(path, aside);
        return true;
    };

    QStringList shippedNames;
    for (const QString& name : shippedData.entryList(QDir::Files, QDir::Name)) {
        if (!IsPlainName(name)) continue;
        shippedNames << name;
        const QByteArray bytes = ReadFileBounded(shippedData.filePath(name), kMaxDataFileBytes + 1);
        if (bytes.size() > kMaxDataFileBytes) continue;
        const QByteArray shippedHash = HashOf(bytes);
        const int layout = LayoutOf(layouts, name);
        const QString path = userData.filePath(name);
        const QFileInfo info(path);
        const auto entry = record.constFind(name);
        const bool recorded = entry != record.constEnd();

        // A link or a folder in a file's place is the user's arrangement: never written through.
        if (info.isSymLink() || (info.exists() && !info.isFile())) continue;
        bool copy = !info.exists();
        if (!copy) {
            const QByteArray current = ReadFileBounded(path, kMaxDataFileBytes + 1);
            const QByteArray currentHash =
                current.size() > kMaxDataFileBytes ? QByteArray() : HashOf(current);
            if (currentHash == shippedHash) {
                record[name] = SRecordEntry{shippedHash, layout};
                continue;
            }
            if (recorded && currentHash == entry->hash) {
                copy = true; // an earlier default the user never changed
            } else if (recorded && layout != 0 && entry->layout != layout) {
                copy = setAsideTable(name, path);
                if (!copy) continue;
            } else {
                // The user's: kept as it is, with the layout it was written in.
                record[name] = SRecordEntry{recorded ? entry->hash : QByteArray(kUsersOwn),
                                            recorded ? entry->layout : layout};
                continue;
            }
        }
        if (SaveFileAtomically(path, bytes))
            record[name] = SRecordEntry{shippedHash, layout};
        else
            failed << QStringLiteral("data/") + name;
    }

    // Tables that only runs write: the layout they were written in is recorded, and a copy in
    // a layout this version reads differently is set aside (its set then starts from defaults).
    for (const STableLayout& t : layouts) {
        const QString name = QString::fromLatin1(t.name);
        if (shippedNames.contains(name)) continue;
        const QString path = userData.filePath(name);
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isFile()) continue;
        const auto entry = record.constFind(name);
        if (entry == record.constEnd()) {
            record[name] = SRecordEntry{QByteArray(kUsersOwn), t.layout};
        } else if (entry->layout != t.layout && setAsideTable(name, path)) {
            record.remove(name);
        }
    }

    const QByteArray after = FormatRecord(record);
    if (after != before && !SaveFileAtomically(recordPath, after))
        failed << QString::fromLatin1(kDefaultsRecordName);
    if (!failed.isEmpty())
        result.error = QStringLiteral("The simulator could not lay out its files in %1 (%2).")
                           .arg(user, failed.join(QStringLiteral(", ")));
    return result;
}

std::optional<QString> PrepareInstalledTree(bool boxes) {
    const QString shipped = InstalledTreeBeside(QCoreApplication::applicationDirPath());
    if (shipped.isEmpty()) return QString();
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    SUserTreeResult r;
    if (user.isEmpty())
        r.error = QStringLiteral("There is no folder for the user's data.");
    else
        r = PrepareUserTree(shipped, user);
    Report(r.notes, r.error, boxes);
    if (!r.error.isEmpty()) return std::nullopt;
    return user;
}

bool EnterInstalledTree(bool boxes) {
    const std::optional<QString> user = PrepareInstalledTree(boxes);
    if (!user) return false;
    if (user->isEmpty() || QDir::setCurrent(*user)) return true;
    Report({}, QStringLiteral("The folder %1 could not be entered.").arg(*user), boxes);
    return false;
}

void SetTreePaths(IProfile& profile, const QString& folder) {
    const QString torvan = QStringLiteral("TORVAN");
    profile.WriteString(torvan, QStringLiteral("basepath"), folder);
    profile.WriteString(torvan, QStringLiteral("filepath"), folder);
}

} // namespace torvan
