/*
 * Works out how long a WAV file lasts by walking its chunks, and plays a file by starting it and
 * stepping the pump until that time is over. A file without a usable duration counts as 0 ms, so
 * it is started but not waited for.
 */
#include "framework/Sound.h"

#include "framework/AppContext.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace torvan {

namespace {
// The chunks before the samples are small; the samples themselves are never read.
constexpr qint64 kMaxHeaderBytes = 64 * 1024;
} // namespace

int WavDuration_ms(const QString& path) {
    if (!IsRegularFile(path)) return 0;
    const qint64 fileSize = QFileInfo(path).size();
    const QByteArray b = ReadFileBounded(path, kMaxHeaderBytes);
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return 0;
    quint32 byteRate = 0;
    qint64 dataBytes = -1;
    qint64 pos = 12;
    while (pos + 8 <= b.size()) {
        const QByteArray id = b.mid(pos, 4);
        const quint32 len = qFromLittleEndian<quint32>(b.constData() + pos + 4);
        const qint64 body = pos + 8;
        if (id == "fmt " && len >= 16 && body + 16 <= b.size())
            byteRate = qFromLittleEndian<quint32>(b.constData() + body + 8);
        if (id == "data") {
            // What the header claims, bounded by what the file holds.
            dataBytes = std::clamp<qint64>(fileSize - body, 0, len);
            break;
        }
        // An odd-sized chunk is followed by a pad byte: a length of 5 moves on by 6. Without that
        // the next identifier would be read one byte early.
        pos = body + static_cast<qint64>(len) + (len & 1);
    }
    // The walk ends at the data chunk, so a format chunk placed after it is not seen and the
    // result is 0.
    if (byteRate == 0 || dataBytes < 0) return 0;
    const qint64 ms = dataBytes * 1000 / byteRate; // at most 2^32 * 1000: fits in 64 bits
    return static_cast<int>(std::min<qint64>(ms, kMaxSoundDuration_ms));
}

void PlaySoundToEnd(const QString& path) {
    CServices& s = TheApp().Services();
    s.Sound().Play(path, false);
    const std::int64_t end = s.Clock().NowMs() + WavDuration_ms(path);
    while (s.Clock().NowMs() < end)
        if (!s.Pump().Step(WaitKind::Timed)) break;
}

} // namespace torvan
