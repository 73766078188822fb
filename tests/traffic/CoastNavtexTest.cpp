// The NAVTEX stations of the shore side: their table, their slots and the warnings they repeat.

#include "traffic/CoastStations.h"

#include "platform/FakeServices.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace torvan;
using namespace torvan::traffic;

namespace {

// G sends at 0100, 0500, ... UTC; K at 0140, 0540, ...; Far is beyond NAVTEX range.
constexpr char kTable[] = "# name,b1,lat,lon,freq\n"
                          "Near Radio,G,5420N,00700E,518\n"
                          "Other Radio,K,5300N,00800E,518\r\n"
                          "Far Radio,J,4000N,00700E,518\n";

constexpr std::int64_t kMinute_ms = 60 * 1000;
constexpr std::int64_t kHour_ms = 60 * kMinute_ms;
// A Monday at midnight UTC.
constexpr std::int64_t kMidnight_ms = 1765756800000LL; // 2025-12-15 00:00 UTC

struct SReceiver : ITrafficSet {
    std::vector<SNavtexMessage> heard;
    int TrafficSetId() const override { return 9; }
    SWatch Watching() const override { return SWatch{}.Add(ENavtexFrequency::F518); }
    void OnTraffic(const SMessage& m) override {
        if (const auto* n = std::get_if<SNavtexMessage>(&m.body)) heard.push_back(*n);
    }
};

struct NavtexCoastFixture : ::testing::Test {
    std::int64_t now_ms = kMidnight_ms;
    CTrafficHub hub{[this] { return now_ms; }};
    CFakeRandom random;
    CCoastStations coast{hub, random};
    SReceiver ship;
    NavtexCoastFixture() {
        hub.SetOwnPosition([] { return std::optional<SPosition>(SPosition{54 * 60, 7 * 60}); });
        hub.Subscribe(&ship);
        const SNavtexTable t = ParseNavtexTable(QByteArray(kTable));
        EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        coast.SetNavtexStations(t.stations);
    }
    // Runs the clock in whole minutes, ticking the hub and the stations as the application does.
    void Minutes(int n) {
        for (int i = 0; i < n; ++i) {
            now_ms += kMinute_ms;
            hub.Tick();
            coast.Tick();
        }
        hub.Tick();
    }
    QStringList Heard() const {
        QStringList ids;
        for (const auto& m : ship.heard)
            ids << NavtexIdentity(m);
        return ids;
    }
};

// Each station in range sends in its own slot, two warnings in force, repeated with the same
// identities in its next slots and renewed one at a time; off, nothing is sent.
TEST_F(NavtexCoastFixture, StationsSendInTheirSlotsAndRepeatTheWarningsInForce) {
    Minutes(5 * 60);
    EXPECT_TRUE(ship.heard.empty()) << "off by default";
    coast.SetEnabled(true); // at 05:00, the start of G's slot: G waits for its next
    Minutes(39);
    EXPECT_TRUE(ship.heard.empty());
    Minutes(1); // 05:40: K
    ASSERT_EQ(Heard().size(), 2) << Heard().join(u' ').toStdString();
    EXPECT_EQ(ship.heard[0].b1, 'K');
    Minutes(3 * 60 + 20); // 09:00: G
    ASSERT_EQ(Heard().size(), 4) << Heard().join(u' ').toStdString();
    const QStringList first = Heard().mid(2);
    for (const auto& m : std::vector<SNavtexMessage>(ship.heard.begin() + 2, ship.heard.end())) {
        EXPECT_EQ(m.b1, 'G');
        EXPECT_TRUE(m.text.startsWith(QLatin1String("NEAR RADIO "))) << m.text.toStdString();
        EXPECT_FALSE(ValidateNavtex(m)) << m.text.toStdString();
    }
    ship.heard.clear();
    // Four more periods: a warning is renewed every three slots, so exactly once here.
    Minutes(4 * 60 * 4);
    QStringList g;
    for (const auto& m : ship.heard)
        if (m.b1 == 'G') g << NavtexIdentity(m);
    ASSERT_EQ(g.size(), 8);
    EXPECT_TRUE(g.contains(first[0]) || g.contains(first[1]));
    g.removeDuplicates();
    EXPECT_EQ(g.size(), 3) << "one warning renewed at a time";
    for (const auto& m : ship.heard)
        EXPECT_NE(m.b1, 'J') << "beyond range";

    coast.SetEnabled(false);
    ship.heard.clear();
    Minutes(8 * 60);
    EXPECT_TRUE(ship.heard.empty());
}

// The texts are our own, fill every placeholder and stay within the set's bounds.
TEST(NavtexCoast, BroadcastTextsAreCompleteAndWithinBounds) {
    const SNavtexStation s{QStringLiteral("Marrowby Radio"), 'G', {54 * 60 + 6, -12}};
    QStringList subjects;
    for (int slot = 0; slot < 60; ++slot)
        for (const auto& m : CCoastStations::NavtexBroadcast(
                 s, kMidnight_ms + slot * CCoastStations::kNavtexPeriod_ms)) {
            EXPECT_FALSE(ValidateNavtex(m)) << m.text.toStdString();
            EXPECT_FALSE(m.text.contains(QLatin1Char('%'))) << m.text.toStdString();
            EXPECT_TRUE(m.text.startsWith(QLatin1String("MARROWBY RADIO"))) << m.text.toStdString();
            subjects << QString(QLatin1Char(m.b2));
        }
    subjects.removeDuplicates();
    subjects.sort();
    EXPECT_EQ(subjects.join(QString()).toStdString(), "ABEL");
    const auto first = CCoastStations::NavtexBroadcast(s, kMidnight_ms + kHour_ms);
    EXPECT_TRUE(first[0].text.contains(QLatin1String("150100 UTC DEC 25")))
        << first[0].text.toStdString();
}

TEST(NavtexCoast, TheShippedTableIsReadWholeAndABrokenRowRefusesIt) {
    const SNavtexTable t = LoadNavtexTable(test::TreePath() + QStringLiteral("/data/navtex.csv"));
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    EXPECT_GE(t.stations.size(), 8u);
    EXPECT_EQ(FormatNavtexStation(t.stations.front()).toStdString(),
              "navtex \"Marrowby Radio\" G 5406N 00012W 518");
    struct Case {
        const char* row;
        const char* why;
    } cases[] = {
        {"Bad Radio,G,5420N,00700E", "fields"},        {"Bad Radio,g,5420N,00700E,518", "letter"},
        {"Bad Radio,GG,5420N,00700E,518", "letter"},   {"Bad Radio,G,5460N,00700E,518", "position"},
        {"Bad Radio,G,5420N,00700E,500", "frequency"}, {"Bad|Radio,G,5420N,00700E,518", "name"},
    };
    for (const auto& c : cases) {
        const SNavtexTable bad = ParseNavtexTable(QByteArray(kTable) + c.row + "\n");
        EXPECT_TRUE(bad.stations.empty()) << c.row;
        EXPECT_TRUE(bad.error.startsWith(QLatin1String("line 5:"))) << bad.error.toStdString();
        EXPECT_TRUE(bad.error.contains(QLatin1String(c.why)))
            << c.row << ": " << bad.error.toStdString();
    }
    EXPECT_FALSE(ParseNavtexTable(QByteArray(kMaxNavtexTableBytes + 1, '#')).error.isEmpty());
    EXPECT_FALSE(LoadNavtexTable(QStringLiteral("/nonexistent/navtex.csv")).error.isEmpty());
}

} // namespace
