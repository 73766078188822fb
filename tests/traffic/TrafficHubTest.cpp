// The hub: delivery on the simulator's clock, what a set watches, the range rule, publication.

#include "traffic/TrafficHub.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace torvan::traffic;

namespace {

// Drives one hub on a clock the fixture holds: a tick moves the time on by 250 ms and lets the hub
// deliver what has come due. Inject posts calls from other ships, which wait in the hub and go to
// the subscribed sets that watch their channel and are in range. Publish takes the opposite path:
// it records what an own-ship set sent and shows it to observers, without giving it to the sets.
// Call reports keys that do not parse but still reads the result, so the keys passed to it must be
// valid.
SDscCall Call(const char* keys) {
    const auto r = ParseDscKeys(QString::fromUtf8(keys), false);
    EXPECT_TRUE(r.traffic) << keys << ": " << r.error.key.toStdString();
    return std::get<SDscCall>(r.traffic->body);
}

// A set that records what it hears, watching what the test says.
struct SRecordingSet : ITrafficSet {
    int id = 3;
    // Channel 70 unless a test changes it. Tests may assign this at any time, since the hub asks
    // Watching again when it delivers.
    SWatch watch = SWatch{}.Add(EDscOn::Ch70);
    QStringList heard;
    // Runs inside the hub's delivery, after the message is recorded, so a test can post from
    // within a tick.
    std::function<void(const SMessage&)> onHear;
    int TrafficSetId() const override { return id; }
    SWatch Watching() const override { return watch; }
    void OnTraffic(const SMessage& m) override {
        heard << FormatBody(m.body);
        if (onHear) onHear(m);
    }
};

// A delivery is noted with the number of the set that heard it in front, as in "3 dsc type=call
// ...".
struct SRecordingObserver : ITrafficObserver {
    QStringList published, delivered;
    void OnPublished(const SMessage& m) override { published << FormatBody(m.body); }
    void OnDelivered(int set, const SMessage& m) override {
        delivered << QStringLiteral("%1 %2").arg(set).arg(FormatBody(m.body));
    }
};

struct HubFixture : ::testing::Test {
    std::int64_t now_ms = 1'000'000;
    QStringList log;
    // Positions are in minutes of arc, north and east positive, so one unit of latitude is one
    // nautical mile.
    std::optional<SPosition> own = SPosition{54 * 60, 7 * 60}; // 5400N 00700E
    // The hub reads the time through this function, so changing now_ms is all it takes to move its
    // clock.
    CTrafficHub hub{[this] { return now_ms; }, [this](const QString& l) { log << l; }};
    SRecordingSet vhf;
    HubFixture() {
        // The position is asked for through a function too; a test that changes or resets `own`
        // need not tell the hub.
        hub.SetOwnPosition([this] { return own; });
        hub.Subscribe(&vhf);
    }
    // Time moves before the hub is ticked, so Tick(4) ends with a delivery at exactly 1000 ms.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            now_ms += 250;
            hub.Tick();
        }
    }
    // Returns the hub's id for the call, or 0 if it was refused. Without an origin the sender's
    // position is unknown.
    std::uint64_t Inject(const char* keys, int delay_ms = 0,
                         std::optional<SPosition> origin = std::nullopt) {
        SEnvelope e;
        e.origin = origin;
        return hub.Post(e, Call(keys), delay_ms);
    }
};

TEST_F(HubFixture, DeliversAtTheTickWhenDueInPostingOrder) {
    // The four are posted at the same clock time, so their delays give the order in which they
    // come due: 0, 600, 900, 1000. The sender's number tells the posting order.
    Inject("format=all from=000000001 on=ch70", 1000);
    Inject("format=all from=000000002 on=ch70", 600);
    Inject("format=all from=000000003 on=ch70", 900);
    Inject("format=all from=000000004 on=ch70", 0);
    EXPECT_TRUE(vhf.heard.isEmpty()) << "nothing is delivered between ticks";
    Tick(); // +250: only the undelayed one
    ASSERT_EQ(vhf.heard.size(), 1);
    EXPECT_TRUE(vhf.heard[0].contains(QLatin1String("from=000000004")));
    Tick(2); // +750: the 600 ms one
    ASSERT_EQ(vhf.heard.size(), 2);
    EXPECT_TRUE(vhf.heard[1].contains(QLatin1String("from=000000002")));
    Tick(); // +1000: 900 and 1000 come due in one tick and go in the order they were posted
    ASSERT_EQ(vhf.heard.size(), 4);
    EXPECT_TRUE(vhf.heard[2].contains(QLatin1String("from=000000001")));
    EXPECT_TRUE(vhf.heard[3].contains(QLatin1String("from=000000003")));
    EXPECT_EQ(hub.PendingCount(), 0u);
}

