#pragma once
// CNbdpLink: a radiotelex call that reaches the ship's NBDP terminal from outside: an ARQ call
// to the own selective call number, answered with the answerback exchange and then carrying the
// caller's lines until the caller clears or the operator disconnects, or an FEC broadcast
// printed line by line on the frequency the terminal listens to. It also keeps the station the
// ship itself calls: the number called and, when that station answered over the traffic hub,
// its answerback and text, which the link then gives in place of the built-in sample.
//
// Owned by CNbdpDlg, which hands it what the traffic hub delivers and one step a second (its
// reception timer) while a call is on. It has no window and no timers of its own: it reaches the
// terminal's communication window, link state and activity log through INbdpLinkClient, so it
// runs and is tested with a recording client and no application.

#include "traffic/TrafficMessage.h"

#include <QString>

#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>

namespace torvan::nbdp {

// The link's state as the status area shows it: connected, this station sending, locked in
// phase, a typing error, this station's turn to type; when the link came up and the typing
// errors counted on it.
struct SLinkFlags {
    int connect = 0, lock = 0, send = 0, error = 0, turn = 0;
    std::time_t connectTime = 0;
    int arqErrors = 0;
};
// Typing errors with the radio off that end a link.
inline constexpr int kArqErrorLimit = 64;

// What kind of link is up, as `dump state` names it.
enum class ELinkKind : std::uint8_t { None, Arq, Fec };
inline constexpr std::array<const char*, 3> kLinkKindNames = {"none", "arq", "fec"};

// Why a delivered call was not taken.
enum class EReceive : std::uint8_t { Taken, NotForUs, Busy, RadioOff };

// The texts the terminal prints around a received call; the caller's lines come between.
inline constexpr char kArqHeader[] = "--- ARQ call received ---";
inline constexpr char kFecHeader[] = "--- FEC broadcast received ---";
inline constexpr char kClearedByCaller[] = "--- Link cleared by the calling station ---";
inline constexpr char kClearedByOperator[] = "--- Link disconnected ---";
inline constexpr char kFecEnd[] = "--- End of FEC broadcast ---";

// The remote station's answer and answerback when no real station answered the ship's call.
inline constexpr char kSampleText[] = "This is a sample responce from the other user";
inline constexpr char kRemoteAnswerback[] = "12345 ABCD X";
// What the remote station types after its text, giving the turn back.
inline constexpr char kOverEnd[] = "\n+?\n";

// What the call steps do, by step number (one a second); other steps do nothing.
enum class ECallAction { None, BusyCheck, Calling, LinkUp, End };
struct SCallStep {
    int step;
    ECallAction action;
};
inline constexpr SCallStep kCallSteps[] = {
    {1, ECallAction::BusyCheck},
    {8, ECallAction::Calling},
    {19, ECallAction::LinkUp},
    {21, ECallAction::End},
};
ECallAction CallActionOf(int step);

// The timed messages of the call.
inline constexpr int kBusyCheckSeconds = 6;
inline constexpr int kCallingSeconds = 10;

class INbdpLinkClient {
public:
    virtual ~INbdpLinkClient() = default;
    // A line for the communication window.
    virtual void PrintLine(const QString& line) = 0;
    // The link came up (connected, locked, this station's turn as the called station) or ended.
    virtual void ShowLink(ELinkKind kind, bool connected) = 0;
    virtual void Log(const QString& text) = 0;
    // The ship's own call's steps: a timed message the operator sees while the step waits in it
    // (further steps run during that wait); the Calling step keys the transmitter and sends the
    // call; the call is abandoned at that step with the radio off; the link comes up.
    virtual void ShowCallMessage(int /*seconds*/, const char* /*text*/) {}
    virtual void CallTransmit() {}
    virtual void CallAbandoned() {}
    virtual void CallLinkUp() {}
};

class CNbdpLink {
public:
    explicit CNbdpLink(INbdpLinkClient& client) : client_(client) {}

