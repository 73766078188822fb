/*
 * Drives the console window with mouse events, commands and a shortcut, and checks which equipment
 * it then shows. The fixture turns button numbers into points on the toolbar, so the tests follow
 * whatever size the pictures give it. Popup menus and dialogs go to a fake that records them and
 * answers from menuChoices, which therefore has to be filled before the click that opens the menu.
 * The last test runs a modal wait inside an equipment and closes the console from within that
 * wait.
 */
#include "platform/HelpFile.h"
#include "support/FactoryOverride.h"
#include "support/TestApp.h"

#include "framework/EquipmentDlg.h"
#include "shell/ConsoleDlg.h"

#include <QShortcut>
#include <QWidget>

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CTestApp;
using torvan::test::WithEquipment;

TEST(Console, ButtonWidthRoundsHalvesDown) {
    // A button is a twelfth of the toolbar, rounded: 1018/12 = 84.83 gives 85, but 1014/12 = 84.5
    // gives 84.
    struct Row {
        int width, expected;
    } rows[] = {{1018, 85}, {1014, 84}, {1020, 85}, {1920, 160}, {1280, 107}, {12, 1}, {0, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(ToolbarButtonWidth(r.width), r.expected) << r.width;
}

TEST(Console, TheLastPixelsOfANarrowToolbarAreButton11) {
    // Twelve buttons of 84 cover 1008 of the 1014 pixels. Pixel 1013 would fall on button 12
    // (1013/84 = 12.06), which does not exist, so it counts as 11.
    const int w = ToolbarButtonWidth(1014);
    EXPECT_EQ(ToolbarButtonAt(1013, w), 11);
    EXPECT_EQ(ToolbarButtonAt(12 * w, w), 11);
    EXPECT_EQ(ToolbarButtonAt(0, w), 0);
    EXPECT_EQ(ToolbarButtonAt(w, w), 1);
    // A button width of 0 gives -1, no button, and must not lead to a division by zero.
    EXPECT_EQ(ToolbarButtonAt(5, 0), -1);
}

namespace {

// GoogleTest builds a new fixture for each test, so the recorded menus, the shown window and the
// highlight do not carry over.
struct ConsoleFixture : ::testing::Test {
    CTestApp t;
    CConsoleDlg& c() { return *t.App().Console(); }
    QPoint Button(int b) { return QPoint(b * c().ButtonWidth() + c().ButtonWidth() / 2, 5); }
    // The move comes first because a release acts on the highlighted button, and the highlight
    // follows the mouse.
    void Click(QPoint p) {
        c().DeliverMouseMove(p);
        c().DeliverMousePress(Qt::LeftButton, p);
        c().DeliverMouseRelease(Qt::LeftButton, p);
    }
    // Button() aims 5 pixels down, so on a lower toolbar, as when its picture is missing, the
    // clicks would miss.
    void SetUp() override { ASSERT_GT(c().ToolbarHeight(), 5); }
};

} // namespace

TEST_F(ConsoleFixture, LayoutFollowsThePictures) {
    const int T = c().ToolbarHeight(), N = c().NameWidth();
    // The rules take 6 pixels to the left of the area and above it. A QRect built from two corners
    // includes both of them, hence the -1 on width and height.
    EXPECT_EQ(c().GetEquipmentArea(),
              QRect(QPoint(N + 6, T + 6), QPoint(c().ClientWidth() - 1, c().ClientHeight() - 1)));
    EXPECT_EQ(c().ButtonWidth(), ToolbarButtonWidth(c().ClientWidth()));
    const QImage img = c().Render();
    // The vertical rule; its black line is covered by the background, drawn last.
    EXPECT_EQ(img.pixelColor(N, T + 20), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(N + 2, T + 20), QColor(128, 128, 128));
    EXPECT_EQ(img.pixelColor(N + 20, T + 2), QColor(128, 128, 128)); // the horizontal rule
}

TEST_F(ConsoleFixture, ToolbarButtonsShowTheirEquipment) {
    // Buttons 2 and 7 open popups and 11 ends the run, so they are left to other tests.
    struct Row {
        int button, shown;
    } rows[] = {{0, 3}, {1, 4}, {3, 7}, {4, 8}, {5, 9}, {6, 6}, {8, 15}, {9, 11}, {10, 18}};
    for (const Row& r : rows) {
        Click(Button(r.button));
        EXPECT_EQ(t.App().ShownIdentifier(), r.shown) << "button " << r.button;
    }
}

TEST_F(ConsoleFixture, PressOnOneButtonAndReleaseOnAnotherDoesNothingUntilTheMouseFollows) {
    c().DeliverMousePress(Qt::LeftButton, Button(3));
    EXPECT_EQ(c().HighlightEdge(), CConsoleDlg::kSunken);
    // Button 3 is still the highlighted one, so a release over button 4 shows nothing.
    c().DeliverMouseRelease(Qt::LeftButton, Button(4));
    EXPECT_EQ(t.App().ShownWindow(), nullptr);
    c().DeliverMouseMove(Button(4));
    EXPECT_EQ(c().HighlightedButton(), 4);
    EXPECT_EQ(c().HighlightEdge(), CConsoleDlg::kRaised);
    // The move has brought the highlight to button 4, so this release shows set 8 although no
    // press was made there.
    c().DeliverMouseRelease(Qt::LeftButton, Button(4));
    EXPECT_EQ(t.App().ShownIdentifier(), 8);
    c().DeliverMouseMove(QPoint(10, c().ToolbarHeight() + 50));
    EXPECT_EQ(c().HighlightedButton(), -1);
}

TEST_F(ConsoleFixture, PopupsOfButtons2And7) {
    t.Fakes().FakeModal().menuChoices = {32787};
    Click(Button(2));
    ASSERT_EQ(t.Fakes().FakeModal().menus.size(), 1u);
    // items refers into the fake's list of menus, which grows with the next popup, so use it only
    // before the second click.
    const auto& items = t.Fakes().FakeModal().menus[0];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "&MF/HF &DSC");
    EXPECT_EQ(items[1].text, "DSC &RECEIVER");
    EXPECT_EQ(t.App().ShownIdentifier(), 16);

    t.Fakes().FakeModal().menuChoices = {0};
    Click(Button(7));
    const auto& sat = t.Fakes().FakeModal().menus[1];
    ASSERT_EQ(sat.size(), 3u);
    EXPECT_EQ(sat[2].text, "KB - 500 for SAT-C Distress");
    EXPECT_EQ(t.App().ShownIdentifier(), 16); // dismissed: nothing changes
}

TEST_F(ConsoleFixture, EveryCommandShowsItsWindow) {
    // The sixteen commands of menu 129 and what each shows, as the console must answer them.
    struct Row {
        int command, shown;
    } rows[] = {
        {32771, 5},  {32787, 16}, {32773, 10}, {32774, 11}, {32775, 12}, {32776, 13},
        {32777, 14}, {32786, 12}, {32778, 18}, {32779, 17}, {32780, 3},  {32781, 4},
        {32782, 7},  {32783, 8},  {32784, 9},  {32785, 15},
    };
    for (const Row& r : rows) {
        // Clears the screen first, so that a command that does nothing leaves identifier 0 and not
        // the window of the row before.
        t.App().ShowEquipment(2);
        c().OnCommand(r.command);
        EXPECT_EQ(t.App().ShownIdentifier(), r.shown) << r.command;
    }
    t.App().ShowEquipment(2);
    c().OnCommand(32772); // not a command of the console
    EXPECT_EQ(t.App().ShownIdentifier(), 0);
}

TEST_F(ConsoleFixture, TheShownSetsButtonIsDrawnPressed) {
    // Identifier shown -> toolbar button drawn pressed (-1 none).
    struct Row {
        // Sets reached through a popup share its button: 5 and 16 press button 2, while 12, 13 and
        // 14 press button 7.
        int shown, button;
    } rows[] = {{3, 0},  {4, 1},  {5, 2},  {16, 2}, {7, 3},  {8, 4},   {9, 5},   {6, 6},
                {12, 7}, {13, 7}, {14, 7}, {15, 8}, {11, 9}, {18, 10}, {17, -1}, {10, -1}};
    for (const Row& r : rows) {
        t.App().ShowEquipment(r.shown);
        EXPECT_EQ(c().PressedShownButton(), r.button) << r.shown;
    }
    // The pressed look is drawn: only the shown set's button changes.
    t.App().ShowEquipment(2);
    const QImage none = c().Render();
    t.App().ShowEquipment(9);
    const QImage shown = c().Render();
    // Compares button b in the two pictures without its first and last columns and the top row, so
    // that a line on the border with a neighbour does not count as a change.
    auto differs = [&](int b) {
        const int w = c().ButtonWidth();
        for (int y = 1; y < c().ToolbarHeight(); ++y)
            for (int x = b * w + 1; x < (b + 1) * w - 1; ++x)
                if (none.pixel(x, y) != shown.pixel(x, y)) return true;
        return false;
    };
    EXPECT_TRUE(differs(5));
    EXPECT_FALSE(differs(4));
    EXPECT_FALSE(differs(6));
}

TEST_F(ConsoleFixture, CtrlLOpensTheLogsWindowAndTheContextMenuSaysSo) {
    t.App().ShowEquipment(9);
    QShortcut* logs = nullptr;
    for (QShortcut* s : c().Widget()->findChildren<QShortcut*>())
        if (s->key() == QKeySequence(QStringLiteral("Ctrl+L"))) logs = s;
    ASSERT_NE(logs, nullptr);
    EXPECT_EQ(logs->context(), Qt::WindowShortcut); // whichever window has the focus
    // Emitting the signal stands in for the key press, so the test needs no focused window; the
    // context check above covers which windows the shortcut works in.
    emit logs->activated();
    EXPECT_EQ(t.App().ShownIdentifier(), 17);
    c().DeliverMousePress(Qt::RightButton, Button(5));
    ASSERT_EQ(t.Fakes().FakeModal().menus.size(), 1u);
    bool listed = false;
    // The text after the tab names the shortcut, and 32779 is the command that shows the same
    // window, 17.
    for (const PopupItem& item : t.Fakes().FakeModal().menus[0])
        listed |= item.text == "&LOGS...\tCtrl+L" && item.command == 32779;
    EXPECT_TRUE(listed);
}

TEST_F(ConsoleFixture, NamePanelClosesTheShownWindowAndButton11EndsTheRun) {
    const QPoint name(c().NameWidth() / 2, c().ToolbarHeight() + 100);
    Click(name); // nothing shown: nothing happens
    EXPECT_EQ(t.App().ShownWindow(), nullptr);
    t.App().ShowEquipment(9);
    Click(name);
    EXPECT_EQ(t.App().ShownWindow(), nullptr);
    EXPECT_TRUE(c().IsRunning());
    Click(Button(11));
    EXPECT_FALSE(c().IsRunning());
    // The run has already ended, so this hands back its result: 1 after button 11, where Close(2)
    // in the last test gives 2.
    EXPECT_EQ(t.App().RunConsole(), 1);
}

TEST_F(ConsoleFixture, RightClickOffersTheAboutBoxAndTheOtherCommands) {
    t.App().ShowEquipment(9);
    // One answer for each popup, in order: the About box for the press on the toolbar, then 32779
    // for the press on the name panel. The third press opens no menu, so the count stays at 2.
    t.Fakes().FakeModal().menuChoices = {kAboutCommand, 32779};
    c().DeliverMousePress(Qt::RightButton, Button(5));
    ASSERT_EQ(t.Fakes().FakeModal().menus.size(), 1u);
    QStringList texts;
    for (const PopupItem& item : t.Fakes().FakeModal().menus[0])
        texts << item.text;
    EXPECT_EQ(texts,
              QStringList({kHelpOnSetItemText, kAboutItemText, "", "&SETTINGS ...",
                           "&LOGS...\tCtrl+L", "", "SAT-A BDEU", "SAT-A TELEX", "SAT-A PHONE", "",
                           "&EXERCISES ..."}));
    EXPECT_EQ(t.Fakes().FakeModal().dialogs, QStringList{"About Torvan"});
    EXPECT_EQ(t.App().ShownIdentifier(), 9); // the About box leaves the shown window alone
    c().DeliverMousePress(Qt::RightButton, QPoint(c().NameWidth() / 2, 400));
    EXPECT_EQ(t.App().ShownIdentifier(), 17);
    c().DeliverMousePress(Qt::RightButton, QPoint(c().NameWidth() + 100, 400)); // equipment area
    EXPECT_EQ(t.Fakes().FakeModal().menus.size(), 2u);
}

// The sets on which F12 gives no help still have their topic, from the console's menu; with
// no set shown (or the Logs window) the menu offers none.
TEST_F(ConsoleFixture, HelpOnThisSetOpensTheShownSetsTopic) {
    for (int id : {11, 13, 6, 12, 9}) {
        t.App().ShowEquipment(id);
        t.Fakes().FakeModal().menuChoices = {kHelpOnSetCommand};
        c().DeliverMousePress(Qt::RightButton, Button(5));
        // Topics are numbered 25000 plus the identifier, so set 11 asks for 25011.
        EXPECT_EQ(t.Fakes().FakeHelp().contexts.back(), 25000 + id) << id;
    }
    // The fake just records the number asked for, so the help file itself is loaded to see that
    // these topics exist.
    CHelpFile file;
    ASSERT_TRUE(file.Load(t.App().GetHelpFilePath()));
    for (int id : {11, 13, 6, 12})
        EXPECT_NE(file.Find(25000 + id), nullptr) << "no topic for set " << id;
    // 2 leaves nothing shown and 17 is the Logs window. The help item is the first entry when it
    // is offered, so looking at the front of the menu is enough.
    for (int id : {2, 17}) {
        t.App().ShowEquipment(id);
        c().DeliverMousePress(Qt::RightButton, Button(5));
        EXPECT_NE(t.Fakes().FakeModal().menus.back().front().text, kHelpOnSetItemText) << id;
    }
}

namespace {

// An equipment whose key F1 opens a modal wait that runs while its window exists, as a
// terminal's pull-down does.
class CWaitingDlg : public CEquipmentDlg {
public:
    using CEquipmentDlg::CEquipmentDlg;
    // Step runs the pump from inside this handler, so a close can arrive while the call is still
    // on the stack. The loop ends when the window is gone or when Step returns false. Without the
    // IsWindow test a close would not stop it, and the handler would go on for a window that no
    // longer exists.
    void OnKeyCode(std::uint32_t code) override {
        if (code != 112u * 256u) return;
        ++waits;
        IPump& pump = TheApp().Services().Pump();
        while (IsWindow())
            if (!pump.Step(WaitKind::Key)) break;
        ++ended;
    }
    // waits rises on entry and ended on exit, so ended still at 0 after the key means that the
    // wait is running.
    int waits = 0, ended = 0;
};

} // namespace

TEST(ConsoleClose, EndsAModalWaitInTheShownWindow) {
    CTestApp t(
        WithEquipment(PlaceholderFactory(), 15, [] { return std::make_unique<CWaitingDlg>(15); }));
    auto& dlg = t.Show<CWaitingDlg>(15);
    bool stillWaitingAtClose = false;
    // The script is queued before the key is sent, because OnKeyCode does not return until the
    // wait is over. The lambda may capture locals by reference, as it runs during that call.
    t.Pump().QueueTicks(3);
    t.Pump().Queue([&] {
        stillWaitingAtClose = dlg.ended == 0;
        t.App().Console()->Close(2); // the close box
    });
    t.Pump().QueueTicks(100); // never reached: the wait ends at the close
    dlg.OnKeyCode(112u * 256u);
    EXPECT_TRUE(stillWaitingAtClose);
    EXPECT_EQ(dlg.ended, 1);
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_EQ(t.App().ShownWindow(), nullptr);
    // Ticks left in the script show that the wait ended at the close and not because the script
    // ran out.
    EXPECT_TRUE(t.Pump().HasScript());
    EXPECT_EQ(t.App().RunConsole(), 2);
}
