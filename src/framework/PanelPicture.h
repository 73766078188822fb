#pragma once
// CPanelPicture: a device-independent bitmap file drawn stretched.
//
// Owned by the console (toolbar, name and background), the opening screen and every graphics
// panel. Load checks the whole layout of the file against its actual size at start-up, so the
// picture's size is known and a bad file is refused then; the pixel rows are read and decoded
// into an image when the picture is first drawn, and kept. A picture that cannot be opened or
// does not add up is simply empty. The window that shows the picture asks for one copy of it
// scaled to its client size (ScaleTo, once per resize), so that a paint at that size is a
// plain copy. No timers.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QVector>

#include <memory>

class QSvgRenderer;

#include <QPainter>

namespace torvan {

// Device pixels per logical pixel of the painter's device (at least 1).
qreal PainterRatio(const QPainter& painter);
// Where a rectangle in the painter's coordinates lands in device pixels, edges rounded. The
// painter's combined transform holds the window mapping and the device pixel ratio.
QRect DeviceRectOf(const QPainter& painter, const QRectF& rect);

// While it lives, the painter's coordinates are the device's pixels: an image drawn at a
// point is copied 1:1, whatever the window mapping and the device pixel ratio.
// Only the transforms are put back at the end (a full save and restore of the painter's state
// cost more than the small copies a panel's live text makes).
class CDeviceSpace {
public:
    explicit CDeviceSpace(QPainter& painter);
    ~CDeviceSpace();
    CDeviceSpace(const CDeviceSpace&) = delete;
    CDeviceSpace& operator=(const CDeviceSpace&) = delete;

private:
    QPainter& painter_;
    QTransform world_;
    bool view_;
};

class CPanelPicture {
public:
    enum class LoadResult { Loaded, Missing, Rejected, TooLarge };

    CPanelPicture();
    ~CPanelPicture();

    // The largest picture decoded: 64 megapixels (256 MB of pixels). A file whose header claims
    // more is refused before anything is allocated for it.
    static constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

    // Loads path; a negative width or height also shows "DIB is too large".
    LoadResult Load(const QString& path);
    // Parses and decodes a whole bitmap file already in memory (no message box).
    LoadResult LoadFromBytes(const QByteArray& file);
    void Clear();

    // Draws the source rectangle (picture pixels, from the top-left) onto the destination
    // rectangle (in the painter's current coordinates). Where the destination lands on the
    // device (through the whole transform, the window-to-viewport mapping included) at the size
    // of the source, or of the source in the scaled copy, the pixels are copied unscaled;
    // otherwise they are stretched. Returns false when nothing is loaded.
    bool Draw(QPainter& painter, const QRect& destination, const QRect& source) const;
    bool Draw(QPainter& painter, const QRect& destination) const {
        return Draw(painter, destination, QRect(0, 0, width_, height_));
    }

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    bool IsLoaded() const { return width_ > 0; }
    bool HasPalette() const { return !palette_.isEmpty(); }
    const QVector<QRgb>& Palette() const { return palette_; }
    // The decoded pixels (decoded now if they were not yet).
    const QImage& Image() const;
    bool IsDecoded() const { return !image_.isNull(); }
    const QString& Path() const { return path_; }

    // The drawing that scaled copies are rendered from (found beside the bitmap on Load, in
    // art/ with ".svg" added to the bitmap's name); an empty path or a drawing that does not
    // parse leaves the bitmap smoothly scaled.
    void SetArtPath(const QString& svgPath);
    const QString& ArtPath() const { return artPath_; }
    // True when the drawing parsed (it is read at the first scaled copy).
    bool HasArt() const;

    // Keeps one copy of the picture at size, rendered from its drawing (or the bitmap scaled
    // smoothly), replacing the one before; a size equal to the picture's or empty drops it.
    // Cheap when the size has not changed.
    // quick: the bitmap smoothly scaled even where there is a drawing (a first paint that
    // must not wait for the drawing); a later call without it renders the drawing then.
    void ScaleTo(QSize size, bool quick = false) const;
    void DropScaled() const { scaled_ = QImage(); }
    // The scaled copy's size, or an empty size.
    QSize ScaledSize() const { return scaled_.size(); }
    const QImage& ScaledImage() const { return scaled_; }

private:
    void Decode() const;
    QImage RenderArt(QSize size) const;

    QString path_;
    qint64 fileSize_ = 0;
    mutable QImage image_;
    mutable QImage scaled_;
    QVector<QRgb> palette_;
    QString artPath_;
    mutable std::unique_ptr<QSvgRenderer> art_;
    mutable bool artTried_ = false;
    mutable bool scaledQuick_ = false; // the copy is the bitmap scaled, though a drawing exists
    int width_ = 0;
    int height_ = 0;
};

} // namespace torvan
