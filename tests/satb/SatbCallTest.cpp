// The received Inmarsat-B telex call as a plain object, with a recording client.

#include "satb/SatbCall.h"

#include <gtest/gtest.h>

namespace torvan::satb {
namespace {

struct CRecordingClient : ISatbCallClient {
    QStringList printed, log;
    int started = 0, cleared = 0;
    void CallStarted() override { ++started; }
    void PrintLine(const QString& line) override { printed << line; }
    void CallCleared() override { ++cleared; }
    void Log(const QString& text) override { log << text; }
};

traffic::STelexCall Call(std::vector<QString> lines) {
    traffic::STelexCall c;
    c.link = traffic::ETelexLink::SatB;
    c.answerback = QStringLiteral("51234 HARBR G");
    c.lines = std::move(lines);
    return c;
}

// The ship's own call: on line, a number dialled, the line cleared; a call from shore finds the
// line busy while it is on, and clearing the line ends a received call still coming in.
TEST(SatbCall, OwnCallDialsAndClearsAndKeepsTheLineBusy) {
    CRecordingClient client;
    CSatbCall call(client);
    EXPECT_FALSE(call.ClearLine()) << "nothing on the line";
    call.GoOnline();
    EXPECT_TRUE(call.Online());
    EXPECT_FALSE(call.Dialled());
    EXPECT_EQ(call.Dial(2394229), "2394229+\n");
    EXPECT_TRUE(call.Dialled());
    EXPECT_FALSE(call.Receive(Call({"ETA PLS"}), "1115143 GCGF X", false));
    EXPECT_EQ(client.log.back(),
              QStringLiteral("Telex call from 51234 HARBR G not answered: the line is busy"));
    EXPECT_TRUE(call.ClearLine());
    EXPECT_FALSE(call.Online());
    EXPECT_FALSE(call.Dialled());

    ASSERT_TRUE(call.Receive(Call({"ETA PLS", "BRGDS"}), "1115143 GCGF X", false));
    EXPECT_TRUE(call.Online());
    EXPECT_TRUE(call.Dialled());
    EXPECT_TRUE(call.ClearLine());
    EXPECT_FALSE(call.Active());
    EXPECT_FALSE(call.Second()) << "nothing more comes after the line was cleared";
    EXPECT_EQ(client.printed.size(), 3) << "the header and the answerbacks only";
}

TEST(SatbCall, CallReceivedPrintedAndClearedByTheCaller) {
    CRecordingClient client;
    CSatbCall call(client);
    ASSERT_TRUE(call.Receive(Call({"ETA PLS", "BRGDS"}), "1115143 GCGF X", false));
    EXPECT_EQ(client.started, 1);
    EXPECT_EQ(call.Caller(), QStringLiteral("51234 HARBR G"));
    EXPECT_EQ(client.printed, (QStringList{kReceivedHeader, "1115143 GCGF X", "51234 HARBR G"}));
    EXPECT_TRUE(call.Second());
    EXPECT_TRUE(call.Second());
    EXPECT_EQ(client.cleared, 0);
    EXPECT_FALSE(call.Second());
    EXPECT_EQ(client.cleared, 1);
    EXPECT_EQ(client.printed.mid(3), (QStringList{"ETA PLS", "BRGDS", kClearedByCaller}));
    EXPECT_FALSE(call.Active());
    EXPECT_EQ(client.log.last(),
              QStringLiteral("Telex call from 51234 HARBR G cleared by the caller"));
}

TEST(SatbCall, OperatorClearOrABusyLine) {
    CRecordingClient client;
    CSatbCall call(client);
    // On line already (the operator's own call): refused, with a log line.
    EXPECT_FALSE(call.Receive(Call({"A"}), "OWN", true));
    EXPECT_EQ(client.started, 0);
    EXPECT_EQ(client.log.size(), 1);
    ASSERT_TRUE(call.Receive(Call({"A", "B"}), "OWN", false));
    EXPECT_FALSE(call.Receive(Call({"C"}), "OWN", false));
    EXPECT_TRUE(call.Clear());
    EXPECT_FALSE(call.Second());
    EXPECT_FALSE(call.Clear());
    // The caller's clearing does not follow an operator's.
    EXPECT_EQ(client.cleared, 0);
    // Radiotelex kinds are not for this set.
    traffic::STelexCall arq = Call({"X"});
    arq.link = traffic::ETelexLink::Arq;
    arq.selcall = 46673;
    EXPECT_FALSE(call.Receive(arq, "OWN", false));
}

} // namespace
} // namespace torvan::satb
