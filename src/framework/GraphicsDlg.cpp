#include "framework/GraphicsDlg.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace torvan {

CGraphicsDlg::CGraphicsDlg(int identifier, const QString& pictureName)
    : CEquipmentDlg(identifier), pictureName_(pictureName) {}

int CGraphicsDlg::HotSpotCount() const {
    int n = 0;
    if (hotSpots_)
        while (!hotSpots_[n].IsEnd())
            ++n;
    return n;
}

void CGraphicsDlg::LoadPicture(const QString& path) {
    pictureResult_ = picture_.Load(
        path.isEmpty() ? JoinPath(TheApp().GetBasePath(), QStringLiteral("\\Bmp\\") + pictureName_)
                       : path);
    refusalShown_ = false;
    frame_ = QImage();
}

bool CGraphicsDlg::PictureRefused() const {
    return !picture_.IsLoaded();
}

QString CGraphicsDlg::RefusedPictureText() const {
    const QString path =
        picture_.Path().isEmpty()
            ? JoinPath(TheApp().GetBasePath(), QStringLiteral("\\Bmp\\") + pictureName_)
            : picture_.Path();
    const QString why = pictureResult_ == CPanelPicture::LoadResult::Missing
                            ? QStringLiteral("it is missing or not a regular file")
                            : QStringLiteral("it is damaged, cut short or too large");
    return QStringLiteral("The panel picture %1 cannot be shown: %2.\n"
                          "Reinstall the simulator's installation tree (./torvan.sh run lays "
                          "it out again).")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), why);
}

void CGraphicsDlg::Create() {
    CEquipmentDlg::Create();
    // A set whose picture was refused says so once a run, by name; its window then shows
    // the same words in place of the panel, and it has no keys.
    if (PictureRefused() && !refusalShown_ && HasApp()) {
        refusalShown_ = true;
        Services().Box().Show(RefusedPictureText(), QStringLiteral("Panel picture"), BoxButtons::Ok,
                              BoxIcon::Error);
    }
}

void CGraphicsDlg::SetPanelMapping(QPainter& painter, QSize client) {
    painter.setWindow(0, 0, kGrid, kGrid);
    painter.setViewport(0, 0, client.width(), client.height());
}

QSize CGraphicsDlg::ClientSize() const {
    if (IsWindow()) return ClientRect().size();
    return QSize(picture_.GetWidth(), picture_.GetHeight());
}

QRect CGraphicsDlg::GridToClient(const QRect& grid) const {
    const QSize c = ClientSize();
    const int l = grid.left() * c.width() / kGrid;
    const int t = grid.top() * c.height() / kGrid;
    const int r = (grid.left() + grid.width()) * c.width() / kGrid;
    const int b = (grid.top() + grid.height()) * c.height() / kGrid;
    return QRect(QPoint(l, t), QPoint(r, b)).adjusted(0, 0, -1, -1).normalized();
}

QPoint CGraphicsDlg::ClientToGrid(QPoint client) const {
    const QSize c = ClientSize();
    if (c.width() <= 0 || c.height() <= 0) return QPoint(-1, -1);
    return QPoint(client.x() * kGrid / c.width(), client.y() * kGrid / c.height());
}

int CGraphicsDlg::HitTestGrid(QPoint grid) const {
    if (!hotSpots_ || PictureRefused()) return -1;
    for (int i = 0; !hotSpots_[i].IsEnd(); ++i)
        if (hotSpots_[i].Contains(grid.x(), grid.y())) return i;
    return -1;
}

int CGraphicsDlg::HitTest(QPoint client) const {
    if (!hotSpots_) return -1;
    const QSize c = ClientSize();
    if (c.width() <= 0 || c.height() <= 0) return -1;
    return HitTestGrid(ClientToGrid(client));
}

QPoint CGraphicsDlg::ClientPointOf(int button) const {
    if (button < 0 || button >= HotSpotCount()) return QPoint(-1, -1);
    const SHotSpot& h = hotSpots_[button];
    const QSize c = ClientSize();
    // Try the centre first, then walk the rectangle for a pixel that maps inside it (a tiny
    // rectangle on a small window may have no pixel at all).
    const QPoint centre((h.left + h.right) / 2 * c.width() / kGrid,
                        (h.top + h.bottom) / 2 * c.height() / kGrid);
    if (HitTest(centre) == button) return centre;
    const QRect px = GridToClient(QRect(QPoint(h.left, h.top), QPoint(h.right, h.bottom)));
    for (int y = px.top(); y <= px.bottom() + 1; ++y)
        for (int x = px.left(); x <= px.right() + 1; ++x)
            if (HitTest(QPoint(x, y)) == button) return QPoint(x, y);
    return QPoint(-1, -1);
}

void CGraphicsDlg::InvalidatePanel(int) {
    // Painting always redraws picture and live parts, so both erase modes are one path.
    MarkStale(QRect(0, 0, kGrid, kGrid));
    Invalidate();
}

