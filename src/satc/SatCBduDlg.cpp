#include "satc/SatCBduDlg.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace torvan {

using namespace satcbdu;

CSatCBduDlg::CSatCBduDlg() : CGraphicsDlg(kIdentifier, QStringLiteral("SatcBDU.bmp")) {
    SetHotSpots(kHotSpots);
    SetHelpEnabled(false);
}

IBduControl* GetBduControl(const CAppContext& app) {
    // Equipment 13 is the BDU in the program; a test application may hold a placeholder there,
    // which powers nothing.
    return dynamic_cast<CSatCBduDlg*>(app.GetEquipment(CSatCBduDlg::kIdentifier));
}

bool CSatCBduDlg::LampLit(int lamp) const {
    return lamp >= 1 && lamp <= kLamps && lamps_[static_cast<std::size_t>(lamp)];
}

void CSatCBduDlg::SetLamps(int first, int last, bool on) {
    auto& target = testMode_ ? saved_ : lamps_;
    for (int lamp = first; lamp <= last; ++lamp)
        target[static_cast<std::size_t>(lamp)] = on;
}

void CSatCBduDlg::SetLamp(int lamp, bool on) {
    if (lamp < kBduLampLoggedIn || lamp > kBduLampDistress) return;
    // A unit without power shows no lamps; a script still running in the terminal cannot
    // light one.
    if (!IsSwitchedOn()) return;
    SetLamps(lamp, lamp, on);
    InvalidatePanel();
}

bool CSatCBduDlg::SetTestMode(bool on) {
    if (on) {
        if (!IsSwitchedOn()) return false;
        // A second start keeps the first saved copy: the blinking lamps are not worth saving.
        if (testMode_) return true;
        saved_ = lamps_;
        testMode_ = true;
        SetEquipmentTimer(kTimerBlink, kBlinkPeriod_ms);
        return true;
    }
    // Leaving a test mode that power-off already ended restores nothing: the saved copy
    // would switch a dark unit back on.
    if (!testMode_) return true;
    testMode_ = false;
    KillEquipmentTimer(kTimerBlink);
    lamps_ = saved_;
    InvalidatePanel();
    return true;
}

void CSatCBduDlg::OnButtonClick(int button) {
    switch (button) {
    case kKeyPower:
        if (IsSwitchedOn())
            SwitchOff();
        else
            SwitchOn();
        break;
    case kKeyBrightness:
        if (!IsSwitchedOn()) return;
        brightness_ = NextBrightness(brightness_);
        break;
    default:
        return;
    }
    InvalidatePanel();
}

void CSatCBduDlg::SwitchOn() {
    lamps_.fill(true);
    lamps_[0] = false;
    LogActivity(QStringLiteral("BDU turned On"));
    Services().Beeper().Beep();
    SetEquipmentTimer(kTimerLampTest, kLampTestPeriod_ms);
    SetEquipmentTimer(kTimerReady, kReadyDelay_ms);
    countdown_ = kLampTestStart;
}

void CSatCBduDlg::SwitchOff() {
    // Power-off also ends test mode, so no lamp blinks on a dead unit and the saved lamps
    // cannot come back later.
    if (testMode_) KillEquipmentTimer(kTimerBlink);
    testMode_ = false;
    saved_.fill(false);
    lamps_.fill(false);
    LogActivity(QStringLiteral("BDU turned Off"));
    KillEquipmentTimer(kTimerLampTest);
    KillEquipmentTimer(kTimerReady);
    if (supplyLost_) supplyLost_();
}

void CSatCBduDlg::StepLampTest() {
    const int v = countdown_;
    for (const SLampTestStep& step : kLampTest) {
        if (step.v != v) continue;
        SetLamps(step.first, step.last, step.on);
        if (step.beep) Services().Beeper().Beep();
        if (step.end) KillEquipmentTimer(kTimerLampTest);
    }
    --countdown_;
}

