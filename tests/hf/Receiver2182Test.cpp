// The 2182 kHz watch receiver: keys, lamps, the timed alarm test and the lamp colours.

#include "hf/HfSsbDlg.h"
#include "hf/Receiver2182Dlg.h"
#include "platform/VirtualKey.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

using namespace torvan;
using namespace torvan::rcvr2182;
using torvan::test::CTestApp;

namespace {

struct ReceiverFixture : ::testing::Test {
    CTestApp t;
    C2182ReceiverDlg* r = nullptr;
    // GoogleTest builds a new fixture for each test, so every test starts with its own simulator
    // and the receiver shown but switched off. The pointer r does not own the receiver.
    void SetUp() override { r = &t.Show<C2182ReceiverDlg>(C2182ReceiverDlg::kIdentifier); }
    // The second state line, read by position: power, test and alarm lamp in that order.
    // QStringList::value gives an empty string if the line is missing, so a comparison fails
    // instead of crashing.
    QString Lamps() const { return r->DescribeState().value(1); }
    int Plays() { return static_cast<int>(t.Fakes().FakeSound().plays.size()); }
};

} // namespace

TEST_F(ReceiverFixture, OffOnlyThePowerKeyActs) {
    // None of these four may change a value while the receiver is off. The log holding exactly one
    // entry after the power key shows that they wrote nothing there either.
    for (int key : {kKeyVolume, kKeyBrightness, kKeyTest, kKeySwitch})
        t.Click(key);
    EXPECT_EQ(r->DescribeState(),
              (QStringList{"power 0", "lamps 0 0 0", "volume 1", "intensity 105"}));
    EXPECT_EQ(Plays(), 0);
    t.Click(kKeyPower);
    EXPECT_EQ(Lamps(), "lamps 1 0 0");
    ASSERT_EQ(t.App().Log().size(), 1u);
    EXPECT_EQ(t.App().Log().back().text, "2182 Watch receiver is On");
}

TEST_F(ReceiverFixture, VolumeAndBrightnessStayInRange) {
    t.Click(kKeyPower);
    for (int i = 0; i < 10; ++i)
        t.Click(kKeyVolume);
    EXPECT_EQ(r->Volume(), 8);
    for (int i = 0; i < 10; ++i)
        t.RightClick(kKeyVolume);
    EXPECT_EQ(r->Volume(), 0);
    // Five presses lead from 105 to 255, the largest value a colour component can take, so the
    // sixth must leave it alone. On the way back seven presses are more than needed, to test the
    // lower stop at 105.
    for (int i = 0; i < 5; ++i)
        t.Click(kKeyBrightness);
    EXPECT_EQ(r->Intensity(), 255);
    t.Click(kKeyBrightness);
    EXPECT_EQ(r->Intensity(), 255);
    for (int i = 0; i < 7; ++i)
        t.RightClick(kKeyBrightness);
    EXPECT_EQ(r->Intensity(), 105);
}

TEST_F(ReceiverFixture, TestSoundsThreeTimesWhileTimersRun) {
    // The HF SSB set's antenna tuner runs alongside, to show the program is not frozen.
    auto& ssb = dynamic_cast<CHfSsbDlg&>(*t.App().GetEquipment(CHfSsbDlg::kIdentifier));
    // Clicks go to the equipment shown, so the tuner is started here before the receiver comes
    // back to the front.
    t.App().ShowEquipment(CHfSsbDlg::kIdentifier);
    t.Click(hfssb::kKnobPower);
    t.Click(hfssb::kKeyTune);
    r = &t.Show<C2182ReceiverDlg>(C2182ReceiverDlg::kIdentifier);

    t.Click(kKeyPower);
    t.Click(kKeyTest);
    EXPECT_EQ(Lamps(), "lamps 1 1 0");
    EXPECT_EQ(t.App().Log().back().text, "Testing 2182 Test Button");
    EXPECT_EQ(Plays(), 1);
    t.Click(kKeyTest); // ignored while the test sounds
    EXPECT_EQ(Plays(), 1);
    t.Ticks(16); // one play of the 4 s sound
    EXPECT_EQ(Plays(), 2);
    // Has to be read on this very tick: tuning ends after 16 ticks and OK then stays lit for only
    // four.
    EXPECT_TRUE(ssb.IsLit(hfssb::kOk));
    t.Ticks(16);
    EXPECT_EQ(Plays(), 3);
    EXPECT_EQ(Lamps(), "lamps 1 1 0");
    // The third play lasts from tick 32 to 48, so the test lamp must still be lit at 47 and go out
    // one tick later.
    t.Ticks(15);
    EXPECT_EQ(Lamps(), "lamps 1 1 0");
    t.Ticks(1);
    EXPECT_EQ(Lamps(), "lamps 1 0 0");
    EXPECT_EQ(Plays(), 3);
    int logged = 0;
    for (const auto& e : t.App().Log())
        logged += e.text == "Testing 2182 Test Button";
    EXPECT_EQ(logged, 1);
}

