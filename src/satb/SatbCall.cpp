/*
 * Keeps the state of one telex line and prints a received call to the client a line at a time.
 * Receive takes a call and queues its lines, later calls of Second print one each, and the call of
 * Second that finds the queue empty ends the call through CallCleared. Received and dialled calls
 * share the online and dialled flags, which ClearLine drops for both.
 */
#include "satb/SatbCall.h"

namespace torvan::satb {

bool CSatbCall::Receive(const traffic::STelexCall& call, const QString& ownAnswerback, bool busy) {
    if (call.link != traffic::ETelexLink::SatB || call.direction != traffic::EDirection::In)
        return false;
    const QString who =
        call.answerback.isEmpty() ? QStringLiteral("(no answerback)") : call.answerback;
    if (busy || active_ || online_) {
        client_.Log(QStringLiteral("Telex call from %1 not answered: the line is busy").arg(who));
        return false;
    }
    // Set before any client call, because the dialog's PrintLine drops text while the line is not
    // online.
    active_ = true;
    online_ = dialled_ = true;
    caller_ = call.answerback;
    pending_.assign(call.lines.begin(), call.lines.end());
    client_.Log(QStringLiteral("Telex call received from %1").arg(who));
    client_.CallStarted();
    client_.PrintLine(QLatin1String(kReceivedHeader));
    // The answerback exchange: the caller asks for ours, then gives its own.
    client_.PrintLine(ownAnswerback);
    client_.PrintLine(call.answerback);
    return true;
}

bool CSatbCall::Second() {
    if (!active_) return false;
    if (!pending_.empty()) {
        client_.PrintLine(pending_.front());
        pending_.pop_front();
        return true;
    }
    // With two lines queued, the first two steps print and the third comes here.
    client_.PrintLine(QLatin1String(kClearedByCaller));
    client_.Log(QStringLiteral("Telex call from %1 cleared by the caller").arg(caller_));
    // Dropped before CallCleared, which leads back into ClearLine: its Clear then returns at once,
    // and caller_ is emptied here afterwards.
    active_ = false;
    client_.CallCleared();
    caller_.clear();
    return false;
}

bool CSatbCall::Clear() {
    if (!active_) return false;
    active_ = false;
    pending_.clear();
    caller_.clear();
    return true;
}

std::string CSatbCall::Dial(std::int32_t number) {
    dialled_ = true;
    return std::to_string(number) + "+\n";
}

bool CSatbCall::ClearLine() {
    if (!online_) return false;
    Clear();
    online_ = dialled_ = false;
    return true;
}

traffic::STelexCall CSatbCall::OutgoingLine(const QString& ownAnswerback, const QString& line) {
    traffic::STelexCall out;
    out.link = traffic::ETelexLink::SatB;
    out.direction = traffic::EDirection::Out;
    out.answerback = ownAnswerback.left(traffic::kMaxAnswerbackLength);
    out.lines = {line.left(traffic::kTelexLineMax)};
    return out;
}

} // namespace torvan::satb
