// The NAVTEX, EGC, Inmarsat-C shore and telex line forms, their checks and bounds, and what
// the hub delivers of them.

#include "traffic/TrafficHub.h"

#include <gtest/gtest.h>

using namespace torvan::traffic;

namespace {

// Each kind's line parses, prints in the `dump traffic` form, and that form parses back to
// the same message.
TEST(KindLines, ParseAndPrintTheDumpForm) {
    // The printed form differs from the input on purpose. Small letters become capitals (b1=k to
    // K), values left out are filled in (freq=518, dir=in, a priority), les=21 is padded to 021,
    // and the keys take a fixed order, as in the last row, where `to` moves ahead of `from`. A
    // delay is not printed.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"navtex b1=k b2=D b3b4=17 text=\"GALE WARNING\\nSW 8\" delay=5",
         "navtex b1=K b2=D b3b4=17 freq=518 text=\"GALE WARNING\\nSW 8\""},
        {"navtex b1=A b2=A b3b4=00 freq=490 lat=5412N lon=00730E text=x",
         "navtex b1=A b2=A b3b4=00 freq=490 lat=5412N lon=00730E text=x"},
        {"egc service=navarea navarea=1 number=412 region=aor-e text=\"NAVAREA I 412\"",
         "egc service=navarea priority=safety navarea=1 number=412 region=AOR-E "
         "text=\"NAVAREA I 412\""},
        {"egc service=distress circle=5412N/00730E/200 number=7 region=IOR text=MAYDAY",
         "egc service=distress priority=distress circle=5412N/00730E/200 number=7 region=IOR "
         "text=MAYDAY"},
        {"egc service=coastal navarea=2 coastal=b priority=urgency number=99999 region=POR "
         "text=WRECK",
         "egc service=coastal priority=urgency navarea=2 coastal=B number=99999 region=POR "
         "text=WRECK"},
        {"egc service=sar rect=N54E007da05do10 number=3 region=aor-w text=SAR",
         "egc service=sar priority=safety rect=N54E007da05do10 number=3 region=AOR-W text=SAR"},
        {"satc les=21 region=ior from=\"Harwick Shipping\" subject=ETA text=\"Confirm ETA\"",
         "satc dir=in les=021 region=IOR from=\"Harwick Shipping\" subject=ETA "
         "text=\"Confirm ETA\""},
        {"satc dir=out les=102 mes=423612345 to=owners@example.org text=\"ETA 1200\"",
         "satc dir=out les=102 region=AOR-E mes=423612345 to=owners@example.org "
         "text=\"ETA 1200\""},
        {"telex link=arq to=12345 answerback=\"4321 HARW X\" text=\"QTH?\\nGA+?\"",
         "telex link=arq dir=in to=12345 answerback=\"4321 HARW X\" text=\"QTH?\\nGA+?\""},
        {"telex link=fec freq=8416.5 text=\"MSI 0800\"",
         "telex link=fec dir=in freq=8416.5 text=\"MSI 0800\""},
        {"telex link=satb dir=out answerback=OWNSHIP",
         "telex link=satb dir=out answerback=OWNSHIP"},
        {"telex link=arq dir=out from=46673 to=2301 freq=12481.5 answerback=\"46673 GCGF X\"",
         "telex link=arq dir=out to=2301 from=46673 freq=12481.5 answerback=\"46673 GCGF X\""},
    };
    for (const auto& c : cases) {
        // `true` accepts a delay, as on a driver's line. The printed form below is read with
        // `false`, which refuses one.
        const auto r = ParseTrafficLine(QString::fromUtf8(c.in), true);
        ASSERT_TRUE(r.traffic) << c.in << ": " << r.error.key.toStdString() << " "
                               << r.error.why.toStdString();
        const QString line = FormatBody(r.traffic->body);
        EXPECT_EQ(line.toStdString(), c.out) << c.in;
        const auto back = ParseTrafficLine(line, false);
        ASSERT_TRUE(back.traffic) << c.out << ": " << back.error.key.toStdString();
        // The bodies are compared, not their text: a field lost in printing would leave two equal
        // lines but two different messages.
        EXPECT_EQ(back.traffic->body, r.traffic->body) << c.out;
    }
    // The delay is kept in seconds beside the body, so it takes no part in the comparison above.
    EXPECT_EQ(ParseTrafficLine(u"navtex b1=K b2=D b3b4=17 text=x delay=90", true).traffic->delay_s,
              90);
}

