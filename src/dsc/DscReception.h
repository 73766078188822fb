#pragma once
// What a ship's DSC controller does with a call it hears, as pure functions and plain data.
//
// Receive() takes one DSC call off the air and decides, for the VHF set or the MF/HF
// terminal: whether the call is for this ship (its own identity, one of its groups, all ships,
// a geographic area the ship is in, distress traffic), the alarm it sounds, the lamp it lights,
// the display pages it shows (two 24-character lines a page), the automatic answer (an
// acknowledgement, "unable to comply", a position reply, a polling reply) and the channel or
// frequency pair the set goes to, whether it ends the repetition of the own distress alert, and
// the log lines of what was heard and what went out. It never acknowledges another ship's
// distress alert, and nothing retunes the set except an individual call acknowledged
// automatically.
//
// CReceivedCalls is the set's memory of what it heard (the last 20 distress calls and the last
// 50 others, newest first); CDscTrafficSet is what the set tells the traffic hub it listens to.
// None of this runs timers or owns a window: the DSC controller owns one memory and one traffic
// set per model, calls Receive() from the set's delivery and acts on the result.

#include "traffic/TrafficHub.h"
#include "traffic/TrafficMessage.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace torvan::dscrx {

using traffic::EDscCategory;
using traffic::EDscFormat;
using traffic::EDscOn;
using traffic::EDscType;
using traffic::ETelecommand;
using traffic::SDscCall;
using traffic::SFrequencyPair_100Hz;
using traffic::SPosition;

inline constexpr int kLineWidth = 24;
// One page of the two-line display; each line exactly kLineWidth characters.
using TPage = std::array<std::string, 2>;

enum class EModel : std::uint8_t { Vhf, MfHf };

// The alarm a received call sounds, by its category; named as `dump state` prints it.
enum class EAlarm : std::uint8_t { None, Distress, Urgency, Safety, Routine };
inline constexpr std::array<const char*, 5> kAlarmNames = {"none", "distress", "urgency", "safety",
                                                           "routine"};
const char* AlarmName(EAlarm alarm);

// What the loudspeaker plays for it.
enum class ETone : std::uint8_t { None, TwoTone, CallTone };
struct SAlarmSound {
    EAlarm alarm = EAlarm::None;
    ETone tone = ETone::None;
    int pattern = 0;    // the two-tone pattern: the "distress alarm type" setting for distress
    int duration_s = 0; // 0: until the operator silences it
    friend bool operator==(const SAlarmSound&, const SAlarmSound&) = default;
};
// A routine call with the ordinary alarm off sounds the call tone this long, once.
inline constexpr int kShortCallTone_s = 3;

// The own ship as the set knows it. A group identity of 0 is no group.
struct SOwnShip {
    std::int32_t mmsi = 0;
    std::vector<std::int32_t> groups;
    std::optional<SPosition> position;  // none when the ship has no position
    std::optional<int> positionUtc_min; // the time of that position, minutes of the day
};

// The set's settings as the controller keeps them, in the controller's own codes.
struct SReceptionSettings {
    int ordinaryAlarm = 1;     // 0 ON, 1 OFF
    int distressAlarmType = 1; // 0 to 9
    int comply = 1;            // 1 Able, 0 Unable
    int unableReason = 0;      // index of the Unable list: NOR BSY DSA CH MOD
};

// Why a call is for this ship, or that it is not.
enum class EAddressed : std::uint8_t {
    NotForUs, // another station's call, our own transmission, or not on this set's band
    Own,      // addressed to the own identity
    Group,    // to one of the own groups
    AllShips,
    Area,     // a geographic area the own position is in (or the own position is not known)
    Distress, // distress alerts and their acknowledgements are heard by every ship
};

// The lamp a received call lights until the operator has seen it.
enum class ELamp : std::uint8_t { None, Distress, Call };

struct SReception {
    EAddressed addressed = EAddressed::NotForUs;
    bool ForUs() const { return addressed != EAddressed::NotForUs; }
    SAlarmSound sound;
    ELamp lamp = ELamp::None;
    std::vector<TPage> pages;
    // What the operator's "go to working channel" key tunes to, when the call names one.
    std::optional<int> workChannel;
    std::optional<SFrequencyPair_100Hz> workPair_100Hz;
    // The automatic answer to publish, and where the set goes by itself after it (only with
    // an acknowledgement that complies).
    std::optional<SDscCall> response;
    std::optional<int> goToChannel;
    std::optional<SFrequencyPair_100Hz> goToPair_100Hz;
    // A distress acknowledgement of the own alert: the repetition and its wait end.
    bool endsOwnAlert = false;
    std::optional<std::int32_t> acknowledgedBy;
    // An acknowledgement addressed to the own ship: the answer to a call it sent.
    bool acknowledgesOwnCall = false;
    QString log;         // what was heard
    QString responseLog; // what went out, when there is a response
};

// A received call: everything the set does about it. `now_min` is the set's clock, minutes of
// the day, used when the own position has no time of its own.
SReception Receive(EModel model, const SOwnShip& own, const SReceptionSettings& settings,
                   const SDscCall& call, int now_min);

