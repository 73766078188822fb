/*
 * Runs the panel of a DSC watch receiver from a few flags and counters, all advanced by one timer.
 * Key presses change these flags and ask for a repaint, and IndicatorLit turns them into the lit
 * or dark state that both DrawPanel and DescribeState use, so the picture and the reported state
 * agree. Watching gives the frequencies on which calls can be heard, and Heard marks the one a
 * call came in on. The state belongs to the object and not to the window, so it carries on while
 * the window is closed.
 */
#include "dsc/DscReceiverDlg.h"

#include <QPainter>

namespace torvan {

using namespace dscrecv;

namespace {

// The key of each optional frequency, by scan index (-1: always watched).
constexpr int kWatchKeyIndex[] = {-1, 1, 2, -1, 4, 5};
// The DSC frequency of each scan index.
constexpr traffic::EDscOn kScanOn[] = {traffic::EDscOn::F2187_5, traffic::EDscOn::F4207_5,
                                       traffic::EDscOn::F6312,   traffic::EDscOn::F8414_5,
                                       traffic::EDscOn::F12577,  traffic::EDscOn::F16804_5};

} // namespace

CDscReceiverDlg::CDscReceiverDlg() : CGraphicsDlg(kIdentifier, QStringLiteral("DscRecv.bmp")) {
    SetHotSpots(kHotSpots);
}

void CDscReceiverDlg::OnCreate() {
    CGraphicsDlg::OnCreate();
    // OnDestroy does not stop the timer, so this flag prevents a second start when the window is
    // created again.
    if (!timerStarted_) {
        // Left running while the window is hidden: the self-test and the scan go on.
        timerStarted_ = true;
        SetEquipmentTimer(kTimer, 500);
    }
    // OnDestroy releases the text helper, so each new window needs one.
    if (!text_) text_ = std::make_unique<CPanelText>(QStringList{TheApp().TerminalFontFamily()});
}

void CDscReceiverDlg::OnDestroy() {
    CGraphicsDlg::OnDestroy();
    text_.reset();
}

void CDscReceiverDlg::OnResize(QSize size) {
    CGraphicsDlg::OnResize(size);
    if (text_) text_->OnResize();
}

traffic::SWatch CDscReceiverDlg::Watching() const {
    // The receiver listens on every watched frequency in turn, faster than a call lasts, so a
    // call on any of them is heard whatever the scan display shows.
    traffic::SWatch w;
    // During the self-test the receiver watches nothing, just as when it is off.
    if (!power_ || test_ > 0) return w;
    for (int i = 0; i < 6; ++i)
        if (Watched(i)) w.Add(kScanOn[i]);
    return w;
}

void CDscReceiverDlg::Heard(traffic::EDscOn on) {
    // A call on a frequency that is not watched leaves the panel unchanged.
    for (int i = 0; i < 6; ++i)
        if (kScanOn[i] == on && Watched(i) && power_) {
            heardIndex_ = i;
            // 20 ticks of 500 ms are ten seconds. A further call starts the time again and moves
            // the steady light to its own frequency.
            heard_ = kHeardTicks;
            if (IsWindow()) InvalidatePanel(0);
        }
}

bool CDscReceiverDlg::Watched(int index) const {
    // The range check comes first, so callers may pass an index from outside the table.
    return index >= 0 && index < 6 && watch_[static_cast<std::size_t>(index)];
}

void CDscReceiverDlg::ToggleWatch(int index) {
    // The choice is locked during the self-test and the scan display.
    if (test_ > 0 || scan_) return;
    bool othersOn = false;
    // The two fixed frequencies are left out, as they would make the test below always pass. With
    // only 4207.5 on, its key does nothing; with 12577 on as well, it can be switched off.
    for (int i : {1, 2, 4, 5})
        if (i != index && watch_[static_cast<std::size_t>(i)]) othersOn = true;
    auto& flag = watch_[static_cast<std::size_t>(index)];
    // At least one of the four optional frequencies stays watched.
    if (flag && !othersOn) return;
    flag = !flag;
    InvalidatePanel(0);
}

void CDscReceiverDlg::OnButtonClick(int key) {
    // Power is handled before the check below, so this key alone works while the set is off.
    // Switching either way ends the scan display but keeps the watch choice and the brightness.
    if (key == kKeyPower) {
        power_ = !power_;
        scan_ = false;
        InvalidatePanel(0);
        return;
    }
    if (!power_) return;
    switch (key) {
    case kKeyWatch4:
    case kKeyWatch6:
    case kKeyWatch12:
    case kKeyWatch16: {
        // The key numbers follow the picture's hot spots and the scan indices follow the frequency
        // table: keys 3, 4, 6 and 7 stand for 1, 2, 4 and 5.
        const int index = key == kKeyWatch4    ? 1
                          : key == kKeyWatch6  ? 2
                          : key == kKeyWatch12 ? 4
                                               : 5;
        ToggleWatch(index);
        return;
    }
    case kKeyBrightness:
        brightness_ += kBrightnessStep;
        // The steps wrap round: 200, 225, 250, then 175.
        if (brightness_ > kBrightnessMax) brightness_ = kBrightnessMin;
        break;
    case kKeySelfTest:
        // Pressing the key during a test starts it over from the first step.
        test_ = 1;
        LogActivity(QStringLiteral("DSC watch receiver self-test"));
        break;
    case kKeyScan:
        if (test_ > 0) return;
        // The display begins at 2187.5, and the first tick moves it to the next watched frequency.
        scanIndex_ = 0;
        scan_ = !scan_;
        break;
    default:
        return;
    }
    InvalidatePanel(0);
}

void CDscReceiverDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId != kTimer) return;
    if (scan_) {
        // 2187.5 and 8414.5 are always watched, so the walk ends within six steps.
        for (int n = 0; n < 6; ++n) {
            scanIndex_ = (scanIndex_ + 1) % 6;
            if (Watched(scanIndex_)) break;
        }
    } else {
        // The blink phase stands still while the scan display runs, as nothing blinks then.
        blink_ = !blink_;
    }
    if (IsWindow()) InvalidatePanel(0);
    if (test_ > 0) {
        // The press sets 1 and the ticks count up to 8; the tick that would make it 9 ends the
        // test, eight ticks after the press.
        ++test_;
        if (test_ > kTestSteps) test_ = 0;
    }
    if (heard_ > 0) --heard_;
}

