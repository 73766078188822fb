#include "TestTerminal.h"

namespace torvan::test {
namespace {

TEST_F(TerminalTest, MenuBarSpreadsTheTitles) {
    // File, Edit, Switch: 14 characters, gap (80 - 14) / 3 = 22
    EXPECT_EQ(term->TitleColumns(), (std::vector<int>{1, 27, 53}));
    EXPECT_EQ(Row(0).substr(0, 6), " File ");
    EXPECT_EQ(Row(0).substr(53, 6), "Switch");
}

TEST_F(TerminalTest, PulldownOpensMovesAndPostsItsCommand) {
    std::vector<std::string> rows;
    std::vector<std::string> attrs;
    app->Pump().Queue([&] {
        for (int r = 3; r <= 9; ++r)
            rows.push_back(Row(r)); // top, five items, bottom
        attrs.push_back(Attrs(4));
    });
    Queue({key::kDown, key::kDown}); // 2: Open, over the separator to 3: Save
    app->Pump().Queue([&] {
        attrs.push_back(Attrs(7));
        term->OnKeyCode(key::kEnter);
    });
    const auto before = term->DumpScreen(false);
    term->keys.clear();
    Key(key::kF1);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].substr(1, 10), "\xda\xc4\xc4 File \xbf");
    EXPECT_EQ(rows[1].substr(1, 9), "\xb3"
                                    "1: New  ");
    EXPECT_EQ(rows[3].substr(1, 10), "\xb3--------\xb3");
    EXPECT_EQ(rows[6].substr(1, 10), "\xc0\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xd9");
    EXPECT_EQ(attrs[0].substr(2, 8), "11111111");
    EXPECT_EQ(attrs[1].substr(2, 8), "11111111");
    EXPECT_EQ(term->LastPulldownRect(), QRect(QPoint(1, 3), QPoint(11, 10)));
    EXPECT_EQ(term->commands, (std::vector<unsigned>{30400}));
    EXPECT_TRUE(term->keys.size() == 1) << "keys inside the pull-down never reach the terminal";
    EXPECT_EQ(term->SelectedTitle(), -1);
    EXPECT_EQ(term->OpenTitle(), -1);
    EXPECT_GE(term->statusDraws, 1);
    // Save with no document: the screen is as before the pull-down
    EXPECT_EQ(term->DumpScreen(false), before);
}

TEST_F(TerminalTest, DigitsChooseItemsAndNestedPulldownsOpenRightAndDown) {
    Queue({'2'}); // Open: the file list, then Esc
    Queue({key::kEsc});
    Key(key::kF1);
    EXPECT_EQ(term->commands, (std::vector<unsigned>{30100}));
    term->commands.clear();
    std::string nestedTop;
    Queue({key::kDown, key::kDown, key::kDown, key::kEnter}); // Edit > Move
    app->Pump().Queue([&] {
        nestedTop = Row(4).substr(3, 3);
        term->OnKeyCode(key::kEsc); // back in Edit
    });
    Queue({key::kDown, key::kEnter}); // Select all
    Key(key::F(2));
    EXPECT_EQ(nestedTop, "\xda\xc4\xc4"); // two columns right, one row down
    EXPECT_EQ(term->commands, (std::vector<unsigned>{31700}));
}

TEST_F(TerminalTest, LeftRightEscAndChainedFunctionKeys) {
    Queue({key::kRight});
    Key(key::kF1);
    EXPECT_EQ(term->SelectedTitle(), 1); // the highlight moved, nothing opened
    EXPECT_EQ(Attrs(0).substr(27, 4), "1111");
    Key(key::kLeft);
    EXPECT_EQ(term->SelectedTitle(), 0);
    Key(key::kEsc);
    EXPECT_EQ(term->SelectedTitle(), -1);
    // F2 inside File closes it and opens Edit, whose F1 opens File again, and so on
    for (int i = 0; i < 200; ++i)
        Queue({i % 2 ? key::kF1 : key::F(2)});
    Queue({key::kEsc});
    Key(key::kF1);
    EXPECT_EQ(term->SavedScreens(), 0);
    EXPECT_EQ(term->OpenTitle(), -1);
    // Enter on a selected title opens it; a command title posts at once
    Queue({key::kRight});
    Key(key::kF1);
    Keys({key::kRight, key::kEnter});
    EXPECT_EQ(term->commands.back(), 31950u);
    // F-keys beyond the bar are not the menu's
    EXPECT_FALSE(term->MenuKeyHandling(key::F(4)));
}

TEST_F(TerminalTest, PlacementModeOneOpensUnderTheTitle) {
    term->SetPlacementMode(1);
    std::string top;
    app->Pump().Queue([&] {
        top = Row(2).substr(26, 3);
        term->OnKeyCode(key::kEsc);
    });
    Key(key::F(2));
    EXPECT_EQ(top, "\xda\xc4\xc4");
    EXPECT_EQ(term->LastPulldownRect().topLeft(), QPoint(26, 2));
}

TEST_F(TerminalTest, EmptyMenuAndEmptyPulldownAreHarmless) {
    ASSERT_FALSE(term->LoadMenuPath(QStringLiteral("/nonexistent.mnu")));
    EXPECT_TRUE(term->TitleColumns().empty());
    EXPECT_FALSE(term->MenuKeyHandling(key::kF1));
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("e.mnu")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("POPSTART Empty\nPOPEND\n");
    f.close();
    ASSERT_TRUE(term->LoadMenuPath(f.fileName()));
    Queue({key::kDown, key::kUp, key::kEnter, '1', key::kEsc});
    Key(key::kF1);
    EXPECT_EQ(term->SavedScreens(), 0);
    EXPECT_TRUE(term->commands.empty());
}

} // namespace
} // namespace torvan::test
