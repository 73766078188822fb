// The VHF set's DSC controller with a recording client: what it asks of the radiotelephone,
// in order, for each of its transmissions and for a transmission cut short by a key.

#include "VhfRadioClient.h"
#include "vhf/VhfDscController.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CRadioClient;

namespace {

using CVhfRig = torvan::test::CControllerRig<CVhfDscController, CRadioClient>;

} // namespace

TEST(VhfDscController, AsksTheRadioForChannel70AndBackInOrder) {
    struct SRow {
        const char* name;
        const char* keys;
        QStringList calls;
    };
    const SRow rows[] = {
        {"distress alert: sent on 70, then back to 16",
         "19 16 s45",
         {"tx 1", "channel 70", "tx 0", "channel 16"}},
        {"distress alert cut short by CANCEL",
         "19 16 s5 12",
         {"tx 1", "channel 70", "tx 0", "channel 16"}},
        {"distress alert cut short by POWER",
         "19 16 s5 19",
         {"tx 1", "channel 70", "tx 0", "channel 16"}},
        {"all-ships call: to the working channel once sent",
         "19 15 14 11 11 15 15 15 15 14 7 2 15 18 s2",
         {"tx 1", "channel 70", "tx 0", "channel 72"}},
        {"individual call: waits on 70 for its acknowledgement",
         "19 15 15 14 2 1 1 2 2 3 4 5 6 15 15 15 14 6 15 18 s2",
         {"tx 1", "channel 70", "tx 0"}},
        {"relay to all ships: back to 16 after the call",
         "19 15 14 11 11 11 15 15 15 15 15 15 15 18 s12",
         {"tx 1", "channel 70", "tx 0", "channel 16"}},
    };
    for (const SRow& r : rows) {
        CVhfRig b;
        b.Keys(QString::fromLatin1(r.keys));
        EXPECT_EQ(b.client.calls, r.calls)
            << r.name << ": " << b.client.calls.join(", ").toStdString();
        EXPECT_FALSE(b.client.radio.Transmitting()) << r.name;
    }
}

TEST(VhfDscController, PositionAgeShowsWhileTheGpsFeedIsStoppedAndAHandEntryRenewsIt) {
    const auto ageLine = [](const CVhfRig& b) {
        for (const QString& line : b.d.Describe())
            if (line.startsWith(QStringLiteral("position age"))) return line;
        return QString();
    };
    CVhfRig b;
    b.Keys(QStringLiteral("19"));
    EXPECT_EQ(ageLine(b), QString()) << "GPS feeding the set";
    EXPECT_EQ(b.d.PeekLines()[1].find("AGE"), std::string::npos);

    // Just under the warning age the watch shows no age yet; just over, in whole hours.
    b.client.positionAge_s = CVhfDscController::kPositionWarningAge_s;
    EXPECT_EQ(ageLine(b), QStringLiteral("position age 240"));
    EXPECT_EQ(b.d.PeekLines()[1].find("AGE"), std::string::npos);
    b.client.positionAge_s = 5 * 3600 + 59;
    EXPECT_NE(b.d.PeekLines()[1].find("AGE 5H"), std::string::npos) << b.d.PeekLines()[1];

    // A position confirmed in the set-up menu is the newer one, and ages from its entry.
    b.Keys(QStringLiteral("14 1 15"));
    EXPECT_EQ(ageLine(b), QStringLiteral("position age 0 manual"));
    b.client.now = b.client.now.addSecs(10 * 60);
    b.client.positionAge_s += 10 * 60;
    EXPECT_EQ(ageLine(b), QStringLiteral("position age 10 manual"));
    EXPECT_EQ(b.d.PeekLines()[1].find("AGE"), std::string::npos);

    // A newer own position (the own vessel parameters saved) wins over the hand entry.
    b.client.positionAge_s = 60;
    EXPECT_EQ(ageLine(b), QStringLiteral("position age 1"));
}
