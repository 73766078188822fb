#pragma once
// CPanelPicture: a device-independent bitmap file drawn stretched.
//
// Owned by the console (toolbar, name and background), the opening screen and every graphics
// panel. Load checks the whole layout of the file against its actual size at start-up, so the
// picture's size is known and a bad file is refused then; the pixel rows are read and decoded
// into an image when the picture is first drawn, and kept. A picture that cannot be opened or
// does not add up is simply empty. No timers.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QVector>

class QPainter;

namespace torvan {

class CPanelPicture {
public:
    enum class LoadResult { Loaded, Missing, Rejected, TooLarge };

    // Loads path; a negative width or height also shows "DIB is too large".
    LoadResult Load(const QString& path);
    // Parses and decodes a whole bitmap file already in memory (no message box).
    LoadResult LoadFromBytes(const QByteArray& file);
    void Clear();

    // Draws the source rectangle (picture pixels, from the top-left) onto the destination
    // rectangle (in the painter's current coordinates). Returns false when nothing is loaded.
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

private:
    void Decode() const;

    QString path_;
    qint64 fileSize_ = 0;
    mutable QImage image_;
    QVector<QRgb> palette_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace torvan
