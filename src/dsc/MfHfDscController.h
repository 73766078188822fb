#pragma once
// CMfHfDscController: the DSC controller of the MF/HF DSC terminal.
//
// The shared controller with the MF/HF screens: the watch display, the set-up menu and its
// sub-menus, the call-type menu, the test call, the frequency/message and transmission
// sequence, the telephone call through a coast station, the frequency entry, the scan
// frequencies, date and time, system information and the self tests. A transmission asks
// the client whether the radio (the HF SSB set) is on, tunes it to the DSC frequency and keys
// it; after a call that expects no acknowledgement it is retuned to the working frequency.
// Frequencies are in 0.1 kHz (21875 is 2187.5 kHz); nothing is saved.
//
// Owned by the MF/HF DSC panel (CMfHfDscDlg) for the whole run; it runs no timers of its own
// (the panel hands it the controller's two). Qt Core at most.

#include "dsc/DscController.h"

#include <array>

namespace torvan {

namespace mfhf {

inline constexpr std::array<dsc::STuning, 6> kScanDefaults = {{{21895, 21770},
                                                               {42080, 42195},
                                                               {63125, 63310},
                                                               {84150, 84365},
                                                               {125775, 126570},
                                                               {168050, 169030}}};

// Which pair of the terminal the frequency entry (screen 40) edits.
enum class EFrequencyField : int { kWorking, kDsc };

} // namespace mfhf

class CMfHfDscController : public CDscController {
public:
    explicit CMfHfDscController(IDscClient& client);

    // Read-outs.
    dsc::STuning Working() const { return working_; }
    dsc::STuning DscPair() const { return dsc_; }
    int Channel() const { return channel_; }
    int MessageChoice() const { return message_; }
    int ScanMode() const { return scanMode_; }
    dsc::STuning ScanFrequency(int n) const { return scan_[static_cast<std::size_t>(n)]; }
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
    void AddWorking(traffic::SDscCall& call) const override;

private:
    static const dsc::SScreen<CMfHfDscController> kScreens[];
    static std::span<const dsc::SScreen<CMfHfDscController>> Screens();

    // Asks whether the SSB set is on; when it is off the call goes to the error screen 53
    // and nothing is transmitted.
    bool SsbCheck();
    void TransmitOn(dsc::STuning pair);
    void EnterFrequency(mfhf::EFrequencyField field, const char* name);
    void ExitFrequency();
    dsc::STuning& FrequencyField(mfhf::EFrequencyField field);
    void SelectSetUp(int choice);
    void StartComposition();
    std::string MessageLine(bool confirmed) const;
    static std::int32_t BandFrequency_100Hz(int band);
    // The relay DSC frequency.
    std::int32_t RelayFrequency_100Hz() const;
    // The relay transmission screens 30 and 52.
    int EnterRelay(int step);
    int ComposeRelay(int step);
    int SelectRelay(int step, int index);
    dsc::STuning& SelectedScan();

    int band_ = 0;
    dsc::STuning working_{21875, 21875};
    dsc::STuning dsc_{21875, 21875};
    int channel_ = 0;
    int message_ = 0;
    char keyboardChar_ = ' ';
    int printer_ = 0;
    int monitor_ = 0;
    int scanMode_ = 0;
    std::array<dsc::STuning, 6> scan_ = mfhf::kScanDefaults;
    int scanSelected_ = 1;
    int month_ = 1, day_ = 1, year_ = 2000;
    int romTest_ = 0;
    int testAddress_ = dsc::kNone;
    // The frequency entry (screen 40).
    mfhf::EFrequencyField freqField_ = mfhf::EFrequencyField::kWorking;
    dsc::STuning freqWork_{0, 0};
    const char* freqName_ = "Freq";
    dsc::SScreenStep freqBack_{};
    // The relay transmission.
    int relayTelecom_ = 0;
    int relayBand_ = 0;
};

} // namespace torvan
