#include "survival/EpirbDlg.h"

#include "platform/Paths.h"

namespace torvan {

namespace {

constexpr SHotSpot kHotSpots[] = {
    {390, 520, 454, 596}, // 0 self-test switch (the whole drawn key)
    {0, 0, 0, 0},
};

// The part of the panel that the lit lamp changes: the strobe, its glow and its rays.
constexpr QRect kLampRect(270, 0, 310, 410);

} // namespace

CEpirbDlg::CEpirbDlg() : CGraphicsDlg(kIdentifier, QStringLiteral("epirb.bmp")) {
    SetHotSpots(kHotSpots);
    lampPicture_.Load(JoinPath(TheApp().GetBasePath(), QStringLiteral("\\Bmp\\Epirb1.bmp")));
    SetEquipmentTimer(kFlashTimer, 250);
}

void CEpirbDlg::OnButtonClick(int) {
    if (testing_) return;
    testing_ = 1;
    LogActivity(QStringLiteral("EPIRB self-test started"));
    SetEquipmentTimer(kTestTimer, kTest_ms);
}

void CEpirbDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId == kTestTimer) {
        // The test timer belongs to one test: it goes when the test ends, so the next test
        // gets its full 30 seconds.
        KillEquipmentTimer(kTestTimer);
        testing_ = 0;
        lampOn_ = 0;
        LogActivity(QStringLiteral("EPIRB self-test ended"));
        InvalidateGridRect(kLampRect, 1);
    } else if (timerId == kFlashTimer && testing_) {
        lampOn_ = !lampOn_;
        InvalidateGridRect(kLampRect, lampOn_ ? 0 : 1);
    }
}

void CEpirbDlg::DrawPanel(QPainter& painter) {
    if (!lampOn_) return;
    // Only the lamp's part of the lit picture: the rest is the same as the panel.
    const int w = lampPicture_.GetWidth(), h = lampPicture_.GetHeight();
    const QRect source(
        QPoint(kLampRect.left() * w / kGrid, kLampRect.top() * h / kGrid),
        QPoint((kLampRect.right() + 1) * w / kGrid - 1, (kLampRect.bottom() + 1) * h / kGrid - 1));
    lampPicture_.Draw(painter, kLampRect, source);
}

QStringList CEpirbDlg::DescribeState() const {
    return {QStringLiteral("testing %1").arg(testing_), QStringLiteral("lamp %1").arg(lampOn_)};
}

} // namespace torvan
