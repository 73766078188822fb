#pragma once
// CDscDlg: the digital selective calling controller shared by the MF/HF DSC terminal and the
// VHF radiotelephone.
//
// The panel carries a keypad and a two-line, 24-character display. Everything the controller
// does is a walk through numbered screens and steps, driven by three tables that the model
// supplies (SDscTables): the key transitions, the timed transitions and the fixed display
// texts. The table walk itself is pure (dsc::Walk, dsc::TickCountdown, dsc::Back below): from
// a walk state and a key or an elapsed second it gives the new state and whether a record was
// taken. The operations of the controller change the call record and ask for effects (tune
// or key the transmitter, lamps, repaints) by Emit; OnButtonClick and OnEquipmentTimer apply
// them at the end, so the walk and the screens run in tests without a panel or a radio.
//
// The controller knows its model only by the tables, the MF/HF flag and the ten virtual
// operations; a model sets the hot spots, the display rectangle, the Telecom1 list, the
// MF/HF flag and its tables in its constructor.
//
// Owned by the application for the whole run. Timers: 1 every second (countdown of the timed
// steps) and 2 every half-second (blinking cursor, list code and lamps), started when the
// window is first created. They keep running while the window is hidden, on purpose: a
// countdown or a transmission in progress goes on while another set is shown, just as the
// real controller goes on when nobody looks at it.

#include "framework/GraphicsDlg.h"
#include "framework/PanelText.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace torvan {

