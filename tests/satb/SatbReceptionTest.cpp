// The Inmarsat-B terminal hears the traffic hub: a telex call from shore shown on the status page
// and in the telex window, its lines printed, cleared by the caller or by the operator; what
// the operator types in the call published.

#include "SatbFixture.h"

#include "traffic/TrafficHub.h"

namespace torvan::test {
namespace {

class SatbReceptionTest : public SatbTest {
protected:
    void Post(const char* line) {
        app->App().Traffic()->Subscribe(term);
        const auto r = traffic::ParseTrafficLine(QString::fromLatin1(line), true);
        ASSERT_TRUE(r.traffic) << line << ": " << r.error.why.toStdString();
        ASSERT_NE(app->App().Traffic()->Post({}, r.traffic->body, 0), 0u);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> l;
        for (const std::string& s : term->TelexLines())
            if (!s.empty()) l.push_back(s);
        return l;
    }
};

TEST_F(SatbReceptionTest, CallReceivedShownAndClearedByTheCaller) {
    Post("telex link=satb answerback=\"51234 HARBR G\" text=\"ETA PLS\\nBRGDS\"");
    app->Ticks(1);
    EXPECT_EQ(State("link"), "telex");
    EXPECT_EQ(State("caller"), "51234 HARBR G");
    EXPECT_EQ(State("online"), "1");
    EXPECT_EQ(State("telex"), "1");
    EXPECT_EQ(Row(5).substr(31, 16), "[ TELEX ONLINE ]");
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{satb::kReceivedHeader, "1115143 GCGF X", "51234 HARBR G"}));
    // The caller's lines one a second, then its clearing, which ends the call as the operator's
    // clearing does: the box that waits for a key.
    Queue({key::kEnter});
    app->Seconds(3);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{satb::kReceivedHeader, "1115143 GCGF X", "51234 HARBR G",
                                        "ETA PLS", "BRGDS", satb::kClearedByCaller}));
    EXPECT_EQ(State("link"), "none");
    EXPECT_EQ(State("caller"), "");
    EXPECT_EQ(State("online"), "0");
    EXPECT_EQ(app->App().Log().back().text, QStringLiteral("Telex call cleared"));
}

TEST_F(SatbReceptionTest, OperatorTypesInTheCallAndClearsIt) {
    Post("telex link=satb answerback=\"51234 HARBR G\" text=\"ONE\\nTWO\\nTHREE\"");
    app->Ticks(1);
    ASSERT_EQ(State("link"), "telex");
    Type("ROGER");
    Key(key::kEnter);
    const auto& published = app->App().Traffic()->Published();
    ASSERT_EQ(published.size(), 1u);
    const auto& out = std::get<traffic::STelexCall>(published[0].body);
    EXPECT_EQ(out.link, traffic::ETelexLink::SatB);
    EXPECT_EQ(out.direction, traffic::EDirection::Out);
    EXPECT_EQ(out.lines, std::vector<QString>{"ROGER"});
    Queue({key::kEnter});
    Command(satbcmd::kClearCall);
    EXPECT_EQ(State("link"), "none");
    EXPECT_EQ(State("online"), "0");
    const std::size_t shown = term->TelexLines().size();
    app->Seconds(5);
    EXPECT_EQ(term->TelexLines().size(), shown);
    // On line with a call of its own, the terminal does not take another.
    Post("telex link=satb answerback=\"51234 HARBR G\" text=A");
    app->Ticks(1);
    ASSERT_EQ(State("link"), "telex");
    Post("telex link=satb answerback=\"9999 OTHER\" text=B");
    app->Ticks(1);
    EXPECT_EQ(State("caller"), "51234 HARBR G");
    EXPECT_EQ(app->App().Log().back().text,
              QStringLiteral("Telex call from 9999 OTHER not answered: the line is busy"));
}

} // namespace
} // namespace torvan::test
