#pragma once
// CRoomLink: a seat's (or the instructor's) place in a classroom that shares one air.
//
// Owned by whoever joins the room (the application for a seat, the driver's `join` line, the
// instructor's window), for as long as it stays in the room. It sits between the traffic hub
// and a broker link: what the seat's sets publish on the hub goes to the room under the
// seat's own topics; what other seats transmit and what the instructor injects comes back and
// is posted on the hub, which then applies range, watched frequencies and the sets' own
// reception exactly as for injected traffic. Presence is a retained document with a last
// will, so a seat that drops is shown gone. Every document from the network is checked whole
// (RoomMessage.h) and a failing one is dropped and counted; message ids drop the duplicates
// that "at least once" delivery brings after a reconnection. The instructor's link also keeps
// the room's traffic and the seats' log lines for its window. It runs no timers: the broker
// link's callbacks drive it, and the owner hears of every change through SetOnChange.

#include "platform/Broker.h"
#include "room/RoomMessage.h"
#include "traffic/TrafficHub.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

namespace torvan::room {

struct SRoomConfig {
    QString host;
    int port = 1883;
    QString room;
    QString seat;     // also the broker user name; "instructor" for the instructor
    QString password; // never logged or shown
    QString caFile;   // TLS when set
    QString certFile;
    QString keyFile;
};

enum class ERole { Seat, Instructor };

inline constexpr char kInstructorUser[] = "instructor";

class CRoomLink final : public traffic::ITrafficObserver {
public:
    using LogFn = std::function<void(const QString&)>;
    // The wall clock, for the join time that decides which of two seats keeps an MMSI.
    using WallFn = std::function<std::int64_t()>;

    // How many message ids are remembered against duplicates; how many room log lines kept.
    static constexpr std::size_t kSeenIds = 4096;
    static constexpr std::size_t kLogLinesKept = 2000;
    static constexpr std::size_t kMaxSeats = 200;
    // What the seat sent while the broker was out of reach waits here, oldest first, and goes
    // out when the connection is back; beyond this many the oldest are dropped and counted.
    static constexpr std::size_t kOutboxMax = 1000;

    CRoomLink(traffic::CTrafficHub& hub, std::unique_ptr<IBrokerLink> link, LogFn log, WallFn wall);
    ~CRoomLink() override;

    // Joins the room. False, with the reason logged, when a name is not acceptable; otherwise
    // the link connects in the background.
    bool Join(const SRoomConfig& config, ERole role, const SSeatIdentity& identity);
    void Leave();
    bool Joined() const { return joined_; }
    EBrokerState State() const { return link_ ? link_->State() : EBrokerState::Offline; }
    // Set when the room already has a connected seat with this seat's MMSI.
    bool RefusedForMmsi() const { return mmsiConflict_; }

    // The own ship moved: the presence document carries the new position.
    void UpdateIdentity(const SSeatIdentity& identity);
    // What the seat shows and which alarms sound; the presence is sent again only on a change.
    void UpdateStatus(int shown, const QStringList& alarms);
    const SSeatIdentity& Identity() const { return identity_; }
    const SRoomConfig& Config() const { return config_; }
    // Called after the connection's state, the seats, the room log or the room's traffic
    // changed (never from inside a call of this class's public operations other than Join,
    // Leave and Inject).
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
    // An activity log line of this seat, for the instructor's live log.
    void PublishLog(int equipment, std::int64_t time_ms, const QString& text);
    // Instructor only: traffic for one seat (to) or all (to empty).
    bool Inject(const SInjection& injection);
    // Instructor only: starts or stops an exercise on every seat.
    bool ControlExercise(const SExerciseControl& control);
    // Seat only: the instructor's exercise controls received since the last call, oldest first
    // (at most kControlsKept; each id once).
    static constexpr std::size_t kControlsKept = 16;
    std::vector<SExerciseControl> TakeExerciseControls();
    // Seat only: the checks of the exercise the room started here.
    void PublishChecks(const SSeatChecks& checks);
    // The instructor's view: each seat's latest checks, by seat.
    const std::map<QString, SSeatChecks>& SeatChecks() const { return checks_; }
    // Forgets the seats' checks, for a new exercise.
    void ClearSeatChecks();
    // The wall clock the link runs on, for a common start time.
    std::int64_t WallNow() const { return wall_(); }

