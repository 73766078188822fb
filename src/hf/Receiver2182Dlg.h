#pragma once
// C2182ReceiverDlg: the 2182 kHz watch receiver, equipment 6 (picture "2182rcvr.BMP").
//
// Power, volume and lamp-brightness controls, a switch, three lamps (power, test, alarm) and
// a test button that sounds the two-tone alarm signal three times. The application owns the
// object for the whole run; power, volume, brightness and the switch survive closing the
// window. The alarm lamp lights when the HF SSB set sends the 2182 kHz alarm while the
// receiver is on; the switch acknowledges it.
//
// Timer 1 steps the test: it fires at the end of each play of the alarm sound, so the
// program and every other timer go on while the test sounds.

#include "framework/GraphicsDlg.h"
#include "framework/PanelSprites.h"

#include <QColor>

#include <array>

namespace torvan {

namespace rcvr2182 {

enum Key : int { kKeyPower = 0, kKeyVolume = 1, kKeyBrightness = 2, kKeyTest = 3, kKeySwitch = 4 };

inline constexpr SHotSpot kHotSpots[] = {
    {702, 482, 729, 509}, // 0 power on/off
    {541, 487, 614, 522}, // 1 volume: left up, right down
    {541, 588, 614, 622}, // 2 brightness: left brighter, right dimmer
    {703, 396, 737, 416}, // 3 test
    {703, 622, 732, 653}, // 4 switch on/off
    {0, 0, 0, 0},
};

// Lamps: 0 power, 1 test, 2 alarm.
inline constexpr std::array<SHotSpot, 3> kLamps = {
    {{745, 465, 766, 480}, {745, 380, 766, 395}, {745, 540, 766, 555}}};

inline constexpr int kVolumeMax = 8;
inline constexpr int kDimmerMax = 150;
inline constexpr int kDimmerStep = 30;
inline constexpr int kTestPlays = 3;
inline constexpr unsigned kTimerTest = 1;

} // namespace rcvr2182

class C2182ReceiverDlg : public CGraphicsDlg {
public:
    static constexpr int kIdentifier = 6;

    C2182ReceiverDlg();

    // A 2182 kHz alarm heard on board: the alarm lamp lights while the receiver is on.
    void ReceiveAlarm();

    bool IsOn() const { return power_; }
    bool LampLit(int lamp) const;
    int Volume() const { return volume_; }
    int Dimmer() const { return dimmer_; }
    int Intensity() const { return 255 - dimmer_; }
    bool SwitchOn() const { return switch_; }
    bool IsTesting() const { return playsLeft_ > 0; }

    void OnEquipmentTimer(unsigned timerId) override;
    QStringList DescribeState() const override;

protected:
    void DrawPanel(QPainter& painter) override;
    void OnButtonClick(int button) override;
    void OnRightButtonClick(int button) override;

private:
    void PlayTestSound();
    void EndTest();

    bool power_ = false;
    bool testLamp_ = false;
    bool alarmLamp_ = false;
    int volume_ = 1;
    int dimmer_ = rcvr2182::kDimmerMax;
    bool switch_ = false;
    CPanelSprites lampImages_; // each lamp in each look, at the shown size
    int playsLeft_ = 0;
};

} // namespace torvan
