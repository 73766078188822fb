#include "framework/PanelPicture.h"

#include "framework/AppContext.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cmath>
#include <cstdlib>

namespace torvan {

namespace {

constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
constexpr qint64 kMaxArtBytes = 16LL * 1024 * 1024; // the largest panel drawing read
constexpr int kMaxSide = 32768;
constexpr qint64 kFileHeader = 14;
constexpr quint32 kCoreHeader = 12;
constexpr quint32 kInfoHeader = 40;
// Enough of the file for any header, the bit-field masks and a full colour table.
constexpr qint64 kMaxLayoutBytes = kFileHeader + 124 + 12 + 256 * 4;
constexpr quint32 kRgb = 0, kBitFields = 3;

quint32 U32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint16 U16(const char* p) {
    return qFromLittleEndian<quint16>(p);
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

// Where everything lies in a bitmap file, every value checked against the file's size.
struct Layout {
    qint64 width = 0, height = 0;
    int bpp = 0;
    quint32 compression = kRgb;
    qint64 pixelOffset = 0; // from the start of the file
    qint64 stride = 0;
    Channel red, green, blue;
    QVector<QRgb> palette;
};

// Parses the layout from the first bytes of a file of fileSize bytes.
CPanelPicture::LoadResult ParseLayout(const QByteArray& head, qint64 fileSize, Layout& out) {
    using R = CPanelPicture::LoadResult;
    if (head.size() < kFileHeader + 4 || fileSize < head.size()) return R::Rejected;
    if (!head.startsWith("BM") && !head.startsWith("SN")) return R::Rejected;
    // Every value is bounded by the bytes actually there, never by the header's own length
    // field, which writers do not always fill in.
    const char* dib = head.constData() + kFileHeader;
    const qint64 dibSize = fileSize - kFileHeader;
    const qint64 headAvail = head.size() - kFileHeader;
    const quint32 headerSize = U32(dib);
    if (headerSize != kCoreHeader && headerSize < kInfoHeader) return R::Rejected;
    if (headerSize > dibSize || headerSize > headAvail) return R::Rejected;

    const bool core = headerSize == kCoreHeader;
    quint32 colorsUsed = 0;
    if (core) {
        out.width = U16(dib + 4);
        out.height = U16(dib + 6);
        out.bpp = U16(dib + 10);
    } else {
        out.width = static_cast<qint32>(U32(dib + 4));
        out.height = static_cast<qint32>(U32(dib + 8));
        out.bpp = U16(dib + 14);
        out.compression = U32(dib + 16);
        colorsUsed = U32(dib + 32);
    }
    if (out.width < 0 || out.height < 0) return R::TooLarge;
    if (out.width == 0 || out.height == 0 || out.width > kMaxSide || out.height > kMaxSide)
        return R::Rejected;
    if (out.width * out.height > CPanelPicture::kMaxPixels) return R::Rejected;
    const int bpp = out.bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return R::Rejected;
    if (out.compression != kRgb && !(out.compression == kBitFields && (bpp == 16 || bpp == 32)))
        return R::Rejected;

    qint64 colors = 0;
    if (!core && colorsUsed != 0)
        colors = colorsUsed;
    else if (bpp <= 8)
        colors = qint64(1) << bpp;
    const int entry = core ? 3 : 4;
    qint64 offset = headerSize; // from the start of the information header
    if (out.compression == kBitFields) {
        // The three masks follow a 40-byte header; larger headers hold them inside.
        const qint64 masksAt = headerSize == kInfoHeader ? offset : 40;
        if (masksAt + 12 > headAvail) return R::Rejected;
        out.red = Channel::Of(U32(dib + masksAt));
        out.green = Channel::Of(U32(dib + masksAt + 4));
        out.blue = Channel::Of(U32(dib + masksAt + 8));
        if (headerSize == kInfoHeader) offset += 12;
    } else if (bpp == 16) {
        out.red = Channel::Of(0x7C00);
        out.green = Channel::Of(0x03E0);
        out.blue = Channel::Of(0x001F);
    }
    // The colour table must be in the file; only the first 256 entries can be indexed.
    if (colors > 65536 || offset + colors * entry > dibSize) return R::Rejected;
    const qint64 kept = std::min<qint64>(colors, 256);
    if (offset + kept * entry > headAvail) return R::Rejected;
    out.palette.clear();
    out.palette.reserve(static_cast<int>(kept));
    for (qint64 i = 0; i < kept; ++i) {
        const char* p = dib + offset + i * entry;
        out.palette.push_back(qRgb(quint8(p[2]), quint8(p[1]), quint8(p[0])));
    }
    offset += colors * entry;
    out.stride = ((out.width * bpp + 31) / 32) * 4;
    if (offset + out.stride * out.height > dibSize) return R::Rejected;
    out.pixelOffset = kFileHeader + offset;
    return R::Loaded;
}

QImage DecodePixels(const QByteArray& file, const Layout& l) {
    QImage image(static_cast<int>(l.width), static_cast<int>(l.height), QImage::Format_RGB32);
    if (image.isNull()) return image;
    const auto* data = reinterpret_cast<const quint8*>(file.constData() + l.pixelOffset);
    const int bpp = l.bpp;
    for (qint64 y = 0; y < l.height; ++y) {
        const quint8* row = data + (l.height - 1 - y) * l.stride; // rows are stored bottom-up
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        if (bpp == 24) {
            for (qint64 x = 0; x < l.width; ++x, row += 3)
                out[x] = qRgb(row[2], row[1], row[0]);
            continue;
        }
        for (qint64 x = 0; x < l.width; ++x) {
            QRgb c = qRgb(0, 0, 0);
            if (bpp <= 8) {
                const qint64 bit = x * bpp;
                const int index =
                    (row[bit / 8] >> (8 - bpp - static_cast<int>(bit % 8))) & ((1 << bpp) - 1);
                if (index < l.palette.size()) c = l.palette[index];
            } else if (bpp == 16) {
                const quint32 v = row[x * 2] | (row[x * 2 + 1] << 8);
                c = qRgb(l.red.Value(v), l.green.Value(v), l.blue.Value(v));
            } else {
                const quint8* p = row + x * 4;
                if (l.compression == kBitFields) {
                    const quint32 v = p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
                    c = qRgb(l.red.Value(v), l.green.Value(v), l.blue.Value(v));
                } else {
                    c = qRgb(p[2], p[1], p[0]);
                }
            }
            out[x] = c;
        }
    }
    return image;
}

} // namespace

CPanelPicture::CPanelPicture() = default;
CPanelPicture::~CPanelPicture() = default;

void CPanelPicture::Clear() {
    image_ = QImage();
    scaled_ = QImage();
    scaledQuick_ = false;
    art_.reset();
    artPath_.clear();
    artTried_ = false;
    palette_.clear();
    width_ = height_ = 0;
    fileSize_ = 0;
}

CPanelPicture::LoadResult CPanelPicture::Load(const QString& path) {
    Clear();
    path_ = path;
    // A FIFO, device or directory in the picture's place is missing: opening it could block.
    if (!IsRegularFile(path)) return LoadResult::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return LoadResult::Missing;
    const qint64 size = file.size();
    if (size > kMaxFileBytes) return LoadResult::Rejected;
    Layout layout;
    const LoadResult r = ParseLayout(file.read(kMaxLayoutBytes), size, layout);
    if (r == LoadResult::TooLarge && HasApp())
        TheApp().Services().Box().Show(QStringLiteral("DIB is too large"), QString(),
                                       BoxButtons::Ok, BoxIcon::Information);
    if (r != LoadResult::Loaded) return r;
    // The pixels are decoded on the first draw. The drawing the bitmap was made from lies in
    // art/ beside Bmp/ under the same name plus ".svg"; scaled copies are rendered from it.
    const QFileInfo info(path);
    artPath_ = JoinPath(info.dir().absoluteFilePath(QStringLiteral("../art")),
                        info.fileName() + QStringLiteral(".svg"));
    width_ = static_cast<int>(layout.width);
    height_ = static_cast<int>(layout.height);
    palette_ = layout.palette;
    fileSize_ = size;
    return r;
}

CPanelPicture::LoadResult CPanelPicture::LoadFromBytes(const QByteArray& file) {
    Clear();
    Layout layout;
    const LoadResult r = ParseLayout(file.left(kMaxLayoutBytes), file.size(), layout);
    if (r != LoadResult::Loaded) return r;
    image_ = DecodePixels(file, layout);
    if (image_.isNull()) return LoadResult::Rejected;
    width_ = static_cast<int>(layout.width);
    height_ = static_cast<int>(layout.height);
    palette_ = layout.palette;
    return r;
}

void CPanelPicture::Decode() const {
    if (!image_.isNull() || width_ <= 0 || path_.isEmpty()) return;
    // The file is read again as it is now; if it no longer matches what start-up checked, the
    // picture draws nothing rather than something else.
    QFile file(path_);
    Layout layout;
    if (IsRegularFile(path_) && file.open(QIODevice::ReadOnly) && file.size() == fileSize_) {
        const QByteArray bytes = file.read(fileSize_);
        if (ParseLayout(bytes.left(kMaxLayoutBytes), bytes.size(), layout) == LoadResult::Loaded &&
            layout.width == width_ && layout.height == height_)
            image_ = DecodePixels(bytes, layout);
    }
    if (image_.isNull()) {
        // Keep the size the window was placed with; fill with black as an empty bitmap would.
        image_ = QImage(width_, height_, QImage::Format_RGB32);
        image_.fill(Qt::black);
    }
}

const QImage& CPanelPicture::Image() const {
    Decode();
    return image_;
}

void CPanelPicture::SetArtPath(const QString& svgPath) {
    art_.reset();
    artTried_ = false;
    artPath_ = svgPath;
    scaled_ = QImage();
}

bool CPanelPicture::HasArt() const {
    if (!artTried_) {
        artTried_ = true;
        // The drawing is outside input like the bitmap: a regular file of bounded size that
        // parses, or the bitmap is scaled instead.
        if (!artPath_.isEmpty() && IsRegularFile(artPath_)) {
            const QByteArray bytes = ReadFileBounded(artPath_, kMaxArtBytes);
            auto renderer = std::make_unique<QSvgRenderer>();
            if (!bytes.isEmpty() && renderer->load(bytes) && renderer->isValid()) {
                renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
                art_ = std::move(renderer);
            }
        }
    }
    return art_ != nullptr;
}

QImage CPanelPicture::RenderArt(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(Qt::black);
    QPainter painter(&image);
    // The same hints as the build's rasteriser, so that the drawing at the bitmap's own size
    // gives the bitmap.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    art_->render(&painter, QRectF(0, 0, size.width(), size.height()));
    return image;
}

void CPanelPicture::ScaleTo(QSize size, bool quick) const {
    // A copy larger than the largest picture decoded is not made; the picture is then
    // stretched at each paint instead.
    if (!IsLoaded() || size.isEmpty() || size == QSize(width_, height_) ||
        size.width() > kMaxSide || size.height() > kMaxSide ||
        qint64(size.width()) * size.height() > kMaxPixels) {
        scaled_ = QImage();
        return;
    }
    if (scaled_.size() == size && (quick || !scaledQuick_)) return;
    // Rendered from the drawing at the size it is shown at, so that edges and legends stay
    // sharp at any size and ratio; the bitmap smoothly scaled where there is no drawing.
    scaled_ = QImage();
    scaledQuick_ = false;
    if (!quick && HasArt()) scaled_ = RenderArt(size);
    if (scaled_.size() != size) {
        scaled_ = Image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaledQuick_ = quick && !artPath_.isEmpty();
    }
}

namespace {

// A rectangle mapped to device pixels, its edges rounded to the nearest pixel.
QRect DeviceRect(const QTransform& t, const QRectF& r) {
    const QRectF m = t.mapRect(r);
    const int l = qRound(m.left()), top = qRound(m.top());
    return QRect(l, top, qRound(m.right()) - l, qRound(m.bottom()) - top);
}

// Copies source pixels of image 1:1 to the device, past every transform.
void CopyUnscaled(QPainter& painter, QPoint device, const QImage& image, const QRect& source) {
    CDeviceSpace space(painter);
    painter.drawImage(device, image, source);
}

} // namespace

qreal PainterRatio(const QPainter& painter) {
    const QPaintDevice* d = painter.device();
    return d ? std::max<qreal>(1.0, d->devicePixelRatioF()) : 1.0;
}

QRect DeviceRectOf(const QPainter& painter, const QRectF& rect) {
    return DeviceRect(painter.combinedTransform(), rect);
}

CDeviceSpace::CDeviceSpace(QPainter& painter)
    : painter_(painter), world_(painter.worldTransform()), view_(painter.viewTransformEnabled()) {
    // The window and viewport mapping off and the world transform undoing the device pixel
    // ratio, which is all that is left of the combined transform then.
    painter.setViewTransformEnabled(false);
    const qreal r = PainterRatio(painter);
    painter.setWorldTransform(r != 1.0 ? QTransform::fromScale(1.0 / r, 1.0 / r) : QTransform());
}

CDeviceSpace::~CDeviceSpace() {
    painter_.setWorldTransform(world_);
    painter_.setViewTransformEnabled(view_);
}

bool CPanelPicture::Draw(QPainter& painter, const QRect& destination, const QRect& source) const {
    if (!IsLoaded()) return false;
    const QImage& image = Image();
    // The painter's own transform leaves out the window-to-viewport mapping a panel sets; only
    // the combined one says where the destination lands.
    const QTransform t = painter.combinedTransform();
    if (t.type() <= QTransform::TxScale) {
        const QRect device = DeviceRect(t, QRectF(destination));
        if (device.size() == source.size()) {
            CopyUnscaled(painter, device.topLeft(), image, source);
            return true;
        }
        if (!scaled_.isNull()) {
            // The same source in the copy scaled to the window.
            const double sx = double(scaled_.width()) / width_;
            const double sy = double(scaled_.height()) / height_;
            const int l = qRound(source.left() * sx), top = qRound(source.top() * sy);
            const QRect inScaled(l, top, qRound((source.left() + source.width()) * sx) - l,
                                 qRound((source.top() + source.height()) * sy) - top);
            if (inScaled.size() == device.size()) {
                CopyUnscaled(painter, device.topLeft(), scaled_, inScaled);
                return true;
            }
            if (std::abs(inScaled.width() - device.width()) <= 1 &&
                std::abs(inScaled.height() - device.height()) <= 1) {
                // A part of the picture whose edges round a pixel apart: the scaled copy
                // stretched by that pixel looks like the rest of the window.
                CDeviceSpace space(painter);
                painter.drawImage(QRectF(device), scaled_, QRectF(inScaled));
                return true;
            }
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(destination), image, QRectF(source));
    painter.restore();
    return true;
}

} // namespace torvan