// What a set posts or publishes while it hears something waits for a later tick.
TEST_F(HubFixture, WhatADeliveryPostsGoesAtTheNextTick) {
    // The number is compared as an integer, so 000000001 is 1. Without this condition the second
    // call would post another in its turn.
    vhf.onHear = [this](const SMessage& m) {
        if (std::get<SDscCall>(m.body).from == 1) Inject("format=all from=000000002 on=ch70");
    };
    Inject("format=all from=000000001 on=ch70");
    Tick();
    EXPECT_EQ(vhf.heard.size(), 1);
    Tick();
    EXPECT_EQ(vhf.heard.size(), 2);
}

TEST_F(HubFixture, ASetHearsOnlyWhatItWatchesAtThatMoment) {
    SRecordingSet mfhf;
    mfhf.id = 5;
    mfhf.watch = SWatch{}.Add(EDscOn::F2187_5).Add(EDscOn::F8414_5);
    hub.Subscribe(&mfhf);
    // Of the three calls without delay, the first is for vhf, the second for mfhf, and 4207.5 is
    // watched by neither. The fourth is due at 500 ms.
    Inject("format=all from=000000001 on=ch70");
    Inject("format=all from=000000002 on=2187.5");
    Inject("format=all from=000000003 on=4207.5");
    Inject("format=all from=000000004 on=8414.5", 500);
    Tick();
    EXPECT_EQ(vhf.heard.size(), 1);
    EXPECT_EQ(mfhf.heard.size(), 1);
    mfhf.watch = SWatch{}; // switched off before the last one comes due
    Tick(2);
    EXPECT_EQ(mfhf.heard.size(), 1);
    // The set is local to the test while the hub belongs to the fixture, so it must be taken out
    // before it goes.
    hub.Unsubscribe(&mfhf);
}

TEST_F(HubFixture, TheRangeRuleDropsCallsFromTooFarAway) {
    SRecordingSet mfhf;
    mfhf.id = 5;
    mfhf.watch = SWatch{}.Add(EDscOn::F2187_5).Add(EDscOn::F12577);
    hub.Subscribe(&mfhf);
    // The pairs lie one mile either side of a limit: 29 and 31 miles on channel 70, 149 and 151 on
    // 2187.5. On 12577 a sender on the other side of the world is heard. The relay names a
    // distress thousands of miles off but is itself sent from 10 miles away, so it is heard.
    struct Case {
        const char* keys;
        std::optional<SPosition> origin;
        bool heard;
    } cases[] = {
        // Distance from 5400N 00700E; a distress alert is sent from its distress position.
        {"format=distress from=000000001 lat=5429N lon=00700E on=ch70", {}, true},
        {"format=distress from=000000002 lat=5431N lon=00700E on=ch70", {}, false},
        {"format=all from=000000003 on=ch70", SPosition{54 * 60 + 29, 7 * 60}, true},
        {"format=all from=000000004 on=ch70", SPosition{54 * 60 + 31, 7 * 60}, false},
        {"format=all from=000000005 on=ch70", {}, true}, // a sender of unknown position
        {"format=all from=000000006 on=2187.5", SPosition{56 * 60 + 29, 7 * 60}, true},
        {"format=all from=000000007 on=2187.5", SPosition{56 * 60 + 31, 7 * 60}, false},
        {"format=all from=000000008 on=12577", SPosition{-30 * 60, 150 * 60}, true},
        // A relay's position is the distress's, not the sender's.
        {"type=relay format=all from=000000009 distress=211239680 lat=1000S lon=05000W on=ch70",
         SPosition{54 * 60 + 10, 7 * 60}, true},
    };
    for (const auto& c : cases) {
        vhf.heard.clear();
        mfhf.heard.clear();
        Inject(c.keys, 0, c.origin);
        Tick();
        // No channel in the table is watched by both sets, so the sum is 1 or 0 whichever set the
        // call was for.
        EXPECT_EQ(vhf.heard.size() + mfhf.heard.size(), c.heard ? 1u : 0u) << c.keys;
    }
    // With the own ship's position unknown, everything is in range.
    own.reset();
    vhf.heard.clear();
    // 5400S is 6480 miles from the old position, far past the channel 70 limit, so this is heard
    // purely because `own` is empty.
    Inject("format=all from=000000004 on=ch70", 0, SPosition{-54 * 60, 7 * 60});
    Tick();
    EXPECT_EQ(vhf.heard.size(), 1);
    hub.Unsubscribe(&mfhf);
}

