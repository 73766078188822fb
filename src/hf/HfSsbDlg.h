#pragma once
// CHfSsbDlg: the HF SSB radiotelephone, equipment 4 ("HFSSB", picture "hfssb.BMP").
//
// A keypad of sixteen keys, the power, volume and tuning knobs and a liquid-crystal display
// with a transmit and a receive frequency line and 48 annunciators. It simulates the operating
// modes, frequency and ITU channel entry, tuning, clarifier, scan and sweep, the antenna
// tuner, the 2182 kHz alarm, the dummy-antenna test, the diagnostic self-test and the
// LCD/keyboard test. The application owns the object for the whole run; the MF/HF DSC and
// NBDP terminals tune and key it through ISsbControl.
//
// Timers (equipment timers, kept running while the window is closed): 1 squelch blink 500 ms,
// 2 antenna tune 4000 ms, 3 tune OK 1000 ms, 4 channel display 3000 ms, 5 signal meter 500 ms
// while transmitting, 6 diagnostic step 2000 ms, 7 scan/sweep step 500 ms, 8 the "DUMMY"
// indication for the length of the alarm sound.

#include "framework/GraphicsDlg.h"
#include "framework/PanelSprites.h"
#include "framework/PanelText.h"
#include "hf/SsbControl.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

namespace torvan {

namespace hfssb {

// Keys and knobs, numbered as the hot-spot table.
enum Key : int {
    kKeyMode = 1,
    kKeyStep = 2,
    kKeyClar = 3,
    kKeyBar = 4,
    kKeySquelch = 5,
    kKeyScan = 6,
    kKeyTune = 7,
    kKeyLow = 8,
    kKeyDimmer = 9,
    kKeyReceive = 10,
    kKeyChannel = 11,
    kKey2182 = 12,
    kKeyAlarm = 13,
    kKeyTransmit = 14,
    kKeyEnter = 15,
    kKnobPower = 16,
    kKnobVolume = 17,
    kKnobTuning = 18,
};

inline constexpr SHotSpot kHotSpots[] = {
    {715, 571, 752, 600}, // 0  digit 0; dummy-antenna test when armed, else COM
    {659, 336, 698, 365}, // 1  digit 1; mode
    {713, 336, 755, 363}, // 2  digit 2; tuning step
    {769, 336, 808, 363}, // 3  digit 3; clarifier (channel mode)
    {661, 416, 698, 442}, // 4  digit 4; bar indicator
    {715, 414, 752, 440}, // 5  digit 5; squelch
    {767, 412, 808, 440}, // 6  digit 6; scan or sweep
    {661, 496, 698, 518}, // 7  digit 7; antenna tune
    {715, 496, 754, 520}, // 8  digit 8; low power
    {769, 496, 809, 520}, // 9  digit 9; dimmer
    {825, 416, 860, 442}, // 10 receive frequency entry
    {825, 496, 858, 518}, // 11 channel entry
    {661, 573, 696, 597}, // 12 2182 kHz preset
    {769, 571, 806, 595}, // 13 2182 alarm tone; right button arms the alarm
    {825, 338, 858, 363}, // 14 transmit entry; right button (off) arms the diagnostic test
    {825, 571, 862, 593}, // 15 ENT / send the alarm; right button (off) arms the LCD test
    {272, 617, 297, 657}, // 16 power knob
    {386, 617, 411, 655}, // 17 volume knob
    {516, 613, 550, 659}, // 18 tuning knob
    {0, 0, 0, 0},
};

// The keypad: redrawn from the picture on every accepted key, which removes pressed-key images.
inline constexpr SHotSpot kKeyImageRect = {654, 305, 870, 622};
// The liquid-crystal display.
inline constexpr SHotSpot kDisplayRect = {339, 347, 598, 540};

// Annunciator fonts: (width, height) in grid units of font numbers 0 to 4.
struct SFontSize {
    int width, height;
};
inline constexpr std::array<SFontSize, 5> kAnnunciatorFonts = {
    {{15, 20}, {9, 28}, {10, 38}, {10, 38}, {10, 44}}};
// The seven-segment digit font.
inline constexpr SFontSize kDigitFont = {15, 50};

// An annunciator: its text, font number and top-left corner in grid units; its box is the
// text's length times the font's width by the font's height.
struct SAnnunciator {
    const char* text;
    int font;
    int x, y;
};

enum Annunciator : int {
    kPriv,
    kUsa,
    kWx,
    kItu,
    kDup,
    kSimp,
    kClar,
    kA,
    kB,
    kT,
    kR,
    kRf,
    kLow,
    kTune,
    kOk,
    kSq,
    kAtt,
    kPre,
    kAgc,
    kNb,
    kSweep,
    kScan,
    kJ3e,
    kH3e,
    kTlx,
    kFax,
    kMemo,
    kRem,
    kCom,
    kDummy,
    kTone,
    kLsb,
    kR3e,
    kCw,
    kMeter0,
    kMeter2,
    kMeter4,
    kMeter6,
    kMeter8,
    kMeter10,
    kMeterS,
    kPower0,
    kPower1,
    kPower2,
    kPower3,
    kPower4,
    kPower5,
    kAnt,
    kAnnunciatorCount
};

inline constexpr std::array<SAnnunciator, kAnnunciatorCount> kAnnunciators = {{
    {"PRIV", 1, 342, 343},  {"USA", 1, 342, 364},   {"WX", 1, 373, 364},   {"ITU", 1, 342, 385},
    {"DUP", 1, 342, 430},   {"SIMP", 1, 373, 430},  {"CLAR", 1, 413, 430}, {"A", 1, 453, 430},
    {"B", 1, 466, 430},     {"T", 2, 399, 345},     {"R", 2, 399, 394},    {"RF", 1, 479, 430},
    {"LOW", 1, 501, 430},   {"TUNE", 1, 532, 430},  {"OK", 1, 572, 430},   {"SQ", 1, 342, 452},
    {"ATT", 1, 364, 452},   {"PRE", 1, 395, 452},   {"AGC", 1, 426, 452},  {"NB", 1, 457, 452},
    {"SWEEP", 1, 479, 452}, {"SCAN", 1, 528, 452},  {"J3E", 1, 342, 474},  {"H3E", 1, 373, 474},
    {"TLX", 1, 404, 474},   {"FAX", 1, 435, 474},   {"MEMO", 1, 466, 474}, {"REM", 1, 568, 452},
    {"COM", 1, 506, 474},   {"DUMMY", 1, 537, 474}, {"TONE", 1, 373, 518}, {"LSB", 1, 342, 406},
    {"R3E", 1, 342, 518},   {"CW", 1, 373, 385},    {"0", 1, 458, 496},    {"2", 1, 477, 496},
    {"4", 1, 496, 496},     {"6", 1, 515, 496},     {"8", 1, 534, 496},    {"10", 1, 553, 496},
    {"S", 1, 580, 496},     {"0", 1, 374, 496},     {"1", 1, 386, 496},    {"2", 1, 398, 496},
    {"3", 1, 410, 496},     {"4", 1, 422, 496},     {"5", 1, 434, 496},    {"ANT", 1, 342, 496},
}};

// The seven digit cells of a frequency line: left edges, width 15; the transmit line spans
// y 347 to 381, the receive line y 396 to 431.
inline constexpr std::array<int, 7> kDigitCellX = {410, 437, 464, 491, 518, 545, 570};
inline constexpr int kDigitCellWidth = 15;
inline constexpr std::array<int, 2> kLineTop = {347, 396};
inline constexpr std::array<int, 2> kLineBottom = {381, 431};
// Decimal point after the kHz digit of each line.
inline constexpr std::array<SHotSpot, 2> kDecimalPoints = {
    {{537, 376, 541, 381}, {537, 426, 541, 431}}};

// A line drawn with a 2-unit pen, in grid units.
struct SSegment {
    int x1, y1, x2, y2;
};

// The signal meter: seven elements below its scale; the meter value lights that many.
inline constexpr std::array<SSegment, 7> kMeterElements = {{{456, 530, 474, 530},
                                                            {476, 530, 494, 530},
                                                            {496, 530, 514, 530},
                                                            {516, 530, 534, 530},
                                                            {536, 530, 554, 530},
                                                            {556, 530, 574, 530},
                                                            {576, 530, 594, 530}}};
// The bar indicator: eight elements between the two frequency lines.
inline constexpr std::array<SSegment, 8> kBarElements = {{{412, 388, 431, 388},
                                                          {434, 388, 453, 388},
                                                          {456, 388, 475, 388},
                                                          {478, 388, 497, 388},
                                                          {500, 388, 519, 388},
                                                          {522, 388, 541, 388},
                                                          {544, 388, 563, 388},
                                                          {566, 388, 585, 388}}};
// The scan marks: a chevron right of each frequency line, lit while scan or sweep runs.
inline constexpr std::array<SSegment, 4> kScanMarks = {
    {{588, 352, 596, 364}, {596, 364, 588, 376}, {588, 401, 596, 413}, {596, 413, 588, 425}}};
// Knob position marks, positions 0 to 4 from left to right round the knob.
inline constexpr std::array<SSegment, 5> kPowerMarks = {{{269, 641, 263, 643},
                                                         {272, 621, 268, 615},
                                                         {284, 612, 284, 603},
                                                         {297, 621, 301, 615},
                                                         {300, 641, 306, 643}}};
inline constexpr std::array<SSegment, 5> kVolumeMarks = {{{383, 640, 377, 642},
                                                          {386, 620, 382, 614},
                                                          {398, 611, 398, 602},
                                                          {411, 620, 415, 614},
                                                          {414, 640, 420, 642}}};

// Operating modes, in the order the mode key advances them.
enum Mode : int { kJ3E, kH3E, kTLX, kFAX };
inline constexpr std::array<const char*, 4> kModeNames = {"J3E", "H3E", "TLX", "FAX"};

// Display modes.
enum DisplayMode : int { kFrequencyMode, kChannelMode, kNoDisplayMode };

// ITU channel plans: the numbering ranges within which channels are stepped. Telephone
// channels are band x 100 + n, telex channels band x 1000 + n (2 MHz telex band x 100 + n).
// The 22 MHz telephone range is that of the real channel table (2201 to 2253).
struct SBandRange {
    int band, first, last;
};
inline constexpr std::array<SBandRange, 8> kTelephoneRanges = {{{4, 1, 52},
                                                                {6, 1, 11},
                                                                {8, 1, 60},
                                                                {12, 1, 46},
                                                                {16, 1, 63},
                                                                {18, 1, 22},
                                                                {22, 1, 53},
                                                                {25, 1, 17}}};
inline constexpr std::array<SBandRange, 9> kTelexRanges = {{{2, 1, 36},
                                                            {4, 1, 33},
                                                            {6, 1, 61},
                                                            {8, 1, 80},
                                                            {12, 1, 194},
                                                            {16, 1, 236},
                                                            {18, 1, 59},
                                                            {22, 1, 183},
                                                            {25, 1, 74}}};
// Band stepping: next band up and down, in MHz.
struct SBandStep {
    int band, up, down;
};
inline constexpr std::array<SBandStep, 8> kBandSteps = {{{4, 6, 18},
                                                         {6, 8, 4},
                                                         {8, 12, 6},
                                                         {12, 16, 8},
                                                         {16, 4, 12},
                                                         {18, 22, 16},
                                                         {22, 25, 18},
                                                         {25, 4, 22}}};
// Band changes keep the channel within the band when it exists there, else take the highest
// valid channel of this number and below.
inline constexpr int kBandChangeHighest = 70;

// LCD/keyboard test texts written into the transmit line by keys 0 to 15.
inline constexpr std::array<const char*, 16> kLcdTestTexts = {
    "ddddddd", "0000000", "1111111", "2222222", "4444444", "5555555", "6666666", "8888888",
    "9999999", "AAAAAAA", "7777777", "bbbbbbb", "CCCCCCC", "EEEEEEE", "3333333", "FFFFFFF"};
inline constexpr const char* kLcdTestReceive = "0157105";

// Timers.
enum Timer : unsigned {
    kTimerSquelch = 1,
    kTimerTune = 2,
    kTimerTuneOk = 3,
    kTimerChannel = 4,
    kTimerMeter = 5,
    kTimerDiagnostic = 6,
    kTimerScan = 7,
    kTimerDummy = 8,
};

inline constexpr std::int32_t k2182 = 21820;
inline constexpr std::int32_t kEntryLimit = 299999;

} // namespace hfssb

class CHfSsbDlg : public CGraphicsDlg, public ISsbControl {
public:
    static constexpr int kIdentifier = 4;

