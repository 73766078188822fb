/*
 * Turns document lines and their break flags into bytes and back; the parser fills a local
 * document and hands it over only after its last check.
 */
#include "terminal/DocumentFile.h"

#include "framework/RecordFile.h"

#include <cstdint>

namespace torvan {

namespace {
// Every line takes at least a one-byte length and its four-byte flag.
constexpr int kMinLineBytes = 5;
} // namespace

void AppendArchiveString(QByteArray& out, const std::string& text) {
    CRecordWriter w;
    w.ArchiveString(text);
    out.append(w.Bytes());
}

bool ParseDocument(const QByteArray& bytes, SDocumentText& doc) {
    CRecordReader in(bytes);
    const int count = in.Count(kMaxDocumentLines, kMinLineBytes);
    // The count sizes both reserves and bounds the loop, so it is checked before either.
    if (!in.Ok()) return false;
    SDocumentText read;
    read.lines.reserve(static_cast<std::size_t>(count));
    read.breaks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string text = in.ArchiveString(in.Remaining());
        const std::int32_t flag = in.Int32In(0, 1);
        // One check covers both reads, before the text or its flag is kept.
        if (!in.Ok()) return false;
        read.lines.push_back(std::move(text));
        read.breaks.push_back(flag);
    }
    if (in.Remaining() != 0) return false; // more bytes than the lines account for
    if (read.lines.empty()) {
        read.lines.emplace_back();
        read.breaks.push_back(0);
    }
    doc = std::move(read);
    return true;
}

QByteArray SerializeDocument(const std::vector<std::string>& lines,
                             const std::vector<int>& breaks) {
    CRecordWriter w;
    w.Int32(static_cast<std::int32_t>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        w.ArchiveString(lines[i]);
        // A missing flag becomes 0 and any nonzero one 1, the only values the parser accepts: two
        // lines with breaks {7} get 1, then 0.
        w.Int32(i < breaks.size() && breaks[i] != 0 ? 1 : 0);
    }
    return w.Bytes();
}

} // namespace torvan
