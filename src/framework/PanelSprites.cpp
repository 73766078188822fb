#include "framework/PanelSprites.h"

#include "framework/PanelPicture.h"

namespace torvan {

bool CPanelSprites::DrawKept(QPainter& painter, std::uint64_t key) {
    const QTransform t = painter.combinedTransform();
    if (t != transform_) {
        sprites_.clear();
        transform_ = t;
        return false;
    }
    for (const SSprite& s : sprites_)
        if (s.key == key) {
            CDeviceSpace space(painter);
            painter.drawImage(s.at, s.image);
            return true;
        }
    return false;
}

void CPanelSprites::Make(QPainter& painter, const QRectF& bounds, std::uint64_t key,
                         const std::function<void(QPainter&)>& draw) {
    if (sprites_.size() >= maxSprites_) sprites_.clear();
    // Two device pixels around the bounds for antialiasing that spills over them.
    const QRect device = DeviceRectOf(painter, bounds).adjusted(-2, -2, 2, 2);
    QImage image(device.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        draw(painter); // too large to keep: drawn in place
        return;
    }
    image.fill(Qt::transparent);
    {
        // The image has the painter's ratio while it is drawn, so that a drawing that sizes
        // its pieces by the ratio (panel text) sizes them as it would in place; the painter's
        // own scale by the ratio is taken out of the transform again.
        const qreal ratio = PainterRatio(painter);
        image.setDevicePixelRatio(ratio);
        QPainter p(&image);
        p.setRenderHints(painter.renderHints());
        p.setTransform(transform_ * QTransform::fromTranslate(-device.left(), -device.top()) *
                       QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
        draw(p);
    }
    image.setDevicePixelRatio(1.0); // copied 1:1 in device pixels
    sprites_.push_back(SSprite{key, device.topLeft(), std::move(image)});
    CDeviceSpace space(painter);
    painter.drawImage(device.topLeft(), sprites_.back().image);
}

} // namespace torvan
