#pragma once
// CTrafficHub: the one way remote parties reach the ship's sets and the sets reach the air.
//
// Owned by the application object, which ticks it after the software timers on every 250 ms
// console tick. Sources (scripted injections, coast stations, exercises, the classroom link)
// Post messages with a delay; a tick delivers every message that has come due, in posting
// order, to each subscribed set that watches the message's frequency or channel at that
// moment, when the sender is within range of the own ship. The sets Publish what they
// transmit; observers (coast stations, exercise checks, the classroom link) see every
// publication and every delivery. The hub runs no timers of its own: it reads the simulator's
// clock through the function it is given, so tests and the driver run it in virtual time.

#include "traffic/TrafficMessage.h"

#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace torvan::traffic {

// What a set is listening to at this moment. Each kind adds its own field.
struct SWatch {
    std::uint32_t dscMask = 0;        // one bit per EDscOn
    std::uint32_t navtexMask = 0;     // one bit per ENavtexFrequency
    std::uint32_t satcRegionMask = 0; // Inmarsat-C: the ocean region logged in to (EGC, shore)
    std::uint32_t satbRegionMask = 0; // Inmarsat-B: the ocean region it is commissioned in
    // Radiotelex: the receive frequencies it is tuned to or scanning, in 0.1 kHz.
    static constexpr int kTelexFrequenciesMax = 16;
    std::array<int, kTelexFrequenciesMax> telex_100Hz{};
    int telexCount = 0;

    static constexpr std::uint32_t Bit(EDscOn on) { return 1u << static_cast<int>(on); }
    constexpr SWatch& Add(EDscOn on) {
        dscMask |= Bit(on);
        return *this;
    }
    constexpr bool Watches(EDscOn on) const { return (dscMask & Bit(on)) != 0; }
    constexpr SWatch& Add(ENavtexFrequency f) {
        navtexMask |= 1u << static_cast<int>(f);
        return *this;
    }
    constexpr bool Watches(ENavtexFrequency f) const {
        return (navtexMask & (1u << static_cast<int>(f))) != 0;
    }
    constexpr SWatch& AddSatC(EOceanRegion r) {
        satcRegionMask |= 1u << static_cast<int>(r);
        return *this;
    }
    constexpr SWatch& AddSatB(EOceanRegion r) {
        satbRegionMask |= 1u << static_cast<int>(r);
        return *this;
    }
    // A frequency past the sixteenth is not watched.
    constexpr SWatch& AddTelex(int receive_100Hz) {
        if (telexCount < kTelexFrequenciesMax) telex_100Hz[telexCount++] = receive_100Hz;
        return *this;
    }
    constexpr bool WatchesTelex(int receive_100Hz) const {
        for (int i = 0; i < telexCount && i < kTelexFrequenciesMax; ++i)
            if (telex_100Hz[i] == receive_100Hz) return true;
        return false;
    }
    // Whether a message of this body reaches a set watching this: the DSC channel, the NAVTEX
    // frequency, the ocean region, the telex frequency (an ARQ call that names none reaches a
    // set watching any). What a ship sends out reaches no set.
    bool Hears(const TMessageBody& body) const;
};

// A receiving set. The hub asks Watching() at the moment of delivery, so a set that retunes
// or is switched off hears what it watches then.
class ITrafficSet {
public:
    virtual ~ITrafficSet() = default;
    // The equipment identifier, for observers and the log.
    virtual int TrafficSetId() const = 0;
    virtual SWatch Watching() const = 0;
    virtual void OnTraffic(const SMessage& message) = 0;
};

// Sees what goes over the hub. Called synchronously; an observer may Post from here (what it
// posts is delivered at a later tick), never deliver.
class ITrafficObserver {
public:
    virtual ~ITrafficObserver() = default;
    // A set transmitted this.
    virtual void OnPublished(const SMessage& /*message*/) {}
    // A set took this in.
    virtual void OnDelivered(int /*set*/, const SMessage& /*message*/) {}
};

// Where a message was sent from: its envelope's origin, or for a distress alert with no other
// word of its sender, the distress position it carries.
std::optional<SPosition> SenderPosition(const SMessage& message);

// The range rule: whether a call sent on `on` from `from` is heard at `at`. A position that
// is not known counts as in range.
bool InRange(EDscOn on, const std::optional<SPosition>& from, const std::optional<SPosition>& at);
// The range rule for any kind: DSC by its channel, NAVTEX kNavtexRange_nm, the satellite and HF
// telex kinds at any distance.
bool InRange(const TMessageBody& body, const std::optional<SPosition>& from,
             const std::optional<SPosition>& at);

class CTrafficHub {
public:
    // How many published messages are kept for `dump traffic` and later checks; the oldest
    // go first.
    static constexpr std::size_t kPublishedKept = 2000;
    // How many messages may wait for delivery; a post beyond it is refused.
    static constexpr std::size_t kPendingMax = 10000;

    using NowFn = std::function<std::int64_t()>;
    using LogFn = std::function<void(const QString&)>;
    using PositionFn = std::function<std::optional<SPosition>()>;

    // now_ms reads the simulator's clock; log receives a line for every message refused.
    explicit CTrafficHub(NowFn now_ms, LogFn log = {});

    // The own ship's position, asked at each delivery and publication.
    void SetOwnPosition(PositionFn position) { ownPosition_ = std::move(position); }
    std::optional<SPosition> OwnPosition() const;
    // The simulator's clock as the hub reads it.
    std::int64_t Now_ms() const;

    // Puts a message on the air after delay_ms. The envelope's id and time are set here; the
    // source and origin are the caller's. A text longer than its kind holds is cut (logged).
    // Returns the id, or 0 when the message fails validation (logged, nothing queued).
    std::uint64_t Post(SEnvelope envelope, TMessageBody body, std::int64_t delay_ms);
    // Takes back a message that has not been delivered yet; false when there is none.
    bool Cancel(std::uint64_t id);
    std::size_t PendingCount() const { return pending_.size(); }

    // A set transmits: the message is recorded, stamped with the own ship's position, and shown
    // to every observer now. Returns the id, or 0 when it fails validation (logged).
    std::uint64_t Publish(int set, TMessageBody body);
    // What the sets published, oldest first.
    const std::deque<SMessage>& Published() const { return published_; }

    // Delivers every message that is due, in posting order. Cheap when nothing is due.
    void Tick();

    void Subscribe(ITrafficSet* set);
    void Unsubscribe(ITrafficSet* set);
    void AddObserver(ITrafficObserver* observer);
    void RemoveObserver(ITrafficObserver* observer);

private:
    struct SPending {
        std::int64_t due_ms;
        SMessage message;
    };
    void Deliver(const SMessage& message);
    bool Refuse(const QString& what, TMessageBody& body);

    NowFn now_;
    LogFn log_;
    PositionFn ownPosition_;
    std::uint64_t nextId_ = 1;
    std::vector<SPending> pending_; // in posting order
    std::int64_t nextDue_ms_ = INT64_MAX;
    std::deque<SMessage> published_;
    std::vector<ITrafficSet*> sets_;
    std::vector<ITrafficObserver*> observers_;
};

} // namespace torvan::traffic
