// Coast stations answering what the sets publish, and the station table reader.

#include "traffic/CoastStations.h"

#include "platform/FakeServices.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace torvan;
using namespace torvan::traffic;

namespace {

// Two VHF stations 20 and 25 miles from the ship, one MF/HF station far off that also keeps a
// radiotelex watch.
constexpr char kTable[] =
    "# name,identity,lat,lon,caps,vhf,mf,hf\n"
    "Near Radio,009900001,5420N,00700E,vhf mf,26 27,2049.0/1869.0,\n"
    "Other Radio,009900002,5425N,00700E,vhf,25,,\n"
    "Far Radio,009900003,5100N,00200W,mf hf,,2056.0/1925.0,4068.0/4360.0 8198.0/8722.0,"
    "2301,2301 FARRAD X\r\n";

// Builds a call from the same key text the tests expect back. A parse failure is reported with the
// keys and the offending key before the body is taken out; a body of another kind would make
// std::get throw.
SDscCall Call(const char* keys) {
    const auto r = ParseDscKeys(QString::fromUtf8(keys), false);
    EXPECT_TRUE(r.traffic) << keys << ": " << r.error.key.toStdString();
    return std::get<SDscCall>(r.traffic->body);
}

struct SShip : ITrafficSet {
    QStringList heard;
    int TrafficSetId() const override { return 3; }
    SWatch Watching() const override {
        SWatch w;
        // Listens on every DSC frequency in the table, so an empty heard list means that no
        // station answered and not that the ship was on the wrong frequency.
        for (const auto& row : kDscOnTable)
            w.Add(row.on);
        // The frequency is given in tenths: 84165 is the freq=8416.5 of the telex tests.
        w.AddTelex(84165);
        return w;
    }
    // Kept as formatted text, so that a test can compare a whole answer in one string or parse it
    // back into fields.
    void OnTraffic(const SMessage& m) override { heard << FormatBody(m.body); }
};

struct CoastFixture : ::testing::Test {
    std::int64_t now_ms = 0;
    // The hub asks for this through a function, so a test can move the ship or clear its position
    // after the fixture is built. Values are in minutes of arc, 54 * 60 being 54 degrees north.
    std::optional<SPosition> own = SPosition{54 * 60, 7 * 60};
    CTrafficHub hub{[this] { return now_ms; }};
    CFakeRandom random;
    CCoastStations coast{hub, random};
    SShip ship;
    CoastFixture() {
        hub.SetOwnPosition([this] { return own; });
        hub.Subscribe(&ship);
        const SCoastTable t = ParseCoastTable(QByteArray(kTable));
        EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        coast.SetStations(t.stations);
        coast.SetEnabled(true);
    }
    // Four steps of 250 ms make a second. Only the hub is ticked: the answers to calls are queued
    // there when the call is published, so the stations need no tick of their own for them.
    void Seconds(int s) {
        for (int i = 0; i < s * 4; ++i) {
            now_ms += 250;
            hub.Tick();
        }
    }
};

TEST_F(CoastFixture, NearestStationAcknowledgesADistressAlertThenRelaysIt) {
    random.script = {100}; // 60 + 100 % 121 = 160 s
    hub.Publish(3, Call("format=distress from=232136000 nature=flooding lat=5400N lon=00700E "
                        "utc=1030 tc1=SMP on=ch70"));
    // One second short of the 160 s drawn above, so the two checks together fix the moment of the
    // acknowledgement to the second.
    Seconds(159);
    EXPECT_TRUE(ship.heard.isEmpty());
    Seconds(1);
    ASSERT_EQ(ship.heard.size(), 1);
    EXPECT_EQ(ship.heard[0].toStdString(),
              "dsc type=ack format=distress category=distress from=009900001 tc1=SMP "
              "nature=flooding lat=5400N lon=00700E utc=1030 distress=232136000 on=ch70");
    // The relay follows a fixed time after the acknowledgement. It is addressed to all instead of
    // being an acknowledgement, but the nature, position, time and identity of the ship in
    // distress are carried over unchanged.
    Seconds(CCoastStations::kRelayAfterAck_s);
    ASSERT_EQ(ship.heard.size(), 2);
    EXPECT_EQ(ship.heard[1].toStdString(),
              "dsc type=relay format=all category=distress from=009900001 tc1=SMP "
              "nature=flooding lat=5400N lon=00700E utc=1030 distress=232136000 on=ch70");
}

TEST_F(CoastFixture, TheAcknowledgementDelayStaysWithinOneToThreeMinutes) {
    // The remainder folds any draw into 0 to 120: 0 gives 60 s, 120 gives 180 s, 121 wraps to 60 s
    // again, and 32767 leaves 97 and gives 157 s.
    for (int r : {0, 120, 121, 32767}) {
        // Switching off takes back whatever still waits from the previous draw, such as its relay,
        // so each round starts with no answer pending and counts only its own.
        coast.SetEnabled(false);
        coast.SetEnabled(true);
        ship.heard.clear();
        random.script = {r};
        const int expect_s = 60 + r % 121;
        hub.Publish(5, Call("format=distress from=232136000 on=2187.5"));
        Seconds(expect_s - 1);
        EXPECT_TRUE(ship.heard.isEmpty()) << r;
        Seconds(1);
        EXPECT_EQ(ship.heard.size(), 1) << r;
        EXPECT_GE(expect_s, CCoastStations::kDistressAckMin_s);
        EXPECT_LE(expect_s, CCoastStations::kDistressAckMax_s);
        Seconds(60);
    }
}

TEST_F(CoastFixture, RepeatedAlertsWhileTheAckIsOnItsWayAreAnsweredOnce) {
    // A draw of 0 means an acknowledgement after 60 s. The repeat at 30 s therefore falls while
    // the first answer is still waiting, and the 150 s run in all leave room for the
    // acknowledgement and its relay.
    random.script = {0, 0};
    hub.Publish(3, Call("format=distress from=232136000 on=ch70"));
    Seconds(30);
    hub.Publish(3, Call("format=distress from=232136000 on=ch70"));
    Seconds(120);
    EXPECT_EQ(ship.heard.size(), 2); // one ack, one relay
    // A new alert after the acknowledgement is answered again.
    hub.Publish(3, Call("format=distress from=232136000 on=ch70"));
    Seconds(60);
    EXPECT_EQ(ship.heard.size(), 3);
}

TEST_F(CoastFixture, NoStationInRangeOrOfTheBandMeansNoAnswer) {
    // The position counts for a call addressed to one station as well: the third call names Near
    // Radio and is still left unanswered, because the ship is thousands of miles away.
    own = SPosition{-40 * 60, 7 * 60}; // far south: out of VHF and MF range of every station
    hub.Publish(3, Call("format=distress from=232136000 on=ch70"));
    hub.Publish(5, Call("format=distress from=232136000 on=2187.5"));
    hub.Publish(3, Call("format=individual from=232136000 to=009900001 tc1=SMP on=ch70"));
    Seconds(300);
    EXPECT_TRUE(ship.heard.isEmpty());
    // On HF any distance is in range; only the station that works HF answers.
    random.script = {0};
    // The ship is still far south here. Of the three stations only Far Radio has hf among its
    // capabilities, so it must be the one that answers.
    hub.Publish(5, Call("format=distress from=232136000 on=8414.5"));
    Seconds(60);
    ASSERT_EQ(ship.heard.size(), 1);
    EXPECT_TRUE(ship.heard[0].contains(QLatin1String("from=009900003")));
}

// With the own ship's position unknown, the alert's distress position says who is in range.
TEST_F(CoastFixture, AnAlertFromAShipOfUnknownPositionIsPlacedByItsDistressPosition) {
    own.reset();
    random.script = {0};
    // The distress position lies ten miles north of Far Radio, at 5100N 00200W. Near Radio also
    // works MF, but is some 190 miles or more from there, so the answer shows that this position
    // was used to choose.
    hub.Publish(5, Call("format=distress from=232136000 lat=5110N lon=00200W on=2187.5"));
    Seconds(60);
    ASSERT_EQ(ship.heard.size(), 1);
    EXPECT_TRUE(ship.heard[0].contains(QLatin1String("from=009900003")))
        << ship.heard[0].toStdString();
}

// Each case gives a call and the complete line expected back, with from and to exchanged and a
// missing category filled in as routine. Near Radio works channels 26 and 27, so a proposed 27
// stands while a proposed 6 is replaced by 26. On HF a proposed pair is taken even if it is not in
// the station's own list: 4125/4417 is kept although Far Radio lists 4068.0/4360.0.
TEST_F(CoastFixture, AnIndividualCallToAStationIsAcknowledgedWithAWorkingChannel) {
    struct Case {
        const char* call;
        const char* ack;
    } cases[] = {
        // The ship proposes a channel the station works: it is taken.
        {"format=individual category=routine from=232136000 to=009900001 tc1=SMP channel=27 "
         "on=ch70",
         "dsc type=ack format=individual category=routine from=009900001 to=232136000 tc1=SMP "
         "channel=27 on=ch70"},
        // One it does not work, or none: the station's own first channel.
        {"format=individual from=232136000 to=009900001 tc1=DUP channel=6 on=ch70",
         "dsc type=ack format=individual category=routine from=009900001 to=232136000 tc1=DUP "
         "channel=26 on=ch70"},
        {"format=pstn category=safety from=232136000 to=009900002 tc1=DUP on=ch70",
         "dsc type=ack format=pstn category=safety from=009900002 to=232136000 tc1=DUP "
         "channel=25 on=ch70"},
        // MF: the station's pair unless the ship proposed one; HF: the pair of the call's band.
        {"format=individual from=232136000 to=009900001 tc1=J3E on=2187.5",
         "dsc type=ack format=individual category=routine from=009900001 to=232136000 tc1=J3E "
         "freq=2049.0/1869.0 on=2187.5"},
        {"format=individual from=232136000 to=009900003 tc1=J3E on=8414.5",
         "dsc type=ack format=individual category=routine from=009900003 to=232136000 tc1=J3E "
         "freq=8198.0/8722.0 on=8414.5"},
        {"format=individual from=232136000 to=009900003 tc1=J3E freq=4125/4417 on=4207.5",
         "dsc type=ack format=individual category=routine from=009900003 to=232136000 tc1=J3E "
         "freq=4125.0/4417.0 on=4207.5"},
        // A test call is answered as a test, with no working channel.
        {"format=individual category=safety from=232136000 to=009900001 tc1=TEST on=ch70",
         "dsc type=ack format=individual category=safety from=009900001 to=232136000 tc1=TEST "
         "on=ch70"},
        {"format=individual category=safety from=232136000 to=009900003 tc1=TEST on=12577",
         "dsc type=ack format=individual category=safety from=009900003 to=232136000 tc1=TEST "
         "on=12577"},
        // A distress relay addressed to the station is acknowledged with the distress kept.
        {"type=relay format=individual from=232136000 to=009900001 distress=211239680 "
         "nature=fire lat=5410N lon=00710E on=ch70",
         "dsc type=ack format=individual category=distress from=009900001 to=232136000 "
         "nature=fire lat=5410N lon=00710E channel=26 distress=211239680 on=ch70"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the count below covers one answer only.
        ship.heard.clear();
        random.script = {0}; // 5 s
        hub.Publish(3, Call(c.call));
        // Runs exactly the shortest delay, which a draw of 0 selects; a later answer would fail
        // the size check, and that stops the test before heard[0] is read.
        Seconds(CCoastStations::kCallAnswerMin_s);
        ASSERT_EQ(ship.heard.size(), 1) << c.call;
        EXPECT_EQ(ship.heard[0].toStdString(), c.ack) << c.call;
    }
}

// A station answers only a call of its own that asks for something on a band it works. A group
// call is left alone even when it carries a station's number, and an acknowledgement is not
// acknowledged in turn, which would otherwise keep two sides answering each other.
TEST_F(CoastFixture, CallsNotForAStationAreNotAnswered) {
    for (const char* keys : {
             "format=individual from=232136000 to=211239680 tc1=SMP on=ch70", // another ship
             "format=individual from=232136000 to=009900003 tc1=SMP on=ch70", // no VHF there
             "format=all category=safety from=232136000 on=ch70",
             "format=group from=232136000 to=009900001 on=ch70",
             "type=ack format=individual from=232136000 to=009900001 on=ch70",
         })
        hub.Publish(3, Call(keys));
    // The calls are all published first and share this one wait; the joined text in the message
    // shows which of them drew an answer.
    Seconds(60);
    EXPECT_TRUE(ship.heard.isEmpty()) << ship.heard.join(QLatin1Char('\n')).toStdString();
}

// The radiotelex counterpart of Call, with the same report on a parse failure.
STelexCall Telex(const char* keys) {
    const auto r = ParseTelexKeys(QString::fromUtf8(keys), false);
    EXPECT_TRUE(r.traffic) << keys << ": " << r.error.key.toStdString();
    return std::get<STelexCall>(r.traffic->body);
}

TEST_F(CoastFixture, AnArqCallToAStationsTelexNumberIsAnsweredWithItsAnswerbackAndText) {
    random.script = {0}; // the shortest delay
    hub.Publish(9, Telex("link=arq dir=out to=2301 from=46673 freq=8416.5 answerback=\"46673 "
                         "GCGF X\""));
    Seconds(CCoastStations::kTelexAnswerMin_s - 1);
    EXPECT_TRUE(ship.heard.isEmpty());
    Seconds(1);
    ASSERT_EQ(ship.heard.size(), 1);
    // Parsed back rather than compared as a string, because only the start of the text is checked
    // and the rest of the line is left open.
    const auto answer = ParseTrafficLine(ship.heard[0], false);
    ASSERT_TRUE(answer.traffic) << ship.heard[0].toStdString();
    const auto& t = std::get<STelexCall>(answer.traffic->body);
    EXPECT_EQ(t.direction, EDirection::In);
    // The numbers change places: the call went to 2301 from 46673, so the answer is addressed to
    // 46673 and comes from 2301.
    EXPECT_EQ(t.selcall, 46673) << "addressed to the calling ship";
    EXPECT_EQ(t.from, 2301);
    EXPECT_EQ(t.answerback, QStringLiteral("2301 FARRAD X"));
    // Stops the test on an empty text, since the next check reads the first line.
    ASSERT_FALSE(t.lines.empty());
    EXPECT_TRUE(t.lines[0].startsWith(QStringLiteral("THIS IS FAR RADIO ")))
        << ship.heard[0].toStdString();
    EXPECT_FALSE(ValidateTelex(t));
}

// The first five calls each spoil one point of a call that would be answered; the last is a FEC
// broadcast with no number called. The unspoiled call, also without an answerback, is the one
// queued in the switching-off test below.
TEST_F(CoastFixture, TelexNotCallingAStationIsNotAnswered) {
    for (const char* keys : {
             "link=arq dir=out to=2302 from=46673 freq=8416.5",          // no such station
             "link=arq dir=out to=2301 freq=8416.5",                     // no number to answer
             "link=arq dir=out to=2301 from=46673 freq=2174.5",          // MF, not its watch
             "link=arq dir=out to=2301 from=46673 freq=8416.5 text=QRV", // a line, not a call
             "link=arq dir=in to=2301 from=46673 freq=8416.5",
             "link=fec dir=out freq=8416.5 text=CQ",
         })
        hub.Publish(9, Telex(keys));
    Seconds(60);
    EXPECT_TRUE(ship.heard.isEmpty()) << ship.heard.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CoastFixture, SwitchedOffTheyAnswerNothingAndTakeBackWhatWasWaiting) {
    hub.Publish(3, Call("format=distress from=232136000 on=ch70"));
    hub.Publish(3, Call("format=individual from=232136000 to=009900001 tc1=SMP on=ch70"));
    hub.Publish(9, Telex("link=arq dir=out to=2301 from=46673 freq=8416.5"));
    // Three messages leave four answers: the alert queues its acknowledgement and its relay
    // together, the individual call and the telex call one each.
    EXPECT_EQ(hub.PendingCount(), 4u);
    coast.SetEnabled(false);
    EXPECT_EQ(hub.PendingCount(), 0u);
    hub.Publish(3, Call("format=distress from=232136000 on=ch70"));
    // Longer than the longest acknowledgement delay of 180 s, so an answer to the alert sent while
    // switched off would have shown by now.
    Seconds(300);
    EXPECT_TRUE(ship.heard.isEmpty());
}

// Two runs from the same seed answer at the same moments; another seed at others.
TEST(CoastStations, ASeededRunRepeats) {
    // Each run builds its own clock, hub, random source and stations, so nothing but the seed can
    // differ between runs. No own position is set and the alert carries none, yet answers are
    // expected: a position that is wholly unknown does not silence the stations.
    auto run = [](unsigned seed) {
        std::int64_t now_ms = 0;
        CTrafficHub hub{[&] { return now_ms; }};
        CFakeRandom random;
        random.Seed(seed);
        CCoastStations coast{hub, random};
        coast.SetStations(ParseCoastTable(QByteArray(kTable)).stations);
        coast.SetEnabled(true);
        // Records when something arrives instead of what. A local class cannot use the local
        // variables of the function around it, hence the pointer to the clock, which must be set
        // before the first delivery.
        struct SClockedShip : SShip {
            std::int64_t* now;
            std::vector<std::int64_t> times;
            void OnTraffic(const SMessage&) override { times.push_back(*now); }
        } ship;
        ship.now = &now_ms;
        hub.Subscribe(&ship);
        for (int i = 0; i < 4; ++i) {
            hub.Publish(3, Call("format=distress from=232136000 on=ch70"));
            hub.Publish(3, Call("format=individual from=232136000 to=009900001 on=ch70"));
            // 960 steps of 250 ms make 240 s, more than the longest acknowledgement delay of 180
            // s, so the alert of the next round counts as a new one and not as a repeat.
            for (int t = 0; t < 4 * 240; ++t) {
                now_ms += 250;
                hub.Tick();
            }
        }
        // Four rounds of three answers: an acknowledgement and a relay for the alert, and an
        // acknowledgement for the individual call.
        EXPECT_EQ(ship.times.size(), 12u);
        return ship.times;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(CoastTable, TheShippedTableIsReadWhole) {
    const SCoastTable t = LoadCoastTable(test::TreePath() + QStringLiteral("/data/coast.csv"));
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    EXPECT_GE(t.stations.size(), 12u);
    for (const auto& s : t.stations) {
        // The identity is held as a number, without its leading zeros: 009800101 is 9800101, and
        // dividing by 10000000 gives 0. Any identity of eight or more significant digits would
        // give at least 1.
        EXPECT_EQ(s.mmsi / 10000000, 0) << s.name.toStdString() << ": identity begins 00";
        const QString line = FormatCoastStation(s);
        EXPECT_TRUE(line.startsWith(QStringLiteral("coast \"%1\" 00").arg(s.name)))
            << line.toStdString();
    }
    // Fixes the first row exactly, which also shows that the order of the file is kept.
    EXPECT_EQ(FormatCoastStation(t.stations.front()).toStdString(),
              "coast \"Marrowby Radio\" 009800101 5406N 00012W vhf mf hf");
    // Every HF station answers radiotelex calls.
    for (const auto& s : t.stations)
        EXPECT_EQ(s.hf, s.nbdpSelcall.has_value()) << s.name.toStdString();
}

TEST(CoastTable, ABrokenRowRefusesTheTableNamingItsLine) {
    struct Case {
        const char* row;
        const char* why;
    } cases[] = {
        {"Bad Radio,009900009,5420N,00700E,vhf,26", "fields"},
        {"Bad Radio,019900009,5420N,00700E,vhf,26,,", "identity"},
        {"Bad Radio,00990000,5420N,00700E,vhf,26,,", "identity"},
        {"Bad Radio,009900009,5460N,00700E,vhf,26,,", "position"},
        {"Bad Radio,009900009,5420N,00700E,vhf uhf,26,,", "capabilities"},
        {"Bad Radio,009900009,5420N,00700E,vhf vhf,26,,", "capabilities"},
        {"Bad Radio,009900009,5420N,00700E,,,,", "capabilities"},
        {"Bad Radio,009900009,5420N,00700E,vhf,,,", "VHF"},
        {"Bad Radio,009900009,5420N,00700E,vhf,29,,", "VHF"},
        {"Bad Radio,009900009,5420N,00700E,mf,,,", "MF"},
        {"Bad Radio,009900009,5420N,00700E,mf,,4068.0/4360.0,", "MF"},
        {"Bad Radio,009900009,5420N,00700E,hf,,,2049.0/1869.0", "HF"},
        {"Bad,Radio,009900009,5420N,00700E,vhf,26,,", "fields"},
        {"B\xc3\xa4"
         "d Radio,009900009,5420N,00700E,vhf,26,,",
         "name"},
        {"Near Radio,009900001,5420N,00700E,vhf,26,,", "twice"},
        {"Bad Radio,009900009,5420N,00700E,vhf,26,,,2302,2302 BAD X", "radiotelex"},
        {"Bad Radio,009900009,5420N,00700E,hf,,,4068.0/4360.0,230,230 BAD X", "radiotelex"},
        {"Bad Radio,009900009,5420N,00700E,hf,,,4068.0/4360.0,2302,", "answerback"},
        {"Bad Radio,009900009,5420N,00700E,hf,,,4068.0/4360.0,2302", "fields"},
        {"Bad Radio,009900009,5420N,00700E,hf,,,4068.0/4360.0,2301,2301 BAD X", "twice"},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = QByteArray(kTable) + c.row + "\n";
        const SCoastTable t = ParseCoastTable(bytes);
        EXPECT_TRUE(t.stations.empty()) << c.row;
        EXPECT_TRUE(t.error.startsWith(QLatin1String("line 5:"))) << t.error.toStdString();
        // Looks for a single word of the reason, enough to tell that the row was refused for the
        // intended fault and not for another.
        EXPECT_TRUE(t.error.contains(QLatin1String(c.why)))
            << c.row << ": " << t.error.toStdString();
    }
    // One byte over the limit, and made of the character that begins the heading line, so the size
    // is what gets it refused and not a bad row.
    EXPECT_FALSE(ParseCoastTable(QByteArray(kMaxCoastTableBytes + 1, '#')).error.isEmpty());
    // A file that cannot be read is reported as an error, so a caller can tell it from a table
    // without stations.
    EXPECT_FALSE(LoadCoastTable(QStringLiteral("/nonexistent/coast.csv")).error.isEmpty());
}

} // namespace
