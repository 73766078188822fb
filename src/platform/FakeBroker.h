#pragma once
// CFakeBroker: an in-memory broker for tests of what travels between seats.
//
// Owned by a test; each CFakeBrokerLink it makes is one client. Published messages wait in
// the broker until the test calls Flush, which hands every one to the subscribers whose
// filter matches, in publishing order, so a test decides when the air moves. Retained
// messages are kept per topic and given to a later subscriber; Drop ends a client as a lost
// connection does, publishing its will. Like the real link, nothing calls back from inside
// a call of the link: connections, retained messages and deliveries all happen in Flush. No access
// list and no persistent sessions: the tests on the real broker cover those.

#include "platform/Broker.h"

#include <deque>
#include <map>
#include <vector>

namespace torvan {

class CFakeBrokerLink;

class CFakeBroker {
public:
    std::unique_ptr<CFakeBrokerLink> MakeLink();
    // Delivers everything published so far; returns how many deliveries were made.
    int Flush();
    // The client loses its connection: its will is published, it stays offline.
    void Drop(CFakeBrokerLink& link);
    // A dropped client gets through again at the next Flush.
    void Restore(CFakeBrokerLink& link);
    // Every message published, for the test to read.
    struct SPublished {
        QString topic;
        QByteArray payload;
        bool retain = false;
    };
    const std::vector<SPublished>& History() const { return history_; }

private:
    friend class CFakeBrokerLink;
    void Publish(const QString& topic, const QByteArray& payload, bool retain);
    void Detach(CFakeBrokerLink& link);

    std::vector<CFakeBrokerLink*> links_;
    std::deque<SPublished> queue_;
    std::map<QString, QByteArray> retained_;
    std::vector<SPublished> history_;
};

class CFakeBrokerLink final : public IBrokerLink {
public:
    explicit CFakeBrokerLink(CFakeBroker& broker) : broker_(&broker) {}
    ~CFakeBrokerLink() override;
    bool Open(const SBrokerConfig& config, MessageFn onMessage, StateFn onState) override;
    void Close() override;
    bool Subscribe(const QString& filter) override;
    bool Publish(const QString& topic, const QByteArray& payload, bool retain) override;
    EBrokerState State() const override { return state_; }

private:
    friend class CFakeBroker;
    CFakeBroker* broker_;
    SBrokerConfig config_;
    MessageFn onMessage_;
    StateFn onState_;
    EBrokerState state_ = EBrokerState::Offline;
    std::vector<QString> filters_;
    std::vector<QString> newFilters_; // owed their retained messages at the next Flush
    bool connectPending_ = false;
};

} // namespace torvan
