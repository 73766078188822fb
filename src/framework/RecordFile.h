#pragma once
// Fixed-record data files: the little-endian layouts the equipment keeps its tables in.
//
// CRecordReader reads int32 fields, fixed char fields and archive strings from a byte array
// and never reads past its end: a field that does not fit marks the reader failed and gives
// its default (0 or an empty text), so a short file yields the documented defaults. Counts
// and lengths are checked against the bytes left and the caller's capacity before anything
// is allocated from them. CRecordWriter writes the same forms; SaveRecordFile saves them
// atomically. Every Inmarsat-C, Inmarsat-B and NBDP data file goes through these two.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

namespace torvan {

class CRecordReader {
public:
    explicit CRecordReader(QByteArray bytes) : data_(std::move(bytes)) {}

    // No read so far ran past the end or met a value outside its bounds.
    bool Ok() const { return ok_; }
    qint64 Remaining() const { return data_.size() - pos_; }
    qint64 Position() const { return pos_; }
    // Marks the reader failed (a caller's own check, e.g. an enumerated value out of range).
    void Fail() { ok_ = false; }

    std::int32_t Int32();
    std::uint32_t UInt32() { return static_cast<std::uint32_t>(Int32()); }
    std::int16_t Int16();
    std::uint8_t Byte();
    double Double();
    // An int32 that must lie within [low, high]; outside it the reader fails and gives low.
    std::int32_t Int32In(std::int32_t low, std::int32_t high);
    // A fixed field of size bytes, read up to its first NUL within the field.
    std::string FixedChars(int size);
    // An archive string: a 1, 3 or 7 byte length prefix and the bytes. A length beyond the
    // bytes left or beyond maxLength fails the reader and gives "".
    std::string ArchiveString(qint64 maxLength = 1 << 20);
    // A record count (int32): negative, above capacity, or more records of minRecordBytes
    // each than the bytes left fails the reader and gives 0.
    int Count(int capacity, int minRecordBytes);
    void Skip(qint64 n);

private:
    bool Take(qint64 n);
    QByteArray data_;
    qint64 pos_ = 0;
    bool ok_ = true;
};

class CRecordWriter {
public:
    void Int32(std::int32_t v);
    void UInt32(std::uint32_t v) { Int32(static_cast<std::int32_t>(v)); }
    void Int16(std::int16_t v);
    void Byte(std::uint8_t v);
    void Double(double v);
    // A fixed field of size bytes: the text cut to size - 1 and padded with NULs.
    void FixedChars(const std::string& text, int size);
    void ArchiveString(const std::string& text);
    void Zeros(int n);
    const QByteArray& Bytes() const { return out_; }

private:
    QByteArray out_;
};

// What a reader of a table file found: whether the bytes parsed whole, and which records failed
// their checks. A record that fails keeps every field that passed; only the failed fields take
// their defaults.
struct SParseCheck {
    bool whole = true;
    bool cut = false;
    int badRecords = 0;
    std::string firstBadRecord; // as the operator knows it: "station 3", "AOR-E LES 12"
    // The file is shorter or longer than its layout, or a field could not be read at all.
    void Cut() {
        whole = false;
        cut = true;
    }
    void BadRecord(const std::string& record) {
        whole = false;
        if (badRecords++ == 0) firstBadRecord = record;
    }
};

// Reads a data file, at most maxBytes; empty when it is missing or not a regular file.
QByteArray LoadRecordFile(const QString& path, qint64 maxBytes);
// Saves atomically; false (old file intact) when it cannot be written.
bool SaveRecordFile(const QString& path, const CRecordWriter& writer);

} // namespace torvan
