#pragma once
// CVhfDscController: the DSC controller of the VHF radiotelephone.
//
// The shared controller with the VHF screens: the watch display, the set-up and call-type
// menus, the working channel and transmission of screen 19, the relay transmission of screen
// 31 and the system and RT settings of screen 25. A DSC transmission goes out on channel 70
// (the client changes the channel and keys the set) and ends back on channel 16, or on the
// working channel after a call that needs no acknowledgement. It reads the radiotelephone
// part (CVhfRadio) only to show its channel and power on the system screen.
//
// Owned by the VHF panel (CVhfDlg) for the whole run; it runs no timers of its own (the panel
// hands it the controller's two). Qt Core at most; nothing is saved.

#include "dsc/DscController.h"
#include "vhf/VhfRadio.h"

#include <array>

namespace torvan {

namespace vhf {

// The VHF selection lists.
inline constexpr const char* kCallTypeList[] = {
    "Call Type ",    "IND",  "Individual",  "TEL", "Dialphone",     "ALL", "All Ships",     "R/A",
    "Relay all",     "R/S",  "Relay sel",   "DIS", "Distress call", "GRP", "Group   call",  "GEO",
    "Geograph call", "POS",  "Pos. requst", "POL", "Polling call",  "MED", "Medical trans", "NEU",
    "Neutral craft", nullptr};
inline constexpr const char* kTelecom1List[] = {"Telecom1",  "SMP", "Simplex TP",     "DUP",
                                                "Duplex TP", "DAR", "Data",           "FAX",
                                                "Facsimile", "NO",  "No information", nullptr};
inline constexpr const char* kSetupList[] = {
    "Setup menu", "1", "Position", "2", "Comply Status", "4",   "Print Out", "6",
    "Sound",      "7", "File",     "9", "System",        "ALM", "Alarm",     nullptr};
inline constexpr const char* kFileList[] = {"File ",   "MES", "Call message",     "AD",
                                            "Address", "TEL", "Telephone number", nullptr};
inline constexpr const char* kPrintOutMenuList[] = {"Print out", "AUTO/MANU", "AUTO/MANU",
                                                    "EEROM",     "EEROM",     nullptr};
inline constexpr const char* kSystemList[] = {
    "System ",          "V",  "Rom version", "P",  "Protection", "ID", "Own-ID number", "DSC",
    "DSC:receiver/DMC", "RT", "RT 1 - 7",    "CH", "Channel",    "P0", "Tx power",      nullptr};

// Format names of the call-type screen, by the call-type menu index.
inline constexpr std::array<const char*, 12> kFormatNames = {
    "INDIVIDUAL", "TELEPHONE",       "ALL SHIPS",  "DIST RELAY ALL", "DIST RELAY SEL", "DISTRESS",
    "GROUP",      "GEOGRAPHIC AREA", "INDIVIDUAL", "INDIVIDUAL",     "ALL SHIPS",      "ALL SHIPS"};

// Set-up menu: the shortcut digit of each choice (-1 none) and what it opens.
enum SetupAction : int {
    kSetupPosition,
    kSetupCallScreen, // call `screen`
    kSetupSystem,     // system return index 0, call screen 25
};
struct SSetupChoice {
    int shortcut;
    int action;
    int screen;
};
inline constexpr std::array<SSetupChoice, 7> kSetupChoices = {{
    {1, kSetupPosition, 0},    // Position
    {2, kSetupCallScreen, 20}, // Comply Status
    {4, kSetupCallScreen, 22}, // Print Out
    {6, kSetupCallScreen, 23}, // Sound (screen 23 goes on to the key click list, 41)
    {7, kSetupCallScreen, 24}, // File
    {9, kSetupSystem, 25},     // System
    {-1, kSetupCallScreen, 27} // Alarm
}};

// ENT on the call-type screen: by the menu index, the screen called, the category set first
// (-1 keeps it) and the step of that screen to go on to (0 stays at its start).
struct SCallTypeEnt {
    int screen;
    int category;
    int step;
};
inline constexpr std::array<SCallTypeEnt, 12> kCallTypeEnt = {{
    {8, -1, 0},  // individual
    {45, -1, 0}, // telephone
    {10, -1, 0}, // all ships
    {11, -1, 0}, // relay all
    {12, -1, 0}, // relay selective
    {44, -1, 0}, // distress call
    {8, -1, 0},  // group
    {8, -1, 0},  // geographic area
    {8, -1, 0},  // position request
    {8, -1, 0},  // polling
    {10, 1, 2},  // medical transport: urgency
    {10, 2, 2},  // neutral craft: safety
}};

// System list: ENT on a choice shows a step and sets where the list reopens.
struct SSystemChoice {
    int returnIndex;
    int step;
};
inline constexpr std::array<SSystemChoice, 7> kSystemChoices = {{
    {1, 1},  // Rom version
    {2, 2},  // Protection
    {3, 3},  // Own-ID number
    {4, 4},  // DSC: receiver / remote DMC
    {5, 6},  // RT 1 - 7
    {6, 13}, // Channel
    {6, 14}, // Tx power
}};

// The fixed texts of the VHF screens (the watch display and the channel and power steps of
// the system screen are composed from the set's state).
inline constexpr dsc::SDisplayText kTexts[] = {
    {25, 1, "ROM version", "      RT:1.02  DSC:1.05"},
    {25, 2, " * System protected *", "                     "},
    {25, 3, " * Own Identification *", "protected MMSI:"},
    {25, 4, "DSC:Receiver", "protected CH70"},
    {25, 5, "DSC:remote DMC", "protected     ON"},
    {25, 6, "RT1-Mode : USA/WX  PRIV", "protected   OFF     OFF"},
    {25, 7, "RT2-Hookworking:CH16 SP", "protected        ON  ON"},
    {25, 8, "RT3-Timeout timer:  OFF", "protected"},
    {25, 9, "RT4-Tx AF monitor:  OFF", "protected"},
    {25, 10, "RT5-Auto  IW: ON", "protected"},
    {25, 11, "RT6-Scanning: DW  SCAN", "protected     ON   ON"},
    {25, 12, "RT7-AutoSQ:Low High Hold", "protected   00  03   30"},
    {31, 4, "* No ack call received *", ""},
};

// The steps during which the set transmits on channel 70; leaving one by a key (CANCEL,
// POWER) rather than by its timed record ends the transmission and returns to channel 16.
inline constexpr dsc::SScreenStep kTransmittingSteps[] = {{1, 2}, {19, 3}, {31, 2}};

// Call types whose call needs no acknowledgement: the set goes to the working channel as soon
// as the call is sent.
constexpr bool GoesToWorkingChannel(int callType) {
    return callType == dsc::kAllShips || callType == dsc::kGroup || callType == dsc::kArea ||
           callType == dsc::kMedical || callType == dsc::kNeutral;
}

} // namespace vhf

class CVhfDscController : public CDscController {
public:
    CVhfDscController(IDscClient& client, const vhf::CVhfRadio& radio);

