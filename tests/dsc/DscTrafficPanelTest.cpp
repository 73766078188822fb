// The DSC panels on the application's traffic hub: what the MF/HF terminal hears depends on the
// watch receiver, what the sets send is published and logged, and a received call's alarm
// plays through the sound service until it is silenced.

#include "BenchScript.h"
#include "dsc/DscReceiverDlg.h"
#include "dsc/MfHfDscDlg.h"
#include "hf/HfSsbDlg.h"
#include "support/TestApp.h"
#include "traffic/TrafficHub.h"

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CTestApp;
namespace tr = torvan::traffic;

namespace {

void Inject(CTestApp& t, const char* keys) {
    const tr::SParseResult p = tr::ParseDscKeys(QString::fromLatin1(keys), false);
    ASSERT_TRUE(p.traffic) << keys;
    t.App().Traffic()->Post(tr::SEnvelope{}, p.traffic->body, 0);
    t.Ticks(1);
}

QString StateOf(const CEquipmentDlg& e, const char* name) {
    return torvan::test::StateLine(e.DescribeState(), QString::fromLatin1(name));
}

} // namespace

TEST(DscTrafficPanel, TheTerminalHearsOnlyWhatTheWatchReceiverWatches) {
    CTestApp t;
    auto& dsc = t.Equipment<CMfHfDscDlg>(CMfHfDscDlg::kIdentifier);
    auto& receiver = t.Show<CDscReceiverDlg>(CDscReceiverDlg::kIdentifier);
    dsc.PressKey(dsc::kKeyPower);
    ASSERT_TRUE(dsc.IsOn());
    const char* on8 = "format=all category=safety from=009800304 tc1=J3E on=8414.5";
    const char* on6 = "format=all category=safety from=009800304 tc1=J3E on=6312";
    Inject(t, on8);
    EXPECT_EQ(dsc.Controller().Received().Count(), 0) << "the watch receiver is off";
    t.Click(dscrecv::kKeyPower);
    ASSERT_TRUE(receiver.IsOn());
    Inject(t, on6);
    EXPECT_EQ(dsc.Controller().Received().Count(), 0) << "6312 kHz is not watched";
    Inject(t, on8);
    EXPECT_EQ(dsc.Controller().Received().Count(), 1);
    EXPECT_EQ(StateOf(receiver, "heard"), QStringLiteral("8414.5"));
    EXPECT_TRUE(receiver.LampLit());
    t.Seconds(11);
    EXPECT_EQ(StateOf(receiver, "heard"), QStringLiteral("none"));
    EXPECT_FALSE(receiver.LampLit());
}

TEST(DscTrafficPanel, ASentCallIsPublishedAndLoggedAndAHeardDistressSoundsUntilSilenced) {
    CTestApp t;
    auto& ssb = t.Show<CHfSsbDlg>(CHfSsbDlg::kIdentifier);
    t.Click(hfssb::kKnobPower);
    ASSERT_TRUE(ssb.IsOn());
    auto& dsc = t.Show<CMfHfDscDlg>(CMfHfDscDlg::kIdentifier);
    dsc.PressKey(dsc::kKeyPower);
    dsc.PressKey(dsc::kKeyDistress);
    t.Seconds(7);
    const auto& published = t.App().Traffic()->Published();
    ASSERT_EQ(published.size(), 1u);
    const auto& alert = std::get<tr::SDscCall>(published.front().body);
    EXPECT_EQ(alert.format, tr::EDscFormat::Distress);
    EXPECT_EQ(alert.from, t.App().OwnShip().MMSINo);
    EXPECT_EQ(published.front().envelope.set, CMfHfDscDlg::kIdentifier);
    ASSERT_FALSE(t.App().Log().empty());
    EXPECT_TRUE(
        t.App().Log().back().text.startsWith(QStringLiteral("Distress alert sent on 2187.5")))
        << t.App().Log().back().text.toStdString();

    // A distress alert heard (the watch receiver on): the two-tone alarm plays, again each time
    // it has played out, until the first key silences it.
    dsc.PressKey(dsc::kKeyCancel);
    t.Show<CDscReceiverDlg>(CDscReceiverDlg::kIdentifier);
    t.Click(dscrecv::kKeyPower);
    auto& sound = t.Fakes().FakeSound();
    const std::size_t before = sound.plays.size();
    Inject(t, "format=distress from=211239680 nature=fire on=2187.5");
    ASSERT_EQ(StateOf(dsc, "alarm"), QStringLiteral("distress"));
    ASSERT_EQ(sound.plays.size(), before + 1);
    EXPECT_TRUE(sound.plays.back().file.endsWith(QStringLiteral("2182.snd")));
    EXPECT_TRUE(sound.plays.back().async);
    t.Seconds(9);
    EXPECT_EQ(sound.plays.size(), before + 3) << "played again after each 4 s";
    const int stops = sound.stops;
    dsc.PressKey(dsc::kKeyUp);
    EXPECT_EQ(StateOf(dsc, "alarm"), QStringLiteral("none"));
    EXPECT_EQ(sound.stops, stops + 1);
    t.Seconds(9);
    EXPECT_EQ(sound.plays.size(), before + 3) << "silenced for good";
    // A routine call with the ordinary alarm off: the call tone for a few seconds only.
    const int beeps = t.Fakes().FakeBeep().count;
    Inject(t, "format=all category=routine from=009800304 tc1=J3E on=2187.5");
    EXPECT_EQ(StateOf(dsc, "alarm"), QStringLiteral("routine"));
    t.Seconds(10);
    EXPECT_EQ(StateOf(dsc, "alarm"), QStringLiteral("none"));
    EXPECT_GE(t.Fakes().FakeBeep().count, beeps + 2);
    EXPECT_LE(t.Fakes().FakeBeep().count, beeps + 3);
}
