#pragma once
// Bytes for tests of the file readers: whole files read and written as they are on disk, and
// the little-endian 32-bit fields the data files are made of.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace torvan::test {

// The whole file, or nothing when it cannot be read.
inline QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts bytes in the file in place of what it held; the test fails when the file cannot be made.
inline void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A 32-bit field, least significant byte first.
inline QByteArray Le32(std::uint32_t v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xff));
    return b;
}

// Records of three signed 32-bit fields each, one after the other, as the ITU table holds them.
inline QByteArray Le32Records(std::initializer_list<std::array<std::int32_t, 3>> rows) {
    QByteArray b;
    for (const auto& r : rows)
        for (std::int32_t v : r)
            b += Le32(static_cast<std::uint32_t>(v));
    return b;
}

} // namespace torvan::test
