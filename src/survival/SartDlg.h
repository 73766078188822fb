#pragma once
// CSartDlg: a search and rescue radar transponder beside the radar display that sees it.
//
// A sweep line turns on the radar display all the time the window exists; while the SART's
// test button is held the radar shows the transponder's response as twelve rings. Owned by
// the application for the whole run; software timer 1 (250 ms, started by the constructor)
// turns the sweep, which stands still while the window is hidden. The panel is drawn through
// a kept frame, redrawn under the sweep at each step.

#include "framework/GraphicsDlg.h"

namespace torvan {

class CSartDlg : public CGraphicsDlg {
public:
    static constexpr int kIdentifier = 7;
    static constexpr unsigned kSweepTimer = 1;
    static constexpr int kTestButton = 0;
    // Radar geometry in grid units: where the sweep turns and the ellipse its end follows.
    static constexpr int kCentreX = 570, kCentreY = 467;
    static constexpr int kHalfAxisX = 247, kHalfAxisY = 353;
    static constexpr int kRings = 12, kRingStep = 16;

    CSartDlg();

    void OnEquipmentTimer(unsigned timerId) override;
    QStringList DescribeState() const override;

    int GetAngle() const { return angle_; }
    bool IsResponseShown() const { return response_ != 0; }
    // End of the sweep line at angle a degrees plus an offset d, in grid units.
    static QPoint SweepEnd(int angle, int offset);
    // The grid rectangle the line at an angle and its afterglow cover.
    static QRect SweepBox(int angle);
    // Cosine and sine of a whole number of degrees, from a table made once: the sweep and its
    // afterglow only ever stand at whole degrees, and a tick needs some thirty of them.
    static QPointF UnitVector(int degrees);

    void OnButtonDown(int button) override;
    void OnButtonClick(int button) override;

protected:
    void DrawPanel(QPainter& painter) override;
    // The afterglow's blend costs more than the copy under it: the radar screen is composed
    // once per sweep step, and a repaint of the window is a copy.
    bool KeepsFrame() const override { return true; }

private:
    int response_ = 0;
    int angle_ = 180; // degrees, 0 points right, positive turns clockwise on screen
};

} // namespace torvan
