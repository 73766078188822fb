// The broker link on the broker client library.
//
// The library runs its own network thread (connect, keep-alive, reconnection with back-off,
// resending what was not acknowledged). Its callbacks come on that thread; each one is handed
// to the GUI thread as a queued call on a small receiver object, so the owner's callbacks run
// from the event loop, one at a time, and none runs after Close.

#include "platform/Broker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <mosquitto.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace torvan {

bool TopicMatches(const QString& filter, const QString& topic) {
    const QStringList f = filter.split(u'/');
    const QStringList t = topic.split(u'/');
    for (int i = 0; i < f.size(); ++i) {
        if (f[i] == u"#") return i == f.size() - 1;
        if (i >= t.size()) return false;
        if (f[i] != u"+" && f[i] != t[i]) return false;
    }
    return f.size() == t.size();
}

namespace {

struct SLibrary {
    SLibrary() { mosquitto_lib_init(); }
    ~SLibrary() { mosquitto_lib_cleanup(); }
};

QString ConnackText(int rc) {
    switch (rc) {
    case 1:
        return QStringLiteral("the broker does not speak this protocol version");
    case 2:
        return QStringLiteral("the broker refused the seat's client id");
    case 3:
        return QStringLiteral("the broker is unavailable");
    case 4:
    case 5: // what the broker answers a wrong password with
        return QStringLiteral("the broker refused the seat: its name or password was refused");
    default:
        return QStringLiteral("the broker refused the connection (code %1)").arg(rc);
    }
}

class CMosquittoLink final : public IBrokerLink {
public:
    CMosquittoLink() {
        static SLibrary library;
        receiver_ = new QObject;
    }
    ~CMosquittoLink() override {
        Close();
        *alive_ = false;
        receiver_->deleteLater();
    }

    bool Open(const SBrokerConfig& config, MessageFn onMessage, StateFn onState) override {
        Close();
        onMessage_ = std::move(onMessage);
        onState_ = std::move(onState);
        const QByteArray id = config.clientId.toUtf8();
        mosq_ = mosquitto_new(id.constData(), /*clean_session=*/false, this);
        if (!mosq_) {
            Report(EBrokerState::Refused, QStringLiteral("the broker client could not start"));
            return false;
        }
        mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
        if (!config.user.isEmpty()) {
            const QByteArray u = config.user.toUtf8();
            const QByteArray p = config.password.toUtf8();
            mosquitto_username_pw_set(mosq_, u.constData(), p.isEmpty() ? nullptr : p.constData());
        }
        if (!config.willTopic.isEmpty()) {
            const QByteArray wt = config.willTopic.toUtf8();
            mosquitto_will_set(mosq_, wt.constData(), int(config.willPayload.size()),
                               config.willPayload.constData(), 1, config.willRetain);
        }
        if (!config.caFile.isEmpty()) {
            const QByteArray ca = config.caFile.toLocal8Bit();
            const QByteArray cert = config.certFile.toLocal8Bit();
            const QByteArray key = config.keyFile.toLocal8Bit();
            if (mosquitto_tls_set(
                    mosq_, ca.constData(), nullptr, cert.isEmpty() ? nullptr : cert.constData(),
                    key.isEmpty() ? nullptr : key.constData(), nullptr) != MOSQ_ERR_SUCCESS) {
                Report(EBrokerState::Refused,
                       QStringLiteral("the certificate files could not be read"));
                Destroy();
                return false;
            }
        }
        mosquitto_reconnect_delay_set(mosq_, 1, 30, true);
        mosquitto_connect_callback_set(mosq_, &CMosquittoLink::OnConnect);
        mosquitto_disconnect_callback_set(mosq_, &CMosquittoLink::OnDisconnect);
        mosquitto_message_callback_set(mosq_, &CMosquittoLink::OnMessageThread);
        state_ = EBrokerState::Connecting;
        const QByteArray host = config.host.toUtf8();
        // Asynchronous: a broker that is not there yet is retried by the network thread.
        mosquitto_connect_async(mosq_, host.constData(), config.port, config.keepalive_s);
        if (mosquitto_loop_start(mosq_) != MOSQ_ERR_SUCCESS) {
            Report(EBrokerState::Refused, QStringLiteral("the broker client could not start"));
            Destroy();
            return false;
        }
        return true;
    }

