// libFuzzer target: the record reader takes any bytes without reading outside them, and what it
// gives stays within the bounds it was asked for.

#include "framework/RecordFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvan::CRecordReader in(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // The first byte picks the field of each step, as the data files mix them.
    int steps = 0;
    while (in.Remaining() > 0 && ++steps < 4096) {
        switch (in.Byte() % 8) {
        case 0:
            in.Int32();
            break;
        case 1:
            in.Int16();
            break;
        case 2:
            in.Double();
            break;
        case 3:
            if (in.FixedChars(16).size() > 16) __builtin_trap();
            break;
        case 4:
            if (in.ArchiveString(1024).size() > 1024) __builtin_trap();
            break;
        case 5: {
            const int n = in.Count(100, 8);
            if (n < 0 || n > 100) __builtin_trap();
            break;
        }
        case 6:
            in.Int32In(-5, 5);
            break;
        default:
            in.Skip(in.Byte());
            break;
        }
        if (in.Remaining() < 0 || in.Position() > static_cast<qint64>(size)) __builtin_trap();
    }
    return 0;
}
