/*
 * Joins plain objects to Qt: the adapter receives widget events and hands them to its owner, whose
 * virtual handlers do the work. Each side holds a raw pointer to the other, and whichever goes
 * first clears the link, so that OnDestroy runs while the widget still exists and no event reaches
 * a dead object. The window calls do nothing, or return an empty or default value, while there is
 * no widget. The render methods send the same OnPaint into an image and then add the child
 * controls.
 */
#include "platform/Window.h"
#include "platform/WindowAdapter.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvan {

CWindowAdapter::CWindowAdapter(CWindowObject* owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
    // Qt no longer clears the widget before a paint, so paintEvent fills the background itself
    // unless OnPaint covers it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and OnMouseMove would miss the
    // rest.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CWindowAdapter::~CWindowAdapter() {
    // Detach has nulled owner_ when DestroyWindow deletes the widget, so this call is for a widget
    // deleted from Qt's side.
    if (owner_) owner_->AdapterGone();
}

bool CWindowAdapter::event(QEvent* e) {
    // Tab and Backtab are keys of the equipment, not moves through Qt's focus chain.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

void CWindowAdapter::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    if (!owner_) return;
    if (!owner_->CoversClient()) painter.fillRect(e->rect(), owner_->BackgroundColor());
    owner_->OnPaint(painter, e->rect());
}

void CWindowAdapter::mousePressEvent(QMouseEvent* e) {
    if (owner_) owner_->DeliverMousePress(e->button(), e->position().toPoint());
}
void CWindowAdapter::mouseReleaseEvent(QMouseEvent* e) {
    if (owner_) owner_->DeliverMouseRelease(e->button(), e->position().toPoint());
}
void CWindowAdapter::mouseMoveEvent(QMouseEvent* e) {
    if (owner_) owner_->DeliverMouseMove(e->position().toPoint());
}
void CWindowAdapter::keyPressEvent(QKeyEvent* e) {
    // A key that the object does not consume goes to QWidget, which ignores the event so that Qt
    // can offer it to the parent widget.
    if (!owner_ || !owner_->DeliverKeyPress(*e)) QWidget::keyPressEvent(e);
}
void CWindowAdapter::keyReleaseEvent(QKeyEvent* e) {
    if (!owner_ || !owner_->DeliverKeyRelease(*e)) QWidget::keyReleaseEvent(e);
}
void CWindowAdapter::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (owner_) owner_->OnResize(size());
}
void CWindowAdapter::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (owner_) owner_->OnFocusChange(true);
}
void CWindowAdapter::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    if (owner_) owner_->OnFocusChange(false);
}
void CWindowAdapter::closeEvent(QCloseEvent* e) {
    // An accepted close just hides the widget unless WA_DeleteOnClose is set, so IsWindow can stay
    // true afterwards.
    if (owner_ && !owner_->OnCloseRequest())
        e->ignore();
    else
        e->accept();
}

CWindowObject::~CWindowObject() {
    // The derived part is already destroyed here, so a derived OnDestroy is not reached; a class
    // that needs it calls DestroyWindow in its own destructor.
    DestroyWindow();
}

void CWindowObject::CreateWindowObject(QWidget* parent) {
    DestroyWindow();
    widget_ = new CWindowAdapter(this, parent);
    // widget_ is set by now, so OnCreate can already use HostWidget and the window calls.
    OnCreate();
}

void CWindowObject::DestroyWindow() {
    if (!widget_) return;
    // OnDestroy comes first, while widget_ is still valid. After it both pointers are cleared
    // before hide and delete, so the events these raise do not come back to the object.
    OnDestroy();
    CWindowAdapter* w = widget_;
    widget_ = nullptr;
    w->Detach();
    w->hide();
    delete w;
}

void CWindowObject::AdapterGone() {
    // Qt deletes children with their parent; the object learns of it here.
    if (!widget_) return;
    OnDestroy();
    widget_ = nullptr;
}

