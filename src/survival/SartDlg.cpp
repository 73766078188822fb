#include "survival/SartDlg.h"

#include <QLinearGradient>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace torvan {

namespace {

constexpr SHotSpot kHotSpots[] = {
    {96, 280, 172, 314}, // 0 test button (the whole drawn key)
    {0, 0, 0, 0},
};

// The sweep is a bright line with an afterglow fading over the degrees it has just passed, as
// the phosphor of a radar screen does.
constexpr int kAfterglowDegrees = 24;
const QColor kSweepColour(0, 255, 0);
// The radar screen: everything the sweep and the rings can touch, in grid units.
constexpr QRect kRadarBox(CSartDlg::kCentreX - CSartDlg::kHalfAxisX - 4,
                          CSartDlg::kCentreY - CSartDlg::kHalfAxisY - 4,
                          2 * CSartDlg::kHalfAxisX + 8, 2 * CSartDlg::kHalfAxisY + 8);
const QColor kRingColour(255, 255, 0);

} // namespace

CSartDlg::CSartDlg() : CGraphicsDlg(kIdentifier, QStringLiteral("sart.bmp")) {
    SetHotSpots(kHotSpots);
    SetEquipmentTimer(kSweepTimer, 250);
}

QPointF CSartDlg::UnitVector(int degrees) {
    static const std::array<QPointF, 360> kUnit = [] {
        std::array<QPointF, 360> t;
        for (int d = 0; d < 360; ++d) {
            const double r = d * std::numbers::pi / 180.0;
            t[static_cast<std::size_t>(d)] = QPointF(std::cos(r), std::sin(r));
        }
        return t;
    }();
    return kUnit[static_cast<std::size_t>(((degrees % 360) + 360) % 360)];
}

QPoint CSartDlg::SweepEnd(int angle, int offset) {
    const QPointF u = UnitVector(angle + offset);
    return QPoint(kCentreX + static_cast<int>(std::trunc(kHalfAxisX * u.x())),
                  kCentreY + static_cast<int>(std::trunc(kHalfAxisY * u.y())));
}

QRect CSartDlg::SweepBox(int angle) {
    // The centre and the arc the line and its afterglow end on, sampled every two degrees
    // (the arc bulges less than a grid unit between samples), with a margin for the pen.
    QRect box(QPoint(kCentreX, kCentreY), QSize(1, 1));
    for (int d = -2; d <= kAfterglowDegrees + 2; d += 2)
        box |= QRect(SweepEnd(angle, -d), QSize(1, 1));
    return box.adjusted(-6, -6, 6, 6);
}

void CSartDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId != kSweepTimer || !IsWindow()) return;
    const int old = angle_;
    angle_ += 2;
    if (angle_ > 180) angle_ = -180;
    // The sweep is painted from state, so the old line goes with the repaint; only the part
    // of the screen under the old and the new line with their afterglow changes.
    InvalidateGridRect(SweepBox(old) | SweepBox(angle_), 0);
}

void CSartDlg::DrawPanel(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    if (response_) {
        painter.setPen(QPen(kRingColour, 3));
        for (int i = 0; i < kRings; ++i) {
            const int r = i * kRingStep;
            const int ry = static_cast<int>(std::trunc(1.43 * r));
            painter.drawEllipse(QPoint(kCentreX, kCentreY), r, ry);
        }
    }
    // The afterglow: the sector behind the line in one fill, fading from the line to the
    // sector's trailing edge. It is filled without antialiasing, since its edges blend into
    // the screen, and in one call, which keeps a tick of the sweep as cheap as the copy
    // under it.
    const QPointF centre(kCentreX, kCentreY);
    auto at = [](int sweepAngle, double scale) {
        const QPointF u = UnitVector(sweepAngle);
        return QPointF(kCentreX + scale * kHalfAxisX * u.x(),
                       kCentreY + scale * kHalfAxisY * u.y());
    };
    QPointF sector[kAfterglowDegrees / 2 + 2];
    sector[0] = centre;
    for (int i = 0; i <= kAfterglowDegrees / 2; ++i)
        sector[i + 1] = at(angle_ - 2 * i, 1.0);
    QLinearGradient glow(at(angle_, 0.6), at(angle_ - kAfterglowDegrees, 0.6));
    QColor bright = kSweepColour, faint = kSweepColour;
    bright.setAlpha(100);
    faint.setAlpha(0);
    glow.setColorAt(0.0, bright);
    glow.setColorAt(1.0, faint);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawPolygon(sector, kAfterglowDegrees / 2 + 2);
    // The line in device pixels with a flat end, which the raster engine draws as one
    // antialiased quadrilateral (a round end or a scaled pen sends it through the general
    // stroker, at several times the cost of the copy under it); its width is the 2-unit pen
    // at the mean of the two scales.
    const QTransform t = painter.combinedTransform();
    const QLineF sweep = t.map(QLineF(centre, QPointF(SweepEnd(angle_, 0))));
    const qreal width = 2.0 * std::sqrt(std::abs(t.m11() * t.m22()));
    {
        CDeviceSpace space(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kSweepColour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(sweep);
    }
    painter.restore();
}

void CSartDlg::OnButtonDown(int button) {
    if (button != kTestButton) return;
    if (!response_) LogActivity(QStringLiteral("SART test: response shown on the radar"));
    response_ = 1;
    InvalidateGridRect(kRadarBox, 1);
}

void CSartDlg::OnButtonClick(int button) {
    if (button != kTestButton) return;
    if (response_) LogActivity(QStringLiteral("SART test ended"));
    response_ = 0;
    InvalidateGridRect(kRadarBox, 1);
}

QStringList CSartDlg::DescribeState() const {
    return {QStringLiteral("angle %1").arg(angle_), QStringLiteral("response %1").arg(response_)};
}

} // namespace torvan
