#pragma once
// CSatCBduDlg: the below-deck unit of the Inmarsat-C installation, equipment 13 (picture
// "SatcBDU.bmp").
//
// The BDU is the power supply of the communication unit: a power switch, a lamp-brightness
// button and a column of six lamps (power, ready, logged in, traffic, acknowledgement,
// distress). A seventh lamp is not drawn; it paces the test-mode blinking. The application
// owns the object for the whole run and the message terminal keeps a pointer to it as its
// IBduControl; power, lamps and brightness survive closing the window.
//
// Timers: 0 steps the power-on lamp test every 250 ms, 1 lights the ready lamp once 15 s after
// power-on, 2 blinks lamps 2 to 7 every 500 ms in test mode.

#include "framework/GraphicsDlg.h"
#include "framework/PanelSprites.h"
#include "satc/BduControl.h"

#include <QColor>

#include <array>

namespace torvan {

namespace satcbdu {

enum Key : int { kKeyPower = 0, kKeyBrightness = 1 };

// The power switch's target is its whole plate (74 grid units, 38 pixels wide on a 1366 x 768
// screen, where the lever alone would be 9); the program draws the lever on it.
inline constexpr SHotSpot kHotSpots[] = {
    {168, 640, 242, 716}, // 0 power on / off
    {282, 664, 310, 701}, // 1 brightness
    {0, 0, 0, 0},
};

// The power switch's lever in grid units: it turns on its pivot and points up when the unit
// is on, down when it is off.
inline constexpr int kLeverX = 205, kPivotY = 678;
inline constexpr int kLeverHalfWidth = 9, kLeverReach = 28;

inline constexpr int kLamps = 7;
inline constexpr int kDrawnLamps = 6;
inline constexpr int kLampPower = 1;
inline constexpr int kLampReady = 2;
inline constexpr int kLampPacer = 7; // not drawn; the blinking follows it

// The drawn lamps as stored (x1, y1, x2, y2): the ellipse fills the rectangle between the two
// corners. Lamp 6 is red, the others green.
struct SLampSpot {
    int x1, y1, x2, y2;
    bool red;
};
inline constexpr std::array<SLampSpot, kDrawnLamps> kLampSpots{{
    {489, 402, 471, 415, false}, // 1 power
    {489, 485, 472, 497, false}, // 2 ready
    {489, 567, 473, 578, false}, // 3 logged in
    {489, 648, 473, 660, false}, // 4 traffic
    {489, 729, 473, 741, false}, // 5 acknowledgement
    {489, 812, 475, 826, true},  // 6 distress
}};

inline constexpr unsigned kTimerLampTest = 0;
inline constexpr unsigned kTimerReady = 1;
inline constexpr unsigned kTimerBlink = 2;
inline constexpr int kLampTestPeriod_ms = 250;
inline constexpr int kReadyDelay_ms = 15000;
inline constexpr int kBlinkPeriod_ms = 500;

inline constexpr int kBrightnessStart = 200;
inline constexpr int kBrightnessStep = 25;
inline constexpr int kBrightnessMax = 250;  // a step beyond this ...
inline constexpr int kBrightnessWrap = 125; // ... starts again here
inline constexpr int kLampTestStart = 50;   // power-on countdown

// The power-on lamp test: at countdown value v, lamps first..last go on or off (and the
// unit beeps, or the test ends).
struct SLampTestStep {
    int v;
    int first, last;
    bool on;
    bool beep;
    bool end;
};
inline constexpr std::array<SLampTestStep, 15> kLampTest{{
    {35, 2, 7, false, false, false},
    {30, 7, 7, true, false, false},
    {29, 6, 6, true, false, false},
    {28, 5, 5, true, false, false},
    {27, 4, 4, true, false, false},
    {26, 3, 3, true, false, false},
    {25, 2, 2, true, false, false},
    {23, 7, 7, false, false, false},
    {22, 6, 6, false, false, false},
    {21, 5, 5, false, false, false},
    {20, 4, 4, false, false, false},
    {19, 3, 3, false, false, false},
    {18, 2, 2, false, false, false},
    {15, 2, 7, true, true, false},
    {10, 2, 7, false, false, true},
}};

// The brightness after one press of the brightness button.
constexpr int NextBrightness(int level) {
    const int next = level + kBrightnessStep;
    return next > kBrightnessMax ? kBrightnessWrap : next;
}

} // namespace satcbdu

class CSatCBduDlg : public CGraphicsDlg, public IBduControl {
public:
    static constexpr int kIdentifier = 13;

    CSatCBduDlg();

    // IBduControl
    bool IsSwitchedOn() const override { return lamps_[satcbdu::kLampPower]; }
    void SetSupplyLostListener(std::function<void()> listener) override {
        supplyLost_ = std::move(listener);
    }
    void SetLamp(int lamp, bool on) override;
    bool SetTestMode(bool on) override;

    // Lamp 1..7 as it shows now (in test mode: as it blinks).
    bool LampLit(int lamp) const;
    int Brightness() const { return brightness_; }
    bool InTestMode() const { return testMode_; }
    QColor LampColour(int lamp) const;

    void OnEquipmentTimer(unsigned timerId) override;
    QStringList DescribeState() const override;

protected:
    void DrawPanel(QPainter& painter) override;
    void OnButtonClick(int button) override;

private:
    void DrawLever(QPainter& painter) const;
    void SwitchOn();
    void SwitchOff();
    void StepLampTest();
    // Sets lamps first..last. In test mode the change goes to the saved copy, so it shows when
    // test mode ends instead of being lost to the blinking.
    void SetLamps(int first, int last, bool on);

    std::array<bool, satcbdu::kLamps + 1> lamps_{}; // index = lamp number, 0 unused
    std::array<bool, satcbdu::kLamps + 1> saved_{};
    std::function<void()> supplyLost_; // the message terminal's, told after power-off
    int brightness_ = satcbdu::kBrightnessStart;
    int countdown_ = 0;
    bool testMode_ = false;
    CPanelSprites sprites_; // the lever and the lamps, at the shown size
};

} // namespace torvan
