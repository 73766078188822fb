// The VHF set's DSC controller on the air, with a recording client: the calls it sends as a
// peer hears them, the DISTRESS key's position, and what it does with every kind of call it
// hears on channel 70.

#include "VhfRadioClient.h"
#include "dsc/HelpQuotes.h"
#include "vhf/VhfDscController.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CRadioClient;
namespace tr = torvan::traffic;

namespace {

using CVhfRig = torvan::test::CControllerRig<CVhfDscController, CRadioClient>;

constexpr std::int32_t kOwn = 211000000;

// A call as the hub delivers it, from its driver line.
tr::SMessage Heard(const char* keys) {
    // A key string that does not parse fails the running test, and the failure quotes the string
    // with the parser's offending key and reason.
    const tr::SParseResult p = tr::ParseDscKeys(QString::fromLatin1(keys), false);
    EXPECT_TRUE(p.traffic) << keys << ": " << p.error.key.toStdString() << " "
                           << p.error.why.toStdString();
    tr::SMessage m;
    // EXPECT_TRUE lets the test run on after a failure, so this check keeps an unparsed call from
    // dereferencing an empty optional; the caller then gets a message with its default body.
    if (p.traffic) m.body = p.traffic->body;
    return m;
}

} // namespace

// Each row drives a set from power-on by key codes and compares the calls sent with the expected
// driver lines. In the key strings 0 to 9 are the digit keys, 12 is CANCEL, 14 EDIT, 15 ENT, 16
// DISTRESS, 19 POWER, and sN lets N seconds pass.
TEST(VhfTraffic, EachCallGoesOutAsAPeerHearsItOnChannel70) {
    struct SRow {
        const char* name;
        std::optional<tr::SPosition> own;
        const char* keys;
        QStringList sent;
    };
    // Positions are in signed minutes of arc, north and east positive: 36 * 60 + 37 = 2197 is sent
    // as 3637N, -30 as 0030S and -(1 * 60 + 5) = -65 as 00105W. In the individual call the digits
    // 2 1 1 2 2 3 4 5 6 after the first EDIT become to=211223456, and the 6 after the second
    // becomes channel=6.
    const SRow rows[] = {
        {"distress alert: the own vessel's position and the time",
         tr::SPosition{36 * 60 + 37, 14 * 60 + 34},
         "19 16 3 s45",
         {"dsc type=call format=distress category=distress from=211000000 nature=grounding "
          "lat=3637N lon=01434E utc=1405 on=ch70"}},
        {"distress alert of a ship with no position: the equipment's constants",
         std::nullopt,
         "19 16 s45",
         {"dsc type=call format=distress category=distress from=211000000 "
          "nature=fire lat=2325N lon=02842E utc=1405 on=ch70"}},
        {"distress alert south and west of the equator",
         tr::SPosition{-30, -(1 * 60 + 5)},
         "19 16 s45",
         {"dsc type=call format=distress category=distress from=211000000 "
          "nature=fire lat=0030S lon=00105W utc=1405 on=ch70"}},
        {"all-ships call with its working channel",
         std::nullopt,
         "19 15 14 11 11 15 15 15 15 14 7 2 15 18 s2",
         {"dsc type=call format=all category=routine from=211000000 tc1=SMP channel=72 "
          "on=ch70"}},
        {"individual call",
         std::nullopt,
         "19 15 15 14 2 1 1 2 2 3 4 5 6 15 15 15 14 6 15 18 s2",
         {"dsc type=call format=individual category=routine from=211000000 to=211223456 "
          "tc1=SMP channel=6 on=ch70"}},
        {"relay to all ships",
         std::nullopt,
         "19 15 14 11 11 11 15 15 15 15 15 15 15 18 s12",
         {"dsc type=relay format=all category=distress from=211000000 tc1=SMP nature=fire "
          "on=ch70"}},
    };
    // A new rig for each row keeps calls, settings and position from carrying over into the next.
    for (const SRow& r : rows) {
        CVhfRig b;
        b.client.own.position = r.own;
        b.Keys(QString::fromLatin1(r.keys));
        // The whole list is compared as one text, so a call too many fails as surely as a wrong
        // one; the distress rows thus also show that 45 seconds bring no repetition.
        EXPECT_EQ(b.client.SentLines().join(QLatin1Char('\n')).toStdString(),
                  r.sent.join(QLatin1Char('\n')).toStdString())
            << r.name;
    }
}

