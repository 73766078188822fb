#include "survival/SartDlg.h"

#include <QPen>

#include <cmath>
#include <numbers>

namespace torvan {

namespace {

constexpr SHotSpot kHotSpots[] = {
    {126, 292, 142, 301}, // 0 test button
    {0, 0, 0, 0},
};

// The sweep is a narrow fan of nine lines, two degrees wide.
constexpr double kFanOffsets[] = {-1.0, -0.75, -0.5, -0.25, 0.0, 0.25, 0.5, 0.75, 1.0};

const QColor kSweepColour(0, 255, 0);
const QColor kRingColour(255, 255, 0);

} // namespace

CSartDlg::CSartDlg() : CGraphicsDlg(kIdentifier, QStringLiteral("sart.bmp")) {
    SetHotSpots(kHotSpots);
    SetEquipmentTimer(kSweepTimer, 250);
}

QPoint CSartDlg::SweepEnd(int angle, double offset) {
    const double r = (angle + offset) * std::numbers::pi / 180.0;
    return QPoint(kCentreX + static_cast<int>(std::trunc(kHalfAxisX * std::cos(r))),
                  kCentreY + static_cast<int>(std::trunc(kHalfAxisY * std::sin(r))));
}

void CSartDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId != kSweepTimer || !IsWindow()) return;
    angle_ += 2;
    if (angle_ > 180) angle_ = -180;
    // The whole panel is painted from state, so the old line goes with the repaint.
    InvalidatePanel(0);
}

void CSartDlg::DrawPanel(QPainter& painter) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (response_) {
        painter.setPen(QPen(kRingColour, 3));
        for (int i = 0; i < kRings; ++i) {
            const int r = i * kRingStep;
            const int ry = static_cast<int>(std::trunc(1.43 * r));
            painter.drawEllipse(QPoint(kCentreX, kCentreY), r, ry);
        }
    }
    painter.setPen(QPen(kSweepColour, 1));
    const QPoint centre(kCentreX, kCentreY);
    for (double d : kFanOffsets)
        painter.drawLine(centre, SweepEnd(angle_, d));
    painter.restore();
}

void CSartDlg::OnButtonDown(int button) {
    if (button != kTestButton) return;
    response_ = 1;
    InvalidatePanel(1);
}

void CSartDlg::OnButtonClick(int button) {
    if (button != kTestButton) return;
    response_ = 0;
    InvalidatePanel(1);
}

QStringList CSartDlg::DescribeState() const {
    return {QStringLiteral("angle %1").arg(angle_), QStringLiteral("response %1").arg(response_)};
}

} // namespace torvan
