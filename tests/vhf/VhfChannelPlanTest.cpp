// The channel plan of the VHF set against the international channel list (a copy of the
// radio data kept beside this test), and the stepping over it from every value.

#include "vhf/VhfChannelPlan.h"
#include "support/TestApp.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

using namespace torvan::vhf;

namespace {

struct SCsvChannel {
    bool simplex = false;
    bool lowPower = false;
};

// The two-digit international channels of the list (the 10xx and 20xx rows are single
// frequency variants the set does not offer).
std::map<int, SCsvChannel> ReadChannelList() {
    std::map<int, SCsvChannel> channels;
    QFile file(torvan::test::SourcePath(QStringLiteral("tests/vhf/vhf_marine.csv")));
    if (!file.open(QIODevice::ReadOnly)) return channels;
    const QRegularExpression row(QStringLiteral("^(\\d\\d),[^,]*,[^,]*,([^,]*),(.*)$"));
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const auto m = row.match(QString::fromUtf8(raw).trimmed());
        if (!m.hasMatch()) continue;
        SCsvChannel c;
        c.simplex = m.captured(2) == QLatin1String("simplex");
        c.lowPower = m.captured(3).contains(QLatin1String("LOW POWER"));
        channels[m.captured(1).toInt()] = c;
    }
    return channels;
}

} // namespace

TEST(VhfChannelPlan, MatchesTheInternationalChannelList) {
    const auto list = ReadChannelList();
    ASSERT_EQ(list.size(), kChannelPlan.size()) << "channels 1-28 and 60-88";
    for (const SVhfChannel& c : kChannelPlan) {
        const auto it = list.find(c.channel);
        ASSERT_NE(it, list.end()) << "channel " << c.channel << " is not in the list";
        EXPECT_EQ(c.simplex, it->second.simplex) << "simplex, channel " << c.channel;
        EXPECT_EQ(c.lowPowerOnly, it->second.lowPower) << "low power, channel " << c.channel;
    }
    // Ascending order, which the stepping relies on.
    for (std::size_t i = 1; i < kChannelPlan.size(); ++i)
        EXPECT_LT(kChannelPlan[i - 1].channel, kChannelPlan[i].channel);
}

TEST(VhfChannelPlan, SteppingFromAnyValueLandsOnThePlan) {
    struct SRow {
        const char* name;
        int from;
        bool byKey;
        int next, previous;
    } rows[] = {
        {"28 to 60 and back", 28, true, 60, 27},
        {"60 down to 28", 60, true, 61, 28},
        {"88 wraps to 1", 88, true, 1, 87},
        {"1 down wraps to 88", 1, true, 2, 88},
        {"key steps over 75 and 76", 74, true, 77, 73},
        {"key down from 77", 77, true, 78, 74},
        {"scan goes through 75", 74, false, 75, 73},
        {"scan 76 to 77", 76, false, 77, 75},
        {"key from 75 itself", 75, true, 77, 74},
        {"a value between the blocks", 45, true, 60, 28},
        {"0", 0, true, 1, 88},
        {"a typed four-digit value", 9999, true, 1, 88},
        {"a negative value", -5, true, 1, 88},
    };
    for (const SRow& r : rows) {
        EXPECT_EQ(NextChannel(r.from, r.byKey), r.next) << r.name;
        EXPECT_EQ(PreviousChannel(r.from, r.byKey), r.previous) << r.name;
    }
    for (int v = -10; v < 10010; ++v) {
        ASSERT_TRUE(IsPlanChannel(NextChannel(v, true))) << v;
        ASSERT_TRUE(IsPlanChannel(PreviousChannel(v, false))) << v;
    }
}
