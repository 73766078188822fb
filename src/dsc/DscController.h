#pragma once
// CDscController: the digital selective calling controller shared by the MF/HF DSC terminal
// and the VHF radiotelephone, as a plain object with no window.
//
// Everything the controller does is a walk through numbered screens and steps, driven by the
// key transitions, the timed transitions and one record per screen (its entry action, what
// leaving a step keeps, its display lines, its own keys, its list choices and its digit
// widths). The shared screens' records are here; each model (CMfHfDscController,
// CVhfDscController) adds the records of its own screens and extends the ten operations
// below. The table walk itself is pure (dsc::Walk, dsc::TickCountdown, dsc::Back).
//
// The controller reaches its panel and its radio only through IDscClient: tune and key the
// transmitter, change the VHF channel, light the lamps, sound an alarm, ask for a repaint.
// The display lines are composed here after every key and tick, never during a paint, and
// what the display shows at this instant (the blinking cursor and list code, the position
// peek) is ready in Shown().
//
// Owned by its panel (CDscDlg), which lives for the whole run. Timers: the panel runs timer 1
// every second (the countdown of the timed steps) and timer 2 every half-second (blinking
// cursor, list code and lamps) and hands both to OnTimer; they keep running while the window
// is hidden, so a countdown or a transmission goes on while another set is shown. Qt Core at
// most; no widget.

#include "dsc/DscReception.h"
#include "traffic/TrafficMessage.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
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
    kKeyModel = 17, // no function of its own; carries the test lamp
    kKeyCall = 18,
    kKeyPower = 19,
    kFirstModelKey = 20,
};

// How a transition moves: to step 0 of another screen, to a step of the same screen, and the
// same two after pushing the current (screen, step) on the history ("call").
enum EKind : int { kScreen = 0, kStep = 1, kCallScreen = 2, kCallStep = 3 };