// The order of the checks is the order of precedence: self-test, then a call heard, then the scan
// display, then the plain watch display.
bool CDscReceiverDlg::IndicatorLit(int i) const {
    if (!power_ || i < 0 || i >= static_cast<int>(kIndicators.size())) return false;
    if (test_ > 0) {
        if (i == kTestIndicator) return true;
        if (i == kRemoteIndicator) return test_ > 6;
        // The frequencies light up one per step and stay lit: index 0 from step 1, index 5 from
        // step 6. REMOTE follows at step 7 and the lamp at step 8.
        return test_ > i;
    }
    // Outside the test TEST and REMOTE are dark. This return also keeps the index within the six
    // entries of kWatchKeyIndex.
    if (i >= kTestIndicator) return false;
    if (heard_ > 0 && i == heardIndex_) return true;
    if (scan_) return i == scanIndex_ && Watched(i);
    // The fixed frequencies shine steadily, and a chosen optional one blinks.
    if (kWatchKeyIndex[i] < 0) return true;
    return Watched(i) && blink_;
}

void CDscReceiverDlg::DrawPanel(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor grey(90, 90, 90);
    const QColor red(brightness_, 0, 0);
    const bool lit = LampLit();
    // The lamp is three nested ellipses: 22 by 38, a black one of 17 by 28 that leaves a ring, and
    // a core of 11 by 18.
    QRectF r(kLamp.left, kLamp.top, kLamp.right - kLamp.left, kLamp.bottom - kLamp.top);
    p.setBrush(lit ? red : grey);
    p.drawEllipse(r);
    r.adjust(3, 5, -2, -5);
    p.setBrush(Qt::black);
    p.drawEllipse(r);
    r.adjust(3, 5, -3, -5);
    p.setBrush(lit ? red : grey);
    p.drawEllipse(r);
    p.restore();

    // Drawing makes the helper itself if it is missing, so it does not depend on OnCreate having
    // run.
    if (!text_) text_ = std::make_unique<CPanelText>(QStringList{TheApp().TerminalFontFamily()});
    for (std::size_t i = 0; i < kIndicators.size(); ++i) {
        const SIndicator& ind = kIndicators[i];
        const QString text = QString::fromLatin1(ind.text);
        // Every indicator is drawn, so a lit one that goes out is painted dark again.
        text_->Draw(p, ind.left, ind.top, kCellWidth, kCellHeight, text,
                    IndicatorLit(static_cast<int>(i)) ? red : kUnlitLegend.Colour());
    }
}

QStringList CDscReceiverDlg::DescribeState() const {
    QString watch = QStringLiteral("watch");
    for (int i = 0; i < 6; ++i)
        watch += Watched(i) ? QStringLiteral(" 1") : QStringLiteral(" 0");
    QString lit = QStringLiteral("lit");
    for (std::size_t i = 0; i < kIndicators.size(); ++i)
        if (IndicatorLit(static_cast<int>(i)))
            lit += QLatin1Char(' ') + QLatin1String(kIndicators[i].text);
    // The index of the last call heard stays set after its time runs out, so the tick count
    // decides whether it is still reported.
    const QString heard =
        heard_ > 0 ? QLatin1String(kIndicators[static_cast<std::size_t>(heardIndex_)].text)
                   : QStringLiteral("none");
    return {QStringLiteral("power %1").arg(power_ ? 1 : 0),
            watch,
            QStringLiteral("scan %1").arg(scan_ ? 1 : 0),
            QStringLiteral("index %1").arg(scanIndex_),
            QStringLiteral("test %1").arg(test_),
            QStringLiteral("brightness %1").arg(brightness_),
            lit,
            QStringLiteral("heard ") + heard};
}

} // namespace torvan
