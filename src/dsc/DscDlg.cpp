#include "dsc/DscDlg.h"

#include <QPainter>

#include <algorithm>

namespace torvan {

using namespace dsc;

namespace {

const QColor kOffDisplay(50, 50, 50);
const QColor kDistressRed(240, 0, 0);
const QColor kTestYellow(255, 255, 100);

} // namespace

CDscDlg::CDscDlg(int identifier, const QString& pictureName, const QRect& display)
    : CGraphicsDlg(identifier, pictureName), display_(display) {}

CDscDlg::~CDscDlg() = default;

void CDscDlg::OnCreate() {
    CGraphicsDlg::OnCreate();
    if (!timersStarted_) {
        // Started once and never stopped: the countdowns go on while the window is hidden.
        timersStarted_ = true;
        SetEquipmentTimer(kSecondTimer, CDscController::kSecondPeriod_ms);
        SetEquipmentTimer(kBlinkTimer, CDscController::kBlinkPeriod_ms);
    }
    if (!text_) text_ = std::make_unique<CPanelText>(QStringList{TheApp().TerminalFontFamily()});
}

void CDscDlg::OnDestroy() {
    CGraphicsDlg::OnDestroy();
    text_.reset();
    // A key held while the window goes is released with it.
    Controller().EndPeek();
}

void CDscDlg::OnResize(QSize size) {
    CGraphicsDlg::OnResize(size);
    if (text_) text_->OnResize();
}

void CDscDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId == kSecondTimer || timerId == kBlinkTimer) Controller().OnTimer(timerId);
}

void CDscDlg::OnButtonClick(int key) {
    Controller().PressKey(key);
}

void CDscDlg::OnButtonDown(int key) {
    Controller().PeekKey(key, true);
}

void CDscDlg::OnButtonUp(int key) {
    Controller().PeekKey(key, false);
}

// ---------------------------------------------------------------------------------------
// IDscClient

void CDscDlg::Lamps(bool distress, bool test) {
    (void)distress;
    (void)test;
    if (IsWindow()) InvalidatePanel(0);
}

void CDscDlg::Alarm(EAlarm alarm) {
    // No call is received yet, so no alarm sounds; the lamps and the state lines show it.
    (void)alarm;
}

void CDscDlg::Repaint(EArea area) {
    if (!IsWindow()) return;
    switch (area) {
    case EArea::kPanel:
        InvalidatePanel(0);
        break;
    case EArea::kDisplay:
        InvalidateGridRect(display_, 0);
        break;
    case EArea::kCursor: {
        int line = 0;
        const int column = Controller().CursorCell(line);
        if (column < 0) return;
        const int cellWidth = display_.width() / 25 + 1;
        const int half = display_.height() / 2;
        InvalidateGridRect(QRect(display_.left() + 4 + cellWidth * column - 1,
                                 display_.top() + line * half, cellWidth + 2, half),
                           0);
        break;
    }
    }
}

QDateTime CDscDlg::LocalNow() const {
    return HasApp() ? Services().Clock().LocalNow() : QDateTime();
}

// ---------------------------------------------------------------------------------------
// Paint: what the controller composed, nothing more.

void CDscDlg::DrawLamps(QPainter& p, int key, bool lit, const QColor& colour, bool upperOnly) {
    const SHotSpot* spots = GetHotSpots();
    if (!spots || key >= HotSpotCount()) return;
    const SHotSpot& r = spots[key];
    const int h = (r.bottom - r.top) / 2 - 4;
    const int xs[2] = {r.left - 11, r.right + 3};
    for (int x : xs) {
        p.fillRect(QRect(x, r.top, 8, h), lit ? colour : QColor(Qt::black));
        p.fillRect(QRect(x, r.bottom - h, 8, h), lit && !upperOnly ? colour : QColor(Qt::black));
    }
}

void CDscDlg::DrawPanel(QPainter& p) {
    const CDscController& c = Controller();
    const QRect& d = display_;
    if (!c.IsOn()) {
        p.fillRect(d, kOffDisplay);
    } else {
        p.fillRect(d, QColor(0, std::clamp(c.Dimmer(), 0, 255), 0));
        if (!text_)
            text_ = std::make_unique<CPanelText>(QStringList{TheApp().TerminalFontFamily()});
        const qreal cellWidth = d.width() / 25.0;
        const qreal cellHeight = d.height() / 2.0;
        const auto& lines = c.Shown();
        for (int l = 0; l < 2; ++l)
            text_->Draw(p, d.left() + 4, d.top() + l * cellHeight, cellWidth, cellHeight,
                        QString::fromLatin1(lines[static_cast<std::size_t>(l)].c_str()),
                        QColor(Qt::black));
    }
    DrawLamps(p, kKeyDistress, c.DistressLamp() && c.Blink(), kDistressRed, false);
    DrawLamps(p, kKeyModel, c.TestLamp() && c.Blink(), kTestYellow, true);
}

QStringList CDscDlg::DescribeState() const {
    return Controller().Describe();
}

} // namespace torvan