TEST(KindLines, RefusalNamesTheKey) {
    // `key` is the one the error must name. A missing key is named just like a bad one: latitude
    // without longitude gives "lon", and coastal without its letter gives "coastal". Some rows
    // hold a good value in the wrong place, such as a frequency on satb or a `to` on an incoming
    // satc message. Others sit at an edge: a circle of radius 0, number 0, les 1000, and an
    // answerback of 21 characters.
    struct Case {
        const char* line;
        const char* key;
    } cases[] = {
        {"navtex b2=D b3b4=17 text=x", "b1"},
        {"navtex b1=KK b2=D b3b4=17 text=x", "b1"},
        {"navtex b1=K b2=4 b3b4=17 text=x", "b2"},
        {"navtex b1=K b2=D b3b4=7 text=x", "b3b4"},
        {"navtex b1=K b2=D b3b4=17 freq=500 text=x", "freq"},
        {"navtex b1=K b2=D b3b4=17 lat=5412N text=x", "lon"},
        {"navtex b1=K b2=D b3b4=17", "text"},
        {"navtex b1=K b2=D b3b4=17 text=x delay=5", "delay"}, // not on a dump line
        {"navtex b1=K b2=D b3b4=17 text=\"a\tb\"", "text"},
        {"egc service=navarea number=1 region=IOR text=x", "navarea"},
        {"egc service=navarea navarea=22 number=1 region=IOR text=x", "navarea"},
        {"egc service=navarea navarea=1 circle=5412N/00730E/20 number=1 region=IOR text=x",
         "navarea"},
        {"egc service=coastal navarea=1 number=1 region=IOR text=x", "coastal"},
        {"egc service=sar circle=5412N/00730E/0 number=1 region=IOR text=x", "circle"},
        {"egc service=sar navarea=1 number=0 region=IOR text=x", "number"},
        {"egc service=sar navarea=1 number=1 region=ARCTIC text=x", "region"},
        {"egc service=weather navarea=1 number=1 region=IOR text=x", "service"},
        {"satc les=21 text=x", "from"},
        {"satc les=1000 from=a text=x", "les"},
        {"satc les=21 from=a to=b text=x", "to"},
        {"satc dir=out les=21 to=\" \" text=x", "to"},
        {"satc les=21 from=a mes=12 text=x", "mes"},
        {"telex to=12345", "link"},
        {"telex link=arq", "to"},
        {"telex link=fec", "freq"},
        {"telex link=fec freq=518", "freq"},
        {"telex link=satb freq=8416.5", "freq"},
        {"telex link=arq to=123", "to"},
        {"telex link=arq dir=out to=2301 from=466", "from"},
        {"telex link=satb from=46673", "from"},
        {"telex link=arq to=12345 answerback=\"123456789012345678901\"", "answerback"},
        {"fax x=1", "kind"},
    };
    for (const auto& c : cases) {
        const auto r = ParseTrafficLine(QString::fromUtf8(c.line), false);
        EXPECT_FALSE(r.traffic) << c.line;
        // The wording of the reason is not checked, so it can change without touching this table.
        EXPECT_EQ(r.error.key.toStdString(), c.key) << c.line;
    }
}

