#include "framework/Sound.h"

#include "framework/AppContext.h"
#include "platform/Paths.h"

#include <QtEndian>

namespace torvan {

int WavDuration_ms(const QString& path) {
    const QByteArray b = ReadFileBounded(path, 64 * 1024 * 1024);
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
            dataBytes = std::min<qint64>(len, b.size() - body);
            break;
        }
        pos = body + len + (len & 1);
    }
    if (byteRate == 0 || dataBytes < 0) return 0;
    return static_cast<int>(dataBytes * 1000 / byteRate);
}

void PlaySoundToEnd(const QString& path) {
    CServices& s = TheApp().Services();
    s.Sound().Play(path, false);
    const std::int64_t end = s.Clock().NowMs() + WavDuration_ms(path);
    while (s.Clock().NowMs() < end)
        if (!s.Pump().Step(WaitKind::Timed)) break;
}

} // namespace torvan
