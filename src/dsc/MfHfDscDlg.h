#pragma once
// CMfHfDscDlg: the MF/HF DSC terminal, equipment 5 (picture "HFDSC.bmp").
//
// The DSC controller with the MF/HF screens: the watch display, the set-up menu and its
// sub-menus, the call-type menu, the test call, the frequency/message and transmission
// sequence, the telephone call through a coast station, the frequency entry, the scan
// frequencies, date and time, system information and the self tests. A transmission tunes
// the HF SSB set to the DSC frequency and keys it, through ISsbControl only; after a call that
// expects no acknowledgement the set is retuned to the working frequency. Owned by the
// application for the whole run; it runs the controller's timers (CDscDlg) and none of its own.
// Frequencies are in 0.1 kHz (21875 is 2187.5 kHz); nothing is saved.

#include "dsc/DscDlg.h"

namespace torvan {

class ISsbControl;

namespace mfhf {

// Hot spots; the index is the key number of the controller.
inline constexpr SHotSpot kHotSpots[] = {
    {708, 546, 747, 575}, // 0 digit 0
    {656, 316, 695, 350}, // 1
    {708, 316, 749, 350}, // 2
    {762, 314, 794, 347}, // 3
    {656, 392, 693, 429}, // 4
    {708, 394, 747, 427}, // 5
    {759, 394, 794, 429}, // 6
    {656, 469, 695, 504}, // 7
    {708, 467, 749, 504}, // 8
    {759, 465, 798, 500}, // 9
    {656, 546, 695, 577}, // 10 up / previous
    {759, 546, 798, 580}, // 11 down / next
    {813, 316, 852, 354}, // 12 CANCEL
    {813, 392, 852, 427}, // 13 DIM
    {811, 469, 848, 498}, // 14 EDIT
    {813, 546, 852, 575}, // 15 ENT
    {258, 542, 343, 617}, // 16 DISTRESS
    {404, 553, 462, 613}, // 17 no function; carries the test lamp
    {536, 549, 590, 615}, // 18 CALL
    {142, 542, 194, 608}, // 19 POWER
    {0, 0, 0, 0},
};

inline constexpr QRect kDisplay{QPoint(305, 300), QPoint(594, 381)}; // 305,300 - 595,382

// Receive and transmit pair in 0.1 kHz.
struct SFrequencyPair {
    int transmit;
    int receive;
};

inline constexpr std::array<SFrequencyPair, 6> kScanDefaults = {{{21895, 21770},
                                                                 {42080, 42195},
                                                                 {63125, 63310},
                                                                 {84150, 84365},
                                                                 {125775, 126570},
                                                                 {168050, 169030}}};

} // namespace mfhf

class CMfHfDscDlg : public CDscDlg {
public:
    static constexpr int kIdentifier = 5;

    CMfHfDscDlg();

    // The HF SSB set this terminal tunes; by default the application's (equipment 4).
    void SetSsbControl(ISsbControl* ssb) { ssb_ = ssb; }
    ISsbControl* Ssb() const;

    // Read-outs.
    mfhf::SFrequencyPair Working() const { return working_; }
    mfhf::SFrequencyPair DscPair() const { return dsc_; }
    int Channel() const { return channel_; }
    int MessageChoice() const { return message_; }
    int ScanMode() const { return scanMode_; }
    mfhf::SFrequencyPair ScanFrequency(int n) const { return scan_[static_cast<std::size_t>(n)]; }
    int Month() const { return month_; }
    int Day() const { return day_; }
    int Year() const { return year_; }
    int PrinterType() const { return printer_; }
    int MonitorSource() const { return monitor_; }
    int TestAddress() const { return testAddress_; }
    int BandIndex() const { return band_; }
    int RelayBandIndex() const { return relayBand_; }
    int RelayTelecomIndex() const { return relayTelecom_; }

protected:
    int GoTo(const dsc::SJump& record) override;
    int ComposeDisplay() override;
    void OnLeaveStep(int screen, int step) override;
    int OnKey(int key) override;
    int OnDigit(int digit) override;
    int OnListSelect(int index) override;
    void ApplyEffect(const dsc::SEffect& effect) override;

private:
    // Asks the SSB set whether it is on; when it is off the call goes to the error screen 53
    // and nothing is transmitted.
    bool SsbCheck();
    void TransmitOn(mfhf::SFrequencyPair pair);
    void EnterFrequency(int* transmit, int* receive, const char* name);
    void ExitFrequency();
    void SelectSetUp(int choice);
    void StartComposition();
    int MfHfEntry();
    std::string MessageLine(bool confirmed) const;
    static int BandFrequency(int band);
    // The relay DSC frequency in 0.1 kHz.
    int RelayFrequency() const;
    int ComposeRelay();

    ISsbControl* ssb_ = nullptr;
    int band_ = 0;
    mfhf::SFrequencyPair working_{21875, 21875};
    mfhf::SFrequencyPair dsc_{21875, 21875};
    int channel_ = 0;
    int message_ = 0;
    char keyboardChar_ = ' ';
    int printer_ = 0;
    int monitor_ = 0;
    int scanMode_ = 0;
    std::array<mfhf::SFrequencyPair, 6> scan_ = mfhf::kScanDefaults;
    int scanSelected_ = 1;
    int month_ = 1, day_ = 1, year_ = 2000;
    int romTest_ = 0;
    int testAddress_ = dsc::kNone;
    // The frequency entry (screen 40).
    int* freqTransmit_ = nullptr;
    int* freqReceive_ = nullptr;
    int freqWorkTransmit_ = 0, freqWorkReceive_ = 0;
    const char* freqName_ = "Freq";
    dsc::SScreenStep freqBack_{};
    // The relay transmission.
    int relayTelecom_ = 0;
    int relayBand_ = 0;
};

} // namespace torvan
