#include "terminal/DocumentFile.h"

#include <cstdint>
#include <cstring>

namespace torvan {

namespace {

class CInput {
public:
    explicit CInput(const QByteArray& b) : data_(b) {}
    std::size_t Left() const { return static_cast<std::size_t>(data_.size()) - pos_; }
    bool U8(std::uint32_t& v) { return Read(1, v); }
    bool U16(std::uint32_t& v) { return Read(2, v); }
    bool U32(std::uint32_t& v) { return Read(4, v); }
    bool Bytes(std::size_t n, std::string& out) {
        if (n > Left()) return false;
        out.assign(data_.constData() + pos_, n);
        pos_ += n;
        return true;
    }

private:
    bool Read(std::size_t n, std::uint32_t& v) {
        if (n > Left()) return false;
        v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= static_cast<std::uint32_t>(
                     static_cast<unsigned char>(data_[static_cast<qsizetype>(pos_ + i)]))
                 << (8 * i);
        pos_ += n;
        return true;
    }
    const QByteArray& data_;
    std::size_t pos_ = 0;
};

void AppendU32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool ReadArchiveString(CInput& in, std::string& text) {
    std::uint32_t len = 0;
    if (!in.U8(len)) return false;
    if (len == 0xff) {
        if (!in.U16(len)) return false;
        if (len == 0xfffe) return false; // a wide-character string: not a document of ours
        if (len == 0xffff && !in.U32(len)) return false;
    }
    return in.Bytes(len, text);
}

} // namespace

void AppendArchiveString(QByteArray& out, const std::string& text) {
    const std::size_t n = text.size();
    if (n < 255) {
        out.append(static_cast<char>(n));
    } else if (n < 0xfffe) {
        out.append('\xff');
        out.append(static_cast<char>(n & 0xff));
        out.append(static_cast<char>((n >> 8) & 0xff));
    } else {
        out.append('\xff');
        out.append('\xff');
        out.append('\xff');
        AppendU32(out, static_cast<std::uint32_t>(n));
    }
    out.append(text.data(), static_cast<qsizetype>(n));
}

bool ParseDocument(const QByteArray& bytes, SDocumentText& doc) {
    doc = SDocumentText();
    CInput in(bytes);
    std::uint32_t raw = 0;
    if (!in.U32(raw)) return false;
    const std::int32_t count = static_cast<std::int32_t>(raw);
    // Nothing is allocated from the count: lines are appended as they are read, and at most as
    // many as the limit and the remaining bytes (5 bytes per line at least) allow.
    const std::size_t byBytes = in.Left() / 5;
    std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (wanted > static_cast<std::size_t>(kMaxDocumentLines)) doc.truncated = true;
    if (wanted > byBytes) {
        doc.truncated = true;
        wanted = byBytes;
    }
    if (wanted > static_cast<std::size_t>(kMaxDocumentLines)) wanted = kMaxDocumentLines;
    for (std::size_t i = 0; i < wanted; ++i) {
        std::string text;
        std::uint32_t flag = 0;
        if (!ReadArchiveString(in, text) || !in.U32(flag)) {
            doc.truncated = true;
            break;
        }
        doc.lines.push_back(std::move(text));
        doc.breaks.push_back(flag != 0 ? 1 : 0);
    }
    if (doc.lines.empty()) {
        doc.lines.emplace_back();
        doc.breaks.push_back(0);
    }
    return true;
}

QByteArray SerializeDocument(const std::vector<std::string>& lines,
                             const std::vector<int>& breaks) {
    QByteArray out;
    AppendU32(out, static_cast<std::uint32_t>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        AppendArchiveString(out, lines[i]);
        AppendU32(out, static_cast<std::uint32_t>(i < breaks.size() ? breaks[i] : 0));
    }
    return out;
}

} // namespace torvan
