/*
 * Holds posted messages until their time comes, hands them to the sets that can hear them, and
 * shows the observers what the sets send. Post cuts and checks a body and queues it; Tick takes
 * out what is due, and Deliver tests range, subscription and watch before handing it over. Publish
 * skips the queue and calls the observers at once, and draws its ids from the same counter as
 * Post. Sets and observers are held as plain pointers, so each must be taken off its list before
 * it is destroyed.
 */
#include "traffic/TrafficHub.h"

#include <algorithm>

namespace torvan::traffic {

// A NAVTEX message falls back on its own position just as a distress alert does. With no sender
// position the result is empty, which InRange lets through.
std::optional<SPosition> SenderPosition(const SMessage& m) {
    if (m.envelope.origin) return m.envelope.origin;
    if (const auto* c = std::get_if<SDscCall>(&m.body))
        if (c->type == EDscType::Call && c->format == EDscFormat::Distress) return c->position;
    if (const auto* n = std::get_if<SNavtexMessage>(&m.body)) return n->position;
    return std::nullopt;
}

bool SWatch::Hears(const TMessageBody& body) const {
    if (const auto* c = std::get_if<SDscCall>(&body)) return Watches(c->on);
    if (const auto* n = std::get_if<SNavtexMessage>(&body)) return Watches(n->frequency);
    if (const auto* e = std::get_if<SEgcBulletin>(&body))
        return (satcRegionMask & (1u << static_cast<int>(e->region))) != 0;
    if (const auto* m = std::get_if<SShoreMessage>(&body))
        return m->direction == EDirection::In &&
               (satcRegionMask & (1u << static_cast<int>(m->region))) != 0;
    if (const auto* t = std::get_if<STelexCall>(&body)) {
        if (t->direction != EDirection::In) return false;
        // No region is compared for an Inmarsat-B call: any bit set in the mask is enough.
        if (t->link == ETelexLink::SatB) return satbRegionMask != 0;
        if (!t->frequency_100Hz) return t->link == ETelexLink::Arq && telexCount > 0;
        return WatchesTelex(*t->frequency_100Hz);
    }
    return false;
}

bool InRange(const TMessageBody& body, const std::optional<SPosition>& from,
             const std::optional<SPosition>& at) {
    if (const auto* c = std::get_if<SDscCall>(&body)) return InRange(c->on, from, at);
    if (std::holds_alternative<SNavtexMessage>(body) && from && at)
        return DistanceNm(*from, *at) <= kNavtexRange_nm;
    return true;
}

bool InRange(EDscOn on, const std::optional<SPosition>& from, const std::optional<SPosition>& at) {
    const int range_nm = DscOnRow(on).range_nm;
    // A range of 0 in the table means no limit, so the distance is not worked out.
    if (range_nm == 0 || !from || !at) return true;
    return DistanceNm(*from, *at) <= range_nm;
}

CTrafficHub::CTrafficHub(NowFn now_ms, LogFn log) : now_(std::move(now_ms)), log_(std::move(log)) {}

std::int64_t CTrafficHub::Now_ms() const {
    return now_ ? now_() : 0;
}

std::optional<SPosition> CTrafficHub::OwnPosition() const {
    if (!ownPosition_) return std::nullopt;
    const auto p = ownPosition_();
    // An invalid position is treated as unknown, so the range tests let messages through instead
    // of measuring from a bad point.
    if (p && !IsValid(*p)) return std::nullopt;
    return p;
}

bool CTrafficHub::Refuse(const QString& what, TMessageBody& body) {
    // Cutting must come first: ValidateBody refuses text over its bound, so in the other order a
    // long text would be lost whole.
    for (const QString& cut : CutToBounds(body))
        if (log_) log_(QStringLiteral("traffic: %1: %2").arg(what, cut));
    if (const auto bad = ValidateBody(body)) {
        if (log_) log_(QStringLiteral("traffic: %1 refused, %2: %3").arg(what, bad->key, bad->why));
        return true;
    }
    return false;
}

std::uint64_t CTrafficHub::Post(SEnvelope envelope, TMessageBody body, std::int64_t delay_ms) {
    if (Refuse(QStringLiteral("message posted"), body)) return 0;
    if (pending_.size() >= kPendingMax) {
        if (log_) log_(QStringLiteral("traffic: message posted refused, too many waiting"));
        return 0;
    }
    envelope.id = nextId_++;
    // A negative delay counts as 0. Even then the message waits for a Tick.
    envelope.time_ms = Now_ms() + std::max<std::int64_t>(0, delay_ms);
    nextDue_ms_ = std::min(nextDue_ms_, envelope.time_ms);
    // The braces evaluate from left to right, so time_ms is read before the envelope is moved
    // from.
    pending_.push_back({envelope.time_ms, SMessage{std::move(envelope), std::move(body)}});
    return pending_.back().message.envelope.id;
}

bool CTrafficHub::Cancel(std::uint64_t id) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [id](const SPending& p) { return p.message.envelope.id == id; });
    if (it == pending_.end()) return false;
    // nextDue_ms_ is left alone and may now be too early; the Tick that reaches it finds nothing
    // due and works it out anew.
    pending_.erase(it);
    return true;
}