    int WorkingChannel() const { return working_; }
    int SystemReturnIndex() const { return systemReturn_; }
    bool AutoWatch() const { return autoWatch_; }
    bool InTransmittingStep() const;

protected:
    int GoTo(const dsc::SJump& record) override;
    void GoBack() override;
    int CanTransit(const dsc::STransition& record) override;
    int ComposeDisplay() override;
    void OnLeaveStep(int screen, int step) override;
    int OnKey(int key) override;
    int OnDigit(int digit) override;
    int OnListSelect(int index) override;
    void OnCountdown(int remaining) override;
    void OnTransmissionCut() override;
    void DescribeModel(QStringList& lines) const override;
    void AddWorking(traffic::SDscCall& call) const override;

private:
    static const dsc::SScreen<CVhfDscController> kScreens[];
    static std::span<const dsc::SScreen<CVhfDscController>> Screens();

    bool OnScreen(int screen, int step) const { return Screen() == screen && Step() == step; }
    // A DSC transmission: the channel goes to 70 and the set is keyed; it ends back on 16.
    void TransmitOn70();
    void BackTo16();
    void SetupChoice(int choice);
    void ComposeScreen19(int step);
    void ComposeScreen31(int step);

    const vhf::CVhfRadio& radio_;
    int working_ = dsc::kNone;
    // Where the System list reopens.
    int systemReturn_ = 0;
    // The watch display's "auto" / "manual" flag, toggled by key 2.
    bool autoWatch_ = false;
};

} // namespace torvan
