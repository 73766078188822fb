#include "framework/GraphicsDlg.h"

#include "platform/Paths.h"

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

void CGraphicsDlg::LoadPicture() {
    picture_.Load(JoinPath(TheApp().GetBasePath(), QStringLiteral("\\Bmp\\") + pictureName_));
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
    if (!hotSpots_) return -1;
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
    Invalidate();
}

void CGraphicsDlg::InvalidatePanelRect(const QRect& clientRect, int) {
    InvalidateRect(clientRect);
}

void CGraphicsDlg::InvalidateGridRect(const QRect& gridRect, int erase) {
    if (IsWindow()) InvalidatePanelRect(GridToClient(gridRect).adjusted(-1, -1, 1, 1), erase);
}

void CGraphicsDlg::OnResize(QSize size) {
    picture_.ScaleTo(size);
}

void CGraphicsDlg::OnDestroy() {
    // The scaled copy is only for the window on the screen.
    picture_.DropScaled();
}

void CGraphicsDlg::OnPaint(QPainter& painter, const QRect&) {
    const QSize client = ClientSize();
    // The painter's device may be an image of another size (a rendering for the driver).
    const QSize device(painter.device()->width(), painter.device()->height());
    if (device == client) picture_.ScaleTo(client); // nothing to do unless the size changed
    SetPanelMapping(painter, client);
    picture_.Draw(painter, QRect(0, 0, kGrid, kGrid));
    DrawPanel(painter);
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
        OnButtonDown(n);
    } else if (button == Qt::RightButton) {
        pressedButton_ = n;
    }
}

void CGraphicsDlg::OnMouseRelease(Qt::MouseButton button, QPoint client) {
    const int n = HitTest(client);
    const int pressed = pressedButton_;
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
