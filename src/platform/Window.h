#pragma once
// CWindowObject: a plain C++ object that may have a window on the screen.
//
// Simulated equipment, the console and the shell's windows are objects that live for the whole
// run; their windows come and go. The one QWidget adapter (CWindowAdapter, private to the
// platform) forwards paint, mouse, key, resize and destroy events to the virtual handlers
// below, so no object outside the platform keeps a QWidget of its own.

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QKeyEvent;
class QPainter;
class QWidget;

namespace torvan {

class CWindowAdapter;

// The logical rectangle that covers a device rectangle whole at a ratio.
QRect DeviceToLogical(const QRect& device, qreal ratio);

class CWindowObject {
public:
    CWindowObject() = default;
    CWindowObject(const CWindowObject&) = delete;
    CWindowObject& operator=(const CWindowObject&) = delete;
    virtual ~CWindowObject();

    // Creates the window as a child of parent (a top-level window when parent is null).
    void CreateWindowObject(QWidget* parent);
    void DestroyWindow();
    bool IsWindow() const { return widget_ != nullptr; }

    void MoveWindow(const QRect& rect);
    void ShowWindow();
    void HideWindow();
    void Invalidate();
    void InvalidateRect(const QRect& clientRect);
    // Repaints now (for code that wants the picture updated before it goes on).
    void UpdateWindow();
    QRect ClientRect() const;
    QRect WindowRect() const;
    void SetCursorShape(Qt::CursorShape shape);
    Qt::CursorShape CursorShape() const;
    void SetFocus();
    void SetWindowTitle(const QString& title);

    // Device pixels per logical pixel of the window's screen (1.5 on a screen scaled to
    // 150 %); 1 without a window.
    qreal DevicePixelRatio() const;
    // Marks a rectangle given in device pixels for repainting: it is widened to the logical
    // pixels that cover it whole, so that no device pixel of it is left out at a fractional
    // ratio.
    void InvalidateDeviceRect(const QRect& deviceRect);

    // Paints the window into an image of its client size in device pixels (its device pixel
    // ratio set), through the same handler as the screen. An object without a window renders
    // at the given size.
    QImage Render(QSize sizeIfNoWindow = QSize()) const;
    // The same at a given logical size and ratio (tests and benchmarks of other screens).
    QImage RenderAt(QSize logical, qreal devicePixelRatio) const;
    // Paints the window through the same handler into an image made by the caller, at the
    // image's device pixel ratio (benchmarks, which paint one image over and over).
    void RenderInto(QImage& image) const;

    // Forwarded events, public so that the headless driver and tests can deliver them the
    // same way the adapter does.
    void DeliverMousePress(Qt::MouseButton button, QPoint client);
    void DeliverMouseRelease(Qt::MouseButton button, QPoint client);
    void DeliverMouseMove(QPoint client);
    bool DeliverKeyPress(QKeyEvent& event);
    bool DeliverKeyRelease(QKeyEvent& event);
    // The window's widget, for the real-time driver, which posts input to it as events.
    QWidget* EventTarget() const { return HostWidget(); }

protected:
    virtual void OnCreate() {}
    // Paint the whole client area; dirty is the part the platform asked for.
    virtual void OnPaint(QPainter& painter, const QRect& dirty) {
        (void)painter;
        (void)dirty;
    }
    virtual void OnMousePress(Qt::MouseButton, QPoint) {}
    virtual void OnMouseRelease(Qt::MouseButton, QPoint) {}
    virtual void OnMouseMove(QPoint) {}
    // Return true when the key was consumed.
    virtual bool OnKeyPress(QKeyEvent&) { return false; }
    virtual bool OnKeyRelease(QKeyEvent&) { return false; }
    virtual void OnResize(QSize) {}
    virtual void OnFocusChange(bool) {}
    // Called while the window is being destroyed, before it is gone.
    virtual void OnDestroy() {}
    // Close box of a top-level window; return true to let it close.
    virtual bool OnCloseRequest() { return true; }
    // Background colour painted before OnPaint.
    virtual QColor BackgroundColor() const { return QColor(Qt::black); }
    // True when OnPaint paints every pixel of the client area itself: the window then skips
    // the background fill, which would cost as much as the paint.
    virtual bool CoversClient() const { return false; }

    // For shell windows that host ordinary Qt controls (list view, edits).
    QWidget* HostWidget() const;

private:
    friend class CWindowAdapter;
    void AdapterGone();
    CWindowAdapter* widget_ = nullptr;
};

} // namespace torvan