void CSatCBduDlg::OnEquipmentTimer(unsigned timerId) {
    switch (timerId) {
    case kTimerLampTest:
        StepLampTest();
        break;
    case kTimerReady:
        SetLamps(kLampReady, kLampReady, true);
        KillEquipmentTimer(kTimerReady);
        break;
    case kTimerBlink: {
        if (!testMode_) return;
        const bool next = !lamps_[kLampPacer];
        for (int lamp = kLampReady; lamp <= kLampPacer; ++lamp)
            lamps_[static_cast<std::size_t>(lamp)] = next;
        break;
    }
    default:
        return;
    }
    InvalidatePanel();
}

QColor CSatCBduDlg::LampColour(int lamp) const {
    if (!LampLit(lamp) || lamp > kDrawnLamps) return QColor(0, 0, 0);
    return kLampSpots[static_cast<std::size_t>(lamp - 1)].red ? QColor(brightness_, 0, 0)
                                                              : QColor(0, brightness_, 0);
}

void CSatCBduDlg::DrawLever(QPainter& p) const {
    // A metal lever from the pivot to its knob, above the pivot when on, below it when off.
    const int dir = IsSwitchedOn() ? -1 : 1;
    const int tip = kPivotY + dir * kLeverReach;
    const QRectF lever(QPointF(kLeverX - kLeverHalfWidth, std::min(kPivotY, tip)),
                       QPointF(kLeverX + kLeverHalfWidth, std::max(kPivotY, tip)));
    QLinearGradient metal(lever.topLeft(), lever.topRight());
    metal.setColorAt(0.0, QColor(0xf2, 0xf2, 0xf2));
    metal.setColorAt(0.5, QColor(0xb9, 0xbc, 0xbf));
    metal.setColorAt(1.0, QColor(0x7d, 0x81, 0x85));
    p.setPen(QPen(QColor(0x2a, 0x2e, 0x32), 1.5));
    p.setBrush(metal);
    p.drawRoundedRect(lever, 6, 6);
    // The knob at the lever's end, lit from above.
    p.setBrush(QColor(0xe6, 0xe8, 0xea));
    p.drawEllipse(QPointF(kLeverX, tip), kLeverHalfWidth + 3, 8);
}

void CSatCBduDlg::DrawPanel(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The lever and the lamps are kept as images at the shown size, one for each position
    // and colour, so that a paint copies them.
    const int dir = IsSwitchedOn() ? -1 : 1;
    const QRectF reach(QPointF(kLeverX - kLeverHalfWidth - 4, kPivotY - kLeverReach - 9),
                       QPointF(kLeverX + kLeverHalfWidth + 4, kPivotY + kLeverReach + 9));
    const QRectF lever = dir < 0 ? QRectF(reach.topLeft(), QPointF(reach.right(), kPivotY + 2))
                                 : QRectF(QPointF(reach.left(), kPivotY - 2), reach.bottomRight());
    sprites_.Draw(p, lever, SpriteKey(0, 0, dir < 0 ? 1 : 2),
                  [this](QPainter& q) { DrawLever(q); });
    for (int lamp = 1; lamp <= kDrawnLamps; ++lamp) {
        const SLampSpot& s = kLampSpots[static_cast<std::size_t>(lamp - 1)];
        const QRectF rect(QPointF(std::min(s.x1, s.x2), std::min(s.y1, s.y2)),
                          QPointF(std::max(s.x1, s.x2), std::max(s.y1, s.y2)));
        const QColor colour = LampColour(lamp);
        sprites_.Draw(p, rect.adjusted(-1, -1, 1, 1),
                      SpriteKey(static_cast<unsigned>(lamp), colour.rgb()), [&](QPainter& q) {
                          q.setPen(QPen(QColor(0, 0, 0), 1));
                          q.setBrush(colour);
                          q.drawEllipse(rect);
                      });
    }
    p.restore();
}

QStringList CSatCBduDlg::DescribeState() const {
    QString lamps = QStringLiteral("lamps");
    for (int lamp = 1; lamp <= kLamps; ++lamp)
        lamps += LampLit(lamp) ? QStringLiteral(" 1") : QStringLiteral(" 0");
    return {
        QStringLiteral("power %1").arg(IsSwitchedOn() ? 1 : 0),
        lamps,
        QStringLiteral("brightness %1").arg(brightness_),
        QStringLiteral("test %1").arg(testMode_ ? 1 : 0),
    };
}

} // namespace torvan