TEST_F(ReceiverFixture, PowerKeyEndsTheTestAndClearsEveryLamp) {
    t.Click(kKeyPower);
    t.Click(kKeyTest);
    r->ReceiveAlarm();
    EXPECT_EQ(Lamps(), "lamps 1 1 1");
    t.Click(kKeyPower);
    EXPECT_EQ(Lamps(), "lamps 0 0 0");
    EXPECT_FALSE(r->IsTesting());
    EXPECT_GE(t.Fakes().FakeSound().stops, 1);
    // Ten seconds cover more than two plays of 4 s, so a repeat still pending after power-off
    // would show up as a second play.
    t.Ticks(40);
    EXPECT_EQ(Plays(), 1);
    EXPECT_EQ(t.App().Log().back().text, "2182 Watch receiver is Off");
}

TEST_F(ReceiverFixture, AlarmSentOn2182LightsTheAlarmLampUntilTheSwitch) {
    // The receiver is switched on before its window makes way for the SSB set, since it must hear
    // the alarm while hidden.
    t.Click(kKeyPower);
    t.App().ShowEquipment(CHfSsbDlg::kIdentifier);
    t.Click(hfssb::kKnobPower);
    t.Click(hfssb::kKey2182);
    // The right click arms the alarm and ENT sends it; the 2182 key before them puts the set on
    // the frequency this receiver watches.
    t.RightClick(hfssb::kKeyAlarm);
    t.Click(hfssb::kKeyEnter);
    EXPECT_EQ(Lamps(), "lamps 1 0 1");
    r = &t.Show<C2182ReceiverDlg>(C2182ReceiverDlg::kIdentifier);
    t.Click(kKeySwitch);
    EXPECT_EQ(Lamps(), "lamps 1 0 0");
    EXPECT_TRUE(r->SwitchOn());
}

TEST_F(ReceiverFixture, LogsItsTestAndTheAlarmInWords) {
    // Keeps only this receiver's entries, so that other equipment's messages cannot disturb the
    // comparison of the full list.
    auto texts = [this] {
        QStringList l;
        for (const auto& e : t.App().Log())
            if (e.identifier == C2182ReceiverDlg::kIdentifier) l << e.text;
        return l;
    };
    t.Click(kKeyPower);
    t.Click(kKeyTest);
    t.Ticks(48); // three plays of the 4 s signal
    r->ReceiveAlarm();
    r->ReceiveAlarm(); // the lamp is already lit: one event
    t.Click(kKeySwitch);
    t.Click(kKeySwitch); // nothing to reset
    EXPECT_EQ(texts(), (QStringList{"2182 Watch receiver is On", "Testing 2182 Test Button",
                                    "2182 Test Button test completed", "2182 Alarm signal received",
                                    "2182 Alarm reset"}));
}

TEST_F(ReceiverFixture, HelpIsDisabled) {
    // The key code is passed in the byte above the lowest, hence the factor 256.
    r->OnKeyCode(vk::kF12 * 256u);
    EXPECT_TRUE(t.Fakes().FakeHelp().contexts.empty());
}

TEST_F(ReceiverFixture, LampColoursFollowBrightness) {
    // Reads the middle of a lamp's area, whose edges are in thousandths of the panel, so the
    // result holds at whatever size the panel is rendered.
    auto pixel = [this](int lamp) {
        const QImage img = r->RenderPanel();
        const SHotSpot& l = kLamps[lamp];
        return img.pixelColor((l.left + l.right) / 2 * img.width() / 1000,
                              (l.top + l.bottom) / 2 * img.height() / 1000);
    };
    EXPECT_EQ(pixel(0), QColor(0, 0, 0));
    t.Click(kKeyPower);
    EXPECT_EQ(pixel(0), QColor(0, 105, 0));
    EXPECT_EQ(pixel(1), QColor(0, 0, 0));
    // The brightness value is itself the colour component, so five presses turn the green from 105
    // into 255, and the alarm lamp lights in red at the same strength.
    for (int i = 0; i < 5; ++i)
        t.Click(kKeyBrightness);
    r->ReceiveAlarm();
    EXPECT_EQ(pixel(0), QColor(0, 255, 0));
    EXPECT_EQ(pixel(2), QColor(255, 0, 0));
    t.Click(kKeyTest);
    EXPECT_EQ(pixel(1), QColor(0, 255, 0));
}
