// The NBDP terminal hears the traffic hub: an ARQ call to the own number answered, shown and
// cleared; what the operator types on the link published; an FEC broadcast printed only on the
// frequency the terminal listens to.

#include "NbdpFixture.h"

#include "traffic/CoastStations.h"
#include "traffic/TrafficHub.h"

namespace torvan::test {
namespace {

class NbdpReceptionTest : public NbdpTest {
protected:
    void Post(const char* line) {
        const auto r = traffic::ParseTrafficLine(QString::fromLatin1(line), true);
        ASSERT_TRUE(r.traffic) << line << ": " << r.error.why.toStdString();
        ASSERT_NE(app->App().Traffic()->Post({}, r.traffic->body, 0), 0u);
    }
    void TuneReceive(const char* receive_kHz) {
        Queue({key::kTab, key::kDelete, key::kDelete, key::kDelete});
        QueueText(receive_kHz);
        Queue({key::kEnter});
        Cmd(nbdp::cmd::kSetFrequency);
    }
    // The communication window's rows that hold text, oldest first.
    std::vector<std::string> WindowText() {
        std::vector<std::string> rows;
        for (int r = nbdp::kWindowTop; r <= nbdp::kWindowBottom; ++r) {
            std::string row = Row(r);
            row.erase(row.find_last_not_of(' ') + 1);
            if (!row.empty()) rows.push_back(row);
        }
        return rows;
    }
    std::vector<QString> LogTexts() const {
        std::vector<QString> t;
        for (const auto& e : app->App().Log())
            if (e.identifier == CNbdpDlg::kIdentifier) t.push_back(e.text);
        return t;
    }
};

TEST_F(NbdpReceptionTest, ArqCallToTheOwnNumberIsAnsweredShownAndClearedByTheCaller) {
    Start();
    TuneReceive("8376.5");
    Post("telex link=arq to=46673 answerback=\"2345 PORTR X\" text=\"QRU?\\nMSG FOR MASTER\"");
    Ticks(1);
    EXPECT_EQ(State("link"), "arq");
    EXPECT_EQ(State("caller"), "2345 PORTR X");
    EXPECT_EQ(State("connect"), "1");
    EXPECT_EQ(State("mode"), "ARQ");
    EXPECT_EQ(nbdp->Cell(nbdp::kConnectPos.col, nbdp::kConnectPos.row).attr, 1);
    EXPECT_EQ(Row(3).substr(2, 30), "Station Name    : 2345 PORTR X");
    Seconds(3);
    EXPECT_EQ(WindowText(),
              (std::vector<std::string>{nbdp::kArqHeader, "46673 GCGF X", "2345 PORTR X", "QRU?",
                                        "MSG FOR MASTER", nbdp::kClearedByCaller}));
    EXPECT_EQ(State("link"), "none");
    EXPECT_EQ(State("caller"), "");
    EXPECT_EQ(State("connect"), "0");
    EXPECT_EQ(State("mode"), "Auto");
    EXPECT_FALSE(TimerRunning(nbdp::kReceiveTimer));
    const auto log = LogTexts();
    EXPECT_NE(std::find(log.begin(), log.end(), "ARQ call received from 2345 PORTR X"), log.end());
    EXPECT_EQ(log.back(), "ARQ link cleared by 2345 PORTR X");
}

TEST_F(NbdpReceptionTest, OperatorTypesOnTheLinkAndDisconnects) {
    Start();
    TuneReceive("8376.5");
    Post("telex link=arq to=46673 answerback=\"2345 PORTR X\" text=\"ONE\\nTWO\\nTHREE\"");
    Ticks(1);
    ASSERT_EQ(State("link"), "arq");
    // A line longer than a telex line holds goes out cut, and the cut is logged.
    const std::string longLine(nbdp::kLinkLineMax, 'Q');
    for (const char* text : {"RPT PLS", longLine.c_str()}) {
        Type(text);
        Key(key::kEnter);
    }
    const auto& published = app->App().Traffic()->Published();
    ASSERT_EQ(published.size(), 2u);
    const auto& first = std::get<traffic::STelexCall>(published[0].body);
    EXPECT_EQ(first.direction, traffic::EDirection::Out);
    EXPECT_EQ(first.answerback, QStringLiteral("46673 GCGF X"));
    EXPECT_EQ(first.lines, std::vector<QString>{"RPT PLS"});
    const auto& second = std::get<traffic::STelexCall>(published[1].body);
    EXPECT_EQ(second.lines[0].size(), traffic::kTelexLineMax);
    const auto log = LogTexts();
    EXPECT_NE(std::find(log.begin(), log.end(), "Telex line cut from 71 to 69 characters"),
              log.end());
    Cmd(nbdp::cmd::kDisconnect);
    EXPECT_EQ(State("link"), "none");
    EXPECT_EQ(State("connect"), "0");
    EXPECT_EQ(WindowText().back(), nbdp::kClearedByOperator);
    EXPECT_EQ(LogTexts().back(), "ARQ link with 2345 PORTR X disconnected by the operator");
    // What the caller had still to send does not come after the link went down.
    Seconds(5);
    EXPECT_EQ(WindowText().back(), nbdp::kClearedByOperator);
}

TEST_F(NbdpReceptionTest, CallsTheTerminalDoesNotAnswer) {
    Start();
    // Not tuned: an ARQ call reaches no terminal that listens nowhere.
    Post("telex link=arq to=46673 answerback=\"2345 PORTR X\" text=HELLO");
    Ticks(1);
    EXPECT_EQ(State("link"), "none");
    TuneReceive("8376.5");
    // Another ship's number.
    Post("telex link=arq to=12345 answerback=\"2345 PORTR X\" text=HELLO");
    Ticks(1);
    EXPECT_EQ(State("link"), "none");
    // A link of the terminal's own keeps it busy; the call is logged and not answered.
    Connect();
    Post("telex link=arq to=46673 answerback=\"2345 PORTR X\" text=HELLO");
    Ticks(1);
    EXPECT_EQ(State("caller"), "");
    EXPECT_EQ(LogTexts().back(), "ARQ call from 2345 PORTR X not answered: the terminal is busy");
}

TEST_F(NbdpReceptionTest, FecBroadcastIsPrintedOnlyWhenTunedToItsFrequency) {
    Start();
    TuneReceive("8376.5");
    Post("telex link=fec freq=12579.0 answerback=\"PORTR\" text=\"SECURITE GALE\"");
    Ticks(1);
    EXPECT_EQ(State("link"), "none");
    EXPECT_TRUE(WindowText().empty());
    Post("telex link=fec freq=8376.5 answerback=\"PORTR\" text=\"SECURITE GALE\"");
    Ticks(1);
    EXPECT_EQ(State("link"), "fec");
    EXPECT_EQ(State("connect"), "0");
    EXPECT_EQ(State("mode"), "FEC");
    Seconds(2);
    EXPECT_EQ(WindowText(), (std::vector<std::string>{nbdp::kFecHeader, "PORTR", "SECURITE GALE",
                                                      nbdp::kFecEnd}));
    EXPECT_EQ(State("link"), "none");
    // With the HF set off the terminal hears nothing.
    radio.on = false;
    Post("telex link=fec freq=8376.5 answerback=\"PORTR\" text=AGAIN");
    Seconds(2);
    EXPECT_EQ(WindowText().size(), 4u);
}

// The ship's own ARQ call goes out on the hub; with coast stations answering, the station called
// gives its own answerback and text on the link in place of the sample, and nobody else can.
TEST_F(NbdpReceptionTest, ACoastStationCalledAnswersInPlaceOfTheSample) {
    struct Case {
        const char* name;
        bool coast;
        const char* id;
        const char* answerback; // what Remote Answerback gives
        const char* first;      // the remote's first line after Over
    } cases[] = {
        {"coast station called", true, "2301", "2301 MARROW X", "THIS IS MARROWBY RADIO "},
        {"coast stations off", false, "2301", nbdp::kRemoteAnswerback, nbdp::kSampleText},
        {"no such station", true, "2399", nbdp::kRemoteAnswerback, nbdp::kSampleText},
    };
    for (const auto& c : cases) {
        Start();
        app->App().Coast()->SetEnabled(c.coast);
        // The 8 MHz pair the ship works on.
        Queue({key::kDelete, key::kDelete, key::kDelete});
        QueueText("8382.0");
        Queue({key::kTab, key::kDelete, key::kDelete, key::kDelete});
        QueueText("8422.0");
        Queue({key::kEnter});
        Cmd(nbdp::cmd::kSetFrequency);
        Queue({key::kTab});
        QueueText(c.id);
        Queue({key::kEnter});
        Cmd(nbdp::cmd::kManualCall);
        Seconds(25);
        ASSERT_EQ(State("connect"), "1") << c.name;
        const auto& published = app->App().Traffic()->Published();
        ASSERT_FALSE(published.empty()) << c.name;
        EXPECT_EQ(traffic::FormatBody(published.front().body).toStdString(),
                  std::string("telex link=arq dir=out to=") + c.id +
                      " from=46673 freq=8382.0 answerback=\"46673 GCGF X\"")
            << c.name;
        Cmd(nbdp::cmd::kRemoteAnswerback);
        EXPECT_EQ(published.size(), 1u) << c.name << ": the remote's answerback is not sent";
        Cmd(nbdp::cmd::kOver);
        Seconds(60);
        ASSERT_EQ(State("turn"), "1") << c.name << ": the remote gave the turn back";
        const auto& lines = nbdp->LinkLines();
        ASSERT_GE(lines.size(), 4u) << c.name;
        EXPECT_EQ(lines[0], c.answerback) << c.name;
        EXPECT_EQ(lines[1].rfind(c.first, 0), 0u) << c.name << ": " << lines[1];
        EXPECT_EQ(lines[lines.size() - 2], "+?") << c.name;
        Stop();
    }
}

// An answer that does not come from the station called, or comes to another ship, is not taken
// for the called station's.
TEST_F(NbdpReceptionTest, OnlyTheStationCalledAnswersTheCall) {
    Start();
    TuneReceive("8376.5");
    Queue({key::kTab});
    QueueText("2301");
    Queue({key::kEnter});
    Cmd(nbdp::cmd::kManualCall);
    Seconds(12);
    Post("telex link=arq to=46673 from=2302 answerback=\"2302 OTHER X\" text=WRONG");
    Post("telex link=arq to=12345 from=2301 answerback=\"2301 MARROW X\" text=WRONG");
    Seconds(13);
    ASSERT_EQ(State("connect"), "1");
    EXPECT_FALSE(nbdp->Received().Answered());
    Post("telex link=arq to=46673 from=2301 answerback=\"2301 MARROW X\" text=RIGHT");
    Ticks(1);
    EXPECT_TRUE(nbdp->Received().Answered());
    EXPECT_EQ(nbdp->Received().RemoteText(), QStringLiteral("RIGHT"));
    EXPECT_EQ(State("link"), "arq") << "the own link, not a received call";
    EXPECT_EQ(State("caller"), "");
    // The answer belongs to that call: after disconnecting the next call has the sample again.
    Cmd(nbdp::cmd::kDisconnect);
    EXPECT_FALSE(nbdp->Received().Answered());
}

} // namespace
} // namespace torvan::test