void CGraphicsDlg::InvalidatePanelRect(const QRect& clientRect, int) {
    const QSize c = ClientSize();
    if (c.width() > 0 && c.height() > 0) {
        // The grid units the client rectangle touches, edges outward.
        const QRect r = clientRect.normalized();
        const auto down = [](int v, int pixels) { return v * kGrid / pixels; };
        const auto up = [](int v, int pixels) { return (v * kGrid + pixels - 1) / pixels; };
        MarkStale(QRect(QPoint(down(r.left(), c.width()), down(r.top(), c.height())),
                        QPoint(up(r.right() + 1, c.width()), up(r.bottom() + 1, c.height()))));
    }
    InvalidateRect(clientRect);
}

void CGraphicsDlg::MarkStale(const QRect& gridRect) {
    if (KeepsFrame() && !gridRect.isEmpty()) staleGrid_ |= gridRect;
}

QSize CGraphicsDlg::DeviceSize() const {
    const QSize c = ClientSize();
    const qreal r = DevicePixelRatio();
    return QSize(qRound(c.width() * r), qRound(c.height() * r));
}

QRect CGraphicsDlg::GridToDevice(const QRect& grid) const {
    // The device pixels that any part of the grid rectangle touches, with the same rounding
    // as the paint's copies (each edge to the nearest pixel) plus a pixel of margin.
    const QSize d = DeviceSize();
    const auto edge = [](int g, int pixels) {
        return static_cast<int>(std::floor(static_cast<double>(g) * pixels / kGrid));
    };
    const int l = edge(grid.left(), d.width()) - 1, t = edge(grid.top(), d.height()) - 1;
    const int r =
        static_cast<int>(std::ceil(double(grid.left() + grid.width()) * d.width() / kGrid));
    const int b =
        static_cast<int>(std::ceil(double(grid.top() + grid.height()) * d.height() / kGrid));
    return QRect(QPoint(l, t), QPoint(r, b));
}

void CGraphicsDlg::InvalidateGridRect(const QRect& gridRect, int) {
    // The kept frame is marked even without a window: its state changed all the same.
    MarkStale(gridRect.normalized());
    if (IsWindow()) InvalidateDeviceRect(GridToDevice(gridRect.normalized()));
}

void CGraphicsDlg::OnResize(QSize size) {
    // The picture at the window's size in device pixels is made here, once per size, so a
    // paint is a plain copy.
    const qreal r = DevicePixelRatio();
    picture_.ScaleTo(QSize(qRound(size.width() * r), qRound(size.height() * r)));
    frame_ = QImage();
}

void CGraphicsDlg::OnDestroy() {
    // The scaled copy and the kept frame are only for the window on the screen.
    picture_.DropScaled();
    frame_ = QImage();
    keyHeld_ = false;
}

void CGraphicsDlg::OnPaint(QPainter& painter, const QRect& dirty) {
    if (PictureRefused()) {
        painter.fillRect(dirty, QColor(192, 192, 192));
        if (HasApp()) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(QPoint(0, 0), ClientSize()).adjusted(16, 16, -16, -16),
                             Qt::AlignCenter | Qt::TextWordWrap, RefusedPictureText());
        }
        return;
    }
    const QSize client = ClientSize();
    SetPanelMapping(painter, client);
    const QRect panel = DeviceRectOf(painter, QRectF(0, 0, kGrid, kGrid));
    if (KeepsFrame() && !panel.isEmpty() && panel.topLeft() == QPoint(0, 0) &&
        panel.width() <= 8192 && panel.height() <= 8192 &&
        painter.combinedTransform().type() <= QTransform::TxScale) {
        UpdateFrame(panel.size(), PainterRatio(painter), client);
        CDeviceSpace space(painter);
        painter.drawImage(QPoint(0, 0), frame_);
    } else {
        PaintLayers(painter);
    }
    if (keyHeld_ && pressedButton_ >= 0 && pressedButton_ < HotSpotCount())
        DrawPressedKey(painter, pressedButton_);
}

void CGraphicsDlg::PaintLayers(QPainter& painter) {
    // The copy at the size the panel lands at on this device (the window's own, made on
    // resize, unless this is a rendering at another size or ratio).
    picture_.ScaleTo(DeviceRectOf(painter, QRectF(0, 0, kGrid, kGrid)).size());
    const QRect covered = CoveredGridRect();
    if (covered.isEmpty() || painter.combinedTransform().type() > QTransform::TxScale) {
        picture_.Draw(painter, QRect(0, 0, kGrid, kGrid));
    } else {
        // The picture around the covered rectangle, as up to four plain copies (a clip
        // region with a hole would take the slow path of every copy).
        const QRect panel = DeviceRectOf(painter, QRectF(0, 0, kGrid, kGrid));
        const QRect hole = DeviceRectOf(painter, QRectF(covered)).intersected(panel);
        const QImage& image =
            picture_.ScaledSize() == panel.size() ? picture_.ScaledImage() : picture_.Image();
        if (image.size() != panel.size()) {
            picture_.Draw(painter, QRect(0, 0, kGrid, kGrid));
        } else {
            CDeviceSpace space(painter);
            for (const QRect& band : QRegion(panel).subtracted(hole))
                painter.drawImage(band.topLeft(), image, band.translated(-panel.topLeft()));
        }
    }
    DrawPanel(painter);
}