// Where a record leads. A jump made by CANCEL keeps nothing of the step it leaves (`leave`
// false: the step's leave action does not run).
struct SJump {
    int kind;
    int target;
    bool leave = true;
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

// The tables of a model: the shared key and timed transitions (DscTables.h) serve both
// models; the texts are the model's own fixed texts.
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
    SJump jump{kScreen, 0};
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

// A transmit and receive frequency pair in 0.1 kHz (21875 is 2187.5 kHz).
struct STuning {
    std::int32_t transmit_100Hz;
    std::int32_t receive_100Hz;
    friend bool operator==(const STuning&, const STuning&) = default;
};
inline constexpr int kPhoneDigits = 16;

// The fields shared by all call screens; kNone is "none".
struct SCall {
    int callType = kIndividual;
    int callTypeIndex = 0; // index of the model's call-type menu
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
    // The hemispheres of a quick-distress position less than a degree south or west.
    bool quickSouth = false, quickWest = false;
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

// The positions of the call record that the position entry (screen 37) edits.
enum class EPositionField : int {
    kComposedDistress,     // composed-distress latitude, longitude and UTC
    kComposedWithRelayUtc, // composed-distress latitude and longitude, relay UTC
    kRelay,                // relay latitude, longitude and UTC
};

// The position entry's work fields (screen 37) and where it writes when confirmed.
struct SPositionEntry {
    int north = 0, south = 0, east = 0, west = 0, utc = 0;
    bool withUtc = false;
    EPositionField field = EPositionField::kComposedDistress;
    SScreenStep back{};
};

// Alarms a set sounds, by the category of what it heard.
enum class EAlarm : int { kNone, kDistress, kUrgency, kSafety, kRoutine };
const char* AlarmName(EAlarm alarm);

// What a repaint request covers.
enum class EArea : int {
    kPanel,   // display and lamps
    kDisplay, // the two display lines
    kCursor,  // the one cell of the blinking cursor (CursorCell)
};

// printf into a string of any length (a display line is cut to 24 only by SetLine).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Cut to 24 characters and padded with blanks to 24.
std::string FitLine(const std::string& text);
// A line wider than the display loses the blanks at `at` (indexes into the text as composed,
// highest first) until it fits, so that its digits stay on the display.
std::string DropBlanks(std::string text, std::initializer_list<int> at);
// 10^width, for width 0 to 9.
int PowerOfTen(int width);
// prefix + "<%09d>", or prefix + "<No inform>" for none.
std::string AddressText(const char* prefix, int address);
// "%02d %02d" (or the format given) of the magnitude of a ddmm / dddmm value.
std::string DegMin(const char* format, int value);

// A screen's behaviour in one record, for the controller type C. Each hook may be null.
// enter: the entry action of (screen, step); 1 when it moved on at once, so the step it
//        entered needs nothing more.
// leave: what leaving `step` keeps of the entry value.
// compose: sets both display lines; 1 when it composed them.
// key: a key no transition record took; 1 when consumed.
// select: ENT on the open list at `index`; 1 when handled.
// width: the digit width of the step's numeric entry (0: digits type nothing).
template <class C> struct SScreen {
    int screen;
    int (*enter)(C& c, int step);
    void (*leave)(C& c, int step);
    int (*compose)(C& c, int step);
    int (*key)(C& c, int step, int key);
    int (*select)(C& c, int step, int index);
    int (*width)(const C& c, int step);
};

template <class C>
constexpr const SScreen<C>* FindScreen(std::span<const SScreen<C>> table, int screen) {
    for (const SScreen<C>& s : table)
        if (s.screen == screen) return &s;
    return nullptr;
}

template <class C> constexpr bool EachScreenOnce(std::span<const SScreen<C>> table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (table[i].screen == table[j].screen) return false;
    return true;
}

// Digit widths with a special meaning.
inline constexpr int kPhoneField = -1;   // the telephone number's 16-character edit copy
inline constexpr int kChannelField = -2; // digits come in on the right (VHF working channel)

} // namespace dsc

// What the controller asks of its panel and its radio.
class IDscClient {
public:
    virtual ~IDscClient() = default;
    // Whether the radio that transmits for the controller is switched on (the HF SSB set for
    // the MF/HF terminal); a call is not sent while it is off.
    virtual bool RadioOn() const = 0;
    // Tunes the radio for DSC working; -1 leaves that frequency unchanged.
    virtual void Tune(std::int32_t transmit_100Hz, std::int32_t receive_100Hz) = 0;
    // Keys or unkeys the transmitter.
    virtual void Transmit(bool on) = 0;
    // Goes to a VHF channel (watch mode off).
    virtual void Channel(int channel) = 0;
    // The distress and test lamps changed (they blink with the controller's blink phase).
    virtual void Lamps(bool distress, bool test) = 0;
    // Sounds an alarm, or silences it with kNone.
    virtual void Alarm(dsc::EAlarm alarm) = 0;
    // Asks for a repaint of a part of the display.
    virtual void Repaint(dsc::EArea area) = 0;
    // The local date and time of the computer clock.
    virtual QDateTime LocalNow() const = 0;
    // A call goes out on the air as the set transmits it (the panel publishes it on the
    // traffic hub and logs it); `from` is left to the client, which knows the own identity.
    virtual void Send(const traffic::SDscCall& call) { (void)call; }
    // The own ship as the own vessel parameters give it (identity, group, position).
    virtual dscrx::SOwnShip OwnShip() const { return {}; }
    // A line for the activity log (what the set heard).
    virtual void Log(const QString& text) { (void)text; }
    // Seconds since the own position was last updated by the ship's GPS or by hand in the
    // own vessel parameters; -1 while the GPS keeps it up to date.
    virtual std::int64_t PositionAge_s() const { return -1; }
};

class CDscController {
public:
    static constexpr unsigned kSecondTimer = 1;
    static constexpr unsigned kBlinkTimer = 2;
    static constexpr int kSecondPeriod_ms = 1000, kBlinkPeriod_ms = 500;
    static constexpr int kDimmerMin = 100, kDimmerMax = 250, kDimmerStep = 50;

    CDscController(IDscClient& client, bool mfhf);
    virtual ~CDscController();
    CDscController(const CDscController&) = delete;
    CDscController& operator=(const CDscController&) = delete;

    // Input: a key of the panel, the press and release of key 1 (the position peek), a tick
    // of one of the two timers.
    void PressKey(int key);
    void PeekKey(int key, bool down);
    // The window went with key 1 held: the peek ends without a repaint.
    void EndPeek();
    void OnTimer(unsigned timerId);
    // Composes the display again (a model's radio keys change what a screen shows).
    void Recompose();

