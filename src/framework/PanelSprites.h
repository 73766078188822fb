#pragma once
// CPanelSprites: a panel's small live drawings (lamps, a lever, knob pointers) kept as images.
//
// Owned by the panel that draws them. Each drawing is rendered once, at the painter's transform
// (the grid mapping with the device pixel ratio), into an image of its device rectangle, and
// kept under a key that names what it shows (a lamp and its colour); a paint then copies it 1:1
// in device space in place of rasterising antialiased curves again. A new transform (a resize,
// another ratio) drops every image. Because an image is rendered at the whole-pixel offset of
// its place, its pixels are those the drawing makes in place, up to the rounding of one blend.
// No timers.

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <vector>

namespace torvan {

class CPanelSprites {
public:
    // maxSprites: the most images kept; past it every image is dropped and made again as it
    // is drawn.
    explicit CPanelSprites(std::size_t maxSprites = 128) : maxSprites_(maxSprites) {}

    // Draws what draw paints (in the painter's coordinates, within bounds with its pens)
    // from the image kept under key, rendering it first when there is none at this transform.
    template <class FDraw>
    void Draw(QPainter& painter, const QRectF& bounds, std::uint64_t key, FDraw&& draw) {
        if (!DrawKept(painter, key))
            Make(painter, bounds, key, std::function<void(QPainter&)>(draw));
    }
    void Clear() { sprites_.clear(); }
    std::size_t Count() const { return sprites_.size(); }

private:
    // Copies the image kept under key; false when there is none at the painter's transform.
    bool DrawKept(QPainter& painter, std::uint64_t key);
    void Make(QPainter& painter, const QRectF& bounds, std::uint64_t key,
              const std::function<void(QPainter&)>& draw);

    struct SSprite {
        std::uint64_t key;
        QPoint at; // device pixels
        QImage image;
    };
    std::size_t maxSprites_;
    QTransform transform_;
    std::vector<SSprite> sprites_;
};

// A key from a drawing's number and its colour.
constexpr std::uint64_t SpriteKey(unsigned what, QRgb colour, unsigned variant = 0) {
    return (std::uint64_t{what} << 40) | (std::uint64_t{variant & 0xff} << 32) | colour;
}

} // namespace torvan
