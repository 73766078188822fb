#pragma once
// The editor's message file: a 32-bit line count, then per line an archive string (a 1, 3 or
// 7 byte length prefix and the bytes) and a 32-bit break flag, little-endian, no header.

#include <QByteArray>

#include <string>
#include <vector>

namespace torvan {

// The line limit of a document.
constexpr int kMaxDocumentLines = 500;

struct SDocumentText {
    std::vector<std::string> lines;
    std::vector<int> breaks; // one per line: 1 hard break, 0 soft
    bool truncated = false;  // the file held more lines than the limit (or was cut short)
};

// Reads a document. Counts and lengths are bounded by the bytes left and the line limit; a
// short file keeps the lines read so far; a count of 0 gives one empty line. Returns false
// when not even the count could be read.
bool ParseDocument(const QByteArray& bytes, SDocumentText& doc);
QByteArray SerializeDocument(const std::vector<std::string>& lines, const std::vector<int>& breaks);

// The archive string form on its own (for tests).
void AppendArchiveString(QByteArray& out, const std::string& text);

} // namespace torvan
