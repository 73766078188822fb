#pragma once
// The editor's message file: a 32-bit line count, then per line an archive string (a 1, 3 or
// 7 byte length prefix and the bytes) and a 32-bit break flag, little-endian, no header.
// Read and written through the shared record reader and writer.

#include <QByteArray>

#include <string>
#include <vector>

namespace torvan {

// The line limit of a document.
constexpr int kMaxDocumentLines = 500;

struct SDocumentText {
    std::vector<std::string> lines;
    std::vector<int> breaks; // one per line: 1 hard break, 0 soft
};

// Reads a document. True only when the bytes are one whole document: a count of 0 to 500
// lines, that many archive strings each followed by a break flag of 0 or 1, and nothing after
// the last. Anything else (cut short, a count or length beyond the bytes left, more lines than
// the editor holds, a foreign file) is refused whole, so that no shorter document is ever
// opened, and later saved, under the file's name. A count of 0 gives one empty line. doc is
// only changed on success.
bool ParseDocument(const QByteArray& bytes, SDocumentText& doc);
QByteArray SerializeDocument(const std::vector<std::string>& lines, const std::vector<int>& breaks);

// The archive string form on its own (for tests).
void AppendArchiveString(QByteArray& out, const std::string& text);

} // namespace torvan