    CHfSsbDlg();

    // ISsbControl
    bool IsOn() const override { return power_ > 0; }
    void SetFrequencies(std::int32_t transmit, std::int32_t receive) override;
    void SetTransmit(bool on) override;

    void OnEquipmentTimer(unsigned timerId) override;
    QStringList DescribeState() const override;

    // The two frequency lines as composed for the display, seven characters each.
    QString TransmitLine() const;
    QString ReceiveLine() const;
    bool IsLit(int annunciator) const { return lit_[annunciator]; }
    int Power() const { return power_; }
    int Volume() const { return volume_; }
    int Mode() const { return mode_; }
    int Dimmer() const { return dimmer_; }
    int TuningStep() const { return step_; }
    int DisplayMode() const { return displayMode_; }
    int Clarifier() const { return clarifier_; }
    int DiagnosticState() const { return diagnostic_; }
    int MeterValue() const { return meter_; }
    bool IsTransmitting() const { return transmitting_; }
    bool IsScanning() const { return scanning_; }
    bool IsChannelShown() const { return channelShown_; }
    bool IsBarIndicatorOn() const { return barIndicator_; }
    std::int32_t TransmitFrequency() const { return transmit_; }
    std::int32_t ReceiveFrequency() const { return receive_; }

    // Colours for dimmer d.
    static QColor LitColour() { return QColor(0, 0, 0); }
    static QColor UnlitColour(int dimmer) { return QColor(128, 155 - dimmer, 128); }
    static QColor BackgroundColour(int dimmer) { return QColor(100, 155 - dimmer, 100); }
    static QColor KnobMarkColour() { return QColor(135, 135, 150); }

