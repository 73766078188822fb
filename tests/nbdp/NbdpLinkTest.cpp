// The received radiotelex link as a plain object, with a recording client: the ARQ call to the
// own number answered with the answerback exchange, its lines, its clearing by either side, and
// the calls it does not take.

#include "nbdp/NbdpLink.h"

#include <gtest/gtest.h>

namespace torvan::nbdp {
namespace {

// Drives the received link object on its own, with a client that writes down each callback as text
// so that tests can compare whole sequences. Lines printed, log entries and link changes go into
// separate lists, while the steps of the ship's own call share one list tagged with the step they
// came at. Step dereferences link without a check, so a test must point it at the link under test
// before it calls CallSecond. The remaining tests feed calls in through Receive and let Second
// carry them on, or call the turn and answer methods directly.
struct CRecordingClient : INbdpLinkClient {
    QStringList printed, log, shown;
    void PrintLine(const QString& line) override { printed << line; }
    void ShowLink(ELinkKind kind, bool connected) override {
        // One string holds both arguments, so an ARQ link coming up reads "arq 1" and its end
        // "none 0".
        shown << QStringLiteral("%1 %2")
                     .arg(QLatin1String(kLinkKindNames[static_cast<std::size_t>(kind)]))
                     .arg(connected ? 1 : 0);
    }
    void Log(const QString& text) override { log << text; }
    // The own call's steps, each with the step it came at.
    const CNbdpLink* link = nullptr;
    QStringList steps;
    void Step(const QString& what) {
        // The counter has already moved on when the callback runs, hence the minus one: the busy
        // check arrives with CallStep() at 2 and is recorded as step 1.
        steps << QStringLiteral("%1 %2").arg(link->CallStep() - 1).arg(what);
    }
    void ShowCallMessage(int seconds, const char* text) override {
        Step(QStringLiteral("%1 s %2").arg(seconds).arg(QLatin1String(text)));
    }
    void CallTransmit() override { Step(QStringLiteral("transmit")); }
    void CallAbandoned() override { steps << QStringLiteral("abandoned"); }
    void CallLinkUp() override { Step(QStringLiteral("link up")); }
};

constexpr std::int32_t kOwn = 46673;
const QString kOwnAnswerback = QStringLiteral("46673 GCGF X");

// Leaves from unset; a test that needs a call naming its sender sets it afterwards.
traffic::STelexCall Arq(std::vector<QString> lines, std::int32_t to = kOwn) {
    traffic::STelexCall c;
    c.link = traffic::ETelexLink::Arq;
    c.selcall = to;
    c.answerback = QStringLiteral("2345 PORTR X");
    c.lines = std::move(lines);
    return c;
}

// The ship's own call: its steps one a second, the call going out at Calling, the link up at
// step 19, the end at 21; with the radio off it is abandoned at Calling.
TEST(NbdpLink, OwnCallStepsRunToTheirEndOrAreAbandonedAtCalling) {
    // The step numbers lag the call count by one, since step 1 runs on the second CallSecond.
    // Calling at step 8 is therefore the 9th call, where the radio-off case stops, and the end at
    // step 21 is the 22nd.
    struct Case {
        bool radioOn;
        int seconds; // CallSecond calls until it gave false
        QStringList steps;
    } cases[] = {
        {true, 22, {"1 6 s Channel Busy Check", "8 transmit", "8 10 s Calling", "19 link up"}},
        {false, 9, {"1 6 s Channel Busy Check", "abandoned"}},
    };
    for (const auto& c : cases) {
        CRecordingClient client;
        CNbdpLink link(client);
        client.link = &link;
        link.BeginCall(2301);
        int seconds = 1;
        // The count rises only after a true result, so it ends as the number of the call that gave
        // false. The bound of 100 turns a sequence that never ends into a failed comparison
        // instead of a hang.
        while (link.CallSecond(c.radioOn, 1000 + seconds) && seconds < 100)
            ++seconds;
        EXPECT_EQ(seconds, c.seconds) << c.radioOn;
        EXPECT_EQ(client.steps, c.steps) << c.radioOn;
        EXPECT_EQ(link.CallStep(), 0);
        EXPECT_EQ(link.Called(), c.radioOn ? 2301 : 0) << "an abandoned call has nobody to answer";
        EXPECT_EQ(link.Flags().connect, c.radioOn ? 1 : 0);
        EXPECT_EQ(link.Flags().turn, c.radioOn ? 1 : 0);
        // The second argument of CallSecond is the time, 1000 plus the call number. Step 19 runs
        // on call 20, so the link is stamped 1020.
        EXPECT_EQ(link.Flags().connectTime, c.radioOn ? 1020 : 0) << "up at the 20th second";
    }
}

// The turn on the own link: Over gives it to the remote until its text is typed; typing with the
// radio off counts errors until they end the link; disconnecting takes the link down.
TEST(NbdpLink, TheTurnAndTheTypingErrorsOfTheOwnLink) {
    CRecordingClient client;
    CNbdpLink link(client);
    EXPECT_FALSE(link.Over()) << "no link, no turn";
    // Brings the link up directly, without running the call steps, and leaves the turn with the
    // ship, as the successful Over that follows shows.
    link.OwnLinkUp(100);
    ASSERT_TRUE(link.Over());
    EXPECT_EQ(link.Flags().turn, 0);
    EXPECT_EQ(link.Flags().send, 0);
    EXPECT_FALSE(link.Over()) << "the remote has the turn";
    link.RemoteTurnOver();
    EXPECT_EQ(link.Flags().turn, 1);
    EXPECT_EQ(link.Flags().send, 1);
    // Makes kArqErrorLimit - 1 calls, which must all give false; the next one reaches the limit,
    // gives true and sets the counter back to 0.
    for (int i = 1; i < kArqErrorLimit; ++i)
        ASSERT_FALSE(link.TypingError()) << i;
    EXPECT_EQ(link.Flags().error, 1);
    EXPECT_TRUE(link.TypingError()) << "the last error ends the link";
    EXPECT_EQ(link.Flags().arqErrors, 0);
    // The true result of TypingError tells the caller to end the link; the test then takes it down
    // itself, and this call must also clear the error flag the typing left set.
    link.Disconnected();
    EXPECT_EQ(link.Flags().connect, 0);
    EXPECT_EQ(link.Flags().lock, 0);
    EXPECT_EQ(link.Flags().error, 0);
}

TEST(NbdpLink, TheStationCalledAnswersOnlyThatCallAndOnlyToThisShip) {
    CRecordingClient client;
    CNbdpLink link(client);
    auto answer = Arq({"QRV", "GA"});
    answer.from = 2301;
    EXPECT_FALSE(link.TakeAnswer(answer, kOwn)) << "no call of the ship's own";
    link.BeginCall(2301);
    // Until an answer is taken, the sample stands in as the remote's text.
    EXPECT_EQ(link.RemoteText(), QLatin1String(kSampleText));
    // Each copy spoils one field of a good answer: the sender, the ship addressed, or the presence
    // of a sender. A refusal can thus be put down to that field alone.
    auto other = answer;
    other.from = 2302;
    auto elsewhere = answer;
    elsewhere.selcall = 12345;
    auto unnamed = answer;
    unnamed.from.reset();
    for (const auto* c : {&other, &elsewhere, &unnamed})
        EXPECT_FALSE(link.TakeAnswer(*c, kOwn));
    // The three refusals must leave the call open, so the right station can still answer after
    // wrong ones were turned away.
    ASSERT_TRUE(link.TakeAnswer(answer, kOwn));
    EXPECT_EQ(link.RemoteAnswerback(), QStringLiteral("2345 PORTR X"));
    EXPECT_EQ(link.RemoteText(), QStringLiteral("QRV\nGA"));
    // Over: the remote types its text one character a step, then its turn is over.
    link.BeginRemoteTurn();
    // The lines are joined by a newline that counts as a character of its own: "QRV" and "GA" come
    // out in six steps, and the seventh gives an empty optional that ends the loop.
    std::string typed;
    while (const auto c = link.RemoteChar())
        typed += *c;
    EXPECT_EQ(typed, "QRV\nGA");
    EXPECT_EQ(client.log.back(), QStringLiteral("ARQ call answered by 2345 PORTR X"));
    // An answer lasts only as long as its call; ending the call puts the default answerback and
    // sample text back for the next one.
    link.EndCall();
    EXPECT_EQ(link.RemoteAnswerback(), QLatin1String(kRemoteAnswerback));
    EXPECT_EQ(link.RemoteText(), QLatin1String(kSampleText));
}

TEST(NbdpLink, ArqCallAnsweredPrintedAndClearedByTheCaller) {
    CRecordingClient client;
    CNbdpLink link(client);
    ASSERT_EQ(link.Receive(Arq({"QRU?", "NIL TKS"}), kOwn, kOwnAnswerback, false, true),
              EReceive::Taken);
    EXPECT_EQ(link.Kind(), ELinkKind::Arq);
    EXPECT_EQ(link.Caller(), QStringLiteral("2345 PORTR X"));
    EXPECT_EQ(client.shown, QStringList{"arq 1"});
    // The answerback exchange comes before any line of the caller.
    EXPECT_EQ(client.printed, (QStringList{kArqHeader, kOwnAnswerback, "2345 PORTR X"}));
    // Two lines wait, so two calls give true. The third finds none left, reports the link cleared
    // by the caller and gives false.
    EXPECT_TRUE(link.Second());
    EXPECT_TRUE(link.Second());
    EXPECT_FALSE(link.Second());
    // Skips the header and the two answerbacks already checked above.
    EXPECT_EQ(client.printed.mid(3), (QStringList{"QRU?", "NIL TKS", kClearedByCaller}));
    EXPECT_EQ(client.shown, (QStringList{"arq 1", "none 0"}));
    EXPECT_FALSE(link.Active());
    EXPECT_TRUE(link.Caller().isEmpty());
    EXPECT_EQ(client.log, (QStringList{"ARQ call received from 2345 PORTR X",
                                       "ARQ link cleared by 2345 PORTR X"}));
    // Once the link is down, a further second is harmless to call and still gives false.
    EXPECT_FALSE(link.Second());
}

TEST(NbdpLink, OperatorDisconnectEndsTheLinkAndDropsWhatWasStillToCome) {
    CRecordingClient client;
    CNbdpLink link(client);
    ASSERT_EQ(link.Receive(Arq({"ONE", "TWO"}), kOwn, kOwnAnswerback, false, true),
              EReceive::Taken);
    // Lets one of the two lines through, so that "TWO" is still waiting when the operator
    // disconnects.
    EXPECT_TRUE(link.Second());
    EXPECT_TRUE(link.Disconnect());
    EXPECT_EQ(client.printed.last(), QLatin1String(kClearedByOperator));
    EXPECT_FALSE(link.Active());
    EXPECT_FALSE(link.Second());
    EXPECT_FALSE(link.Disconnect());
    EXPECT_FALSE(client.printed.contains("TWO"));
}

TEST(NbdpLink, FecBroadcastIsPrintedWithoutAnswerbacksAndEndsByItself) {
    CRecordingClient client;
    CNbdpLink link(client);
    traffic::STelexCall fec;
    fec.link = traffic::ETelexLink::Fec;
    fec.frequency_100Hz = 84165;
    fec.lines = {"SECURITE", "GALE WARNING"};
    ASSERT_EQ(link.Receive(fec, kOwn, kOwnAnswerback, false, true), EReceive::Taken);
    EXPECT_EQ(link.Kind(), ELinkKind::Fec);
    EXPECT_EQ(link.Frequency_100Hz(), 84165);
    // An FEC broadcast is not a link the operator ends.
    EXPECT_FALSE(link.Disconnect());
    // Relies on Second giving false once the broadcast has run out; nothing else ends this loop.
    while (link.Second()) {
    }
    EXPECT_EQ(client.printed, (QStringList{kFecHeader, "SECURITE", "GALE WARNING", kFecEnd}));
    // The 0 after "fec" shows that a broadcast is announced without counting as connected.
    EXPECT_EQ(client.shown, (QStringList{"fec 0", "none 0"}));
}

TEST(NbdpLink, CallsNotTaken) {
    struct SCase {
        const char* name;
        traffic::STelexCall call;
        bool busy, radioOn;
        EReceive expected;
        bool logged;
    };
    // Both calls are addressed to the ship's own number, so only the direction or the link type
    // can be the reason they are ignored.
    traffic::STelexCall out = Arq({"X"});
    out.direction = traffic::EDirection::Out;
    traffic::STelexCall satb = Arq({"X"});
    satb.link = traffic::ETelexLink::SatB;
    const SCase cases[] = {
        {"another number", Arq({"X"}, 12345), false, true, EReceive::NotForUs, false},
        {"a ship's own line", out, false, true, EReceive::NotForUs, false},
        {"an Inmarsat-B call", satb, false, true, EReceive::NotForUs, false},
        {"busy", Arq({"X"}), true, true, EReceive::Busy, true},
        {"radio off", Arq({"X"}), false, false, EReceive::RadioOff, true},
    };
    for (const SCase& c : cases) {
        CRecordingClient client;
        CNbdpLink link(client);
        EXPECT_EQ(link.Receive(c.call, kOwn, kOwnAnswerback, c.busy, c.radioOn), c.expected)
            << c.name;
        EXPECT_FALSE(link.Active()) << c.name;
        EXPECT_TRUE(client.printed.isEmpty()) << c.name;
        // A call that is not for this ship passes silently, while one that was meant for it but
        // could not be answered leaves a log entry.
        EXPECT_EQ(!client.log.isEmpty(), c.logged) << c.name;
    }
    // A second call while one is on is refused and leaves the first alone.
    CRecordingClient client;
    CNbdpLink link(client);
    ASSERT_EQ(link.Receive(Arq({"A"}), kOwn, kOwnAnswerback, false, true), EReceive::Taken);
    // The busy argument is false here, so the refusal must come from the link's own state. One
    // line still waiting afterwards shows that "B" was not added to the first call's "A".
    EXPECT_EQ(link.Receive(Arq({"B"}), kOwn, kOwnAnswerback, false, true), EReceive::Busy);
    EXPECT_EQ(link.LinesWaiting(), 1);
}

TEST(NbdpLink, OutgoingLineIsAValidTelexOfTheShip) {
    // The ARQ line is valid without a frequency, while the FEC one below is given its own. Eighty
    // letters are more than a telex line holds, so the text must come back cut to kTelexLineMax.
    const auto arq = CNbdpLink::OutgoingLine(ELinkKind::Arq, std::nullopt, kOwnAnswerback,
                                             QString(80, QLatin1Char('A')));
    EXPECT_EQ(arq.direction, traffic::EDirection::Out);
    ASSERT_EQ(arq.lines.size(), 1u);
    EXPECT_EQ(arq.lines[0].size(), traffic::kTelexLineMax);
    // ValidateTelex gives a result that tests as false when it finds nothing wrong.
    EXPECT_FALSE(traffic::ValidateTelex(arq));
    const auto fec = CNbdpLink::OutgoingLine(ELinkKind::Fec, 84165, kOwnAnswerback, "CQ");
    EXPECT_EQ(fec.link, traffic::ETelexLink::Fec);
    EXPECT_FALSE(traffic::ValidateTelex(fec));
}

} // namespace
} // namespace torvan::nbdp
