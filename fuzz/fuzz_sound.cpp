// libFuzzer target: the sound file's header (the length of a synchronous play) takes any
// bytes. The reader works on a file, so each input is written to a scratch file first.

#include "framework/Sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = QDir::temp().filePath(
        QStringLiteral("fuzz_sound_%1.wav").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    const int ms = torvan::WavDuration_ms(path);
    // A length is never negative: a header claiming days must not wrap.
    if (ms < 0) __builtin_trap();
    return 0;
}
