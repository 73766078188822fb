/*
 * Converts binary table files to and from values field by field, low byte first whatever the
 * host's byte order. On reading, a field asks Take whether its bytes are left, then moves the
 * position itself; a failure is never cleared, so a caller can read a whole record and test Ok
 * once. The writer appends to one buffer, which SaveRecordFile hands over whole. Fields carry no
 * tags, so reads must follow the order and widths of the writes.
 */
#include "framework/RecordFile.h"

#include "platform/Paths.h"

#include <cstring>

namespace torvan {

// Checks without advancing. On failure the position jumps to the end, so later fields cannot be
// decoded from the middle of a cut one. Comparing n with the bytes left, not adding it to the
// position, keeps a huge length from overflowing.
bool CRecordReader::Take(qint64 n) {
    if (n < 0 || n > Remaining()) {
        ok_ = false;
        pos_ = data_.size();
        return false;
    }
    return true;
}

std::int32_t CRecordReader::Int32() {
    if (!Take(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
}

std::int16_t CRecordReader::Int16() {
    if (!Take(2)) return 0;
    const auto v = static_cast<std::uint16_t>(
        static_cast<unsigned char>(data_[pos_]) |
        (static_cast<unsigned>(static_cast<unsigned char>(data_[pos_ + 1])) << 8));
    pos_ += 2;
    return static_cast<std::int16_t>(v);
}

std::uint8_t CRecordReader::Byte() {
    if (!Take(1)) return 0;
    return static_cast<std::uint8_t>(data_[pos_++]);
}

double CRecordReader::Double() {
    if (!Take(8)) return 0.0;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
    pos_ += 8;
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::int32_t CRecordReader::Int32In(std::int32_t low, std::int32_t high) {
    const std::int32_t v = Int32();
    // Unlike a short read, a value out of range leaves the position just past the field, so the
    // next fields stay in step.
    if (v < low || v > high) {
        ok_ = false;
        return low;
    }
    return v;
}

std::string CRecordReader::FixedChars(int size) {
    if (size <= 0 || !Take(size)) return {};
    const char* p = data_.constData() + pos_;
    const void* nul = std::memchr(p, 0, static_cast<std::size_t>(size));
    const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p)
                              : static_cast<std::size_t>(size);
    // The whole field is consumed even when a NUL ends the text early: "AB" in 8 bytes still moves
    // 8.
    pos_ += size;
    return std::string(p, n);
}

std::string CRecordReader::ArchiveString(qint64 maxLength) {
    qint64 len = Byte();
    if (len == 0xff) {
        // Through uint16, so that lengths from 0x8000 up do not turn negative.
        len = static_cast<std::uint16_t>(Int16());
        if (len == 0xfffe) { // a wide-character string: not one of ours
            ok_ = false;
            return {};
        }
        if (len == 0xffff) len = UInt32();
    }
    if (!ok_ || len > maxLength || !Take(len)) {
        ok_ = false;
        return {};
    }
    std::string s(data_.constData() + pos_, static_cast<std::size_t>(len));
    pos_ += len;
    return s;
}

int CRecordReader::Count(int capacity, int minRecordBytes) {
    const std::int32_t n = Int32();
    // Widened to 64 bits so the product cannot overflow. With 50 bytes left, 3 records of 20 need
    // 60 and are refused.
    if (!ok_ || n < 0 || n > capacity ||
        (minRecordBytes > 0 && static_cast<qint64>(n) * minRecordBytes > Remaining())) {
        ok_ = false;
        return 0;
    }
    return n;
}

void CRecordReader::Skip(qint64 n) {
    if (Take(n)) pos_ += n;
}

void CRecordWriter::Int32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out_.append(static_cast<char>((u >> (8 * i)) & 0xff));
}

void CRecordWriter::Int16(std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out_.append(static_cast<char>(u & 0xff));
    out_.append(static_cast<char>((u >> 8) & 0xff));
}

void CRecordWriter::Byte(std::uint8_t v) {
    out_.append(static_cast<char>(v));
}

void CRecordWriter::Double(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    for (int i = 0; i < 8; ++i)
        out_.append(static_cast<char>((bits >> (8 * i)) & 0xff));
}

void CRecordWriter::FixedChars(const std::string& text, int size) {
    if (size <= 0) return;
    // One byte is kept for a NUL: ten characters in a field of 8 become 7 and one NUL.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    out_.append(text.data(), static_cast<qsizetype>(n));
    out_.append(QByteArray(size - static_cast<int>(n), '\0'));
}

void CRecordWriter::ArchiveString(const std::string& text) {
    const std::size_t n = text.size();
    // The 16-bit form stops at 65533, because the reader takes 0xfffe and 0xffff as markers. A
    // length of 300 is written ff 2c 01.
    if (n < 255) {
        Byte(static_cast<std::uint8_t>(n));
    } else if (n < 0xfffe) {
        Byte(0xff);
        Int16(static_cast<std::int16_t>(static_cast<std::uint16_t>(n)));
    } else {
        Byte(0xff);
        Int16(-1);
        UInt32(static_cast<std::uint32_t>(n));
    }
    out_.append(text.data(), static_cast<qsizetype>(n));
}

void CRecordWriter::Zeros(int n) {
    if (n > 0) out_.append(QByteArray(n, '\0'));
}

QByteArray LoadRecordFile(const QString& path, qint64 maxBytes) {
    return ReadFileBounded(path, maxBytes);
}

bool SaveRecordFile(const QString& path, const CRecordWriter& writer) {
    return SaveFileAtomically(path, writer.Bytes());
}

} // namespace torvan