    // Read-outs.
    bool IsOn() const { return power_ != 0; }
    int Screen() const { return walk_.screen; }
    int Step() const { return walk_.step; }
    QString Line(int line) const;
    const std::array<std::string, 2>& Lines() const { return lines_; }
    // What the display shows now: the lines with the cursor or list code blinked, or the
    // position peek.
    const std::array<std::string, 2>& Shown() const { return shown_; }
    // The display cell of the blinking cursor ("?"), -1 when there is none.
    int CursorCell(int& line) const;
    bool DistressLamp() const { return distressLamp_ != 0; }
    bool TestLamp() const { return testLamp_ != 0; }
    bool Blink() const { return blink_ != 0; }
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
    bool IsMfHf() const { return mfhf_; }
    const dsc::SDscTables& Tables() const { return tables_; }
    dsc::EAlarm Alarm() const { return alarm_; }
    const dscrx::CReceivedCalls& Received() const { return received_; }
    // A call the set hears off the air (the panel's delivery from the traffic hub).
    void OnTraffic(const traffic::SMessage& message);
    // The call the received-call display shows, and its page.
    const std::optional<traffic::SDscCall>& ShownCall() const { return rxCall_; }
    int ShownPage() const { return rxPage_; }
    int ShownPageCount() const { return static_cast<int>(rxPages_.size()); }
    // What the position peek shows (key 1 held on the idle screen), and whether it shows.
    std::array<std::string, 2> PeekLines() const;
    std::string PeekTimeLine(int utc) const;
    bool Peeking() const { return peeking_; }
    // The age of the set's position in seconds, -1 while the GPS keeps it current: counted
    // from the own position's last update or the set-up menu's entry, whichever is newer;
    // `manual` says the entry is.
    std::int64_t PositionAge_s(bool* manual = nullptr) const;
    // A position older than this shows its age on the watch display, as real sets warn.
    static constexpr std::int64_t kPositionWarningAge_s = 4 * 3600;
    // The state lines of `dump state`: the shared ones, then the model's.
    QStringList Describe() const;

    // The list display (title line and the page of codes with the current one blanked out
    // when `blank`).
    std::string ListTitleLine() const;
    std::string ListCodeLine(bool blank) const;

protected:
    // The ten operations of the controller, in this order; a model extends them.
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

    // A transmission was cut short by a key (CANCEL, POWER) rather than by its timed record.
    virtual void OnTransmissionCut() {}
    // The model's further state lines for `dump state`.
    virtual void DescribeModel(QStringList& lines) const { (void)lines; }
    // The model's proposed working channel or frequency pair of a call going out.
    virtual void AddWorking(traffic::SDscCall& call) const { (void)call; }

    // The call of the call record as it goes out (composed calls, relays, the composed
    // distress alert), and the DISTRESS key's alert; both without the sender and the DSC
    // frequency, which SendOn and the client add.
    traffic::SDscCall OutgoingCall() const;
    traffic::SDscCall DistressAlert() const;
    // A test call to a coast station.
    traffic::SDscCall TestCall(int address) const;
    // Hands a call going out on the DSC frequency frequency_100Hz (0: channel 70) to the
    // client.
    void SendOn(traffic::SDscCall call, std::int32_t frequency_100Hz);
    // The DISTRESS key takes the position it sends: the one entered in the set-up menu, else
    // the own vessel's, else the equipment's constants.
    void TakeDistressPosition();
    // The time (hhmm) of the DISTRESS key's position: the entered one with its UTC, else now.
    int DistressTime() const;

    // Helpers for the screens.
    void SetLine(int line, const std::string& text);
    void SetLines(const std::string& line0, const std::string& line1);
    void OpenList(dsc::List list, int index);
    void CloseList() { list_ = nullptr; }
    void EnterPosition(dsc::EPositionField field, bool withUtc);
    void ExitPosition(bool cancel);
    void PushHistory(int screen, int step);
    void ClearHistory() { walk_.history.clear(); }
    // Types a digit into a fixed-width field at the cursor; the value is taken modulo
    // 10^width first.
    void TypeDigit(int digit, int width);
    // Sets the entry value and puts the cursor at the start.
    void LoadEntry(int value);
    // Restores a (screen, step) directly: no entry action, no timed record.
    void SetScreenStep(int screen, int step);
    // Key dispatch without composing (for keys the controller feeds itself).
    void Dispatch(int key);
    // Keys or unkeys the transmitter; unkeying a set that is not keyed asks for nothing.
    void KeyTransmitter(bool on);
    void SetDistressLamp(bool on);
    void SetTestLamp(bool on);
    // Sounds the alarm of a received call through the client, or silences it with kNone.
    void SoundAlarm(dsc::EAlarm alarm);
    // A fixed text of the model's table for the current (screen, step); true when found.
    bool ComposeFromTable();
    // The nature-of-distress name of the call record.
    std::string NatureName() const;
    // prefix + "M.T min": whole minutes and tens of seconds left of the countdown.
    std::string RemainingText(const char* prefix) const;
    // The distress ship identity line of a relay transmission, "No inform" when there is none.
    std::string DistressIdLine() const;
    bool IsReadyStep() const;