namespace dsc {

// Shared keys (hot-spot numbers); a model may add keys numbered 20 and above.
enum EKey : int {
    kKeyUp = 10,
    kKeyDown = 11,
    kKeyCancel = 12,
    kKeyDim = 13,
    kKeyEdit = 14,
    kKeyEnt = 15,
    kKeyDistress = 16,
    kKeyModel = 17, // carries the test lamp
    kKeyCall = 18,
    kKeyPower = 19,
    kFirstModelKey = 20,
};

// How a transition moves: to step 0 of another screen, to a step of the same screen, and the
// same two after pushing the current (screen, step) on the history ("call").
enum EKind : int { kScreen = 0, kStep = 1, kCallScreen = 2, kCallStep = 3 };

// Where a record leads; GoTo reads only this.
struct SJump {
    int kind;
    int target;
};

// A key transition: from `fromStep` of `screen`, key `key` leads by `kind` to `target`.
struct STransition {
    int screen;
    int fromStep;
    int key;
    int kind;
    int target;
    constexpr SJump Jump() const { return {kind, target}; }
};

// A timed transition: entering (screen, step) arms a countdown of `seconds`; when it runs out
// the controller moves by `kind` to `target`.
struct STimedTransition {
    int screen;
    int step;
    int seconds;
    int kind;
    int target;
    constexpr SJump Jump() const { return {kind, target}; }
};

inline constexpr int kAnyStep = -1;

// A fixed display text of (screen, step); kAnyStep matches every step. A null line keeps the
// line the display had.
struct SDisplayText {
    int screen;
    int step;
    const char* line0;
    const char* line1;
};

// The three tables of a model. The shared transition and timed tables (DscTables.h) serve
// both models; the texts are the model's own fixed texts (the base composes the shared
// screens itself).
struct SDscTables {
    std::span<const STransition> transitions;
    std::span<const STimedTransition> timed;
    std::span<const SDisplayText> texts;
};

// A selection list: the title, then per choice its code and its long name, ended by a null
// code. Entry 2i+1 is the code of choice i, entry 2i+2 its name.
using List = const char* const*;
int ListCount(List list);
const char* ListCode(List list, int index);
const char* ListName(List list, int index);

struct SScreenStep {
    int screen = 0;
    int step = 0;
    friend bool operator==(const SScreenStep&, const SScreenStep&) = default;
};

// The part of the controller that the tables move: (screen, step), the history stack and the
// countdown.
struct SWalk {
    int screen = 0;
    int step = 0;
    std::vector<SScreenStep> history;
    bool armed = false;
    int remaining_s = 0;
    const STimedTransition* timed = nullptr; // the record that armed the countdown
};

// The first record of `screen` for (step, key), or null.
const STransition* FindTransition(std::span<const STransition> table, int screen, int step,
                                  int key);
// The first timed record of (screen, step), or null.
const STimedTransition* FindTimed(std::span<const STimedTransition> table, int screen, int step);
// Pushes (screen, step) on a history; an equal pair already there cuts the stack back to it.
void PushHistory(std::vector<SScreenStep>& history, SScreenStep pair);
// Applies a jump to a walk: history push for the "call" kinds, the new (screen, step), the
// countdown disarmed and armed again by the timed record of the new step.
SWalk Walk(SWalk walk, SJump jump, std::span<const STimedTransition> timed);

// One second of the countdown: the new walk and the jump to take now, if it ran out.
struct SCountdownTick {
    SWalk walk;
    bool fired = false;
    SJump jump{};
};
SCountdownTick TickCountdown(SWalk walk);

// CANCEL through the history: the pair removed from its top. `toIdle` when the history is
// empty (go to the idle screen); `same` when the removed pair equals the current one (it is
// only discarded).
struct SBack {
    SWalk walk;
    bool toIdle = false;
    bool same = false;
    SScreenStep pair{};
};
SBack Back(SWalk walk);

// What an operation of the controller asks the panel and the radio to do; applied in order by
// OnButtonClick and OnEquipmentTimer.
enum class EEffect : int {
    kTune,         // a = transmit, b = receive frequency in 0.1 kHz (-1 keeps one)
    kTransmit,     // a = 1 key the transmitter, 0 unkey it
    kChannel,      // a = channel (VHF)
    kDistressLamp, // a = on
    kTestLamp,     // a = on
    kRepaint,      // the whole window
    kRepaintRect,  // rect, in grid units
};
struct SEffect {
    EEffect kind;
    int a = 0;
    int b = 0;
    QRect rect{};
    friend bool operator==(const SEffect&, const SEffect&) = default;
};

// Categories of a call.
enum ECategory : int { kDistress = 0, kUrgency = 1, kSafety = 2, kRoutine = 3 };

// Call types (index into the call-type table).
enum ECallType : int {
    kIndividual = 0,
    kPstn = 1,
    kAllShips = 2,
    kRelayAll = 3,
    kRelaySelect = 4,
    kDistressCall = 5,
    kGroup = 6,
    kArea = 7,
    kPosRequest = 8,
    kPolling = 9,
    kMedical = 10,
    kNeutral = 11,
};

inline constexpr int kNone = -1;
inline constexpr int kLineWidth = 24;
inline constexpr int kPhoneDigits = 16;

// The fields shared by all call screens; kNone is "none".
struct SCall {
    int callType = kIndividual;
    int callTypeIndex = 0; // index of the model's call-type menu (with the test call)
    int category = kRoutine;
    int address = kNone;
    int distressId = kNone;
    int telecom1 = 0;
    int modem = 0;
    int coastAddress = kNone;
    std::string phone;     // up to 16 digits
    std::string phoneEdit; // its edit copy
    int nature = 0;
    // Quick-distress position, constants of the equipment.
    int quickLatDeg = 23, quickLatMin = 25, quickLongDeg = 28, quickLongMin = 42;
    // Relay position (signed ddmm / dddmm) and relay UTC (hhmm).
    int relayLat = 0, relayLong = 0, relayUtc = 0;
    // Composed-distress position and UTC.
    int distressLat = 2325, distressLong = 2842, distressUtc = 0;
    // Geographic area: latitude/longitude and their extents.
    int areaNorth = 0, areaNorthExt = 0, areaSouth = 0, areaSouthExt = 0;
    int areaEast = 0, areaEastExt = 0, areaWest = 0, areaWestExt = 0;
};

struct SSettings {
    int keyClick = 0;      // 0 On
    int printOut = 0;      // 0 Automatic
    int ordinaryAlarm = 1; // 1 OFF
    int distressAlarmType = 1;
    int comply = 1; // 1 Able
    int unableReason = 0;
    int fileChoice = 0;
};

// The position entry's work fields (screen 37).
struct SPositionEntry {
    int north = 0, south = 0, east = 0, west = 0, utc = 0;
    bool withUtc = false;
    int* latitude = nullptr;
    int* longitude = nullptr;
    int* utcField = nullptr;
    SScreenStep back{};
};

// printf into a string of any length (a display line is cut to 24 only by SetLine).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Cut to 24 characters and padded with blanks to 24.
std::string FitLine(const std::string& text);
// 10^width, for width 0 to 9.
int PowerOfTen(int width);
// prefix + "<%09d>", or prefix + "<No inform>" for none.
std::string AddressText(const char* prefix, int address);

} // namespace dsc

