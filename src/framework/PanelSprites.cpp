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
    if (sprites_.size() >= kMaxSprites) sprites_.clear();
    // Two device pixels around the bounds for antialiasing that spills over them.
    const QRect device = DeviceRectOf(painter, bounds).adjusted(-2, -2, 2, 2);
    QImage image(device.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        draw(painter); // too large to keep: drawn in place
        return;
    }
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHints(painter.renderHints());
        p.setTransform(transform_ * QTransform::fromTranslate(-device.left(), -device.top()));
        draw(p);
    }
    sprites_.push_back(SSprite{key, device.topLeft(), std::move(image)});
    CDeviceSpace space(painter);
    painter.drawImage(device.topLeft(), sprites_.back().image);
}

} // namespace torvan