    // Runs a hook of the current screen's record in `table`.
    template <class C> int Enter(std::span<const dsc::SScreen<C>> table, C& c);
    template <class C>
    void Leave(std::span<const dsc::SScreen<C>> table, C& c, int screen, int step);
    template <class C> int Compose(std::span<const dsc::SScreen<C>> table, C& c);
    template <class C> int Key(std::span<const dsc::SScreen<C>> table, C& c, int key);
    template <class C> int Select(std::span<const dsc::SScreen<C>> table, C& c, int index);
    template <class C> int Width(std::span<const dsc::SScreen<C>> table, const C& c) const;

    IDscClient& client_;

    // Model members, set by the model's constructor.
    dsc::List telecom1_ = nullptr; // the model's first-telecommand list
    bool mfhf_ = false;
    dsc::SDscTables tables_;

    // Engine state.
    int power_ = 0;
    std::array<std::string, 2> lines_;
    std::array<std::string, 2> shown_;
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
    dsc::EAlarm alarm_ = dsc::EAlarm::kNone;

    dsc::SCall call_;
    // The operator confirmed a position in the set-up menu; the DISTRESS key sends it.
    bool positionEntered_ = false;
    // When the operator last confirmed a position in the set-up menu (for its age).
    std::optional<QDateTime> positionEnteredAt_;
    dsc::SSettings settings_;
    dsc::SPositionEntry position_;
    dscrx::CReceivedCalls received_;
    // The received-call display (screen 55): the call, its pages and the one shown, and
    // where its working-channel key goes.
    std::optional<traffic::SDscCall> rxCall_;
    std::vector<dscrx::TPage> rxPages_;
    int rxPage_ = 0;
    std::optional<int> rxChannel_;
    std::optional<traffic::SFrequencyPair_100Hz> rxPair_;
    // The received-call memory list (screen 56): which list and which entry.
    dscrx::CReceivedCalls::EList rxList_ = dscrx::CReceivedCalls::EList::Distress;
    int rxIndex_ = 0;
    // Seconds the alarm still sounds (0: until silenced).
    int alarmLeft_s_ = 0;
    // The answer to the own call that came while the call was still going out.
    struct SHeldAck {
        traffic::SDscCall call;
        std::vector<dscrx::TPage> pages;
        std::optional<int> workChannel;
        std::optional<traffic::SFrequencyPair_100Hz> workPair_100Hz;
    };
    std::optional<SHeldAck> heldAck_;

private:
    // Shows the held answer once the set waits for it (called each second of a countdown).
    void ShowHeldAck();
    void ShowReceived(const traffic::SDscCall& call, std::vector<dscrx::TPage> pages);
    void GoToWorking();
    int OnReceivedKey(int step, int key);
    int OnMemoryKey(int key);
    dscrx::EModel Model() const { return mfhf_ ? dscrx::EModel::MfHf : dscrx::EModel::Vhf; }
    static const dsc::SScreen<CDscController> kScreens[];
    static std::span<const dsc::SScreen<CDscController>> SharedScreens();
    void BlinkTick(bool halfSecond);
    int& AreaField(int step);
    void AreaStep(int step);
    int OnAreaKey(int key);
    std::string AreaParts() const;
    void ComposeArea();
    void ComposePosition();
    int ComposePstn();
    int ComposeDistress(int step);
    int OnDistressKey(int step, int key);
    void ComposeShown();
};

template <class C> int CDscController::Enter(std::span<const dsc::SScreen<C>> table, C& c) {
    const auto* s = dsc::FindScreen(table, walk_.screen);
    return s && s->enter ? s->enter(c, walk_.step) : 0;
}

template <class C>
void CDscController::Leave(std::span<const dsc::SScreen<C>> table, C& c, int screen, int step) {
    const auto* s = dsc::FindScreen(table, screen);
    if (s && s->leave) s->leave(c, step);
}

template <class C> int CDscController::Compose(std::span<const dsc::SScreen<C>> table, C& c) {
    const auto* s = dsc::FindScreen(table, walk_.screen);
    return s && s->compose ? s->compose(c, walk_.step) : 0;
}

template <class C> int CDscController::Key(std::span<const dsc::SScreen<C>> table, C& c, int key) {
    const auto* s = dsc::FindScreen(table, walk_.screen);
    return s && s->key ? s->key(c, walk_.step, key) : 0;
}

template <class C>
int CDscController::Select(std::span<const dsc::SScreen<C>> table, C& c, int index) {
    const auto* s = dsc::FindScreen(table, walk_.screen);
    return s && s->select ? s->select(c, walk_.step, index) : 0;
}

template <class C>
int CDscController::Width(std::span<const dsc::SScreen<C>> table, const C& c) const {
    const auto* s = dsc::FindScreen(table, walk_.screen);
    return s && s->width ? s->width(c, walk_.step) : 0;
}

} // namespace torvan
