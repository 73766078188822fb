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
// that "at least once" delivery brings after a reconnection. It runs no timers: the broker
// link's callbacks drive it.

#include "platform/Broker.h"
#include "room/RoomMessage.h"
#include "traffic/TrafficHub.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>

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
    // An activity log line of this seat, for the instructor's live log.
    void PublishLog(int equipment, std::int64_t time_ms, const QString& text);
    // Instructor only: traffic for one seat (to) or all (to empty).
    bool Inject(const SInjection& injection);

    struct SSeat {
        SPresence presence;
    };
    const std::map<QString, SSeat>& Seats() const { return seats_; }
    const std::deque<SLogLine>& RoomLog() const { return roomLog_; }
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
    void PublishPresence(bool connected);
    void Drop(const QString& what, const QString& why);
    // False when the id was seen before; remembers it otherwise.
    bool FirstSight(const QString& id);
    // Sends a document of the seat's, or keeps it for the next connection.
    void Send(const QString& topic, QByteArray document);
    void FlushOutbox();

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
};

} // namespace torvan::room
