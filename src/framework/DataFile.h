#pragma once
// CDataFile: one data file an equipment object keeps a table or its settings in.
//
// The owner reads the file through it, parses the bytes and says whether they parsed whole.
// A file that did not is copied aside as NAME.bad before anything may write over it, and the
// operator is told once, in a box and in the activity log; when the copy fails the file is left
// as it is for the rest of the run. A save writes only contents that differ from what the file
// held (so a pick that changes nothing touches no disk) and only through a path that
// IsWritableInItsFolder accepts. Owned by the equipment object whose file it is; no timers.

#include <QByteArray>
#include <QString>

namespace torvan {

struct SParseCheck;

class CDataFile {
public:
    enum class ESave {
        Unchanged, // the file already holds these contents: nothing written
        Written,
        Kept,   // the damaged file could not be copied aside, so it is not written over
        Failed, // the write failed, or the path is no regular file inside its folder
    };

    // owner: the equipment identifier the activity log names; name: the file as the operator
    // knows it ("data\\les.dat").
    CDataFile(int owner, QString path, QString name);
    CDataFile() = default;

    const QString& Path() const { return path_; }
    const QString& Name() const { return name_; }

    // Reads the file, at most maxBytes (one more than the layout allows tells an oversized
    // file from a full one). A missing file reads as empty and is not damage.
    QByteArray Read(qint64 maxBytes);
    // What the parse of the last Read found; contents is what the parsed values save as.
    void Parsed(const SParseCheck& check, const QByteArray& contents);
    // The same for readers that only know whether the bytes parsed whole.
    void Parsed(bool whole, const QByteArray& contents);

    ESave Save(const QByteArray& contents);
    // Tells the operator (box and activity log) why a save wrote nothing; nothing for
    // Unchanged and Written.
    void ReportSave(ESave result);
    // Save, and ReportSave when it wrote nothing it should have; true when the file holds the
    // contents.
    bool SaveReported(const QByteArray& contents);

    // Whether the last Read found a damaged file.
    bool Damaged() const { return damaged_; }

private:
    void Report(const QString& text, bool error);

    int owner_ = 0;
    QString path_;
    QString name_;
    bool existed_ = false;
    bool damaged_ = false;
    bool keep_ = false;
    bool reported_ = false;
    QByteArray raw_;    // the bytes of the last Read
    QByteArray onDisk_; // what the file holds, as the contents compare
};

// The words the report of a damaged file gives for what its parse found.
QString DescribeParseCheck(const SParseCheck& check);

} // namespace torvan