// A text past its kind's bound is cut there and the cut reported, never refused; other values
// keep the bound every key has.
TEST(KindLines, LongTextsAreCutAtTheirBounds) {
    // Three rows go past their bound and are cut to it. The last, 20000 characters of EGC text,
    // fits and must come back whole, which guards against EGC being held to the smaller NAVTEX
    // bound.
    struct Case {
        const char* prefix;
        int length;
        int kept;
    } cases[] = {
        {"navtex b1=K b2=D b3b4=17 text=", 4500, kNavtexTextMax},
        {"egc service=sar navarea=1 number=1 region=IOR text=", 33000, kSatCTextMax},
        {"satc les=21 from=a text=", 40000, kSatCTextMax},
        {"egc service=sar navarea=1 number=1 region=IOR text=", 20000, 20000},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromLatin1(c.prefix) + QLatin1Char('"') +
                             QString(c.length, u'x') + QLatin1Char('"');
        const auto r = ParseTrafficLine(line, false);
        ASSERT_TRUE(r.traffic) << c.prefix << c.length << ": " << r.error.why.toStdString();
        // The body is a variant, and the lambda has to compile for each kind in it. A kind without
        // a `text` member gives an empty string, so such a row would fail on its size.
        const QString text = std::visit(
            [](const auto& b) -> QString {
                if constexpr (requires { b.text; }) return b.text;
                return {};
            },
            r.traffic->body);
        EXPECT_EQ(text.size(), c.kept) << c.prefix << c.length;
        // A cut is reported exactly when the text was shortened: 4500 characters must report one,
        // and 20000 kept of 20000 must not.
        EXPECT_EQ(r.cuts.isEmpty(), c.length == c.kept) << c.prefix << c.length;
    }
    // The text is 80 characters, an escaped line break and "ok". Telex text is split into lines
    // and the bound holds per line, so the first is cut and the second is left whole.
    const auto telex = ParseTrafficLine(QStringLiteral("telex link=fec freq=8416.5 text=\"") +
                                            QString(80, u'y') + QStringLiteral("\\nok\""),
                                        false);
    ASSERT_TRUE(telex.traffic);
    const auto& lines = std::get<STelexCall>(telex.traffic->body).lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), kTelexLineMax);
    EXPECT_EQ(lines[1], QStringLiteral("ok"));
    EXPECT_FALSE(telex.cuts.isEmpty());
    // Any other value stays bounded as before.
    EXPECT_TRUE(SplitKeyValues(QStringLiteral("from=\"") + QString(kMaxValueLength + 1, u'x') +
                                   QLatin1Char('"'),
                               kSatCTextMax)
                    .error);
}

// Keeps whole messages, unlike a set that stores printed lines, so a test can look into the body.
// The watch starts empty and hears nothing until a test adds to it.
struct SRecordingSet : ITrafficSet {
    SWatch watch;
    std::vector<SMessage> heard;
    int TrafficSetId() const override { return 9; }
    SWatch Watching() const override { return watch; }
    void OnTraffic(const SMessage& m) override { heard.push_back(m); }
};

// A line that does not parse is reported and gives a default body, so the test carries on without
// reading an empty result.
TMessageBody Body(const char* line) {
    auto r = ParseTrafficLine(QString::fromUtf8(line), true);
    EXPECT_TRUE(r.traffic) << line << ": " << r.error.key.toStdString();
    return r.traffic ? r.traffic->body : TMessageBody{};
}

