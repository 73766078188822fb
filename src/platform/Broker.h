#pragma once
// IBrokerLink: one client connection to the classroom's message broker (MQTT 3.1.1).
//
// A seat or the instructor owns one link for as long as it is in a room. The program uses the
// link on the broker client library (MakeMosquittoLink, library torvan_broker); tests without
// a broker use the in-memory broker of FakeBroker.h. Every message is sent and subscribed
// with "at least once" delivery on a persistent session, so what was sent to a seat while it
// was away reaches it once it is back; the receiver drops duplicates by message id.
//
// Callbacks always run on the thread that opened the link (the GUI thread), from its event
// loop, never from inside a call of this interface.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace torvan {

struct SBrokerConfig {
    QString host;
    int port = 1883;
    // The broker keeps the session (subscriptions and messages waiting) under this id.
    QString clientId;
    QString user;
    QString password; // never logged or shown
    // Published by the broker when the connection drops without a proper close.
    QString willTopic;
    QByteArray willPayload;
    bool willRetain = true;
    // TLS: on when caFile is set (the broker's certificate authority); a client certificate
    // and key when the broker asks for one.
    QString caFile;
    QString certFile;
    QString keyFile;
    int keepalive_s = 10;
};

enum class EBrokerState { Offline, Connecting, Connected, Refused };

class IBrokerLink {
public:
    using MessageFn = std::function<void(const QString& topic, const QByteArray& payload)>;
    // why is a sentence for the user: it never holds the password.
    using StateFn = std::function<void(EBrokerState state, const QString& why)>;

    virtual ~IBrokerLink() = default;
    // Starts connecting and returns at once; false when the configuration is refused before
    // any connection is tried (why in the state callback). A dropped connection is retried
    // with a growing delay until Close.
    virtual bool Open(const SBrokerConfig& config, MessageFn onMessage, StateFn onState) = 0;
    // Disconnects cleanly: the will is not sent.
    virtual void Close() = 0;
    // Subscriptions are renewed at every reconnection.
    virtual bool Subscribe(const QString& filter) = 0;
    // False when the message could not be queued (not open, too large).
    virtual bool Publish(const QString& topic, const QByteArray& payload, bool retain) = 0;
    virtual EBrokerState State() const = 0;
};

// The largest message a link sends or takes in; a longer one is dropped.
inline constexpr int kMaxBrokerPayload = 64 * 1024;

// Whether a topic filter ("a/+/c", "a/#") matches a topic, by the protocol's rules.
bool TopicMatches(const QString& filter, const QString& topic);

std::unique_ptr<IBrokerLink> MakeMosquittoLink();

} // namespace torvan
