#include "survival/EpirbDlg.h"

#include "platform/Paths.h"

namespace torvan {

namespace {

constexpr SHotSpot kHotSpots[] = {
    {403, 560, 440, 580}, // 0 self-test switch
    {0, 0, 0, 0},
};

} // namespace

CEpirbDlg::CEpirbDlg() : CGraphicsDlg(kIdentifier, QStringLiteral("epirb.bmp")) {
    SetHotSpots(kHotSpots);
    lampPicture_.Load(JoinPath(TheApp().GetBasePath(), QStringLiteral("\\Bmp\\Epirb1.bmp")));
    SetEquipmentTimer(kFlashTimer, 250);
}

void CEpirbDlg::OnButtonClick(int) {
    if (testing_) return;
    testing_ = 1;
    SetEquipmentTimer(kTestTimer, kTest_ms);
}

void CEpirbDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId == kTestTimer) {
        // The test timer belongs to one test: it goes when the test ends, so the next test
        // gets its full 30 seconds.
        KillEquipmentTimer(kTestTimer);
        testing_ = 0;
        lampOn_ = 0;
        InvalidatePanel(1);
    } else if (timerId == kFlashTimer && testing_) {
        lampOn_ = !lampOn_;
        InvalidatePanel(lampOn_ ? 0 : 1);
    }
}

void CEpirbDlg::DrawPanel(QPainter& painter) {
    if (!lampOn_) return;
    lampPicture_.Draw(painter, QRect(0, 0, kGrid, kGrid),
                      QRect(0, 0, GetPictureWidth(), GetPictureHeight()));
}

QStringList CEpirbDlg::DescribeState() const {
    return {QStringLiteral("testing %1").arg(testing_), QStringLiteral("lamp %1").arg(lampOn_)};
}

} // namespace torvan
