#pragma once
// CGraphicsDlg: equipment shown as a picture of its front panel.
//
// The window maps its client area onto the 1000 x 1000 panel grid at whatever size the console
// gives it, draws the panel picture over it and then DrawPanel for the live parts; presses and
// releases on the subclass's hot-spot table become button numbers through the same mapping.
// The picture is loaded once at start-up and kept; while the window exists one copy of it at
// the client size in device pixels is kept too (rendered from the panel's drawing on resize),
// so a paint is a plain copy plus the live parts. A panel whose live parts cost more than that
// copy (a blended afterglow, a paper roll) keeps one frame of picture and live parts composed,
// redrawn only where the panel says its state changed, so the window system's paints are one
// copy. A key held down by the mouse is drawn pushed in. No timers of its own.

#include "framework/EquipmentDlg.h"
#include "framework/PanelPicture.h"

#include <QPainter>
#include <QRect>

#include <span>

namespace torvan {

// A hot spot in grid units; a table ends with an all-zero rectangle.
struct SHotSpot {
    int left, top, right, bottom;
    constexpr bool IsEnd() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool Contains(int x, int y) const {
        return left <= x && x < right && top <= y && y < bottom;
    }
};

class CGraphicsDlg : public CEquipmentDlg {
public:
    static constexpr int kGrid = 1000;

    CGraphicsDlg(int identifier, const QString& pictureName);

    void SetHotSpots(const SHotSpot* table) { hotSpots_ = table; }
    const SHotSpot* GetHotSpots() const { return hotSpots_; }
    // Number of hot spots before the terminating rectangle.
    int HotSpotCount() const;

    // Loads the panel picture from the installation tree (or from path, when given).
    void LoadPicture(const QString& path = QString());
    // True when the picture was refused (missing, damaged, too large): the window then shows
    // a plain message naming the file, and the panel has no keys.
    bool PictureRefused() const;
    QString RefusedPictureText() const;
    // Creates the window; a refused picture is named in a message box the first time.
    void Create() override;
    int GetPictureWidth() const { return picture_.GetWidth(); }
    int GetPictureHeight() const { return picture_.GetHeight(); }
    const QString& GetPictureName() const { return pictureName_; }
    const CPanelPicture& Picture() const { return picture_; }

    // Sets the grid mapping on a painter for a client area of the given size.
    static void SetPanelMapping(QPainter& painter, QSize client);
    // Grid rectangle to client pixels for the current window (or the picture size).
    QRect GridToClient(const QRect& grid) const;
    // The client area in device pixels, and the device pixels a grid rectangle touches.
    QSize DeviceSize() const;
    QRect GridToDevice(const QRect& grid) const;
    QPoint ClientToGrid(QPoint client) const;

    // Button number under a client point, -1 for none.
    int HitTest(QPoint client) const;
    // Button number under a grid point, -1 for none.
    int HitTestGrid(QPoint grid) const;
    // A client pixel that hits button n (for the driver and tests), or (-1, -1).
    QPoint ClientPointOf(int button) const;

    void InvalidatePanel(int erase = 1);
    void InvalidatePanelRect(const QRect& clientRect, int erase = 1);
    void InvalidateGridRect(const QRect& gridRect, int erase = 1);

    int PressedButton() const { return pressedButton_; }
    // True while the left mouse button holds a key down (it is drawn pushed in).
    bool KeyHeld() const { return keyHeld_; }

    // Paints picture and live parts into an image of the picture's size (or the window's).
    QImage RenderPanel() const;

protected:
    virtual void DrawPanel(QPainter& painter) { (void)painter; }
    virtual int CanClick(int button) {
        (void)button;
        return 1;
    }
    virtual void OnButtonClick(int button) { (void)button; }
    virtual void OnButtonDown(int button) { (void)button; }
    // The left button went up after a press on hot spot `button`, wherever the release is
    // (actions that last while a key is held, such as a display peek, end here).
    virtual void OnButtonUp(int button) { (void)button; }
    virtual int CanRightClick(int button) {
        (void)button;
        return 1;
    }
    virtual void OnRightButtonClick(int button) { (void)button; }
    // A grid rectangle that DrawPanel covers whole with opaque pixels every paint (a paper
    // roll): the picture is not copied under it. Empty for none.
    virtual QRect CoveredGridRect() const { return {}; }
    // True when the set's key-click setting is on: a press on a key then clicks.
    virtual bool KeyClickOn() const { return false; }
    // True for a panel drawn through a kept frame: the picture and DrawPanel are composed into
    // one image at the paint's size, redrawn only over the grid rectangles invalidated since
    // (every state change of such a panel goes through the Invalidate functions above).
    virtual bool KeepsFrame() const { return false; }

    void OnPaint(QPainter& painter, const QRect& dirty) override;
    // Scales the picture to the new client size. A panel that overrides it (to drop its text
    // caches) calls this one too.
    void OnResize(QSize size) override;
    void OnDestroy() override;
    bool CoversClient() const override { return picture_.IsLoaded(); }
    void OnMousePress(Qt::MouseButton button, QPoint client) override;
    void OnMouseRelease(Qt::MouseButton button, QPoint client) override;
    void OnMouseMove(QPoint client) override;
    QSize ClientSize() const;

    // Draws the panel picture over a grid rectangle (used to remove pressed-key images).
    void DrawPictureRect(QPainter& painter, const QRect& gridRect) const;

private:
    // The picture and the live parts, drawn straight onto a painter.
    void PaintLayers(QPainter& painter);
    // Brings the kept frame to a size, ratio and client area, redrawing what went stale.
    void UpdateFrame(QSize pixels, qreal ratio, QSize client);
    void MarkStale(const QRect& gridRect);
    void DrawPressedKey(QPainter& painter, int button) const;
    void InvalidateKey(int button);

    int pressedButton_ = -1;
    bool keyHeld_ = false;
    bool refusalShown_ = false;
    CPanelPicture::LoadResult pictureResult_ = CPanelPicture::LoadResult::Missing;
    CPanelPicture picture_;
    const SHotSpot* hotSpots_ = nullptr;
    QString pictureName_;
    // The kept frame, the client size it was composed for, and the grid rectangle redrawn at
    // its next use (empty when it is up to date).
    QImage frame_;
    QSize frameClient_;
    QRect staleGrid_;
};

} // namespace torvan