// The client's position and the typed one differ in every field, so the values in the sent alert
// tell which of the two the controller used.
TEST(VhfTraffic, ThePositionEnteredInTheSetUpMenuIsTheOneTheDistressKeySends) {
    CVhfRig b;
    b.client.own.position = tr::SPosition{36 * 60 + 37, 14 * 60 + 34};
    // Set-up, position: 54 12 N, 007 30 E, UTC 13:50.
    b.Keys("19 14 1");
    // The digits below mean a position only on screen 37, so the test stops here if the menu led
    // elsewhere.
    ASSERT_EQ(b.d.Screen(), 37) << b.ScreenStep().toStdString();
    // The digits fall into three groups parted by 11 11: 5412 for the latitude, 00730 for the
    // longitude and 1350 for the time; the closing ENT accepts them.
    b.Keys("5 4 1 2 11 11 0 0 7 3 0 11 11 1 3 5 0 15");
    // CANCEL three times backs out of the set-up before DISTRESS is pressed, and the alert's
    // screen then shows the entered position.
    b.Keys("12 12 12 16");
    EXPECT_EQ(b.Line(QStringLiteral("line1")).trimmed(), QStringLiteral("54 12N 007 30E at 13:50"));
    b.Keys("s10");
    // Stops the test when nothing was sent, since the next lines index the first call.
    ASSERT_EQ(b.client.sent.size(), 1u);
    // 54 12 N is 3252 minutes and 007 30 E is 450; the time below is counted the same way, 13:50
    // being 830 minutes after midnight.
    EXPECT_EQ(b.client.sent[0].position, (tr::SPosition{54 * 60 + 12, 7 * 60 + 30}));
    EXPECT_EQ(b.client.sent[0].utc_min, 13 * 60 + 50);
}

TEST(VhfTraffic, EveryKindOfCallHeardSoundsShowsAndIsStored) {
    struct SRow {
        const char* name;
        const char* call;
        const char* alarm;
        const char* lamps;
        const char* line0;
    };
    // The distress lamp goes with the distress category, so a relay and an acknowledgement light
    // it just as an alert does; urgency, safety and routine calls light the test lamp instead.
    const SRow rows[] = {
        {"distress alert",
         "format=distress from=211239680 nature=fire lat=5412N lon=00730E on=ch70", "distress",
         "distress 1 test 0", "DISTRESS ALERT"},
        {"distress relay",
         "type=relay format=all from=009800201 distress=211239680 nature=fire on=ch70", "distress",
         "distress 1 test 0", "DIST RELAY ALL"},
        {"distress acknowledgement for another ship",
         "type=ack format=distress from=009800201 distress=211239680 nature=fire on=ch70",
         "distress", "distress 1 test 0", "DISTRESS ACK"},
        {"all-ships urgency",
         "format=all category=urgency from=009800201 tc1=SMP channel=16 on=ch70", "urgency",
         "distress 0 test 1", "URGENCY ALL SHIPS"},
        {"all-ships safety", "format=all category=safety from=009800201 tc1=SMP channel=16 on=ch70",
         "safety", "distress 0 test 1", "SAFETY ALL SHIPS"},
        {"group call", "format=group from=009800201 to=022222222 tc1=SMP channel=72 on=ch70",
         "routine", "distress 0 test 1", "ROUTINE GROUP"},
    };
    for (const SRow& r : rows) {
        CVhfRig b;
        // The group identity 022222222 is held as a number without its leading zero; written with
        // it, the C++ literal would be octal and match another group. The group row relies on this
        // entry to be accepted.
        b.client.own.groups = {22222222};
        b.Keys("19");
        b.d.OnTraffic(Heard(r.call));
        EXPECT_EQ(b.ScreenStep(), QStringLiteral("55 step 0")) << r.name;
        EXPECT_EQ(b.Line(QStringLiteral("alarm")), QLatin1String(r.alarm)) << r.name;
        // The alarm the client holds must agree with the controller's own state, not just with the
        // text on the display.
        EXPECT_EQ(b.client.alarm, static_cast<dsc::EAlarm>(b.d.Alarm())) << r.name;
        EXPECT_EQ(b.Line(QStringLiteral("lamps")), QLatin1String(r.lamps)) << r.name;
        EXPECT_EQ(b.Line(QStringLiteral("line0")).trimmed(), QLatin1String(r.line0)) << r.name;
        EXPECT_EQ(b.Line(QStringLiteral("received")), QStringLiteral("1")) << r.name;
        EXPECT_EQ(b.client.log.size(), 1) << r.name;
        EXPECT_TRUE(b.client.sent.empty()) << r.name << ": a ship answers none of these by itself";
        // The group row is the telling one here: it names channel 72, while the other rows name 16
        // or no channel.
        EXPECT_EQ(b.client.channel, 16) << r.name << ": nothing switches without the operator";
    }
}

