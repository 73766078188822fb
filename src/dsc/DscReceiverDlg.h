#pragma once
// CDscReceiverDlg: the DSC watch receiver, equipment 16 (picture "DscRecv.bmp").
//
// It shows which of the six MF/HF DSC distress and safety frequencies it watches: 2187.5 and
// 8414.5 kHz always, 4207.5, 6312, 12577 and 16804.5 kHz by the operator's choice, at least one
// of these four at any time. A brightness key, a scan display that steps through the watched
// frequencies and a self-test that lights the indicators one after another. It talks to no
// other equipment; it logs its self-test. While it is on, the MF/HF DSC terminal hears the
// calls on the frequencies it watches; a call heard lights the lamp and holds the frequency's
// indicator lit for ten seconds. Owned by the application for the whole run; timer 1 (every
// 500 ms, started when the window is first created and left running while it is hidden) blinks
// the optional frequencies, steps the scan display and the self-test and times the lamp.

#include "framework/GraphicsDlg.h"
#include "framework/PanelText.h"
#include "traffic/TrafficHub.h"

#include <QColor>
#include <QStringList>

#include <array>
#include <memory>

namespace torvan {

namespace dscrecv {

enum EKey : int {
    kKeyPower = 0,
    kKeyWatch4 = 3,
    kKeyWatch6 = 4,
    kKeyWatch12 = 6,
    kKeyWatch16 = 7,
    kKeyBrightness = 8,
    kKeySelfTest = 9,
    kKeyScan = 10,
};

inline constexpr SHotSpot kHotSpots[] = {
    {175, 531, 229, 622}, // 0 power on/off
    {304, 542, 364, 608}, // 1 no function
    {322, 330, 368, 414}, // 2 no function (2187.5 is always watched)
    {376, 330, 423, 412}, // 3 watch 4207.5 on/off
    {432, 334, 481, 414}, // 4 watch 6312 on/off
    {489, 334, 536, 416}, // 5 no function (8414.5 is always watched)
    {545, 334, 592, 416}, // 6 watch 12577 on/off
    {600, 334, 649, 416}, // 7 watch 16804.5 on/off
    {680, 334, 725, 418}, // 8 brightness
    {734, 338, 781, 418}, // 9 self-test
    {789, 341, 835, 418}, // 10 scan display on/off
    {0, 0, 0, 0},
};

struct SIndicator {
    const char* text;
    int left;
    int top;
};
// The six frequencies in scan order, then TEST and REMOTE.
inline constexpr std::array<SIndicator, 8> kIndicators = {{{"2187.5", 322, 288},
                                                           {"4207.5", 379, 288},
                                                           {"6312", 438, 288},
                                                           {"8414.5", 491, 288},
                                                           {"12577", 546, 288},
                                                           {"16804.5", 599, 288},
                                                           {"TEST", 739, 288},
                                                           {"REMOTE", 791, 288}}};
inline constexpr int kTestIndicator = 6;
inline constexpr int kRemoteIndicator = 7;
inline constexpr int kCellWidth = 8, kCellHeight = 41;
inline constexpr SHotSpot kLamp = {452, 564, 474, 602};

inline constexpr int kBrightnessMin = 175, kBrightnessMax = 250, kBrightnessStep = 25;
// An indicator that is not lit shows its legend dark on the black window, so a lit one (red
// at the brightness) is the one that catches the eye.
struct SRgb {
    int r, g, b;
    QColor Colour() const { return QColor(r, g, b); }
};
inline constexpr SRgb kUnlitLegend = {48, 48, 48};
inline constexpr int kTestSteps = 8;
// How long a call heard keeps the lamp and its frequency's indicator lit, in timer ticks.
inline constexpr int kHeardTicks = 20;
inline constexpr unsigned kTimer = 1;

} // namespace dscrecv

class CDscReceiverDlg : public CGraphicsDlg {
public:
    static constexpr int kIdentifier = 16;

    CDscReceiverDlg();

    void OnEquipmentTimer(unsigned timerId) override;
    QStringList DescribeState() const override;

    bool IsOn() const { return power_; }
    // Watch flag by scan index (0 2187.5 ... 5 16804.5).
    bool Watched(int index) const;
    int ScanIndex() const { return scanIndex_; }
    bool ScanDisplay() const { return scan_; }
    int TestCounter() const { return test_; }
    int Brightness() const { return brightness_; }
    // Whether indicator i (table order) is drawn lit now, and the lamp.
    bool IndicatorLit(int i) const;
    bool LampLit() const { return power_ && (test_ > 7 || heard_ > 0); }

    // The DSC frequencies the receiver watches now (none while it is off).
    traffic::SWatch Watching() const;
    // A call was heard on `on`.
    void Heard(traffic::EDscOn on);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnResize(QSize size) override;
    void DrawPanel(QPainter& painter) override;
    void OnButtonClick(int button) override;

private:
    void ToggleWatch(int index);

    bool power_ = false;
    // Optional watch flags by scan index; 0 and 3 are always on.
    std::array<bool, 6> watch_ = {true, true, false, true, false, false};
    bool scan_ = false;
    int scanIndex_ = 0;
    int blink_ = 0;
    int test_ = 0;
    int brightness_ = 200;
    int heard_ = 0;      // ticks the lamp stays lit for a call heard
    int heardIndex_ = 0; // the scan index it was heard on
    bool timerStarted_ = false;
    std::unique_ptr<CPanelText> text_;
};

} // namespace torvan