    // A telex call the hub delivered. ownSelcall is the terminal's selective call number,
    // ownAnswerback its answerback; busy when the terminal already holds a link of its own.
    EReceive Receive(const traffic::STelexCall& call, std::int32_t ownSelcall,
                     const QString& ownAnswerback, bool busy, bool radioOn);
    // One second of the call: the next line of the caller, or the caller's clearing after the
    // last one. False once no call is on.
    bool Second();
    // The operator ends an ARQ link; nothing happens when none is up.
    bool Disconnect();

    ELinkKind Kind() const { return kind_; }
    bool Active() const { return kind_ != ELinkKind::None; }
    const QString& Caller() const { return caller_; }
    std::optional<int> Frequency_100Hz() const { return frequency_100Hz_; }
    int LinesWaiting() const { return static_cast<int>(pending_.size()); }

    // The ship's own call to `called` begins (0: a call to no number, nobody answers) or ends.
    // Beginning forgets an answer to an earlier call and starts the call's steps from step 0.
    void BeginCall(std::int32_t called);
    // One second of the call's steps (kCallSteps): counted on before the step acts, since a
    // timed message waits inside it while the next steps run. False when the steps are over (at
    // their end, or the call abandoned at Calling with the radio off): the timer stops.
    // The link comes up (connected, locked, this station's turn) at `now`.
    bool CallSecond(bool radioOn, std::time_t now);
    // The step the call has come to; 0 when no call is being set up.
    int CallStep() const { return callStep_; }

    // The link's flags and their transitions.
    const SLinkFlags& Flags() const { return flags_; }
    void SetSending(bool on) { flags_.send = on ? 1 : 0; }
    // The own call's link came up at `now`, this station's turn.
    void OwnLinkUp(std::time_t now);
    // A received call's link came up (an ARQ call connected; an FEC broadcast only locks).
    void ReceivedLinkUp(bool connected, std::time_t now);
    // The operator disconnected the own link: down, the turn left as it was.
    void Disconnected();
    // The operator's Over: the turn goes to the remote station, which begins to type. False when
    // this station does not have the turn.
    bool Over();
    // The remote station typed kOverEnd: the turn and the sending are this station's again.
    void RemoteTurnOver();
    // A key typed with the radio off: the error flag, and true when that many errors end the
    // link (the count then starts again).
    bool TypingError();
    // Ending forgets the number and the answer; steps still to come (after the link came up) run
    // to their end.
    void EndCall();
    std::int32_t Called() const { return called_; }
    // A telex call the hub delivered that is the called station's answer to the ship's own call:
    // an ARQ call to ownSelcall from the number called. True when it was taken as the answer.
    bool TakeAnswer(const traffic::STelexCall& call, std::int32_t ownSelcall);
    bool Answered() const { return answered_; }
    // What the remote station gives while the ship's own link is up: the answer's answerback and
    // lines (one '\n' between lines) once it came, else the built-in sample's.
    QString RemoteAnswerback() const;
    QString RemoteText() const;
    // The remote station's turn after the operator's Over: it types RemoteText one character a
    // step ('\n' ends a line), then kOverEnd, which gives the turn back.
    void BeginRemoteTurn() { remotePos_ = 0; }
    // The next character of the remote's text; empty once the text is typed.
    std::optional<char> RemoteChar();

    // The ship's ARQ call as it goes out on the hub: the number called, the own number, the
    // frequency it is sent on and the own answerback. Empty when those do not make a valid call.
    static std::optional<traffic::STelexCall> OutgoingCall(std::int32_t called,
                                                           std::int32_t ownSelcall,
                                                           int frequency_100Hz,
                                                           const QString& ownAnswerback);

    // A line the operator typed on the link, as it goes out on the hub.
    static traffic::STelexCall OutgoingLine(ELinkKind kind, std::optional<int> frequency_100Hz,
                                            const QString& ownAnswerback, const QString& line);

private:
    void End(const char* text, const QString& log);

    INbdpLinkClient& client_;
    ELinkKind kind_ = ELinkKind::None;
    QString caller_;
    std::optional<int> frequency_100Hz_;
    std::deque<QString> pending_;
    std::int32_t called_ = 0;
    int callStep_ = 0;
    int remotePos_ = 0;
    SLinkFlags flags_;
    bool answered_ = false;
    QString answerback_;
    QString answerText_;
};

} // namespace torvan::nbdp
