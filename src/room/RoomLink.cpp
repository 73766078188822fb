/*
 * Connects the local traffic hub to a classroom room on a message broker, as a seat or as the
 * instructor. What a seat's own sets transmit arrives through OnPublished and leaves through Send,
 * which queues it in outbox_ while it cannot be sent; OnState flushes that queue on connection.
 * Incoming documents enter at OnMessage, are sorted by topic, decoded and checked, and then go to
 * the hub or into the lists kept for display. Join opens all this and Leave undoes it, with
 * joined_ guarding the calls in between.
 */
#include "room/RoomLink.h"

namespace torvan::room {

using namespace torvan::traffic;

CRoomLink::CRoomLink(CTrafficHub& hub, std::unique_ptr<IBrokerLink> link, LogFn log, WallFn wall)
    : hub_(hub), link_(std::move(link)), log_(std::move(log)), wall_(std::move(wall)) {}

CRoomLink::~CRoomLink() {
    // The owner is going away too: it hears nothing more.
    onChange_ = nullptr;
    // While joined, Leave still uses the hub and calls log_, so the hub and whatever log_ refers
    // to must outlive this object.
    Leave();
}

// Any earlier room is left first, so a failed join ends with no room at all. The connection itself
// is reported through OnState, not by the result.
bool CRoomLink::Join(const SRoomConfig& config, ERole role, const SSeatIdentity& identity) {
    Leave();
    if (!IsValidName(config.room) || !IsValidName(config.seat)) {
        log_(QStringLiteral("Classroom: the room and seat names take letters, digits, - and _ "
                            "(at most %1)")
                 .arg(kMaxNameLength));
        return false;
    }
    // Inject records the instructor's traffic under this name, so a seat using it could not be
    // told apart.
    if (role == ERole::Seat && config.seat == QLatin1String(kInstructorUser)) {
        log_(QStringLiteral("Classroom: \"%1\" is the instructor's name, not a seat's")
                 .arg(config.seat));
        return false;
    }
    config_ = config;
    role_ = role;
    identity_ = identity;
    // The configured name wins over the one in the identity: receivers drop a presence whose seat
    // differs from the seat in its topic.
    identity_.seat = config.seat;
    // The join time goes into the presence, decides which seat yields in an MMSI conflict and
    // forms part of the message ids, so it is set before the will is encoded.
    since_ms_ = wall_();
    mmsiConflict_ = false;
    problem_.clear();
    seats_.clear();

    SBrokerConfig b;
    b.host = config.host;
    b.port = config.port;
    b.clientId = QStringLiteral("torvan-%1-%2").arg(config.room, config.seat);
    b.user = config.seat;
    b.password = config.password;
    b.caFile = config.caFile;
    b.certFile = config.certFile;
    b.keyFile = config.keyFile;
    // The will is what the broker publishes for this seat if the connection breaks without a
    // goodbye. It is retained, so those who join later also see the seat as gone.
    if (role == ERole::Seat) {
        b.willTopic = PresenceTopic(config.room, config.seat);
        b.willPayload = EncodePresence({identity_, false, since_ms_, 0, {}});
        b.willRetain = true;
    }
    joined_ = link_->Open(
        b, [this](const QString& t, const QByteArray& p) { OnMessage(t, p); },
        [this](EBrokerState s, const QString& why) { OnState(s, why); });
    if (!joined_) return false;
    link_->Subscribe(SeatsFilter(config.room, "presence"));
    link_->Subscribe(SeatsFilter(config.room, "traffic"));
    // OnInjection and OnLogLine do not test the role; these subscriptions are what separates the
    // two roles there.
    if (role == ERole::Seat) {
        link_->Subscribe(InjectTopic(config.room));
        link_->Subscribe(ExerciseTopic(config.room));
    } else {
        link_->Subscribe(SeatsFilter(config.room, "log"));
        link_->Subscribe(SeatsFilter(config.room, "checks"));
    }
    // The hub is observed only once the link is open, so the early returns above leave no observer
    // behind.
    hub_.AddObserver(this);
    log_(QStringLiteral("Classroom: joining room %1 on %2:%3 as %4")
             .arg(config.room, config.host)
             .arg(config.port)
             .arg(config.seat));
    Changed();
    return true;
}

// Does nothing when not joined, so Join and the destructor can call it freely. The hub is let go
// first so that it feeds in no more messages, and the goodbye is published while the link is still
// open.
void CRoomLink::Leave() {
    if (!joined_) return;
    hub_.RemoveObserver(this);
    if (role_ == ERole::Seat && link_->State() == EBrokerState::Connected) PublishPresence(false);
    link_->Close();
    joined_ = false;
    // Unsent documents are discarded, so they cannot end up in the broker session of a later join.
    outbox_.clear();
    // What the room shows from here on: this seat gone, the others as last heard.
    if (role_ == ERole::Seat)
        seats_[config_.seat].presence = {identity_, false, since_ms_, shown_, alarms_};
    log_(QStringLiteral("Classroom: left room %1").arg(config_.room));
    Changed();
}

void CRoomLink::Changed() {
    if (onChange_) onChange_();
}

void CRoomLink::OnState(EBrokerState state, const QString& why) {
    switch (state) {
    case EBrokerState::Connected:
        log_(QStringLiteral("Classroom: connected to room %1").arg(config_.room));
        if (role_ == ERole::Seat) {
            // The presence goes out before the queue, since receivers take a seat's position from
            // it when a message has no origin. After a reconnection it also replaces the retained
            // will.
            PublishPresence(true);
            FlushOutbox();
        }
        break;
    case EBrokerState::Connecting:
        problem_ = why;
        log_(QStringLiteral("Classroom: %1; the seat works alone and reconnects").arg(why));
        break;
    case EBrokerState::Refused:
        problem_ = why;
        log_(QStringLiteral("Classroom: %1").arg(why));
        break;
    case EBrokerState::Offline:
        break;
    }
    Changed();
}

void CRoomLink::PublishPresence(bool connected) {
    // Retained, so that a client joining later gets the seat's last state at once. The role and
    // connection are checked by the callers.
    link_->Publish(PresenceTopic(config_.room, config_.seat),
                   EncodePresence({identity_, connected, since_ms_, shown_, alarms_}),
                   /*retain=*/true);
}

void CRoomLink::UpdateStatus(int shown, const QStringList& alarms) {
    // Only what the document can carry: a shown window outside the range reads as none, and
    // alarms beyond the limit are left out rather than having the seat's presence refused.
    if (shown < 0 || shown > kMaxShown) shown = 0;
    QStringList kept;
    for (const QString& a : alarms)
        if (IsValidName(a) && kept.size() < kMaxAlarms) kept << a;
    // The comparison is made on the cleaned values, so a change that would not show in the
    // document is not published. The order of the alarms counts as a change. Without a connection
    // the values are just stored and go out with the next presence.
    if (shown == shown_ && kept == alarms_) return;
    shown_ = shown;
    alarms_ = kept;
    if (joined_ && role_ == ERole::Seat && link_->State() == EBrokerState::Connected)
        PublishPresence(true);
}

void CRoomLink::UpdateIdentity(const SSeatIdentity& identity) {
    // The seat name stays the one chosen at Join, whatever the new identity says.
    const QString seat = identity_.seat;
    identity_ = identity;
    identity_.seat = seat;
    if (joined_ && role_ == ERole::Seat && link_->State() == EBrokerState::Connected)
        PublishPresence(true);
}

void CRoomLink::PublishLog(int equipment, std::int64_t time_ms, const QString& text) {
    if (!joined_ || role_ != ERole::Seat) return;
    Send(LogTopic(config_.room, config_.seat),
         EncodeLogLine({config_.seat, time_ms, equipment, text}));
}

bool CRoomLink::Inject(const SInjection& injection) {
    if (!joined_ || role_ != ERole::Instructor || ValidateBody(injection.body)) return false;
    // Injections do not use the outbox: a failed publish returns false, nothing is recorded, and
    // the caller has to try again. The instructor does not subscribe to this topic, so its own
    // message is put in the traffic list here.
    if (!link_->Publish(InjectTopic(config_.room), EncodeInjection(injection), false)) return false;
    ++sent_;
    KeepTraffic(QLatin1String(kInstructorUser), injection.to, injection.body);
    Changed();
    return true;
}

bool CRoomLink::ControlExercise(const SExerciseControl& control) {
    if (!joined_ || role_ != ERole::Instructor) return false;
    // The exercise name is checked just for Start; other actions pass with whatever name they
    // carry.
    if (control.action == SExerciseControl::EAction::Start &&
        !IsValidExerciseName(control.exercise))
        return false;
    if (!link_->Publish(ExerciseTopic(config_.room), EncodeExerciseControl(control), false))
        return false;
    ++sent_;
    return true;
}

// Hands over the waiting controls, oldest first, and empties the queue, so each one is returned
// once.
std::vector<SExerciseControl> CRoomLink::TakeExerciseControls() {
    std::vector<SExerciseControl> taken(controls_.begin(), controls_.end());
    controls_.clear();
    return taken;
}

void CRoomLink::PublishChecks(const SSeatChecks& checks) {
    if (!joined_ || role_ != ERole::Seat) return;
    SSeatChecks c = checks;
    // The seat is overwritten because OnChecks drops a document that names a seat other than its
    // topic's.
    c.seat = config_.seat;
    Send(ChecksTopic(config_.room, config_.seat), EncodeSeatChecks(c));
}

void CRoomLink::ClearSeatChecks() {
    checks_.clear();
    Changed();
}

void CRoomLink::KeepTraffic(const QString& seat, const QString& to, const TMessageBody& body) {
    roomTraffic_.push_back({wall_(), seat, to, body});
    // The counter goes on growing while the list stays at its limit, so it also covers entries
    // already pushed out.
    ++trafficSeen_;
    if (roomTraffic_.size() > kTrafficKept) roomTraffic_.pop_front();
}

void CRoomLink::OnPublished(const SMessage& message) {
    // Only what this seat's own sets transmit goes to the room; what came from the room is
    // never sent back to it.
    if (!joined_ || role_ != ERole::Seat || message.envelope.source != ESource::Set ||
        mmsiConflict_)
        return;
    SRoomTraffic t;
    // Seat A1 joined at 5000 with nextId_ at 7 gives "A1-5000-7". nextId_ is not reset by Join, so
    // even two joins in the same millisecond give different ids.
    t.id = QStringLiteral("%1-%2-%3").arg(config_.seat).arg(since_ms_).arg(nextId_++);
    t.seat = config_.seat;
    t.body = message.body;
    // A message without an origin of its own is sent with this seat's position.
    t.origin = message.envelope.origin ? message.envelope.origin : identity_.position;
    Send(TrafficTopic(config_.room, config_.seat), EncodeTraffic(t));
}

void CRoomLink::Send(const QString& topic, QByteArray document) {
    // A document goes out directly only when the outbox is empty; otherwise it would overtake
    // those already waiting. One that cannot be sent is queued for the flush at the next
    // connection, and a full queue gives up its oldest entry and counts it.
    if (link_->State() == EBrokerState::Connected && outbox_.empty() &&
        link_->Publish(topic, document, false)) {
        ++sent_;
        return;
    }
    outbox_.emplace_back(topic, std::move(document));
    if (outbox_.size() > kOutboxMax) {
        outbox_.pop_front();
        ++outboxDropped_;
    }
}

void CRoomLink::FlushOutbox() {
    while (!outbox_.empty() && link_->State() == EBrokerState::Connected) {
        // An entry is removed only after its publish succeeded, so a failure keeps it at the front
        // and the order unchanged.
        if (!link_->Publish(outbox_.front().first, outbox_.front().second, false)) return;
        outbox_.pop_front();
        ++sent_;
    }
}

void CRoomLink::OnMessage(const QString& topic, const QByteArray& payload) {
    if (!joined_) return;
    // SeatOfTopic gives an empty name when the topic is not of the asked kind, so the tests fall
    // through until one fits.
    if (QString seat = SeatOfTopic(config_.room, topic, "presence"); !seat.isEmpty())
        OnPresence(seat, payload);
    else if (QString s = SeatOfTopic(config_.room, topic, "traffic"); !s.isEmpty())
        OnTraffic(s, payload);
    else if (QString l = SeatOfTopic(config_.room, topic, "log"); !l.isEmpty())
        OnLogLine(l, payload);
    else if (QString c = SeatOfTopic(config_.room, topic, "checks"); !c.isEmpty())
        OnChecks(c, payload);
    else if (topic == InjectTopic(config_.room))
        OnInjection(payload);
    else if (topic == ExerciseTopic(config_.room))
        OnExerciseControl(payload);
    else
        Drop(QStringLiteral("a message"), QStringLiteral("on an unknown topic"));
}

void CRoomLink::Drop(const QString& what, const QString& why) {
    ++dropped_;
    // The first few tell the user; after that only the count grows, so a flood cannot fill
    // the activity log.
    if (dropped_ <= 10)
        log_(QStringLiteral("Classroom: %1 from the room was dropped: %2").arg(what, why));
}

// Tells whether an id is new and remembers it; traffic, injections and exercise controls share
// this memory. seen_ serves the lookup and seenOrder_ the age, and both hold the same ids. Once
// more than kSeenIds are held the oldest is forgotten, and would count as new if it came again.
bool CRoomLink::FirstSight(const QString& id) {
    if (seen_.count(id)) {
        ++duplicates_;
        return false;
    }
    seen_.insert(id);
    seenOrder_.push_back(id);
    if (seenOrder_.size() > kSeenIds) {
        seen_.erase(seenOrder_.front());
        seenOrder_.pop_front();
    }
    return true;
}

void CRoomLink::OnPresence(const QString& seat, const QByteArray& payload) {
    if (payload.isEmpty()) { // a cleared retained presence: the seat left the room for good
        seats_.erase(seat);
        Changed();
        return;
    }
    SDecoded<SPresence> p = DecodePresence(payload);
    if (!p.value || p.value->identity.seat != seat) {
        Drop(QStringLiteral("the presence of seat %1").arg(seat),
             p.value ? QStringLiteral("it names another seat") : p.error);
        return;
    }
    // The limit stops new names only; a known seat is still updated in a full room. Seats marked
    // as gone keep their place until their retained presence is cleared.
    if (!seats_.count(seat) && seats_.size() >= kMaxSeats) {
        Drop(QStringLiteral("the presence of seat %1").arg(seat),
             QStringLiteral("the room has %1 seats already").arg(kMaxSeats));
        return;
    }
    seats_[seat].presence = *p.value;
    Changed();
    if (role_ != ERole::Seat || seat == config_.seat || mmsiConflict_) return;
    const SPresence& other = *p.value;
    // Two seats with one MMSI would hear each other's calls as their own: the seat that
    // joined later leaves.
    const bool laterThanOther = other.since_ms < since_ms_ ||
                                (other.since_ms == since_ms_ && other.identity.seat < config_.seat);
    // If the other seat joined at 1000 and this one at 2000, this one leaves. At equal times the
    // greater name leaves: of A and B, B goes. Both sides compare the same values, so just one of
    // them yields.
    if (other.connected && other.identity.mmsi == identity_.mmsi && laterThanOther) {
        // Set before Leave so that OnPublished sends nothing more; it stays set until the next
        // Join.
        mmsiConflict_ = true;
        log_(QStringLiteral("Classroom: seat %1 has MMSI %2 already; this seat leaves the room")
                 .arg(other.identity.seat)
                 .arg(identity_.mmsi, 9, 10, QChar(u'0')));
        // This runs inside the link's message callback, so the link has to allow Close from there.
        Leave();
    }
}

void CRoomLink::OnTraffic(const QString& seat, const QByteArray& payload) {
    if (seat == config_.seat) return; // our own, back from the broker
    SDecoded<SRoomTraffic> t = DecodeTraffic(payload);
    if (!t.value) {
        Drop(QStringLiteral("a message of seat %1").arg(seat), t.error);
        return;
    }
    // The topic is what the broker's access list vouches for; a document naming another
    // seat is not believed.
    if (t.value->seat != seat) {
        Drop(QStringLiteral("a message of seat %1").arg(seat),
             QStringLiteral("it names another seat"));
        return;
    }
    // The id is remembered only after the checks above, so a rejected document cannot use up the
    // id of a good one.
    if (!FirstSight(t.value->id)) return;
    ++received_;
    // The instructor keeps the message for display; a seat posts it to its hub as if received. The
    // Classroom source set below is what stops OnPublished from sending it back to the room.
    if (role_ != ERole::Seat) {
        KeepTraffic(seat, QString(), t.value->body);
        Changed();
        return;
    }
    SEnvelope e;
    e.source = ESource::Classroom;
    e.origin = t.value->origin;
    // The origin falls back to the position in the sender's last presence, and stays unset if that
    // seat is not known.
    if (!e.origin)
        if (auto it = seats_.find(seat); it != seats_.end())
            e.origin = it->second.presence.identity.position;
    hub_.Post(e, std::move(t.value->body), 0);
}

void CRoomLink::OnInjection(const QByteArray& payload) {
    SDecoded<SInjection> in = DecodeInjection(payload);
    if (!in.value) {
        Drop(QStringLiteral("an injection"), in.error);
        return;
    }
    // An empty addressee means all seats. An injection for another seat is passed over silently,
    // without counting it or remembering its id.
    if (!in.value->to.isEmpty() && in.value->to != config_.seat) return;
    if (!FirstSight(in.value->id)) return;
    ++received_;
    SEnvelope e;
    e.source = ESource::Classroom;
    e.origin = in.value->origin;
    // The delay is widened before the conversion from seconds to milliseconds, so a large value
    // does not overflow an int: 3 becomes 3000.
    hub_.Post(e, std::move(in.value->body), std::int64_t(in.value->delay_s) * 1000);
}

void CRoomLink::OnLogLine(const QString& seat, const QByteArray& payload) {
    SDecoded<SLogLine> l = DecodeLogLine(payload);
    if (!l.value || l.value->seat != seat) {
        Drop(QStringLiteral("a log line of seat %1").arg(seat),
             l.value ? QStringLiteral("it names another seat") : l.error);
        return;
    }
    roomLog_.push_back(*l.value);
    ++logReceived_;
    if (roomLog_.size() > kLogLinesKept) roomLog_.pop_front();
    Changed();
}

void CRoomLink::OnExerciseControl(const QByteArray& payload) {
    if (role_ != ERole::Seat) return;
    SDecoded<SExerciseControl> c = DecodeExerciseControl(payload);
    if (!c.value) {
        Drop(QStringLiteral("the instructor's exercise control"), c.error);
        return;
    }
    if (!FirstSight(c.value->id)) return;
    ++received_;
    controls_.push_back(std::move(*c.value));
    // Controls wait here until TakeExerciseControls collects them; if too many gather, the oldest
    // is lost.
    if (controls_.size() > kControlsKept) controls_.pop_front();
    Changed();
}

void CRoomLink::OnChecks(const QString& seat, const QByteArray& payload) {
    if (role_ != ERole::Instructor) return;
    SDecoded<SSeatChecks> c = DecodeSeatChecks(payload);
    if (!c.value || c.value->seat != seat) {
        Drop(QStringLiteral("the checks of seat %1").arg(seat),
             c.value ? QStringLiteral("they name another seat") : c.error);
        return;
    }
    // As with presences, a full table refuses new seats but still takes newer checks of a known
    // one, which replace its earlier checks.
    if (!checks_.count(seat) && checks_.size() >= kMaxSeats) {
        Drop(QStringLiteral("the checks of seat %1").arg(seat),
             QStringLiteral("the room has %1 seats already").arg(kMaxSeats));
        return;
    }
    ++received_;
    checks_[seat] = std::move(*c.value);
    Changed();
}

// Writes one line for each known seat, with the MMSI padded to nine digits: 12345678 appears as
// 012345678.
QString CRoomLink::DescribeRoom() const {
    QString out;
    for (const auto& [name, seat] : seats_)
        out += QStringLiteral("seat %1 %2 %3\n")
                   .arg(name)
                   .arg(seat.presence.identity.mmsi, 9, 10, QChar(u'0'))
                   .arg(seat.presence.connected ? QStringLiteral("connected")
                                                : QStringLiteral("gone"));
    return out;
}

} // namespace torvan::room
