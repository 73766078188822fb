// The DSC line form: parsing, formatting, validation and the field forms.

#include "traffic/TrafficMessage.h"

#include <gtest/gtest.h>

using namespace torvan::traffic;

namespace {

// Checks that the text form of a DSC call and the SDscCall built from it agree in both directions,
// and that faulty input is refused under the name of the key at fault. Lines go through
// ParseDscKeys or ParseTrafficLine into a call, FormatDsc prints it, and the printed line is
// parsed again and compared. SplitKeyValues and QuoteValue are tested on their own below that,
// ValidateDsc with calls that were not parsed, and DistanceNm on positions in minutes. The helper
// here reports a failed parse but still returns a default call, so the remaining rows of a table
// run.
SDscCall Parse(const char* keys) {
    // The second argument admits delay=, which the first row of the table below carries.
    const auto r = ParseDscKeys(QString::fromUtf8(keys), true);
    // An ASSERT cannot be used here, because it returns without a value and this function has to
    // return a call.
    EXPECT_TRUE(r.traffic) << keys << ": " << r.error.key.toStdString() << " "
                           << r.error.why.toStdString();
    return r.traffic ? std::get<SDscCall>(r.traffic->body) : SDscCall{};
}

// A line parses and prints in the one form `dump traffic` uses, and that form parses back to
// the same call.
TEST(DscLine, ParsesAndPrintsTheDumpForm) {
    // The two texts differ where printing settles on one form: freq=2182 becomes the pair
    // 2182.0/2182.0, on=6312.0 loses its zero decimal, and S5W7da5do10 is padded to
    // S05W007da05do10. Zero minutes carry no sign, so lat=0000S comes back as 0000N, while 18000W
    // keeps its side.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"format=distress from=211239680 nature=fire lat=5412N lon=00730E utc=1412 on=ch70 delay=5",
         "dsc type=call format=distress category=distress from=211239680 nature=fire lat=5412N "
         "lon=00730E utc=1412 on=ch70"},
        {"format=distress from=211239680 on=2187.5",
         "dsc type=call format=distress category=distress from=211239680 nature=undesignated "
         "on=2187.5"},
        {"FORMAT=Individual from=002320001 to=232136000 tc1=j3e channel=6 on=CH70",
         "dsc type=call format=individual category=routine from=002320001 to=232136000 tc1=J3E "
         "channel=6 on=ch70"},
        {"type=ack format=individual category=safety from=002320001 to=232136000 tc1=UNABLE "
         "reason=BSY freq=4125/4417.0 on=4207.5",
         "dsc type=ack format=individual category=safety from=002320001 to=232136000 tc1=UNABLE "
         "reason=BSY freq=4125.0/4417.0 on=4207.5"},
        {"type=relay format=all from=009800201 distress=211239680 nature=sinking lat=0000S "
         "lon=18000W on=16804.5",
         "dsc type=relay format=all category=distress from=009800201 nature=sinking lat=0000N "
         "lon=18000W distress=211239680 on=16804.5"},
        {"format=area category=urgency from=009800201 area=S5W7da5do10 tc1=tty-r on=6312.0",
         "dsc type=call format=area category=urgency from=009800201 area=S05W007da05do10 "
         "tc1=TTY-R on=6312"},
        {"format=group from=211239680 to=021100000 category=safety tc2=MED on=12577",
         "dsc type=call format=group category=safety from=211239680 to=021100000 tc2=MED "
         "on=12577"},
        {"format=pstn from=232136000 to=009800101 tc1=SMP freq=2182 on=8414.5",
         "dsc type=call format=pstn category=routine from=232136000 to=009800101 tc1=SMP "
         "freq=2182.0/2182.0 on=8414.5"},
    };
    for (const auto& c : cases) {
        const SDscCall call = Parse(c.in);
        const QString line = FormatDsc(call);
        EXPECT_EQ(line.toStdString(), c.out) << c.in;
        // The printed line starts with the word dsc, so it goes to ParseTrafficLine and not to
        // ParseDscKeys. Passing false also proves that no delay= was printed.
        const auto back = ParseTrafficLine(line, false);
        ASSERT_TRUE(back.traffic) << c.out << ": " << back.error.key.toStdString();
        EXPECT_EQ(std::get<SDscCall>(back.traffic->body), call) << c.out;
    }
    // The delay is kept beside the body and not in the SDscCall, which is why FormatDsc has
    // nothing to print for it.
    EXPECT_EQ(ParseDscKeys(u"format=all from=211239680 on=ch70 delay=90", true).traffic->delay_s,
              90);
}

