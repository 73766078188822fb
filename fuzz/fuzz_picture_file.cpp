// libFuzzer target: the panel picture read from a file as the program reads it (the layout
// checked at load, the pixels decoded at the first draw), and drawn at another size.

#include "framework/PanelPicture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    torvan::CPanelPicture picture;
    if (picture.Load(path) != torvan::CPanelPicture::LoadResult::Loaded) return 0;
    const qint64 pixels = static_cast<qint64>(picture.GetWidth()) * picture.GetHeight();
    if (pixels <= 0 || pixels > torvan::CPanelPicture::kMaxPixels) __builtin_trap();
    // A picture that loads has the size it claims once decoded.
    if (picture.Image().size() != QSize(picture.GetWidth(), picture.GetHeight())) __builtin_trap();
    QImage target(64, 48, QImage::Format_RGB32);
    QPainter painter(&target);
    picture.ScaleTo(target.size());
    picture.Draw(painter, target.rect());
    return 0;
}