void CGraphicsDlg::UpdateFrame(QSize pixels, qreal ratio, QSize client) {
    if (frame_.size() != pixels || frame_.devicePixelRatio() != ratio || frameClient_ != client) {
        frame_ = QImage(pixels, QImage::Format_RGB32);
        frame_.setDevicePixelRatio(ratio);
        frameClient_ = client;
        staleGrid_ = QRect(0, 0, kGrid, kGrid);
    }
    if (staleGrid_.isEmpty()) return;
    // The device pixels the stale grid rectangle touches, with a margin as wide as the one the
    // window widens a repaint by, so that an antialiased edge at its border is redrawn whole.
    const int margin = 2 + static_cast<int>(std::ceil(ratio));
    const auto down = [](int g, int n) {
        return static_cast<int>(std::floor(double(g) * n / kGrid));
    };
    const auto up = [](int g, int n) { return static_cast<int>(std::ceil(double(g) * n / kGrid)); };
    const QRect g = staleGrid_;
    const QRect device = QRect(QPoint(down(g.left(), pixels.width()) - margin,
                                      down(g.top(), pixels.height()) - margin),
                               QPoint(up(g.left() + g.width(), pixels.width()) + margin,
                                      up(g.top() + g.height(), pixels.height()) + margin))
                             .intersected(QRect(QPoint(0, 0), pixels));
    staleGrid_ = QRect();
    QPainter q(&frame_);
    SetPanelMapping(q, client);
    {
        CDeviceSpace space(q);
        q.setClipRect(device);
    }
    PaintLayers(q);
}

void CGraphicsDlg::DrawPressedKey(QPainter& p, int button) const {
    // The key pushed into the panel: its own picture shifted down and right, shaded, with a
    // dark upper and left edge and a light lower and right one, so its legend stays readable.
    const SHotSpot& k = hotSpots_[button];
    const QRect key(k.left, k.top, k.right - k.left, k.bottom - k.top);
    const QRectF r(key);
    const qreal dx = std::max<qreal>(1.0, key.width() * 0.04);
    const qreal dy = std::max<qreal>(1.0, key.height() * 0.06);
    p.save();
    p.setClipRect(r);
    p.fillRect(r, QColor(40, 40, 46));
    p.translate(dx, dy);
    DrawPictureRect(p, key);
    p.restore();
    p.fillRect(r, QColor(0, 0, 20, 80));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), dy), QColor(20, 20, 24));
    p.fillRect(QRectF(r.left(), r.top(), dx, r.height()), QColor(20, 20, 24));
    p.fillRect(QRectF(r.left(), r.bottom() - dy / 2, r.width(), dy / 2), QColor(150, 150, 160));
    p.fillRect(QRectF(r.right() - dx / 2, r.top(), dx / 2, r.height()), QColor(150, 150, 160));
    p.restore();
}

void CGraphicsDlg::InvalidateKey(int button) {
    if (button < 0 || button >= HotSpotCount()) return;
    const SHotSpot& k = hotSpots_[button];
    InvalidateGridRect(QRect(QPoint(k.left, k.top), QPoint(k.right, k.bottom)));
}

void CGraphicsDlg::DrawPictureRect(QPainter& painter, const QRect& gridRect) const {
    if (!picture_.IsLoaded()) return;
    const int w = picture_.GetWidth(), h = picture_.GetHeight();
    const QRect src(QPoint(gridRect.left() * w / kGrid, gridRect.top() * h / kGrid),
                    QPoint((gridRect.left() + gridRect.width()) * w / kGrid - 1,
                           (gridRect.top() + gridRect.height()) * h / kGrid - 1));
    picture_.Draw(painter, gridRect, src);
}

QImage CGraphicsDlg::RenderPanel() const {
    return Render(ClientSize());
}

void CGraphicsDlg::OnMousePress(Qt::MouseButton button, QPoint client) {
    const int n = HitTest(client);
    if (button == Qt::LeftButton) {
        pressedButton_ = n;
        keyHeld_ = n >= 0;
        if (n >= 0) {
            InvalidateKey(n);
            if (KeyClickOn() && HasApp()) Services().Beeper().Beep();
        }
        OnButtonDown(n);
    } else if (button == Qt::RightButton) {
        pressedButton_ = n;
    }
}

void CGraphicsDlg::OnMouseRelease(Qt::MouseButton button, QPoint client) {
    const int n = HitTest(client);
    const int pressed = pressedButton_;
    if (button == Qt::LeftButton && keyHeld_) {
        keyHeld_ = false;
        InvalidateKey(pressed);
    }
    if (n != -1 && n == pressed) {
        if (button == Qt::LeftButton) {
            if (CanClick(n)) OnButtonClick(n);
        } else if (button == Qt::RightButton) {
            if (CanRightClick(n)) OnRightButtonClick(n);
        }
    }
    if (button == Qt::LeftButton && pressed != -1) OnButtonUp(pressed);
}

void CGraphicsDlg::OnMouseMove(QPoint client) {
    SetCursorShape(HitTest(client) != -1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace torvan
