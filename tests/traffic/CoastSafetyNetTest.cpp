// The satellite side of the shore: the SafetyNET broadcasts of the NAVAREA coordinators and the
// land earth stations' delivery notices.

#include "traffic/CoastStations.h"

#include "platform/FakeServices.h"

#include <gtest/gtest.h>

using namespace torvan;
using namespace torvan::traffic;

namespace {

constexpr std::int64_t kMinute_ms = 60 * 1000;
constexpr std::int64_t kMidnight_ms = 1765756800000LL; // 2025-12-15 00:00 UTC

// An Inmarsat-C terminal logged in to AOR-E.
struct SSatcTerminal : ITrafficSet {
    std::vector<SEgcBulletin> egc;
    std::vector<SShoreMessage> shore;
    int TrafficSetId() const override { return 14; }
    SWatch Watching() const override { return SWatch{}.AddSatC(EOceanRegion::AorE); }
    // The body holds one kind of message at a time, so at most one of the two lists grows; other
    // kinds are dropped.
    void OnTraffic(const SMessage& m) override {
        if (const auto* e = std::get_if<SEgcBulletin>(&m.body)) egc.push_back(*e);
        if (const auto* s = std::get_if<SShoreMessage>(&m.body)) shore.push_back(*s);
    }
};

struct SafetyNetCoast : ::testing::Test {
    // Starts at 00:05, so a run of 24 hours ends at 00:05 the next day. It is declared before the
    // hub, whose clock reads it.
    std::int64_t now_ms = kMidnight_ms + 5 * kMinute_ms;
    CTrafficHub hub{[this] { return now_ms; }};
    CFakeRandom random;
    CCoastStations coast{hub, random};
    SSatcTerminal ship;
    SafetyNetCoast() { hub.Subscribe(&ship); }
    void Minutes(int n) {
        for (int i = 0; i < n; ++i) {
            now_ms += kMinute_ms;
            hub.Tick();
            coast.Tick();
        }
        // The last coast tick may have put something into the hub, so one more hub tick gives it
        // the chance to arrive at the same clock time.
        hub.Tick();
    }
};

TEST_F(SafetyNetCoast, EachCoordinatorBroadcastsTwiceADayOnItsRegionAndRepeatsItsNumber) {
    // A full day covers every broadcast time, so silence here comes from the switch and not from
    // the hour.
    Minutes(24 * 60);
    EXPECT_TRUE(ship.egc.empty()) << "switched off";
    coast.SetEnabled(true);
    Minutes(24 * 60);
    // AOR-E carries NAVAREAs I, II and III: two broadcasts each a day, one issue repeated.
    ASSERT_EQ(ship.egc.size(), 6u);
    for (int area : {1, 2, 3}) {
        std::vector<int> numbers;
        for (const SEgcBulletin& b : ship.egc)
            if (b.navarea == area) {
                EXPECT_FALSE(ValidateEgc(b)) << area;
                EXPECT_EQ(b.region, EOceanRegion::AorE);
                numbers.push_back(b.number);
            }
        ASSERT_EQ(numbers.size(), 2u) << area;
        EXPECT_EQ(numbers[0], numbers[1]) << "the same warning repeated, NAVAREA " << area;
    }
    // The blank after the numeral matters: without it NAVAREA II and III would match too.
    EXPECT_TRUE(ship.egc[0].text.startsWith(QStringLiteral("NAVAREA I ")))
        << ship.egc[0].text.toStdString();
    // The next day brings the next warning, with a number of its own.
    const int first = ship.egc[0].number;
    Minutes(24 * 60);
    ASSERT_EQ(ship.egc.size(), 12u);
    // Entries 0 to 5 belong to the first day, so index 6 is the first bulletin of the second.
    EXPECT_NE(ship.egc[6].number, first);
}

TEST_F(SafetyNetCoast, TheLandEarthStationConfirmsAMessageDelivered) {
    coast.SetEnabled(true);
    SShoreMessage out;
    out.direction = EDirection::Out;
    out.les = 102;
    out.region = EOceanRegion::AorE;
    out.mes = 421120125;
    out.address = QStringLiteral("Owners Office");
    out.subject = QStringLiteral("note.txt");
    out.text = QStringLiteral("ARRIVING 0600");
    // Sent under the terminal's own set id, 14. A result of 0 would mean the hub did not take the
    // message.
    ASSERT_NE(hub.Publish(14, out), 0u);
    // The division drops part of a minute and the added one makes up for it: a limit of 150 s
    // would run 3 minutes.
    Minutes(CCoastStations::kDeliveryMax_s / 60 + 1);
    ASSERT_EQ(ship.shore.size(), 1u);
    const SShoreMessage& note = ship.shore[0];
    EXPECT_EQ(note.direction, EDirection::In);
    EXPECT_EQ(note.les, 102);
    EXPECT_EQ(note.mes, 421120125);
    // The notice comes from the station, not from the addressee, and carries the original subject
    // after the word DELIVERED.
    EXPECT_EQ(note.address, QStringLiteral("LES 102"));
    EXPECT_EQ(note.subject, QStringLiteral("DELIVERED note.txt"));
}

} // namespace
