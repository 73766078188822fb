#pragma once
// CVhfDlg: the VHF radiotelephone with DSC, equipment 3 ("VHF", picture "VHF.bmp").
//
// The DSC part (two-line display, keypad, calls on channel 70, distress alert and relay) is
// the shared controller CDscDlg with the VHF screens added here: the watch display, the
// set-up and call-type menus, the working channel and transmission of screen 19, the relay
// transmission of screen 31 and the system and RT settings of screen 25. The radiotelephone
// part is the three-digit channel display with its status labels, channel selection over the
// international channel plan, dual watch and scan, the channel 16 key and the transmit power
// switch; its keys (20 to 23) act whether or not the set is switched on. The set writes
// nothing to the activity log and saves nothing.
//
// The application owns the object for the whole run. Timers: 10 every 250 ms (dual watch and
// scan), started by the constructor and kept running while the window is closed, so a scan
// goes on while another set is shown; 1 and 2 of the controller from the first window on.

#include "dsc/DscDlg.h"
#include "framework/PanelText.h"
#include "vhf/VhfChannelPlan.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <array>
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

// Watch modes, in the order key 20 steps them.
enum Watch : int { kWatchOff = 0, kDualWatch = 1, kScan = 2 };
inline constexpr std::array<const char*, 3> kWatchNames = {"off", "dual", "scan"};
// Channel modes, in the order the right button on key 22 steps them.
enum ChannelMode : int { kUsa = 0, kWx = 1, kPriv = 2 };
inline constexpr std::array<const char*, 3> kChannelModeNames = {"USA", "WX", "PRIV"};

// The status labels above the channel display, all from top 546 to bottom 570: the text drawn
// in white, and the part drawn again in red when lit.
struct SLabel {
    const char* text;
    const char* lit;
    int left, right;
};
enum Label : int { kOff, kDw, kScanLabel, kLow, kTx, kRem, kUsaLabel, kWxLabel, kPrivLabel };
inline constexpr int kLabelTop = 546, kLabelBottom = 570;
inline constexpr std::array<SLabel, 9> kLabels = {{
    {"Off/", "Off", 220, 250},
    {"DW/", "DW", 250, 267},
    {"Scan", "Scan", 268, 293},
    {"Low", "Low", 317, 341},
    {"Tx", "Tx", 376, 396},
    {"REM/", nullptr, 422, 447},
    {"USA/", "USA", 455, 477},
    {"WX/", "WX", 484, 503},
    {"PRIV", "PRIV", 516, 538},
}};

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

inline constexpr unsigned kWatchTimer = 10;
inline constexpr int kWatchPeriod_ms = 250;

// Colours of the channel display and labels, as RGB.
struct SRgb {
    int r, g, b;
    QColor Colour() const { return QColor(r, g, b); }
};
inline constexpr SRgb kUnlitSegment = {128, 192, 128};
inline constexpr SRgb kLitSegment = {0, 0, 0};
inline constexpr SRgb kOffFill = {50, 50, 50};
inline constexpr SRgb kLabelWhite = {255, 255, 255};
inline constexpr SRgb kLabelRed = {255, 0, 0};

} // namespace vhf

class CVhfDlg : public CDscDlg {
public:
    static constexpr int kIdentifier = 3;

    CVhfDlg();
    ~CVhfDlg() override;

    void OnEquipmentTimer(unsigned timerId) override;

    // The channel in use, watch mode off, channel display repainted. The DSC sequences use it
    // to go to channel 70 for a transmission and back.
    void SetChannel(int channel);

    // Read-outs.
    int Channel() const { return channel_; }
    int WorkingChannel() const { return working_; }
    int WatchMode() const { return watch_; }
    bool HighPower() const { return highPower_ != 0; }
    bool Transmitting() const { return transmit_ != 0; }
    int ChannelMode() const { return channelMode_; }
    int SystemReturnIndex() const { return systemReturn_; }
    bool AutoWatch() const { return autoWatch_; }
    // The three characters the channel display shows now (blanks while the set is off).
    QString ChannelText() const;
    // Whether a status label is drawn in red now.
    bool IsLabelLit(int label) const;

    // Draws the channel display and the labels (also used alone by the benchmark).
    void DrawRadio(QPainter& painter);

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
    void ApplyEffect(const dsc::SEffect& effect) override;
    void DescribeModel(QStringList& lines) const override;

    void OnResize(QSize size) override;
    void DrawPanel(QPainter& painter) override;
    void OnButtonClick(int key) override;
    void OnRightButtonClick(int button) override;

private:
    void RadioKey(int key);
    void RepaintRadio();
    void RepaintChannel();
    bool OnScreen(int screen, int step) const { return Screen() == screen && Step() == step; }
    bool InTransmittingStep() const;
    // A DSC transmission: the channel goes to 70 and "Tx" lights; it ends back on 16.
    void TransmitOn70();
    void BackTo16();
    // Ends a transmission left by a key, at once.
    void EndTransmission();
    int ModelEnt();
    void SetupChoice(int choice);
    void ComposeScreen19();
    void ComposeScreen31();
    void EnsureFonts();

    int channel_ = vhf::kCallingChannel;
    int working_ = dsc::kNone;
    int watch_ = vhf::kDualWatch;
    int highPower_ = 0;
    int phase_ = 0;
    int transmit_ = 0;
    // The channel mode is the second function of the channel 16 key: its right button steps
    // USA, WX, PRIV. The set starts in the USA mode.
    int channelMode_ = vhf::kUsa;
    // Where the System list reopens.
    int systemReturn_ = 0;
    // The watch display's "auto" / "manual" flag, toggled by key 2.
    bool autoWatch_ = false;

    std::unique_ptr<CPanelText> channelFont_;
    std::unique_ptr<CPanelText> labelFont_;
};

} // namespace torvan
