#pragma once
// CVhfDlg: the VHF radiotelephone with DSC, equipment 3 ("VHF", picture "VHF.bmp").
//
// The panel of the VHF set: the DSC display and keypad of its controller
// (CVhfDscController), and the radiotelephone part (CVhfRadio) with the three-digit channel
// display, its status labels and the keys 20 to 23, which act whether or not the set is
// switched on. The panel binds the controller's channel and transmit requests to the radio,
// draws both, and logs the set's power, the channel 16 key and the transmit power switch.
//
// The application owns the object for the whole run. Timers: 10 every 250 ms (dual watch and
// scan), started by the constructor and kept running while the window is closed, so a scan
// goes on while another set is shown; 1 and 2 of the controller from the first window on.

#include "dsc/DscDlg.h"
#include "framework/PanelText.h"
#include "vhf/VhfDscController.h"
#include "vhf/VhfRadio.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <memory>

namespace torvan {

namespace vhf {

// The radiotelephone keys.
enum Key : int {
    kKeyWatch = 20,   // watch mode: off, dual watch, scan
    kKeyTxPower = 21, // transmit power high/low
    kKey16 = 22,      // channel 16; right button: channel mode USA, WX, PRIV
    kKeyChannel = 23, // channel up; right button: channel down
};

inline constexpr SHotSpot kHotSpots[] = {
    {707, 551, 745, 580}, // 0  digit 0
    {656, 354, 696, 385}, // 1  digit 1
    {707, 354, 745, 385}, // 2  digit 2
    {757, 354, 798, 385}, // 3  digit 3
    {656, 423, 696, 451}, // 4  digit 4
    {707, 423, 745, 451}, // 5  digit 5
    {757, 423, 798, 451}, // 6  digit 6
    {656, 489, 696, 515}, // 7  digit 7
    {707, 489, 745, 515}, // 8  digit 8
    {757, 489, 798, 515}, // 9  digit 9
    {656, 551, 696, 580}, // 10 up / previous
    {757, 551, 798, 580}, // 11 down / next
    {808, 354, 847, 385}, // 12 CANCEL
    {808, 423, 847, 451}, // 13 DIM
    {808, 489, 847, 515}, // 14 EDIT
    {808, 551, 847, 580}, // 15 ENT
    {325, 440, 408, 505}, // 16 DISTRESS
    {460, 446, 518, 502}, // 17 no function of its own; carries the test lamp
    {545, 445, 597, 498}, // 18 CALL
    {143, 573, 184, 626}, // 19 POWER
    {236, 577, 273, 628}, // 20 watch mode
    {293, 577, 346, 628}, // 21 transmit power
    {358, 573, 410, 633}, // 22 channel 16
    {546, 575, 597, 633}, // 23 channel up (left), down (right)
    {0, 0, 0, 0},
};

inline constexpr QRect GridRect(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
inline constexpr QRect kDscDisplay = GridRect(311, 330, 601, 402);
inline constexpr QRect kChannelDisplay = GridRect(437, 582, 525, 626);
// The radiotelephone keys repaint the lower left of the panel: labels and channel display.
inline constexpr QRect kRadioArea = GridRect(0, 500, 650, 900);

// The indicator beside "CH 70 DSC WATCH": lit while a DSC call on channel 70 has just been heard.
inline constexpr QRect kCh70Lamp = GridRect(750, 289, 760, 299);
inline constexpr int kCh70Lit_s = 10;

inline constexpr unsigned kWatchTimer = 10;
inline constexpr int kWatchPeriod_ms = 250;

// Colours of the channel display and labels, as RGB.
struct SRgb {
    int r, g, b;
    QColor Colour() const { return QColor(r, g, b); }
};
inline constexpr SRgb kLitSegment = {0, 0, 0};
inline constexpr SRgb kOffFill = {50, 50, 50};
inline constexpr SRgb kLabelWhite = {255, 255, 255};
inline constexpr SRgb kLabelRed = {255, 0, 0};
inline constexpr SRgb kCh70LampLit = {255, 176, 0};
// The unlit segments are a ghost of the digits: the backlight a sixth darker, so that "16"
// never reads as "816" whatever the dimmer level.
constexpr SRgb GhostSegment(int dimmer) {
    return {0, dimmer - dimmer / 6, 0};
}

} // namespace vhf

class CVhfDlg : public CDscDlg {
public:
    static constexpr int kIdentifier = 3;

    CVhfDlg();
    ~CVhfDlg() override;

    CVhfDscController& Controller() override { return controller_; }
    const CVhfDscController& Controller() const override { return controller_; }

    void OnEquipmentTimer(unsigned timerId) override;

    // The channel in use, watch mode off, channel display repainted. The DSC sequences use it
    // to go to channel 70 for a transmission and back.
    void SetChannel(int channel);

    // Read-outs.
    const vhf::CVhfRadio& Radio() const { return radio_; }
    int Channel() const { return radio_.Channel(); }
    int WorkingChannel() const { return controller_.WorkingChannel(); }
    int WatchMode() const { return radio_.WatchMode(); }
    bool HighPower() const { return radio_.HighPower(); }
    bool Transmitting() const { return radio_.Transmitting(); }
    int ChannelMode() const { return radio_.ChannelMode(); }
    int SystemReturnIndex() const { return controller_.SystemReturnIndex(); }
    bool AutoWatch() const { return controller_.AutoWatch(); }
    // The three characters the channel display shows now (blanks while the set is off).
    QString ChannelText() const { return radio_.ChannelText(IsOn()); }
    // Whether a status label is drawn in red now.
    bool IsLabelLit(int label) const { return radio_.IsLabelLit(label, IsOn()); }
    // Whether the channel 70 indicator is lit: a DSC call was heard in the last ten seconds.
    bool Ch70Lit() const { return IsOn() && heard_s_ > 0; }
    QStringList DescribeState() const override;

    // Draws the channel display and the labels (also used alone by the benchmark).
    void DrawRadio(QPainter& painter);

    // IDscClient: the radiotelephone.
    bool RadioOn() const override { return true; }
    void Tune(std::int32_t transmit_100Hz, std::int32_t receive_100Hz) override {
        (void)transmit_100Hz;
        (void)receive_100Hz;
    }
    void Transmit(bool on) override;
    void Channel(int channel) override { SetChannel(channel); }

protected:
    // The DSC receiver listens on channel 70 while the set is on, whatever the radiotelephone
    // is tuned to.
    traffic::SWatch Watching() const override {
        return traffic::SWatch{}.Add(traffic::EDscOn::Ch70);
    }
    void OnHeard(const traffic::SMessage& message) override;
    void OnResize(QSize size) override;
    void DrawPanel(QPainter& painter) override;
    void OnButtonClick(int key) override;
    void OnRightButtonClick(int button) override;

private:
    void RadioKey(int key);
    // The system screen shows the channel and the power: it follows the radio keys.
    void RadioChanged();
    void RepaintRadio();
    void RepaintChannel();
    void EnsureFonts();

    vhf::CVhfRadio radio_;
    CVhfDscController controller_;
    std::unique_ptr<CPanelText> channelFont_;
    std::unique_ptr<CPanelText> labelFont_;
    int heard_s_ = 0; // seconds the channel 70 indicator stays lit
};

} // namespace torvan