TEST_F(HubFixture, AMessageThatFailsIsRefusedWholeWithALogLine) {
    SDscCall bad = Call("format=individual from=000000001 to=232136000 on=ch70");
    // The address is removed after parsing, because keys without it would already fail in Call. An
    // individual call needs one.
    bad.to.reset();
    EXPECT_EQ(hub.Post({}, bad, 0), 0u);
    EXPECT_EQ(hub.Publish(3, bad), 0u);
    // The tick shows that the refused call was not left waiting.
    Tick();
    EXPECT_TRUE(vhf.heard.isEmpty());
    EXPECT_TRUE(hub.Published().empty());
    // One line from Post and one from Publish.
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QLatin1String("to"))) << log[0].toStdString();
}

TEST_F(HubFixture, CancelTakesBackWhatIsStillWaiting) {
    const auto a = Inject("format=all from=000000001 on=ch70", 1000);
    Inject("format=all from=000000002 on=ch70", 1000);
    EXPECT_TRUE(hub.Cancel(a));
    // The id no longer stands for anything waiting, so a second cancel reports false.
    EXPECT_FALSE(hub.Cancel(a));
    Tick(4);
    ASSERT_EQ(vhf.heard.size(), 1);
    EXPECT_TRUE(vhf.heard[0].contains(QLatin1String("from=000000002")));
}

TEST_F(HubFixture, PublishRecordsAndShowsObserversWithTheOwnPosition) {
    SRecordingObserver obs;
    hub.AddObserver(&obs);
    const auto id = hub.Publish(5, Call("format=distress from=232136000 on=2187.5"));
    ASSERT_NE(id, 0u);
    ASSERT_EQ(hub.Published().size(), 1u);
    const SMessage& m = hub.Published().front();
    EXPECT_EQ(m.envelope.id, id);
    EXPECT_EQ(m.envelope.source, ESource::Set);
    // Set, time, origin and id are filled in by the hub; the test passes just the set number and
    // the call.
    EXPECT_EQ(m.envelope.set, 5);
    EXPECT_EQ(m.envelope.time_ms, now_ms);
    EXPECT_EQ(m.envelope.origin, own);
    EXPECT_EQ(obs.published.size(), 1);
    EXPECT_TRUE(vhf.heard.isEmpty()) << "the own ship does not hear itself";
    Inject("format=all from=000000002 on=ch70");
    Tick();
    ASSERT_EQ(obs.delivered.size(), 1);
    EXPECT_TRUE(obs.delivered[0].startsWith(QLatin1String("3 dsc")));
    hub.RemoveObserver(&obs);
    // The record is bounded.
    for (std::size_t i = 0; i < CTrafficHub::kPublishedKept + 5; ++i)
        hub.Publish(3, Call("format=all from=232136000 on=ch70"));
    // With the distress call above, six more than the limit have been published, and the count
    // stays at the limit.
    EXPECT_EQ(hub.Published().size(), CTrafficHub::kPublishedKept);
}

} // namespace
