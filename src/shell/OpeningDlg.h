#pragma once
// COpeningDlg: the borderless opening screen shown while the application builds its objects.
// Owned by the application from start-up step 4 to step 11; no timers.

#include "framework/PanelPicture.h"
#include "platform/Window.h"

namespace torvan {

class COpeningDlg : public CWindowObject {
public:
    // 342 by 231 dialog units, at the base units of an 8-point dialog font.
    static constexpr int kWidth = 513, kHeight = 375;

    explicit COpeningDlg(const QString& picturePath) { picture_.Load(picturePath); }
    void ShowCentred();
    const CPanelPicture& Picture() const { return picture_; }

protected:
    void OnPaint(QPainter& painter, const QRect& dirty) override;

private:
    CPanelPicture picture_;
};

} // namespace torvan