TEST(VhfTraffic, ACallNotForTheShipOrWhileTheSetIsOffShowsNothing) {
    // The first call is addressed to another ship. The second bears the own identity but was heard
    // on 2187.5 kHz with a J3E working frequency, not on channel 70.
    const char* calls[] = {
        "format=individual from=009800201 to=244000000 tc1=SMP channel=72 on=ch70",
        "format=individual from=009800201 to=211000000 tc1=J3E freq=2049.0/2456.0 on=2187.5",
    };
    for (const char* call : calls) {
        CVhfRig b;
        b.Keys("19");
        b.d.OnTraffic(Heard(call));
        EXPECT_EQ(b.ScreenStep(), QStringLiteral("0 step 0")) << call;
        EXPECT_EQ(b.d.Received().Count(), 0) << call;
        EXPECT_EQ(b.client.alarm, dsc::EAlarm::kNone) << call;
    }
    CVhfRig off;
    off.d.OnTraffic(Heard(calls[0]));
    EXPECT_EQ(off.d.Received().Count(), 0);
}

TEST(VhfTraffic, AnIndividualCallIsAnsweredByTheComplySetting) {
    const char* call = "format=individual from=009800201 to=211000000 tc1=SMP channel=24 on=ch70";
    {
        CVhfRig able;
        able.Keys("19");
        able.d.OnTraffic(Heard(call));
        // The answer swaps the caller's from and to and repeats its SMP and channel 24, which
        // tells the caller that the proposal is accepted.
        EXPECT_EQ(able.client.SentLines(),
                  QStringList{"dsc type=ack format=individual category=routine from=211000000 "
                              "to=009800201 tc1=SMP channel=24 on=ch70"});
        EXPECT_EQ(able.client.channel, 24) << "the set goes to the working channel by itself";
        // The first key silences the alarm, ENT goes (again) to the working channel, CANCEL
        // leaves for the watch.
        able.Keys("15");
        EXPECT_EQ(able.client.alarm, dsc::EAlarm::kNone);
        able.Keys("12");
        EXPECT_EQ(able.ScreenStep(), QStringLiteral("0 step 0"));
    }
    {
        // Set-up, Comply Status: Unable, reason Busy (as the set's lists order them).
        CVhfRig unable;
        // After EDIT, 2 opens the comply settings; in each of the two lists 11 moves the choice
        // and ENT takes it, which gives the indexes 0 and 1 checked below.
        unable.Keys("19 14 2 11 15 11 15");
        ASSERT_EQ(unable.d.Settings().comply, 0);
        ASSERT_EQ(unable.d.Settings().unableReason, 1);
        unable.d.OnTraffic(Heard(call));
        // UNABLE takes the place of SMP and the reason that of the channel, so the answer names no
        // working channel.
        EXPECT_EQ(unable.client.SentLines(),
                  QStringList{"dsc type=ack format=individual category=routine from=211000000 "
                              "to=009800201 tc1=UNABLE reason=BSY on=ch70"});
        EXPECT_EQ(unable.client.channel, 16) << "an unable answer stays where it is";
    }
}

TEST(VhfTraffic, AnAcknowledgementOfTheOwnAlertEndsItsRepetitionAndSaysWho) {
    CVhfRig b;
    b.Keys("19 16 s10");
    ASSERT_EQ(b.d.Screen(), 1);
    ASSERT_EQ(b.client.sent.size(), 1u);
    // A running countdown proves that a repetition was pending; without it the silence checked at
    // the end would prove nothing.
    ASSERT_GT(b.d.Countdown(), 0) << "waiting to repeat";
    // The distress field carries the own identity, which makes this the acknowledgement of the own
    // alert; the same format naming another ship is merely shown as a received call.
    b.d.OnTraffic(Heard("type=ack format=distress from=009800201 distress=211000000 "
                        "nature=fire on=ch70"));
    EXPECT_EQ(b.ScreenStep(), QStringLiteral("55 step 0"));
    // -1 means that no countdown is running, as opposed to one that has reached zero.
    EXPECT_EQ(b.d.Countdown(), -1);
    // Twelve characters are exactly "By " and the nine digits of the acknowledging station; the
    // rest of the line is left out of the comparison.
    EXPECT_EQ(b.Line(QStringLiteral("line1")).left(12), QStringLiteral("By 009800201"));
    b.Keys("s300");
    EXPECT_EQ(b.client.sent.size(), 1u) << "no repetition after the acknowledgement";
    EXPECT_FALSE(b.client.radio.Transmitting());
}

TEST(VhfTraffic, TheAnswerToTheOwnIndividualCallEndsItsWait) {
    CVhfRig b;
    // Three seconds after the last key the call has gone out and the wait for its answer has
    // begun.
    b.Keys("19 15 15 14 2 1 1 2 2 3 4 5 6 15 15 15 14 6 15 18 s3");
    ASSERT_GT(b.d.Countdown(), 0) << "waiting for the acknowledgement";
    b.d.OnTraffic(Heard("type=ack format=individual from=211223456 to=211000000 tc1=SMP "
                        "channel=6 on=ch70"));
    EXPECT_EQ(b.ScreenStep(), QStringLiteral("55 step 0"));
    EXPECT_EQ(b.d.Countdown(), -1);
    EXPECT_EQ(b.client.sent.size(), 1u) << "an acknowledgement is not answered";
    // The first key after a received call only silences the alarm, so CANCEL does not leave the
    // screen here and ENT still finds the call to act on.
    b.Keys("12 15");
    EXPECT_EQ(b.client.channel, 6) << "ENT goes to the working channel of the answer";
}