    // Turns of the tuning knob since start, for its pointer (the knob turns also when the
    // set ignores it).
    int TuningTurns() const { return tuningTurns_; }

protected:
    void DrawPanel(QPainter& painter) override;
    void OnButtonClick(int button) override;
    void OnRightButtonClick(int button) override;
    void OnResize(QSize size) override;

private:
    void DrawKnobPointer(QPainter& p, int knob, double angle_deg) const;
    void Reset();
    void Repaint() { InvalidatePanel(); }
    void KeyWhileOn(int key);
    void EntryDigit(int digit);
    void Enter();
    void EnterChannel();
    void EnterFrequency();
    void PowerKnob(bool up);
    void TuningKnob(bool up);
    void TuneFine(bool up);
    void StopScan();
    void StartSquelchBlink();
    void StopSquelchBlink();
    void SetMode(int mode);
    void AdvanceMode();
    void SelectStep();
    void Preset2182();
    void PlayAlarm();
    void SendAlarm();
    void DummyAntennaTest();
    void SaveFrequencies();
    // A new entry: step 5, no digits typed yet.
    void ClearEntryDigits();
    // TX or RX: the frequencies are saved once for the whole entry, and the line is marked.
    void BeginLineEntry(bool& lineEntry);

    // Channel display and conversions.
    void ShowChannels();
    void EndChannelDisplay();
    void ToChannels();
    // Back from channel numbers; voiceToJ3e: a voice or fax mode becomes J3E.
    void ToFrequencies(bool voiceToJ3e);
    bool StepChannel(bool up, bool band);
    int ChannelNumber(int band, int n, bool telex) const;
    bool IsValidChannel(int band, int n, bool telex) const;
    bool FindChannel(std::int32_t channel, std::int32_t& first, std::int32_t& second) const;
    void SetDuplexIndication();

