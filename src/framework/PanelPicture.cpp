#include "framework/PanelPicture.h"

#include "framework/AppContext.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>

namespace torvan {

namespace {

constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
constexpr int kMaxSide = 32768;
constexpr quint32 kCoreHeader = 12;
constexpr quint32 kInfoHeader = 40;
constexpr quint32 kRgb = 0, kBitFields = 3;

quint32 U32(const QByteArray& b, qint64 at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 U16(const QByteArray& b, qint64 at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// Shift and width of a channel mask, for 16- and 32-bit pixels with bit fields.
struct Channel {
    int shift = 0;
    int bits = 0;
    quint32 mask = 0;
    int Value(quint32 pixel) const {
        if (!bits) return 0;
        const quint32 v = (pixel & mask) >> shift;
        return bits >= 8 ? static_cast<int>(v >> (bits - 8))
                         : static_cast<int>((v * 255u) / ((1u << bits) - 1u));
    }
    static Channel Of(quint32 mask) {
        Channel c;
        c.mask = mask;
        if (!mask) return c;
        while (!(mask & 1u)) {
            mask >>= 1;
            ++c.shift;
        }
        while (mask & 1u) {
            mask >>= 1;
            ++c.bits;
        }
        return c;
    }
};

} // namespace

void CPanelPicture::Clear() {
    image_ = QImage();
    palette_.clear();
    width_ = height_ = 0;
}

CPanelPicture::LoadResult CPanelPicture::Load(const QString& path) {
    Clear();
    path_ = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return LoadResult::Missing;
    const QByteArray bytes = file.read(kMaxFileBytes);
    const LoadResult r = LoadFromBytes(bytes);
    if (r == LoadResult::TooLarge && HasApp())
        TheApp().Services().Box().Show(QStringLiteral("DIB is too large"), QString(),
                                       BoxButtons::Ok, BoxIcon::Information);
    return r;
}

CPanelPicture::LoadResult CPanelPicture::LoadFromBytes(const QByteArray& file) {
    Clear();
    if (file.size() < 14) return LoadResult::Rejected;
    if (!file.startsWith("BM") && !file.startsWith("SN")) return LoadResult::Rejected;
    // Every later value is bounded by the bytes actually read, never by the header's own
    // length field, which writers do not always fill in.
    const QByteArray dib = file.mid(14);
    if (dib.size() < 4) return LoadResult::Rejected;
    const quint32 headerSize = U32(dib, 0);
    if (headerSize != kCoreHeader && headerSize < kInfoHeader) return LoadResult::Rejected;
    if (headerSize > static_cast<quint32>(dib.size())) return LoadResult::Rejected;

    const bool core = headerSize == kCoreHeader;
    qint64 width, height;
    int bpp;
    quint32 compression = kRgb, colorsUsed = 0;
    if (core) {
        width = U16(dib, 4);
        height = U16(dib, 6);
        bpp = U16(dib, 10);
    } else {
        width = static_cast<qint32>(U32(dib, 4));
        height = static_cast<qint32>(U32(dib, 8));
        bpp = U16(dib, 14);
        compression = U32(dib, 16);
        colorsUsed = U32(dib, 32);
    }
    if (width < 0 || height < 0) return LoadResult::TooLarge;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return LoadResult::Rejected;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return LoadResult::Rejected;
    if (compression != kRgb && !(compression == kBitFields && (bpp == 16 || bpp == 32)))
        return LoadResult::Rejected;

    qint64 colors = 0;
    if (!core && colorsUsed != 0)
        colors = colorsUsed;
    else if (bpp <= 8)
        colors = qint64(1) << bpp;
    const int entry = core ? 3 : 4;
    qint64 offset = headerSize;
    Channel red, green, blue;
    if (compression == kBitFields) {
        // The three masks follow a 40-byte header; larger headers hold them inside.
        const qint64 masksAt = headerSize == kInfoHeader ? offset : 40;
        if (masksAt + 12 > dib.size()) return LoadResult::Rejected;
        red = Channel::Of(U32(dib, masksAt));
        green = Channel::Of(U32(dib, masksAt + 4));
        blue = Channel::Of(U32(dib, masksAt + 8));
        if (headerSize == kInfoHeader) offset += 12;
    } else if (bpp == 16) {
        red = Channel::Of(0x7C00);
        green = Channel::Of(0x03E0);
        blue = Channel::Of(0x001F);
    }
    if (colors > 65536 || offset + colors * entry > dib.size()) return LoadResult::Rejected;
    QVector<QRgb> palette;
    palette.reserve(static_cast<int>(colors));
    for (qint64 i = 0; i < colors; ++i) {
        const char* p = dib.constData() + offset + i * entry;
        palette.push_back(qRgb(quint8(p[2]), quint8(p[1]), quint8(p[0])));
    }
    offset += colors * entry;

    const qint64 stride = ((width * bpp + 31) / 32) * 4;
    if (offset + stride * height > dib.size()) return LoadResult::Rejected;

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull()) return LoadResult::Rejected;
    const auto* data = reinterpret_cast<const quint8*>(dib.constData() + offset);
    for (qint64 y = 0; y < height; ++y) {
        const quint8* row = data + (height - 1 - y) * stride; // rows are stored bottom-up
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (qint64 x = 0; x < width; ++x) {
            QRgb c = qRgb(0, 0, 0);
            if (bpp <= 8) {
                const qint64 bit = x * bpp;
                const int index =
                    (row[bit / 8] >> (8 - bpp - static_cast<int>(bit % 8))) & ((1 << bpp) - 1);
                if (index < palette.size()) c = palette[index];
            } else if (bpp == 24) {
                const quint8* p = row + x * 3;
                c = qRgb(p[2], p[1], p[0]);
            } else if (bpp == 16) {
                const quint32 v = row[x * 2] | (row[x * 2 + 1] << 8);
                c = qRgb(red.Value(v), green.Value(v), blue.Value(v));
            } else {
                const quint8* p = row + x * 4;
                if (compression == kBitFields) {
                    const quint32 v = p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
                    c = qRgb(red.Value(v), green.Value(v), blue.Value(v));
                } else {
                    c = qRgb(p[2], p[1], p[0]);
                }
            }
            out[x] = c;
        }
    }
    image_ = std::move(image);
    palette_ = std::move(palette);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    return LoadResult::Loaded;
}

bool CPanelPicture::Draw(QPainter& painter, const QRect& destination, const QRect& source) const {
    if (image_.isNull()) return false;
    // Where the destination lands on the device at the size of the source, the pixels are
    // copied unscaled; otherwise they are stretched with rows and columns dropped (no
    // smoothing), as a plain copy does.
    const QRect device = painter.transform().mapRect(QRectF(destination)).toAlignedRect();
    if (device.size() == source.size()) {
        painter.save();
        painter.resetTransform();
        painter.drawImage(device.topLeft(), image_, source);
        painter.restore();
        return true;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(destination), image_, QRectF(source));
    painter.restore();
    return true;
}

} // namespace torvan