// Each kind reaches a set only where it watches, NAVTEX only within its range, and what a
// ship sends reaches no set.
TEST(KindDelivery, WatchAndRangeDecideWhatIsHeard) {
    const SPosition own{54 * 60, 7 * 60};
    // `name` tells rows apart where the same line is tried against two watches. With own ship at
    // 5400N, 5900N is 5 degrees or 300 miles away and heard, while 6400N is 600 miles and not.
    // Telex watches count in tenths, so 84165 is 8416.5 and 84170 is 8417.0: FEC needs the match,
    // while ARQ is heard with any telex watch but not without one.
    struct Case {
        const char* name;
        const char* line;
        SWatch watch;
        bool heard;
    } cases[] = {
        {"navtex 518 watched", "navtex b1=K b2=D b3b4=01 text=x",
         SWatch{}.Add(ENavtexFrequency::F518), true},
        {"navtex 490 unwatched", "navtex b1=K b2=D b3b4=01 freq=490 text=x",
         SWatch{}.Add(ENavtexFrequency::F518), false},
        {"navtex 300 nm away", "navtex b1=K b2=D b3b4=01 lat=5900N lon=00700E text=x",
         SWatch{}.Add(ENavtexFrequency::F518), true},
        {"navtex 600 nm away", "navtex b1=K b2=D b3b4=01 lat=6400N lon=00700E text=x",
         SWatch{}.Add(ENavtexFrequency::F518), false},
        {"egc logged in there", "egc service=sar navarea=1 number=1 region=IOR text=x",
         SWatch{}.AddSatC(EOceanRegion::Ior), true},
        {"egc another region", "egc service=sar navarea=1 number=1 region=POR text=x",
         SWatch{}.AddSatC(EOceanRegion::Ior), false},
        {"shore in", "satc les=1 region=IOR from=a text=x", SWatch{}.AddSatC(EOceanRegion::Ior),
         true},
        {"shore out", "satc dir=out les=1 region=IOR to=a text=x",
         SWatch{}.AddSatC(EOceanRegion::Ior), false},
        {"fec tuned", "telex link=fec freq=8416.5 text=x", SWatch{}.AddTelex(84165), true},
        {"fec not tuned", "telex link=fec freq=8416.5 text=x", SWatch{}.AddTelex(84170), false},
        {"arq any frequency", "telex link=arq to=12345", SWatch{}.AddTelex(84170), true},
        {"arq no telex watch", "telex link=arq to=12345", SWatch{}, false},
        {"satb", "telex link=satb answerback=X", SWatch{}.AddSatB(EOceanRegion::AorE), true},
        {"dsc is not navtex", "dsc format=all from=211239680 on=ch70",
         SWatch{}.Add(ENavtexFrequency::F518), false},
    };
    // A new hub, clock and set for each row, so nothing heard or waiting carries over from the
    // last one.
    for (const auto& c : cases) {
        // The clock stands still: a message with no delay is already due at the first tick.
        std::int64_t now_ms = 0;
        CTrafficHub hub([&] { return now_ms; });
        hub.SetOwnPosition([&] { return std::optional<SPosition>(own); });
        SRecordingSet set;
        set.watch = c.watch;
        hub.Subscribe(&set);
        // The message must be accepted even in rows that expect silence. Otherwise a refused
        // message would pass for one that was correctly not delivered.
        ASSERT_NE(hub.Post({}, Body(c.line), 0), 0u) << c.name;
        hub.Tick();
        EXPECT_EQ(set.heard.size(), c.heard ? 1u : 0u) << c.name;
    }
}

// A message built in code with a text past its bound is cut by the hub, with a log line.
TEST(KindDelivery, HubCutsLongTextsAndLogsIt) {
    std::int64_t now_ms = 0;
    QStringList log;
    // The second function receives the log lines. It can be left out, as in the test above.
    CTrafficHub hub([&] { return now_ms; }, [&](const QString& l) { log << l; });
    SRecordingSet set;
    set.watch.Add(ENavtexFrequency::F518);
    hub.Subscribe(&set);
    // Apart from the text the fields keep their defaults, which pass the hub's checks and put the
    // message on 518, where the set is watching.
    SNavtexMessage m;
    m.text = QString(kNavtexTextMax + 10, u'z');
    // An id other than 0 shows that the overlong text did not get the message refused.
    ASSERT_NE(hub.Post({}, m, 0), 0u);
    hub.Tick();
    ASSERT_EQ(set.heard.size(), 1u);
    // The set receives the shortened text, so the ten extra characters are gone before delivery.
    EXPECT_EQ(std::get<SNavtexMessage>(set.heard[0].body).text.size(), kNavtexTextMax);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("cut"))) << log[0].toStdString();
}

} // namespace