    QString ComposeLine(bool transmitLine) const;

    // Knobs and colours: these live as long as the object.
    int power_ = 0;
    int volume_ = 0;
    int dimmer_ = 0;
    std::array<bool, hfssb::kAnnunciatorCount> lit_{};

    // Operating state, reset when the set is switched off.
    int mode_ = hfssb::kJ3E;
    bool modeAdvance_ = true;
    std::int32_t transmit_ = hfssb::k2182;
    std::int32_t receive_ = hfssb::k2182;
    std::int32_t savedTransmit_ = hfssb::k2182;
    std::int32_t savedReceive_ = hfssb::k2182;
    char fine_ = '0';
    int step_ = 4;
    int displayMode_ = hfssb::kNoDisplayMode;
    bool transmitFollows_ = true;
    bool transmitEntry_ = false;
    bool receiveEntry_ = false;
    bool channelEntry_ = false;
    bool entryActive_ = false;
    int entryDigits_ = 0;
    int clarifier_ = 0;
    bool scanning_ = false;
    bool squelch_ = false;
    bool barIndicator_ = false;
    bool alarmArmed_ = false;
    int diagnostic_ = -1;
    bool lcdTest_ = false;
    QString testText_ = QStringLiteral("8888888");
    bool transmitting_ = false;
    int meter_ = 0;
    int channelMemory_ = 0;
    // While the channel numbers are shown, the lines hold channel numbers; a line whose
    // frequency is not in the table keeps the frequency and is marked so.
    bool channelShown_ = false;
    bool transmitIsChannel_ = false;
    bool receiveIsChannel_ = false;
    // The key whose pressed image is shown after a right-button arming, or -1.
    int pressedKey_ = -1;
    int tuningTurns_ = 0;

    // Faces of the display, their glyph images made once per client size.
    CPanelText annunciatorText_;
    CPanelText digitText_;
    // The slanted marks and the knob pointers in each look, and the annunciator field in the
    // last few sets of lit annunciators (the squelch blinks between two), at the shown size.
    mutable CPanelSprites markImages_;
    CPanelSprites annunciatorImages_{4};
    QRgb annunciatorLit_ = 0, annunciatorUnlit_ = 0; // the colours the field images show
};

} // namespace torvan