    struct SSeat {
        SPresence presence;
    };
    const std::map<QString, SSeat>& Seats() const { return seats_; }
    const std::deque<SLogLine>& RoomLog() const { return roomLog_; }
    // How many log lines and traffic entries were ever kept, so a view takes only the new ones.
    std::uint64_t LogLinesReceived() const { return logReceived_; }
    std::uint64_t TrafficSeen() const { return trafficSeen_; }
    // The instructor's view of the air: every seat's traffic and every injection, oldest first.
    struct STrafficSeen {
        std::int64_t time_ms = 0; // wall clock
        QString seat;             // the sender, or the instructor for an injection
        QString to;               // an injection's seat; empty for all
        traffic::TMessageBody body;
    };
    static constexpr std::size_t kTrafficKept = 1000;
    const std::deque<STrafficSeen>& RoomTraffic() const { return roomTraffic_; }
    // The reason of the last refusal or lost connection, for the user; never the password.
    const QString& LastProblem() const { return problem_; }
    // `dump room`: one seat a line, `seat NAME MMSI connected|gone`, by name.
    QString DescribeRoom() const;

    int Dropped() const { return dropped_; }
    int Duplicates() const { return duplicates_; }
    int Received() const { return received_; }
    int Sent() const { return sent_; }
    int OutboxDropped() const { return outboxDropped_; }

    // traffic::ITrafficObserver
    void OnPublished(const traffic::SMessage& message) override;

private:
    void OnMessage(const QString& topic, const QByteArray& payload);
    void OnState(EBrokerState state, const QString& why);
    void OnPresence(const QString& seat, const QByteArray& payload);
    void OnTraffic(const QString& seat, const QByteArray& payload);
    void OnInjection(const QByteArray& payload);
    void OnLogLine(const QString& seat, const QByteArray& payload);
    void OnExerciseControl(const QByteArray& payload);
    void OnChecks(const QString& seat, const QByteArray& payload);
    void PublishPresence(bool connected);
    void Drop(const QString& what, const QString& why);
    // False when the id was seen before; remembers it otherwise.
    bool FirstSight(const QString& id);
    // Sends a document of the seat's, or keeps it for the next connection.
    void Send(const QString& topic, QByteArray document);
    void FlushOutbox();
    void Changed();
    void KeepTraffic(const QString& seat, const QString& to, const traffic::TMessageBody& body);

    traffic::CTrafficHub& hub_;
    std::unique_ptr<IBrokerLink> link_;
    LogFn log_;
    WallFn wall_;
    SRoomConfig config_;
    ERole role_ = ERole::Seat;
    SSeatIdentity identity_;
    std::int64_t since_ms_ = 0;
    bool joined_ = false;
    bool mmsiConflict_ = false;
    std::uint64_t nextId_ = 1;
    std::map<QString, SSeat> seats_;
    std::deque<SLogLine> roomLog_;
    std::deque<QString> seenOrder_;
    std::unordered_set<QString> seen_;
    int dropped_ = 0;
    int duplicates_ = 0;
    int received_ = 0;
    int sent_ = 0;
    int outboxDropped_ = 0;
    std::deque<std::pair<QString, QByteArray>> outbox_;
    std::deque<STrafficSeen> roomTraffic_;
    std::uint64_t logReceived_ = 0;
    std::uint64_t trafficSeen_ = 0;
    int shown_ = 0;
    QStringList alarms_;
    QString problem_;
    std::function<void()> onChange_;
    std::deque<SExerciseControl> controls_;
    std::map<QString, SSeatChecks> checks_;
};

} // namespace torvan::room
