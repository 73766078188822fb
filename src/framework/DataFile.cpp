#include "framework/DataFile.h"

#include "framework/AppContext.h"
#include "framework/RecordFile.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace torvan {

CDataFile::CDataFile(int owner, QString path, QString name)
    : owner_(owner), path_(std::move(path)), name_(std::move(name)) {}

QByteArray CDataFile::Read(qint64 maxBytes) {
    existed_ = IsRegularFile(path_);
    damaged_ = false;
    keep_ = false;
    raw_ = existed_ ? ReadFileBounded(path_, maxBytes) : QByteArray();
    onDisk_ = raw_;
    return raw_;
}

QString DescribeParseCheck(const SParseCheck& check) {
    if (check.cut) return QStringLiteral("it is cut short, too long or unreadable");
    const QString first = QString::fromStdString(check.firstBadRecord);
    if (check.badRecords == 1) return QStringLiteral("%1 failed its checks").arg(first);
    if (check.badRecords > 1)
        return QStringLiteral("%1 records failed their checks, the first is %2")
            .arg(check.badRecords)
            .arg(first);
    return QStringLiteral("it is cut short, too long or unreadable");
}

void CDataFile::Parsed(const SParseCheck& check, const QByteArray& contents) {
    if (check.whole || !existed_) {
        // A missing file holds nothing: whatever the owner has differs and is written.
        onDisk_ = existed_ ? contents : QByteArray();
        return;
    }
    damaged_ = true;
    // The damaged bytes stay what the file holds: the first save writes what could be read,
    // once the original is safe beside it.
    onDisk_ = raw_;
    const QString aside = path_ + QStringLiteral(".bad");
    const QString asideName = QFileInfo(aside).fileName();
    // The whole file is copied, also beyond what was read of an oversized one.
    QFile::remove(aside);
    keep_ = !QFile::copy(path_, aside);
    // A damaged file is told once a run, however often its table is read again.
    if (reported_) return;
    reported_ = true;
    const QString what = DescribeParseCheck(check);
    Report(keep_ ? QStringLiteral("%1 is damaged (%2). It could not be copied to %3, so it is "
                                  "left as it is and not written over in this session.")
                       .arg(name_, what, asideName)
                 : QStringLiteral("%1 is damaged (%2). It was copied to %3; what could be read "
                                  "of it is kept.")
                       .arg(name_, what, asideName),
           false);
}

void CDataFile::Parsed(bool whole, const QByteArray& contents) {
    SParseCheck check;
    if (!whole) check.Cut();
    Parsed(check, contents);
}

CDataFile::ESave CDataFile::Save(const QByteArray& contents) {
    if (existed_ && contents == onDisk_) return ESave::Unchanged;
    if (keep_) return ESave::Kept;
    if (!SaveFileAtomically(path_, contents)) return ESave::Failed;
    onDisk_ = contents;
    existed_ = true;
    damaged_ = false;
    return ESave::Written;
}

void CDataFile::ReportSave(ESave result) {
    if (result == ESave::Kept)
        Report(QStringLiteral("%1 was not written: the damaged file could not be copied aside, "
                              "so the changes of this session are not saved.")
                   .arg(name_),
               true);
    else if (result == ESave::Failed)
        Report(QStringLiteral("%1 could not be written to %2. Its folder may be read-only, or "
                              "the name is a link or no regular file.")
                   .arg(name_, path_),
               true);
}

bool CDataFile::SaveReported(const QByteArray& contents) {
    const ESave result = Save(contents);
    ReportSave(result);
    return result == ESave::Unchanged || result == ESave::Written;
}

void CDataFile::Report(const QString& text, bool error) {
    if (!HasApp()) return;
    TheApp().AddLogEntry(owner_, text);
    // A save that failed is told as a session log that could not be written is.
    TheApp().Services().Box().Show(text, QStringLiteral("Data file"), BoxButtons::Ok,
                                   error ? BoxIcon::Error : BoxIcon::Warning);
}

} // namespace torvan