class CDscDlg : public CGraphicsDlg {
public:
    static constexpr unsigned kSecondTimer = 1;
    static constexpr unsigned kBlinkTimer = 2;
    static constexpr int kDimmerMin = 100, kDimmerMax = 250, kDimmerStep = 50;

    CDscDlg(int identifier, const QString& pictureName);
    ~CDscDlg() override;

    void OnEquipmentTimer(unsigned timerId) override;
    QStringList DescribeState() const override;

    // A key as the panel gives it, without the window (tests, benchmarks); applies effects.
    void PressKey(int key) { OnButtonClick(key); }

    // Read-outs.
    bool IsOn() const { return power_ != 0; }
    int Screen() const { return walk_.screen; }
    int Step() const { return walk_.step; }
    QString Line(int line) const;
    bool DistressLamp() const { return distressLamp_ != 0; }
    bool TestLamp() const { return testLamp_ != 0; }
    int Dimmer() const { return dimmer_; }
    bool Filing() const { return filing_ != 0; }
    int Countdown() const { return walk_.armed ? walk_.remaining_s : -1; }
    const std::vector<dsc::SScreenStep>& History() const { return walk_.history; }
    dsc::List OpenListPtr() const { return list_; }
    int ListIndex() const { return listIndex_; }
    int EntryValue() const { return entry_; }
    int EntryCursor() const { return cursor_; }
    bool Keyed() const { return keyed_; }
    const dsc::SCall& Call() const { return call_; }
    const dsc::SSettings& Settings() const { return settings_; }
    int IsMfHf() const { return mfhf_; }
    const QRect& DisplayRect() const { return display_; }
    const dsc::SDscTables& Tables() const { return tables_; }
    // What the position peek shows (key 1 held on the idle screen), and whether it shows.
    std::array<std::string, 2> PeekLines() const;
    bool Peeking() const { return peeking_; }
    // The effects asked for since they were last applied (tests read them before applying).
    const std::vector<dsc::SEffect>& PendingEffects() const { return effects_; }

protected:
    // The ten operations of the controller, in this order.
    virtual int GoTo(const dsc::SJump& record);
    virtual void GoBack();
    virtual int CanTransit(const dsc::STransition& record);
    virtual int ComposeDisplay();
    virtual void OnLeaveStep(int screen, int step);
    virtual int OnKey(int key);
    virtual int OnDigit(int digit);
    virtual int OnListSelect(int index);
    virtual void Refresh();
    virtual void OnCountdown(int remaining);

    // A model effect (kTune, kTransmit, kChannel): the base has no radio of its own.
    virtual void ApplyEffect(const dsc::SEffect& effect) { (void)effect; }
    // The model's further state lines for `dump state` (after the shared ones).
    virtual void DescribeModel(QStringList& lines) const { (void)lines; }

    // CGraphicsDlg
    void OnCreate() override;
    void OnDestroy() override;
    void OnResize(QSize size) override;
    void DrawPanel(QPainter& painter) override;
    void OnButtonClick(int key) override;
    // The keyboard click of the set-up ("Keyboard click": first entry On).
    bool KeyClickOn() const override { return settings_.keyClick == 0; }
    void OnButtonDown(int key) override;
    void OnButtonUp(int key) override;

