/*
 * Simulates the 2182 kHz watch receiver panel: clicks and incoming alarms change a few state
 * fields, and a repaint turns these into three lamps. While the power is off, alarms are dropped
 * and the left button works only the power key. The sound test runs as a chain, in which
 * PlayTestSound starts one play and a timer, and the timer handler counts playsLeft_ down and
 * starts the next. That counter, not the test lamp, decides whether a test is running, so whatever
 * ends a test must bring it to zero.
 */
#include "hf/Receiver2182Dlg.h"

#include "framework/Sound.h"
#include "platform/Paths.h"

#include <QPainter>

#include <algorithm>

namespace torvan {

using namespace rcvr2182;

C2182ReceiverDlg::C2182ReceiverDlg() : CGraphicsDlg(kIdentifier, QStringLiteral("2182rcvr.BMP")) {
    SetHotSpots(kHotSpots);
    SetHelpEnabled(false);
}

bool C2182ReceiverDlg::LampLit(int lamp) const {
    switch (lamp) {
    case 0:
        return power_;
    case 1:
        return testLamp_;
    case 2:
        return alarmLamp_;
    default:
        return false;
    }
}

void C2182ReceiverDlg::ReceiveAlarm() {
    if (!power_) return;
    // A second alarm before the reset is the same event on the lamp and in the log.
    if (!alarmLamp_) LogActivity(QStringLiteral("2182 Alarm signal received"));
    alarmLamp_ = true;
    InvalidatePanel();
}

void C2182ReceiverDlg::OnButtonClick(int key) {
    if (!power_) {
        if (key != kKeyPower) return;
        power_ = true;
        LogActivity(QStringLiteral("2182 Watch receiver is On"));
        InvalidatePanel();
        return;
    }
    switch (key) {
    case kKeyPower:
        // Ending the test first kills its timer; a pending tick would otherwise start another play
        // with the power off. Volume, brightness and the switch keep their settings.
        if (IsTesting()) EndTest();
        power_ = testLamp_ = alarmLamp_ = false;
        LogActivity(QStringLiteral("2182 Watch receiver is Off"));
        break;
    case kKeyVolume:
        volume_ = std::min(volume_ + 1, kVolumeMax);
        break;
    case kKeyBrightness:
        // dimmer_ is subtracted from 255, so lowering it brightens: from the initial 150
        // (intensity 105), five clicks reach 0 (intensity 255).
        dimmer_ = std::max(dimmer_ - kDimmerStep, 0);
        break;
    case kKeyTest:
        if (IsTesting()) return; // the test already sounds
        testLamp_ = true;
        LogActivity(QStringLiteral("Testing 2182 Test Button"));
        playsLeft_ = kTestPlays;
        PlayTestSound();
        break;
    case kKeySwitch:
        switch_ = !switch_;
        // The switch acknowledges a received alarm.
        if (alarmLamp_) LogActivity(QStringLiteral("2182 Alarm reset"));
        alarmLamp_ = false;
        break;
    default:
        return;
    }
    InvalidatePanel();
}

// Unlike the left button, this has no power check, so volume and brightness can be turned down
// while the receiver is off.
void C2182ReceiverDlg::OnRightButtonClick(int key) {
    if (key == kKeyVolume)
        volume_ = std::max(volume_ - 1, 0);
    else if (key == kKeyBrightness)
        dimmer_ = std::min(dimmer_ + kDimmerStep, kDimmerMax);
    else
        return;
    InvalidatePanel();
}

void C2182ReceiverDlg::PlayTestSound() {
    const QString path = JoinPath(TheApp().GetBasePath(), QStringLiteral("\\snd\\2182.snd"));
    Services().Sound().Play(path, false);
    // The next play starts when this one has ended; timer ticks are 250 ms.
    const int ms = WavDuration_ms(path);
    KillEquipmentTimer(kTimerTest);
    // Rounds up so that a play is not cut short: 1010 ms gives 1259 / 250 = 5 ticks, 1250 ms. A
    // duration of 0 still waits one tick.
    SetEquipmentTimer(kTimerTest, std::max(250, (ms + 249) / 250 * 250)); // whole ticks
}

void C2182ReceiverDlg::EndTest() {
    KillEquipmentTimer(kTimerTest);
    if (playsLeft_ > 0) Services().Sound().Stop();
    playsLeft_ = 0;
    testLamp_ = false;
}

void C2182ReceiverDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId != kTimerTest) return;
    // The count includes the play just ended: from 3, the first two expiries leave 2 and 1 and
    // replay, and the third leaves 0 and completes the test.
    if (--playsLeft_ > 0) {
        PlayTestSound();
        return;
    }
    playsLeft_ = 0;
    KillEquipmentTimer(kTimerTest);
    testLamp_ = false;
    LogActivity(QStringLiteral("2182 Test Button test completed"));
    InvalidatePanel();
}

void C2182ReceiverDlg::DrawPanel(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const int i = Intensity();
    const QColor green(0, i, 0);
    for (int lamp = 0; lamp < 3; ++lamp) {
        const SHotSpot& r = kLamps[lamp];
        const QRectF rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        const bool lit = LampLit(lamp);
        const QColor fill = !lit ? QColor(0, 0, 0) : lamp == 2 ? QColor(i, 0, 0) : green;
        // Only a lit alarm lamp has a red rim; unlit lamps keep a green ring round a black fill.
        const QColor rim = lit && lamp == 2 ? fill : green;
        // The ring's colour follows the brightness: it and the fill name the image.
        lampImages_.Draw(p, rect.adjusted(-1, -1, 1, 1), SpriteKey(lamp, fill.rgb(), i),
                         [&](QPainter& q) {
                             q.setPen(QPen(rim, 1));
                             q.setBrush(fill);
                             q.drawEllipse(rect);
                         });
    }
}

QStringList C2182ReceiverDlg::DescribeState() const {
    return {
        QStringLiteral("power %1").arg(power_ ? 1 : 0),
        QStringLiteral("lamps %1 %2 %3")
            .arg(power_ ? 1 : 0)
            .arg(testLamp_ ? 1 : 0)
            .arg(alarmLamp_ ? 1 : 0),
        QStringLiteral("volume %1").arg(volume_),
        QStringLiteral("intensity %1").arg(Intensity()),
    };
}

} // namespace torvan
