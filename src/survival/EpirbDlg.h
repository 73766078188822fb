#pragma once
// CEpirbDlg: an emergency position-indicating radio beacon and its self-test switch.
//
// A click on the switch starts a self-test of 30 seconds during which the beacon's lamp
// flashes twice a second; the lit lamp is the strobe's part of a second picture of the same
// size, drawn over the panel, and only that part is repainted. Owned by the application for the
// whole run; software timer 1 (250 ms, started by the constructor) flashes the lamp and timer 2 (30
// s, started by each self-test) ends the test. Both run while the window is hidden.

#include "framework/GraphicsDlg.h"
#include "framework/PanelPicture.h"

namespace torvan {

class CEpirbDlg : public CGraphicsDlg {
public:
    static constexpr int kIdentifier = 8;
    static constexpr unsigned kFlashTimer = 1;
    static constexpr unsigned kTestTimer = 2;
    static constexpr int kTest_ms = 30000;

    CEpirbDlg();

    void OnEquipmentTimer(unsigned timerId) override;
    QStringList DescribeState() const override;

    bool IsTesting() const { return testing_ != 0; }
    bool IsLampOn() const { return lampOn_ != 0; }
    const CPanelPicture& LampPicture() const { return lampPicture_; }

    void OnButtonClick(int button) override;

protected:
    void DrawPanel(QPainter& painter) override;

private:
    CPanelPicture lampPicture_;
    int lampOn_ = 0;
    int testing_ = 0;
};

} // namespace torvan
