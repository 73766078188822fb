#pragma once
// CPanelPicture: a device-independent bitmap file held in memory and drawn stretched.
//
// Owned by the console (toolbar, name and background), the opening screen and every graphics
// panel. The file is read once; a picture that cannot be opened or does not add up is simply
// empty. The pixels are decoded once into an image so that a paint is a plain copy.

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
    // Parses a whole bitmap file already in memory (no message box).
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
    bool IsLoaded() const { return !image_.isNull(); }
    bool HasPalette() const { return !palette_.isEmpty(); }
    const QVector<QRgb>& Palette() const { return palette_; }
    const QImage& Image() const { return image_; }
    const QString& Path() const { return path_; }

private:
    QString path_;
    QImage image_;
    QVector<QRgb> palette_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace torvan