// A malformed line names the key at fault.
TEST(DscLine, RefusalNamesTheKey) {
    // Numeric rows sit just past a limit: eight and ten digits around the nine of an identity,
    // minute 60, hour 24, and 86401 s, one more than a day. A missing key is reported under its
    // own name, so lat without lon names lon, and where channel and freq exclude each other freq
    // is named.
    struct Case {
        const char* in;
        const char* key;
    } cases[] = {
        {"from=211239680 on=ch70", "format"},
        {"format=all on=ch70", "from"},
        {"format=all from=211239680", "on"},
        {"format=all from=21123968 on=ch70", "from"},
        {"format=all from=2112396800 on=ch70", "from"},
        {"format=all from=21123968x on=ch70", "from"},
        {"format=broadcast from=211239680 on=ch70", "format"},
        {"format=all from=211239680 on=ch16", "on"},
        {"format=all from=211239680 on=2182", "on"},
        {"format=individual from=211239680 on=ch70", "to"},
        {"format=group from=211239680 on=ch70", "to"},
        {"format=area from=211239680 on=ch70", "area"},
        {"format=area from=211239680 area=N91E000da01do01 on=ch70", "area"},
        {"format=area from=211239680 area=N54E007da05 on=ch70", "area"},
        {"format=distress category=routine from=211239680 on=ch70", "category"},
        {"format=distress from=211239680 nature=storm on=ch70", "nature"},
        {"format=distress from=211239680 lat=5412N on=ch70", "lon"},
        {"format=distress from=211239680 lat=9100N lon=00000E on=ch70", "lat"},
        {"format=distress from=211239680 lat=5460N lon=00000E on=ch70", "lat"},
        {"format=distress from=211239680 lat=5412N lon=18100E on=ch70", "lon"},
        {"format=distress from=211239680 lat=5412E lon=00730N on=ch70", "lat"},
        {"format=distress from=211239680 utc=2400 on=ch70", "utc"},
        {"format=distress from=211239680 utc=1260 on=ch70", "utc"},
        {"format=individual from=211239680 to=232136000 channel=29 on=ch70", "channel"},
        {"format=individual from=211239680 to=232136000 channel=0 on=ch70", "channel"},
        {"format=individual from=211239680 to=232136000 freq=5000/4417 on=4207.5", "freq"},
        {"format=individual from=211239680 to=232136000 freq=4125.25/4417 on=4207.5", "freq"},
        {"format=individual from=211239680 to=232136000 channel=6 freq=4125/4417 on=ch70", "freq"},
        {"format=individual from=211239680 to=232136000 tc1=J4E on=ch70", "tc1"},
        {"format=individual from=211239680 to=232136000 reason=BSY on=ch70", "reason"},
        {"type=ack format=distress from=002320001 on=ch70", "distress"},
        {"type=relay format=all from=002320001 on=ch70", "distress"},
        {"type=nak format=all from=002320001 on=ch70", "type"},
        {"format=all from=211239680 on=ch70 delay=-1", "delay"},
        {"format=all from=211239680 on=ch70 delay=86401", "delay"},
        {"format=all from=211239680 on=ch70 colour=red", "colour"},
        {"format=all from=211239680 on=ch70 from=211239681", "from"},
        {"format=all from=211239680 on ch70", "on"},
        {"format=all from=211239680 on=ch70 text=\"unclosed", "text"},
        {"format=all from=\"211239680\"x on=ch70", "from"},
        {"format=all from=2112\"39680 on=ch70", "from"},
    };
    for (const auto& c : cases) {
        // With false here the two delay rows would be refused for the key itself and still pass,
        // without their range being tested.
        const auto r = ParseDscKeys(QString::fromUtf8(c.in), true);
        EXPECT_FALSE(r.traffic) << c.in;
        EXPECT_EQ(r.error.key.toStdString(), c.key)
            << c.in << " (" << r.error.why.toStdString() << ")";
    }
    // delay= is for injection only.
    EXPECT_EQ(ParseDscKeys(u"format=all from=211239680 on=ch70 delay=5", false).error.key,
              QStringLiteral("delay"));
    // The leading word is not a key=value pair, so its refusal is reported under the name kind.
    EXPECT_EQ(ParseTrafficLine(u"fax b1=K", true).error.key, QStringLiteral("kind"));
}

