#pragma once
// CSatbCall: a telex call from a shore subscriber that reaches the ship's Inmarsat-B earth
// station: the station goes on line, the caller's answerback and ours are exchanged, the caller's
// lines come in one a second and the call ends when the caller clears or the operator clears it.
//
// Owned by CSatbDlg, which hands it the calls the traffic hub delivers and one step a second
// (its reception timer) while a call is on. It has no window and no timers of its own: it
// reaches the telex window, the status page and the activity log through ISatbCallClient, so it
// runs and is tested with a recording client and no application.

#include "traffic/TrafficMessage.h"

#include <QString>

#include <deque>

namespace torvan::satb {

// What the terminal prints around a received call.
inline constexpr char kReceivedHeader[] = "----- +RECEIVE+ -----";
inline constexpr char kClearedByCaller[] = "----- Call cleared by the calling party -----";

class ISatbCallClient {
public:
    virtual ~ISatbCallClient() = default;
    // The call came in (the station goes on line and shows the telex window).
    virtual void CallStarted() = 0;
    // A line for the telex window.
    virtual void PrintLine(const QString& line) = 0;
    // The caller cleared: the terminal clears the call as its operator would.
    virtual void CallCleared() = 0;
    virtual void Log(const QString& text) = 0;
};

class CSatbCall {
public:
    explicit CSatbCall(ISatbCallClient& client) : client_(client) {}

    // A telex call the hub delivered; busy when the terminal is on line already. True when
    // the call was taken.
    bool Receive(const traffic::STelexCall& call, const QString& ownAnswerback, bool busy);
    // One second of the call; false once no call is on.
    bool Second();
    // The operator cleared the call; false when none was on.
    bool Clear();

    bool Active() const { return active_; }
    const QString& Caller() const { return caller_; }

    // A line the operator typed in the call, as it goes out on the hub.
    static traffic::STelexCall OutgoingLine(const QString& ownAnswerback, const QString& line);

private:
    ISatbCallClient& client_;
    bool active_ = false;
    QString caller_;
    std::deque<QString> pending_;
};

} // namespace torvan::satb
