#pragma once
// CSatbCall: the telex line of the ship's Inmarsat-B earth station. The operator's own call goes
// on line (the header sent to the land earth station) and dials a subscriber's number; a telex
// call from a shore subscriber puts the station on line and dialled at once, the caller's
// answerback and ours are exchanged, the caller's lines come in one a second and the call ends
// when the caller clears or the operator clears it. Clearing takes the line down either way.
//
// Owned by CSatbDlg, which hands it the calls the traffic hub delivers and one step a second
// (its reception timer) while a call is on. It has no window and no timers of its own: it
// reaches the telex window, the status page and the activity log through ISatbCallClient, so it
// runs and is tested with a recording client and no application.

#include "traffic/TrafficMessage.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <string>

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
    // The caller cleared: the terminal clears the call as its operator would (ClearLine, its
    // log line and box).
    virtual void CallCleared() = 0;
    virtual void Log(const QString& text) = 0;
};

class CSatbCall {
public:
    explicit CSatbCall(ISatbCallClient& client) : client_(client) {}

    // A telex call the hub delivered; refused as busy while the line is on (or busy is set). True
    // when the call was taken: the line is then on and dialled.
    bool Receive(const traffic::STelexCall& call, const QString& ownAnswerback, bool busy);
    // One second of the call; false once no call is on.
    bool Second();
    // The operator cleared the received call; false when none was on.
    bool Clear();

    // The ship's own call: on line once its header went to the land earth station, dialled once
    // a number was dialled on line.
    void GoOnline() { online_ = true; }
    // Dials a number; the text the telex window shows for it ("NUMBER+" and a line end).
    std::string Dial(std::int32_t number);
    // Takes the line down (the operator's Clear call, or the caller's clearing), ending a
    // received call still coming in. False when the line was not on.
    bool ClearLine();
    bool Online() const { return online_; }
    bool Dialled() const { return dialled_; }

    bool Active() const { return active_; }
    const QString& Caller() const { return caller_; }

    // A line the operator typed in the call, as it goes out on the hub.
    static traffic::STelexCall OutgoingLine(const QString& ownAnswerback, const QString& line);

private:
    ISatbCallClient& client_;
    bool active_ = false;
    bool online_ = false;
    bool dialled_ = false;
    QString caller_;
    std::deque<QString> pending_;
};

} // namespace torvan::satb