void CWindowObject::MoveWindow(const QRect& rect) {
    if (widget_) widget_->setGeometry(rect);
}
void CWindowObject::ShowWindow() {
    if (!widget_) return;
    widget_->show();
    widget_->setFocus();
}
void CWindowObject::HideWindow() {
    if (widget_) widget_->hide();
}
void CWindowObject::Invalidate() {
    if (widget_) widget_->update();
}
void CWindowObject::InvalidateRect(const QRect& r) {
    if (widget_) widget_->update(r);
}
void CWindowObject::UpdateWindow() {
    if (widget_) widget_->repaint();
}
QRect CWindowObject::ClientRect() const {
    return widget_ ? widget_->rect() : QRect();
}
QRect CWindowObject::WindowRect() const {
    return widget_ ? widget_->geometry() : QRect();
}
void CWindowObject::SetCursorShape(Qt::CursorShape shape) {
    if (widget_ && widget_->cursor().shape() != shape) widget_->setCursor(shape);
}
Qt::CursorShape CWindowObject::CursorShape() const {
    return widget_ ? widget_->cursor().shape() : Qt::ArrowCursor;
}
void CWindowObject::SetFocus() {
    if (widget_) widget_->setFocus();
}
void CWindowObject::SetWindowTitle(const QString& title) {
    if (widget_) widget_->setWindowTitle(title);
}
QWidget* CWindowObject::HostWidget() const {
    return widget_;
}

qreal CWindowObject::DevicePixelRatio() const {
    return widget_ ? std::max<qreal>(1.0, widget_->devicePixelRatioF()) : 1.0;
}

// QRect's right and bottom are inclusive, hence the + 1 before dividing and the - 1 after. At
// ratio 1.5, device columns 1 to 4 give floor(0.67) = 0 and ceil(3.33) = 4, so logical columns 0
// to 3.
QRect DeviceToLogical(const QRect& device, qreal ratio) {
    if (ratio <= 1.0) return device;
    const int l = static_cast<int>(std::floor(device.left() / ratio));
    const int t = static_cast<int>(std::floor(device.top() / ratio));
    const int r = static_cast<int>(std::ceil((device.right() + 1) / ratio));
    const int b = static_cast<int>(std::ceil((device.bottom() + 1) / ratio));
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void CWindowObject::InvalidateDeviceRect(const QRect& deviceRect) {
    // An empty rectangle has to stop here, as the widening below would turn it into a real area.
    if (!widget_ || deviceRect.isEmpty()) return;
    // One logical pixel more on every side: the platform rounds a logical rectangle to device
    // pixels its own way at a fractional ratio.
    widget_->update(DeviceToLogical(deviceRect, DevicePixelRatio()).adjusted(-1, -1, 1, 1));
}

QImage CWindowObject::Render(QSize sizeIfNoWindow) const {
    return RenderAt(widget_ ? widget_->size() : sizeIfNoWindow, DevicePixelRatio());
}

QImage CWindowObject::RenderAt(QSize logical, qreal ratio) const {
    const QSize size = logical.isValid() && !logical.isEmpty() ? logical : QSize(1, 1);
    ratio = std::max<qreal>(1.0, ratio);
    // A width of 101 at ratio 1.5 becomes 152 device pixels; RenderInto turns that back into
    // 101.33 and rounds to 101, so it still matches the widget's size.
    QImage image(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    RenderInto(image);
    return image;
}

void CWindowObject::RenderInto(QImage& image) const {
    const QSize size = image.deviceIndependentSize().toSize();
    QPainter painter(&image);
    if (!CoversClient()) painter.fillRect(QRect(QPoint(0, 0), size), BackgroundColor());
    const_cast<CWindowObject*>(this)->OnPaint(painter, QRect(QPoint(0, 0), size));
    // The painter must end before the children are drawn, because an image takes one active
    // painter at a time.
    painter.end();
    // Child positions fit just the widget's real size, so an image of another size gets none.
    // Direct children are enough, since render draws their own children with them.
    if (widget_ && size == widget_->size()) {
        // Child controls (list views, edits) are drawn by Qt itself.
        for (QWidget* child : widget_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible()) continue;
            QPainter p(&image);
            child->render(&p, child->pos());
        }
    }
}

void CWindowObject::DeliverMousePress(Qt::MouseButton b, QPoint p) {
    OnMousePress(b, p);
}
void CWindowObject::DeliverMouseRelease(Qt::MouseButton b, QPoint p) {
    OnMouseRelease(b, p);
}
void CWindowObject::DeliverMouseMove(QPoint p) {
    OnMouseMove(p);
}
bool CWindowObject::DeliverKeyPress(QKeyEvent& e) {
    return OnKeyPress(e);
}
bool CWindowObject::DeliverKeyRelease(QKeyEvent& e) {
    return OnKeyRelease(e);
}

} // namespace torvan