TEST(VhfTraffic, AnAnswerThatComesWhileTheOwnCallGoesOutEndsTheWaitThatFollows) {
    // A station that answers at once: its acknowledgement arrives while the call is on the air.
    CVhfRig b;
    // No seconds pass after the last key, so the acknowledgement meets a transmission still in
    // progress.
    b.Keys("19 15 15 14 2 1 1 2 2 3 4 5 6 15 15 15 14 6 15 18");
    ASSERT_TRUE(b.d.Keyed()) << "the call is still going out";
    b.d.OnTraffic(Heard("type=ack format=individual from=211223456 to=211000000 tc1=SMP "
                        "channel=6 on=ch70"));
    EXPECT_NE(b.ScreenStep(), QStringLiteral("55 step 0")) << "the sending goes on";
    // Once the sending is over the answer heard meanwhile comes up, and no wait is left running.
    b.Keys("s3");
    EXPECT_EQ(b.ScreenStep(), QStringLiteral("55 step 0"));
    EXPECT_EQ(b.d.Countdown(), -1);
}

TEST(VhfTraffic, TheMemoryOutlivesPowerOffAndOpensFromTheList) {
    CVhfRig b;
    b.Keys("19");
    b.d.OnTraffic(Heard("format=all category=safety from=009800201 tc1=SMP channel=16 on=ch70"));
    // The distress alert comes second, so its alarm is the one sounding when the set is switched
    // off.
    b.d.OnTraffic(Heard("format=distress from=211239680 nature=fire on=ch70"));
    ASSERT_EQ(b.client.alarm, dsc::EAlarm::kDistress);
    b.Keys("19");
    EXPECT_EQ(b.client.alarm, dsc::EAlarm::kNone) << "switching off silences the alarm";
    // Switched on again, the set opens its list of received calls with 11, distress calls first.
    b.Keys("19 11");
    EXPECT_EQ(b.ScreenStep(), QStringLiteral("56 step 0"));
    EXPECT_EQ(b.Line(QStringLiteral("line1")).trimmed(), QStringLiteral("DIS ALERT 211239680"));
    b.Keys("14");
    EXPECT_TRUE(b.Line(QStringLiteral("line1")).contains(QStringLiteral("ALL 009800201")))
        << "EDIT turns to the other calls: " << b.Line(QStringLiteral("line1")).toStdString();
    b.Keys("15");
    EXPECT_EQ(b.ScreenStep(), QStringLiteral("55 step 0"));
    EXPECT_EQ(b.Line(QStringLiteral("line0")).trimmed(), QStringLiteral("SAFETY ALL SHIPS"));
    b.Keys("12");
    EXPECT_EQ(b.ScreenStep(), QStringLiteral("56 step 0")) << "CANCEL goes back to the list";
    b.Keys("12");
    EXPECT_EQ(b.ScreenStep(), QStringLiteral("0 step 0"));
}

TEST(VhfTraffic, TheHelpQuotesTheReceivedCallScreensAsTheyShow) {
    const QStringList shown = torvan::test::ReceivedLines<CVhfRig>(
        {
            "format=distress from=211239680 nature=fire lat=3630N lon=01420E utc=1412 on=ch70",
            "format=individual from=009800303 to=211000000 tc1=SMP channel=24 on=ch70",
            "type=relay format=all from=009800201 distress=244000000 nature=fire on=ch70",
            "format=all category=urgency from=009800201 tc1=SMP channel=16 on=ch70",
            "type=ack format=distress from=009800201 distress=211000000 nature=fire on=ch70",
            "type=ack format=individual from=009800201 to=211000000 tc1=UNABLE reason=BSY on=ch70",
        },
        "format=distress from=211239680 nature=fire on=ch70");
    const QStringList quotes =
        torvan::test::HelpQuotes("25003-vhf.hlp", "## Reading a received call", "## Settings");
    // An empty or nearly empty list of quotes would let the loop below pass without checking
    // anything, for instance after a heading of the help was renamed.
    ASSERT_GT(quotes.size(), 10);
    // The comparison runs one way: each quote must be among the shown lines, but a shown line need
    // not be quoted.
    for (const QString& q : quotes)
        EXPECT_TRUE(shown.contains(q.trimmed()))
            << "the help quotes \"" << q.toStdString() << "\", which the set never shows";
}
