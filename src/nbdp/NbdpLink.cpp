/*
 * Keeps the state of one radiotelex link and steps it forward when the owner calls, while
 * printing, logging and radio work go out through client_. A received call enters at Receive,
 * which queues its lines; repeated calls of Second print them and then clear the link. The ship's
 * own call starts with BeginCall and is advanced by CallSecond, and TakeAnswer may record the
 * called station's reply in the meantime. That reply then supplies the remote text and answerback;
 * without it, built-in samples are used. Both paths share flags_, and the Outgoing functions build
 * hub messages without touching any state.
 */
#include "nbdp/NbdpLink.h"

namespace torvan::nbdp {

// The checks run from silent to logged: a message not meant for this ship leaves no trace, while
// one missed because the radio is off or the terminal is busy is logged. With both conditions
// true, the radio is the reason given.
EReceive CNbdpLink::Receive(const traffic::STelexCall& call, std::int32_t ownSelcall,
                            const QString& ownAnswerback, bool busy, bool radioOn) {
    // OutgoingCall and OutgoingLine mark their messages Out, so what a terminal sends is not taken
    // as a received call.
    if (call.direction != traffic::EDirection::In || call.link == traffic::ETelexLink::SatB)
        return EReceive::NotForUs;
    const bool arq = call.link == traffic::ETelexLink::Arq;
    // An ARQ call is for one selective call number; an FEC broadcast is for every ship.
    if (arq && call.selcall != ownSelcall) return EReceive::NotForUs;
    const QString who =
        call.answerback.isEmpty() ? QStringLiteral("(no answerback)") : call.answerback;
    if (!radioOn) {
        client_.Log(QStringLiteral("%1 from %2 not received: the radio is off")
                        .arg(QLatin1String(arq ? "ARQ call" : "FEC broadcast"), who));
        return EReceive::RadioOff;
    }
    if (busy || Active()) {
        client_.Log(QStringLiteral("%1 from %2 not answered: the terminal is busy")
                        .arg(QLatin1String(arq ? "ARQ call" : "FEC broadcast"), who));
        return EReceive::Busy;
    }
    // The link's state is stored before the first client call, so a client that looks back at this
    // object from ShowLink or PrintLine finds the new call.
    kind_ = arq ? ELinkKind::Arq : ELinkKind::Fec;
    caller_ = call.answerback;
    frequency_100Hz_ = call.frequency_100Hz;
    pending_.assign(call.lines.begin(), call.lines.end());
    if (arq) {
        client_.Log(QStringLiteral("ARQ call received from %1").arg(who));
        client_.ShowLink(kind_, true);
        client_.PrintLine(QLatin1String(kArqHeader));
        // The answerback exchange: the caller asks for ours, then gives its own.
        client_.PrintLine(ownAnswerback);
        client_.PrintLine(call.answerback);
    } else {
        client_.Log(QStringLiteral("FEC broadcast received from %1").arg(who));
        client_.ShowLink(kind_, false);
        client_.PrintLine(QLatin1String(kFecHeader));
        if (!call.answerback.isEmpty()) client_.PrintLine(call.answerback);
    }
    return EReceive::Taken;
}

// Handles one line per call and returns true while the link goes on. With two queued lines, the
// first two calls print and return true; the third ends the link and returns false. A call without
// lines ends on the first.
bool CNbdpLink::Second() {
    if (!Active()) return false;
    if (!pending_.empty()) {
        client_.PrintLine(pending_.front());
        pending_.pop_front();
        return true;
    }
    if (kind_ == ELinkKind::Arq)
        End(kClearedByCaller, QStringLiteral("ARQ link cleared by %1").arg(caller_));
    else
        End(kFecEnd, QStringLiteral("FEC broadcast from %1 ended").arg(caller_));
    return false;
}

// An FEC broadcast has no link to clear, so it gives false and keeps printing.
bool CNbdpLink::Disconnect() {
    if (kind_ != ELinkKind::Arq) return false;
    End(kClearedByOperator,
        QStringLiteral("ARQ link with %1 disconnected by the operator").arg(caller_));
    return true;
}

// The log text arrives already built with the caller's name, which is why caller_ can be cleared
// here. Kind and flags are reset before the client is told, so it sees an ended link.
void CNbdpLink::End(const char* text, const QString& log) {
    pending_.clear();
    kind_ = ELinkKind::None;
    flags_.lock = flags_.send = flags_.connect = flags_.turn = flags_.error = 0;
    client_.PrintLine(QLatin1String(text));
    client_.Log(log);
    client_.ShowLink(ELinkKind::None, false);
    caller_.clear();
    frequency_100Hz_.reset();
}

// A step absent from the table gives None, which makes CallSecond merely count on.
ECallAction CallActionOf(int step) {
    for (const SCallStep& s : kCallSteps)
        if (s.step == step) return s.action;
    return ECallAction::None;
}

bool CNbdpLink::CallSecond(bool radioOn, std::time_t now) {
    // The counter moves on before the action runs, so the branches that finish the sequence can
    // set it back to 0 without it being incremented afterwards.
    const int s = callStep_++;
    switch (CallActionOf(s)) {
    case ECallAction::BusyCheck:
        client_.ShowCallMessage(kBusyCheckSeconds, "Channel Busy Check");
        break;
    case ECallAction::Calling:
        // The radio is tested at this step, not at the start, so a call made with it off still
        // shows the busy check before being abandoned.
        if (!radioOn) {
            callStep_ = 0;
            flags_.connect = flags_.turn = flags_.lock = 0;
            EndCall();
            client_.CallAbandoned();
            return false;
        }
        client_.CallTransmit();
        client_.ShowCallMessage(kCallingSeconds, "Calling");
        break;
    case ECallAction::LinkUp:
        OwnLinkUp(now);
        client_.CallLinkUp();
        break;
    // Ends the timed steps but not the call: called_ and a recorded answer stay for the exchange
    // that follows.
    case ECallAction::End:
        callStep_ = 0;
        return false;
    case ECallAction::None:
        break;
    }
    return true;
}

void CNbdpLink::OwnLinkUp(std::time_t now) {
    flags_.connect = flags_.turn = flags_.lock = 1;
    flags_.connectTime = now;
}

// An unconnected reception, such as FEC, gets lock alone: the operator has no turn, and
// connectTime keeps its old value.
void CNbdpLink::ReceivedLinkUp(bool connected, std::time_t now) {
    flags_.lock = 1;
    // The called station answers: it may type on the link.
    flags_.connect = flags_.turn = connected ? 1 : 0;
    if (connected) flags_.connectTime = now;
}

void CNbdpLink::Disconnected() {
    flags_.lock = flags_.send = flags_.connect = 0;
    flags_.error = 0;
}

// Refused when the turn is already with the remote station; RemoteTurnOver is the counterpart that
// gives it back.
bool CNbdpLink::Over() {
    if (!flags_.turn) return false;
    flags_.turn = 0;
    flags_.send = 0;
    BeginRemoteTurn();
    return true;
}

void CNbdpLink::RemoteTurnOver() {
    flags_.turn = 1;
    flags_.send = 1;
}

// Returns true on the error that reaches the limit, then counts afresh. A limit of 3 would give
// false, false, true, false.
bool CNbdpLink::TypingError() {
    flags_.error = 1;
    if (++flags_.arqErrors < kArqErrorLimit) return false;
    flags_.arqErrors = 0;
    return true;
}

// EndCall must come first: it drops the previous call's answer and also zeroes called_.
void CNbdpLink::BeginCall(std::int32_t called) {
    EndCall();
    called_ = called;
    callStep_ = 0;
}

void CNbdpLink::EndCall() {
    called_ = 0;
    answered_ = false;
    answerback_.clear();
    answerText_.clear();
}

bool CNbdpLink::TakeAnswer(const traffic::STelexCall& call, std::int32_t ownSelcall) {
    // Only the station called answers the call, and only to this ship.
    if (called_ <= 0 || Active() || call.direction != traffic::EDirection::In ||
        call.link != traffic::ETelexLink::Arq || call.selcall != ownSelcall || call.from != called_)
        return false;
    answered_ = true;
    answerback_ = call.answerback;
    answerText_.clear();
    // The separator goes before every line but the first, so "A" and "B" become "A\nB" with no
    // trailing newline.
    for (std::size_t i = 0; i < call.lines.size(); ++i)
        answerText_ += (i ? QStringLiteral("\n") : QString()) + call.lines[i];
    client_.Log(QStringLiteral("ARQ call answered by %1")
                    .arg(answerback_.isEmpty() ? QString::number(called_) : answerback_));
    return true;
}

// An answer with an empty answerback falls back to the built-in one, unlike RemoteText, where an
// answer without lines stays empty and the sample is not used.
QString CNbdpLink::RemoteAnswerback() const {
    return answered_ && !answerback_.isEmpty() ? answerback_ : QLatin1String(kRemoteAnswerback);
}

// Hands out the text one character per call; an empty result means the remote station has
// finished.
std::optional<char> CNbdpLink::RemoteChar() {
    const QString text = RemoteText();
    if (remotePos_ >= text.size()) return std::nullopt;
    return text.at(remotePos_++).toLatin1();
}

QString CNbdpLink::RemoteText() const {
    return answered_ ? answerText_ : QLatin1String(kSampleText);
}

std::optional<traffic::STelexCall> CNbdpLink::OutgoingCall(std::int32_t called,
                                                           std::int32_t ownSelcall,
                                                           int frequency_100Hz,
                                                           const QString& ownAnswerback) {
    if (called <= 0 || ownSelcall <= 0) return std::nullopt;
    traffic::STelexCall out;
    out.link = traffic::ETelexLink::Arq;
    out.direction = traffic::EDirection::Out;
    out.selcall = called;
    out.from = ownSelcall;
    out.frequency_100Hz = frequency_100Hz;
    out.answerback = ownAnswerback.left(traffic::kMaxAnswerbackLength);
    // A value returned by ValidateTelex means the message was rejected, so nothing is sent.
    if (traffic::ValidateTelex(out)) return std::nullopt;
    return out;
}

traffic::STelexCall CNbdpLink::OutgoingLine(ELinkKind kind, std::optional<int> frequency_100Hz,
                                            const QString& ownAnswerback, const QString& line) {
    traffic::STelexCall out;
    // Every kind but Fec goes out as ARQ, including None, the value kind_ has when no received
    // call is on.
    out.link = kind == ELinkKind::Fec ? traffic::ETelexLink::Fec : traffic::ETelexLink::Arq;
    out.direction = traffic::EDirection::Out;
    out.frequency_100Hz = frequency_100Hz;
    out.answerback = ownAnswerback.left(traffic::kMaxAnswerbackLength);
    out.lines = {line.left(traffic::kTelexLineMax)};
    return out;
}

} // namespace torvan::nbdp