TEST(DscLine, QuotedValuesKeepBlanksAndEscapes) {
    const auto kv = SplitKeyValues(uR"(a=1 text="two words" q="say \"hi\" \\ ok" e="")");
    ASSERT_FALSE(kv.error);
    ASSERT_EQ(kv.pairs.size(), 4u);
    EXPECT_EQ(kv.pairs[1].second, QStringLiteral("two words"));
    EXPECT_EQ(kv.pairs[2].second, QStringLiteral(R"(say "hi" \ ok)"));
    // Qt compares a null and an empty QString as equal, so this checks for emptiness only.
    EXPECT_EQ(kv.pairs[3].second, QString());
    // A blank, a quote with a backslash, and nothing at all are the values that must survive
    // quoting and splitting again.
    for (const QString& v : {QStringLiteral("two words"), QStringLiteral(R"(a"b\c)"), QString()}) {
        const auto back = SplitKeyValues(QStringLiteral("k=") + QuoteValue(v));
        ASSERT_FALSE(back.error);
        EXPECT_EQ(back.pairs[0].second, v);
    }
    EXPECT_EQ(QuoteValue(QStringLiteral("plain")), QStringLiteral("plain"));
    // Bounds: too many pairs, a value too long.
    QString many;
    // Running to i == kMaxPairs gives one pair too many. The keys are numbered, so a repeated key
    // cannot be the reason for the refusal.
    for (int i = 0; i <= kMaxPairs; ++i)
        many += QStringLiteral("k%1=1 ").arg(i);
    EXPECT_TRUE(SplitKeyValues(many).error);
    EXPECT_TRUE(SplitKeyValues(QStringLiteral("k=") + QString(kMaxValueLength + 1, u'x')).error);
    // The same excess length in quotes, since the limit has to hold for quoted values as well as
    // bare ones.
    EXPECT_TRUE(SplitKeyValues(QStringLiteral("k=\"") + QString(kMaxValueLength + 1, u'x') +
                               QStringLiteral("\""))
                    .error);
}

// A call built in code is checked the same way as a parsed one, including enumerations cast
// from numbers a peer sent.
TEST(DscValidate, EveryFieldIsRangeChecked) {
    SDscCall ok;
    ok.format = EDscFormat::All;
    ok.from = 211239680;
    // An empty result means valid. The base call has to pass first, or a row below could be
    // refused for a fault it did not introduce.
    ASSERT_FALSE(ValidateDsc(ok));
    struct Case {
        const char* name;
        void (*spoil)(SDscCall&);
        const char* key;
    } cases[] = {
        {"from negative", [](SDscCall& c) { c.from = -1; }, "from"},
        {"from 10 digits", [](SDscCall& c) { c.from = 1000000000; }, "from"},
        {"to 10 digits", [](SDscCall& c) { c.to = 1000000000; }, "to"},
        {"format cast", [](SDscCall& c) { c.format = static_cast<EDscFormat>(9); }, "format"},
        {"category cast", [](SDscCall& c) { c.category = static_cast<EDscCategory>(4); },
         "category"},
        {"on cast", [](SDscCall& c) { c.on = static_cast<EDscOn>(7); }, "on"},
        {"tc1 cast", [](SDscCall& c) { c.tc1 = static_cast<ETelecommand>(20); }, "tc1"},
        {"nature cast", [](SDscCall& c) { c.nature = static_cast<EDscNature>(12); }, "nature"},
        {"position",
         [](SDscCall& c) {
             // Positions are in minutes: the pole is at 90 * 60 = 5400, so this is one minute
             // beyond it.
             c.position = SPosition{5401, 0};
         },
         "lat"},
        {"utc", [](SDscCall& c) { c.utc_min = 1440; }, "utc"},
        {"channel", [](SDscCall& c) { c.channel = 59; }, "channel"},
        {"freq",
         [](SDscCall& c) {
             // Counted in steps of 100 Hz, so the pair reads 2187.5 and 30000 kHz.
             c.frequency = SFrequencyPair_100Hz{21875, 300000};
         },
         "freq"},
        {"area extent",
         [](SDscCall& c) {
             // The text form has two digits for an extent, which 100 does not fit.
             c.area = SArea{10, 10, 100, 1};
         },
         "area"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row keeps the faults from adding up.
        SDscCall bad = ok;
        c.spoil(bad);
        const auto e = ValidateDsc(bad);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->key.toStdString(), c.key) << c.name;
        // A line printed from a bad call never parses into a call either.
        EXPECT_FALSE(ParseTrafficLine(FormatDsc(bad), false).traffic) << c.name;
    }
}

TEST(Position, GreatCircleDistanceInNauticalMiles) {
    struct Case {
        // Minutes of arc, north and east positive. The date line row spans 2 degrees, 120 miles,
        // and not the 358 degrees a plain difference of longitudes would give. At the pole 150
        // degrees of longitude are no distance.
        SPosition a, b;
        double nm;
    } cases[] = {
        {{0, 0}, {60, 0}, 60.0},                      // a minute of latitude is a mile
        {{0, 0}, {0, 60}, 60.0},                      // and of longitude on the equator
        {{60 * 60, 0}, {60 * 60, 60}, 30.0},          // at 60 N half that
        {{0, 179 * 60}, {0, -179 * 60}, 120.0},       // across the date line
        {{kMaxLat_min, 0}, {kMaxLat_min, 9000}, 0.0}, // at the pole
        {{-1800, 0}, {1800, 0}, 3600.0},
    };
    // The tolerance is tight enough to fix the earth's radius on the longest row: a minute of arc
    // must be one mile, as a radius of 6371 km would give about 3602.4 instead of 3600.
    for (const auto& c : cases)
        EXPECT_NEAR(DistanceNm(c.a, c.b), c.nm, 0.05) << c.a.lat_min << "," << c.a.lon_min;
}

} // namespace
