/*
 * An in-memory message broker and its client links, driven by hand. Publishing and subscribing
 * only record what is to be done; Flush then makes pending connections, hands out retained
 * messages and empties the queue through the links' callbacks. Drop and Restore act out a lost
 * connection and its return. The broker holds plain pointers to its links, which their owners keep
 * alive.
 */
#include "platform/FakeBroker.h"

#include <algorithm>
#include <utility>

namespace torvan {

// The caller owns the link; the broker only notes its address, which the link's destructor
// removes.
std::unique_ptr<CFakeBrokerLink> CFakeBroker::MakeLink() {
    auto link = std::make_unique<CFakeBrokerLink>(*this);
    links_.push_back(link.get());
    return link;
}

// Retained state changes at once, while delivery waits for Flush. An empty retained payload clears
// the topic's stored message but is still queued for current subscribers.
void CFakeBroker::Publish(const QString& topic, const QByteArray& payload, bool retain) {
    queue_.push_back({topic, payload, retain});
    history_.push_back({topic, payload, retain});
    if (retain) {
        if (payload.isEmpty())
            retained_.erase(topic);
        else
            retained_[topic] = payload;
    }
}

int CFakeBroker::Flush() {
    int deliveries = 0;
    // Connections made and retained messages owed to new subscriptions come first.
    for (CFakeBrokerLink* link : std::vector<CFakeBrokerLink*>(links_)) {
        if (link->connectPending_) {
            link->connectPending_ = false;
            link->state_ = EBrokerState::Connected;
            if (link->onState_) link->onState_(EBrokerState::Connected, QString());
        }
        // Taking the list out first means each new filter gets its retained messages once, and a
        // filter added by a callback waits for the next Flush.
        for (const QString& filter : std::exchange(link->newFilters_, {}))
            for (const auto& [topic, payload] : retained_)
                if (TopicMatches(filter, topic) && link->onMessage_) {
                    link->onMessage_(topic, payload);
                    ++deliveries;
                }
    }
    // Messages published by callbacks join this same queue, so the loop also delivers replies; two
    // clients that keep answering each other would never let it end.
    while (!queue_.empty()) {
        const SPublished m = queue_.front();
        queue_.pop_front();
        // A copy: a callback may open or close links.
        const std::vector<CFakeBrokerLink*> links = links_;
        for (CFakeBrokerLink* link : links) {
            if (link->state_ != EBrokerState::Connected) continue;
            // Several matching filters on one link still give a single delivery of a queued
            // message.
            const bool match =
                std::any_of(link->filters_.begin(), link->filters_.end(),
                            [&](const QString& f) { return TopicMatches(f, m.topic); });
            if (match && link->onMessage_) {
                link->onMessage_(m.topic, m.payload);
                ++deliveries;
            }
        }
    }
    return deliveries;
}

// The will is queued for the next Flush, but the state callback runs right here.
void CFakeBroker::Drop(CFakeBrokerLink& link) {
    if (link.state_ != EBrokerState::Connected) return;
    link.state_ = EBrokerState::Connecting;
    if (!link.config_.willTopic.isEmpty())
        Publish(link.config_.willTopic, link.config_.willPayload, link.config_.willRetain);
    if (link.onState_)
        link.onState_(EBrokerState::Connecting,
                      QStringLiteral("the connection to the broker was lost"));
}

// Only a link in Connecting can come back, and it is reported Connected by the next Flush. Its
// filters survived the drop.
void CFakeBroker::Restore(CFakeBrokerLink& link) {
    if (link.state_ == EBrokerState::Connecting) link.connectPending_ = true;
}

void CFakeBroker::Detach(CFakeBrokerLink& link) {
    links_.erase(std::remove(links_.begin(), links_.end(), &link), links_.end());
}

CFakeBrokerLink::~CFakeBrokerLink() {
    if (broker_) broker_->Detach(*this);
}

bool CFakeBrokerLink::Open(const SBrokerConfig& config, MessageFn onMessage, StateFn onState) {
    config_ = config;
    onMessage_ = std::move(onMessage);
    onState_ = std::move(onState);
    state_ = EBrokerState::Connecting;
    connectPending_ = true;
    return true;
}

void CFakeBrokerLink::Close() {
    state_ = EBrokerState::Offline;
    filters_.clear();
}

// filters_ is matched against every queued message from now on; newFilters_ is used up by the
// one-time delivery of retained messages.
bool CFakeBrokerLink::Subscribe(const QString& filter) {
    filters_.push_back(filter);
    newFilters_.push_back(filter);
    return true;
}

bool CFakeBrokerLink::Publish(const QString& topic, const QByteArray& payload, bool retain) {
    // A link still connecting may publish. A payload of exactly 65536 bytes passes, one byte more
    // is refused.
    if (state_ == EBrokerState::Offline || payload.size() > kMaxBrokerPayload) return false;
    broker_->Publish(topic, payload, retain);
    return true;
}

} // namespace torvan