    // Helpers for the models.
    void SetLine(int line, const std::string& text);
    void SetLines(const std::string& line0, const std::string& line1);
    void OpenList(dsc::List list, int index);
    void CloseList() { list_ = nullptr; }
    void EnterPosition(int* latitude, int* longitude, int* utc, bool withUtc);
    void ExitPosition(bool cancel);
    void PushHistory(int screen, int step);
    void ClearHistory() { walk_.history.clear(); }
    // Types a digit into a fixed-width field at the cursor; the value is taken modulo
    // 10^width first.
    void TypeDigit(int digit, int width);
    // Sets the entry value and puts the cursor at the start.
    void LoadEntry(int value);
    void SetScreenStep(int screen, int step);
    void Emit(dsc::SEffect effect) { effects_.push_back(effect); }
    // Keys or unkeys the transmitter; unkeying a set that is not keyed asks for nothing.
    void KeyTransmitter(bool on);
    void SetDistressLamp(bool on);
    void SetTestLamp(bool on);
    // Applies and clears the pending effects.
    void ApplyEffects();
    // A fixed text of the model's table for the current (screen, step); true when found.
    bool ComposeFromTable();
    // The list display (title line and the page of codes with the current one blinked out
    // when `blank`).
    std::string ListTitleLine() const;
    std::string ListCodeLine(bool blank) const;
    // Key dispatch without applying the effects (for keys fed by the controller itself).
    void Dispatch(int key);
    // The base entry actions of the current (screen, step); 1 when the model must not treat
    // the entry further.
    int EnterStep();

    // The distress screens (1, 6, 11, 12, 30, 31, 44, 52), shared by both models.
    int EnterDistressStep();
    int ComposeDistress();
    int OnDistressKey(int key);
    int OnDistressListSelect(int index);
    void OnDistressCountdown(int remaining);
    void OnDistressLeave(int screen, int step);
    // The nature-of-distress name of the call record.
    std::string NatureName() const;
    // prefix + "M.T min": whole minutes and tens of seconds left of the countdown.
    std::string RemainingText(const char* prefix) const;
    // The distress ship identity line of a relay transmission, "No inform" when there is none.
    std::string DistressIdLine() const;

    // Model members, set by the derived constructor.
    QRect display_;                // grid units
    dsc::List telecom1_ = nullptr; // the model's first-telecommand list
    int mfhf_ = 0;
    dsc::SDscTables tables_;

    // Engine state.
    int power_ = 0;
    std::array<std::string, 2> lines_;
    dsc::SWalk walk_;
    int lastKey_ = -1;
    int entry_ = 0;
    int cursor_ = 0;
    dsc::List list_ = nullptr;
    int listIndex_ = 0;
    int dimmer_ = 150;
    int blink_ = 0;
    int distressLamp_ = 0;
    int testLamp_ = 0;
    int filing_ = 0;
    bool keyed_ = false;
    bool peeking_ = false;

    dsc::SCall call_;
    dsc::SSettings settings_;
    dsc::SPositionEntry position_;

    std::vector<dsc::SEffect> effects_;

private:
    void StartTimers();
    void BlinkTick(bool halfSecond);
    void DrawLamps(QPainter& painter, int key, bool lit, const QColor& colour, bool upperOnly);
    void DrawPeek(QPainter& painter);
    int CursorColumn(int& line) const;
    int& AreaField(int step);
    void AreaStep(int step);
    int OnAreaKey(int key);
    std::string AreaParts() const;
    void ComposeArea();
    void ComposePosition();
    int ComposePstn();

    unsigned gotoSerial_ = 0;
    bool skipLeave_ = false;

    bool timersStarted_ = false;
    std::unique_ptr<CPanelText> text_;
};

} // namespace torvan
