// The MF/HF DSC terminal's controller on the air, with a recording client: the calls it sends
// on the DSC frequency they are sent on, and what it does with calls it hears.

#include "dsc/DscTestSupport.h"
#include "dsc/HelpQuotes.h"

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CMfHfBench;
namespace tr = torvan::traffic;

#define CALL_TYPE "15 "
#define INDIVIDUAL CALL_TYPE "15 "
#define ADDRESS_123456789 "14 1 2 3 4 5 6 7 8 9 15 "

namespace {

// Turns a line of key=value text into the message a set would hear. A line that doesn't parse
// fails the test with its text and the faulty key named.
tr::SMessage Heard(const char* keys) {
    const tr::SParseResult p = tr::ParseDscKeys(QString::fromLatin1(keys), false);
    EXPECT_TRUE(p.traffic) << keys << ": " << p.error.key.toStdString();
    tr::SMessage m;
    // The expectation above records a failure but doesn't leave the function, so the parsed result
    // must be tested again before it is read. After a failure the message goes back with an empty
    // body.
    if (p.traffic) m.body = p.traffic->body;
    return m;
}

// Joining all the lines lets one comparison check the text and the number of calls: a second call
// would add a line and break the match.
std::string Sent(const CMfHfBench& b) {
    return b.client.SentLines().join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(MfHfTraffic, EachCallGoesOutOnItsDscFrequency) {
    struct SRow {
        const char* name;
        const char* keys;
        const char* sent;
    };
    // Two parts of the expected lines aren't typed by the keys. The sender 211000000 is the own
    // identity, filled in as the call is sent, and the coast station's seven digits 1234567 gain
    // two leading zeros to become 001234567.
    const SRow rows[] = {
        {"distress alert on 2187.5 kHz", "19 16 5 s7",
         "dsc type=call format=distress category=distress from=211000000 nature=sinking "
         "lat=2325N lon=02842E utc=1405 on=2187.5"},
        {"individual call", "19 " INDIVIDUAL ADDRESS_123456789 "15 15 15 15 15 18",
         "dsc type=call format=individual category=routine from=211000000 to=123456789 tc1=J3E "
         "on=2187.5"},
        {"test call to a coast station on 4207.5 kHz",
         "19 " CALL_TYPE "14 10 15 15 14 1 2 3 4 5 6 7 15 14 11 15 18",
         "dsc type=call format=individual category=safety from=211000000 to=001234567 tc1=TEST "
         "on=4207.5"},
    };
    for (const SRow& r : rows) {
        // A new bench for each row keeps the screen, the call choices and the sent list of one row
        // out of the next.
        CMfHfBench b;
        b.Keys(QString::fromLatin1(r.keys));
        EXPECT_EQ(Sent(b), r.sent) << r.name << " (at " << b.ScreenStep().toStdString() << ")";
    }
    // With the SSB set off nothing goes out.
    CMfHfBench off;
    // The radio is off before the first key. The keys are those of the first row, so the radio's
    // power is the only difference that can explain the empty list.
    off.client.on = false;
    off.Keys("19 16 5 s7");
    EXPECT_TRUE(off.client.sent.empty());
}

TEST(MfHfTraffic, AnIndividualCallWithAPairIsAnsweredAndTheSsbSetRetuned) {
    CMfHfBench b;
    b.Keys("19");
    // No key is pressed after this call arrives, so the answer and the retuning below come from
    // the controller alone.
    b.d.OnTraffic(Heard("format=individual from=009800304 to=211000000 tc1=J3E "
                        "freq=2049.0/2456.0 on=2187.5"));
    EXPECT_EQ(b.ScreenStep(), QStringLiteral("55 step 0"));
    EXPECT_EQ(Sent(b), "dsc type=ack format=individual category=routine from=211000000 "
                       "to=009800304 tc1=J3E freq=2049.0/2456.0 on=2187.5");
    // The pair in kHz becomes units of 100 Hz, transmit first: 2049.0 gives 20490 and 2456.0 gives
    // 24560. Only the last request is compared, since the client also records the earlier ones.
    EXPECT_EQ(b.client.calls.last(), QStringLiteral("tune 20490 24560"));
    // A VHF call is not for this terminal.
    CMfHfBench vhf;
    vhf.Keys("19");
    vhf.d.OnTraffic(Heard("format=all category=safety from=009800304 on=ch70"));
    // The call is addressed to all ships and would otherwise concern this one, so it is the
    // channel in on=ch70 that keeps it out of the received list.
    EXPECT_EQ(vhf.d.Received().Count(), 0);
}

TEST(MfHfTraffic, AnAcknowledgementOfTheOwnAlertUnkeysAndEndsTheRepetition) {
    CMfHfBench b;
    b.Keys("19 16 5 s5");
    ASSERT_TRUE(b.client.transmitting) << b.ScreenStep().toStdString();
    // The distress key names the ship whose alert is acknowledged. Here it is the own identity
    // 211000000; in the second half it is 244000000, and that alone changes the outcome.
    b.d.OnTraffic(Heard("type=ack format=distress from=009800304 distress=211000000 "
                        "nature=sinking on=2187.5"));
    EXPECT_FALSE(b.client.transmitting);
    EXPECT_EQ(b.ScreenStep(), QStringLiteral("55 step 0"));
    EXPECT_EQ(b.Line(QStringLiteral("alarm")), QStringLiteral("distress"));
    // Ten minutes of silence give a repetition time to come due. The list must still hold just the
    // first alert.
    b.Keys("s600");
    EXPECT_EQ(b.client.sent.size(), 1u);
    // An acknowledgement for another ship's alert ends nothing.
    CMfHfBench other;
    other.Keys("19 16 5 s10");
    other.d.OnTraffic(Heard("type=ack format=distress from=009800304 distress=244000000 "
                            "nature=sinking on=2187.5"));
    EXPECT_EQ(other.d.Screen(), 1);
    // A countdown still running shows that the repetition is pending after the other ship's
    // acknowledgement.
    EXPECT_GT(other.d.Countdown(), 0);
}

TEST(MfHfTraffic, TheHelpQuotesTheReceivedCallScreensAsTheyShow) {
    // The calls are chosen to bring up different screens. The two distress acknowledgements differ
    // only in the ship they name, another one and the own one.
    const QStringList shown = torvan::test::ReceivedLines<CMfHfBench>(
        {
            "format=distress from=211239680 nature=fire lat=3630N lon=01420E utc=1412 on=2187.5",
            "format=individual from=009800304 to=211000000 tc1=J3E freq=2049.0/2456.0 on=2187.5",
            "type=relay format=all from=009800304 distress=244000000 nature=fire on=2187.5",
            "type=ack format=distress from=009800304 distress=244000000 nature=fire on=2187.5",
            "type=ack format=distress from=009800304 distress=211000000 nature=fire on=2187.5",
            "type=ack format=individual from=009800304 to=211000000 tc1=UNABLE reason=BSY "
            "on=2187.5",
        },
        "format=distress from=211239680 nature=fire on=2187.5");
    const QStringList quotes = torvan::test::HelpQuotes(
        "25005-hfdsc.hlp", "## Reading a received call", "## Running the self-test");
    // Without a lower bound, a renamed heading or an empty section would leave no quotes and the
    // loop below would pass without checking anything.
    ASSERT_GT(quotes.size(), 10);
    for (const QString& q : quotes)
        EXPECT_TRUE(shown.contains(q.trimmed()))
            << "the help quotes \"" << q.toStdString() << "\", which the set never shows";
}