std::uint64_t CTrafficHub::Publish(int set, TMessageBody body) {
    if (Refuse(QStringLiteral("message sent by set %1").arg(set), body)) return 0;
    SMessage m;
    m.envelope.id = nextId_++;
    m.envelope.time_ms = Now_ms();
    m.envelope.source = ESource::Set;
    m.envelope.set = set;
    m.envelope.origin = OwnPosition();
    m.body = std::move(body);
    // A copy is stored and the observers get the local m, because a nested Publish could drop the
    // stored one from the front.
    published_.push_back(m);
    if (published_.size() > kPublishedKept) published_.pop_front();
    // An observer may add or remove observers; each one present at the start is asked once.
    const auto observers = observers_;
    for (ITrafficObserver* o : observers)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->OnPublished(m);
    return m.envelope.id;
}

void CTrafficHub::Tick() {
    if (pending_.empty()) return;
    const std::int64_t now = Now_ms();
    if (now < nextDue_ms_) return;
    // Take out what is due before delivering, so that what the deliveries post waits for a
    // later tick and the order stays the order of posting.
    const auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                             [now](const SPending& p) { return p.due_ms > now; });
    // Both halves keep posting order. With now at 10 and due times 5, 20, 10, the message for 20
    // stays and 5, then 10, are delivered. Cancel no longer finds these.
    std::vector<SPending> due(std::make_move_iterator(split),
                              std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    nextDue_ms_ = INT64_MAX;
    for (const auto& p : pending_)
        nextDue_ms_ = std::min(nextDue_ms_, p.due_ms);
    for (const auto& p : due)
        Deliver(p.message);
}

void CTrafficHub::Deliver(const SMessage& message) {
    if (!InRange(message.body, SenderPosition(message), OwnPosition())) return;
    const auto sets = sets_;
    for (ITrafficSet* s : sets) {
        // An earlier handler may have unsubscribed this set, so its pointer is looked up before it
        // is used.
        if (std::find(sets_.begin(), sets_.end(), s) == sets_.end()) continue;
        if (!s->Watching().Hears(message.body)) continue;
        s->OnTraffic(message);
        const auto observers = observers_;
        for (ITrafficObserver* o : observers)
            if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
                o->OnDelivered(s->TrafficSetId(), message);
    }
}

void CTrafficHub::Subscribe(ITrafficSet* set) {
    if (set && std::find(sets_.begin(), sets_.end(), set) == sets_.end()) sets_.push_back(set);
}

void CTrafficHub::Unsubscribe(ITrafficSet* set) {
    std::erase(sets_, set);
}

void CTrafficHub::AddObserver(ITrafficObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void CTrafficHub::RemoveObserver(ITrafficObserver* observer) {
    std::erase(observers_, observer);
}

} // namespace torvan::traffic