    void Close() override {
        if (!mosq_) return;
        mosquitto_disconnect(mosq_);
        mosquitto_loop_stop(mosq_, false);
        Destroy();
        // Calls already queued for the GUI thread find their token dead and do nothing; Close
        // may itself run inside one of them, so the receiver goes later, not now.
        *alive_ = false;
        alive_ = std::make_shared<bool>(true);
        receiver_->deleteLater();
        receiver_ = new QObject;
        state_ = EBrokerState::Offline;
    }

    bool Subscribe(const QString& filter) override {
        {
            std::lock_guard lock(mutex_);
            filters_.push_back(filter.toUtf8());
        }
        if (!mosq_) return false;
        const QByteArray f = filter.toUtf8();
        return mosquitto_subscribe(mosq_, nullptr, f.constData(), 1) == MOSQ_ERR_SUCCESS;
    }

    bool Publish(const QString& topic, const QByteArray& payload, bool retain) override {
        if (!mosq_ || payload.size() > kMaxBrokerPayload) return false;
        const QByteArray t = topic.toUtf8();
        // Queued while offline: the library sends it once the connection is back.
        return mosquitto_publish(mosq_, nullptr, t.constData(), int(payload.size()),
                                 payload.constData(), 1, retain) == MOSQ_ERR_SUCCESS;
    }

    EBrokerState State() const override { return state_; }

private:
    void Destroy() {
        mosquitto_destroy(mosq_);
        mosq_ = nullptr;
        std::lock_guard lock(mutex_);
        filters_.clear();
    }

    // From any thread: runs fn on the GUI thread, unless the link is closed first.
    template <typename Fn> void ToGuiThread(Fn fn) {
        QMetaObject::invokeMethod(
            receiver_,
            [alive = alive_, fn = std::move(fn)] {
                if (*alive) fn();
            },
            Qt::QueuedConnection);
    }

    void Report(EBrokerState state, const QString& why) {
        state_ = state;
        if (onState_) onState_(state, why);
    }

    static void OnConnect(mosquitto* mosq, void* obj, int rc) {
        auto* self = static_cast<CMosquittoLink*>(obj);
        if (rc == 0) {
            std::vector<QByteArray> filters;
            {
                std::lock_guard lock(self->mutex_);
                filters = self->filters_;
            }
            for (const QByteArray& f : filters)
                mosquitto_subscribe(mosq, nullptr, f.constData(), 1);
            self->ToGuiThread([self] { self->Report(EBrokerState::Connected, QString()); });
            return;
        }
        // A refused login is not retried: the same password would be refused again.
        if (rc == 4 || rc == 5) mosquitto_disconnect(mosq);
        const QString why = ConnackText(rc);
        self->ToGuiThread([self, why] { self->Report(EBrokerState::Refused, why); });
    }

    static void OnDisconnect(mosquitto*, void* obj, int rc) {
        auto* self = static_cast<CMosquittoLink*>(obj);
        if (rc == 0) return; // our own Close
        self->ToGuiThread([self] {
            if (self->state_ != EBrokerState::Refused)
                self->Report(EBrokerState::Connecting,
                             QStringLiteral("the connection to the broker was lost"));
        });
    }

    static void OnMessageThread(mosquitto*, void* obj, const mosquitto_message* m) {
        auto* self = static_cast<CMosquittoLink*>(obj);
        if (!m || !m->topic || m->payloadlen < 0 || m->payloadlen > kMaxBrokerPayload) return;
        QString topic = QString::fromUtf8(m->topic);
        QByteArray payload(static_cast<const char*>(m->payload), m->payloadlen);
        self->ToGuiThread([self, topic = std::move(topic), payload = std::move(payload)] {
            if (self->onMessage_) self->onMessage_(topic, payload);
        });
    }

    mosquitto* mosq_ = nullptr;
    QObject* receiver_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    MessageFn onMessage_;
    StateFn onState_;
    std::atomic<EBrokerState> state_{EBrokerState::Offline};
    std::mutex mutex_;
    std::vector<QByteArray> filters_;
};

} // namespace

std::unique_ptr<IBrokerLink> MakeMosquittoLink() {
    return std::make_unique<CMosquittoLink>();
}

} // namespace torvan