// Parts of Receive(), for the controller's own use.
EAddressed Addressed(EModel model, const SOwnShip& own, const SDscCall& call);
bool InArea(const traffic::SArea& area, const SPosition& position);
SAlarmSound AlarmFor(EDscCategory category, const SReceptionSettings& settings);
// The display pages of a call as heard by `own`.
std::vector<TPage> CallPages(EModel model, const SOwnShip& own, const SDscCall& call);
// The channel or pair on which the traffic that follows the call takes place: the proposed
// one, or for distress, urgency and safety the band's distress and safety traffic frequency.
void WorkingChannel(EModel model, const SDscCall& call, std::optional<int>& channel,
                    std::optional<SFrequencyPair_100Hz>& pair);
// The radiotelephone distress and safety traffic frequency that goes with a DSC channel:
// channel 16 for channel 70 (returned as 0 for the MF/HF ones), 2182 kHz for 2187.5, ...
int DistressTrafficFrequency_100Hz(EDscOn on);

// Activity-log lines, in words a trainee's action reads as.
QString SentLogText(const SDscCall& call);
QString ReceivedLogText(const SDscCall& call, std::int32_t ownMmsi);

// A display line: at most kLineWidth characters, padded with blanks. A longer text loses
// blanks (from the right) before anything else, and never a digit while another character
// can go.
std::string FitLine(std::string text);

// The display of a received call (or of one opened from the memory) as the operator handles
// it with the shared keys: while the alarm sounds, the first key only silences it; then up and
// down page through the call (round, as the lists do), ENT goes to the working channel or
// frequency when the call names one, and CANCEL leaves the call for the watch display.
inline constexpr int kKeyUp = 10, kKeyDown = 11, kKeyCancel = 12, kKeyEnt = 15;
struct SReceivedView {
    int page = 0;
    int pageCount = 1;
    bool sounding = false;
    bool hasWorking = false;
    friend bool operator==(const SReceivedView&, const SReceivedView&) = default;
};
enum class EViewAction : std::uint8_t { None, Silence, Page, GoToWorking, Close };
struct SViewStep {
    SReceivedView view;
    EViewAction action = EViewAction::None;
};
SReceivedView ViewOf(const SReception& reception);
SViewStep ReceivedViewKey(SReceivedView view, int key);

// One call in the memory.
struct SStoredCall {
    SDscCall call;
    std::int64_t received_ms = 0; // the simulator's clock
    int received_min = 0;         // the set's clock, minutes of the day
    std::uint64_t serial = 0;     // order of arrival across both lists
};

// The received-call memory of one set: the last 20 distress calls (every call of category
// distress: alerts, acknowledgements, relays) and the last 50 others, newest first. Plain
// data: the controller keeps it as a member that POWER does not touch.
class CReceivedCalls {
public:
    static constexpr std::size_t kDistressKept = 20;
    static constexpr std::size_t kOtherKept = 50;
    enum class EList : std::uint8_t { Distress, Other };

    void Store(const SDscCall& call, std::int64_t received_ms, int received_min);
    const std::deque<SStoredCall>& List(EList list) const;
    int Count() const { return static_cast<int>(distress_.size() + other_.size()); }
    // The call stored last, or null.
    const SStoredCall* Newest() const;
    // A stored call, or null when index is out of the list.
    const SStoredCall* At(EList list, int index) const;

    // The list as the operator pages through it: entry `index` on two lines ("Distress 03/20
    // 14:12" / "DIS ALERT 211239680"); an empty list says so.
    TPage ListPage(EList list, int index) const;
    // An entry opened: the call's display pages.
    std::vector<TPage> Open(EModel model, const SOwnShip& own, EList list, int index) const;

private:
    std::deque<SStoredCall> distress_;
    std::deque<SStoredCall> other_;
    std::uint64_t serial_ = 0;
};

// The reception lines of `dump state`: "alarm ...", "received N", "last KEY=VALUE ..." (or
// "last none").
QStringList DescribeReception(EAlarm alarm, const CReceivedCalls& memory);

// What a DSC set listens to on the traffic hub, and where its deliveries go. The VHF set
// watches channel 70 while it is on; the MF/HF terminal the DSC frequencies that its watch
// receiver scans, asked at each delivery.
class CDscTrafficSet : public traffic::ITrafficSet {
public:
    using OnFn = std::function<bool()>;
    using WatchFn = std::function<traffic::SWatch()>;
    using DeliverFn = std::function<void(const traffic::SMessage&)>;

    CDscTrafficSet(int setId, EModel model, OnFn on, WatchFn scanned, DeliverFn deliver);
    int TrafficSetId() const override { return id_; }
    traffic::SWatch Watching() const override;
    void OnTraffic(const traffic::SMessage& message) override;

private:
    int id_;
    EModel model_;
    OnFn on_;
    WatchFn scanned_;
    DeliverFn deliver_;
};

} // namespace torvan::dscrx
