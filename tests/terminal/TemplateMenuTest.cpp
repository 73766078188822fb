/*
 * Checks how menu text becomes a tree of CTemplateMenu nodes and how that tree is read back.
 * ParseMenuText works through keywords: POPSTART opens a pull-down and makes it current, POPEND
 * returns to its parent, and ITEM and SEPERATOR add entries to the current menu. Odd input is
 * skipped or absorbed rather than reported.
 */
#include "framework/TemplateMenu.h"

#include <gtest/gtest.h>

namespace torvan {
namespace {

// The tree is returned by value while children point back to their parent, so those pointers must
// hold for the caller's object; the Parent() check in the first test covers this.
CTemplateMenu Parse(const char* text) {
    CTemplateMenu root;
    ParseMenuText(root, QByteArray(text));
    return root;
}

TEST(TemplateMenu, PulldownWithItemsAndSeparatorInFileOrder) {
    CTemplateMenu root =
        Parse("POPSTART File\nITEM 30000     1: New\nSEPERATOR\nITEM 30100 2: Open  \nPOPEND\n");
    ASSERT_EQ(root.GetItemCount(), 1);
    EXPECT_EQ(root.GetItemType(0), CTemplateMenu::kPopup);
    EXPECT_EQ(root.GetItemText(0), "File");
    const CTemplateMenu* file = root.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    // A separator takes an index of its own, so "2: Open" is entry 2, not 1.
    ASSERT_EQ(file->GetItemCount(), 3);
    EXPECT_EQ(file->GetItemType(0), CTemplateMenu::kItem);
    EXPECT_EQ(file->GetItemType(1), CTemplateMenu::kSeparator);
    EXPECT_EQ(file->GetItemType(2), CTemplateMenu::kItem);
    EXPECT_EQ(file->GetItemId(0), 30000u);
    EXPECT_EQ(file->GetItemText(0), "1: New");    // leading blanks removed
    EXPECT_EQ(file->GetItemText(2), "2: Open  "); // trailing blanks kept
    EXPECT_EQ(file->Parent(), &root);
}

TEST(TemplateMenu, TopLevelItemNestingAndSubMenuLookups) {
    CTemplateMenu root = Parse("ITEM 31950 Switch\nPOPSTART A\nPOPSTART B\nITEM 1 x\nPOPEND\n"
                               "SEPERATOR\nPOPEND\n");
    // B is an entry of A, so the root holds just the command and A.
    ASSERT_EQ(root.GetItemCount(), 2);
    EXPECT_EQ(root.GetItemType(0), CTemplateMenu::kItem);
    // Null is the answer for an entry that is no pull-down as well as for an index out of range,
    // so callers must test it.
    EXPECT_EQ(root.GetSubMenu(0), nullptr); // a command item
    const CTemplateMenu* a = root.GetSubMenu(1);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->GetSubMenu(0), nullptr); // nested pull-down
    EXPECT_EQ(a->GetSubMenu(1), nullptr); // separator
    EXPECT_EQ(a->GetSubMenu(2), nullptr); // index = count
    EXPECT_EQ(a->GetSubMenu(-1), nullptr);
    EXPECT_EQ(a->GetSubMenu(0)->GetItemText(0), "x");
}

TEST(TemplateMenu, OddFilesNeitherFailNorAddEntries) {
    struct Case {
        const char* name;
        const char* text;
        int count;
    } cases[] = {
        {"empty", "", 0},
        {"surplus end at the root", "POPEND\nPOPEND\nITEM 5 a\n", 1},
        {"blank line at the end", "ITEM 5 a\n\n", 1},
        {"unknown words skipped", "hello ITEM 5 a\nworld\n", 1},
        {"word after a separator is a keyword", "SEPERATOR ITEM 7 b\n", 2},
        {"item without text", "ITEM 9", 1},
        {"CR LF line ends", "ITEM 5 a\r\nITEM 6 b\r\n", 2},
    };
    // Keywords are found word by word, but an item's text runs to the end of its line. That is why
    // "SEPERATOR ITEM 7 b" gives two entries.
    for (const auto& c : cases) {
        CTemplateMenu root = Parse(c.text);
        EXPECT_EQ(root.GetItemCount(), c.count) << c.name;
    }
    EXPECT_EQ(Parse("ITEM 9").GetItemText(0), "");
    // The CR is removed with the line end, although trailing blanks are kept.
    EXPECT_EQ(Parse("ITEM 5 a\r\n").GetItemText(0), "a");
    // A missing POPEND leaves what follows inside the open pull-down.
    EXPECT_EQ(Parse("POPSTART A\nITEM 1 x\nITEM 2 y\n").GetSubMenu(0)->GetItemCount(), 2);
}

TEST(TemplateMenu, DeepNestingIsBounded) {
    QByteArray text;
    // Far more levels than a menu needs, none of them closed, so the depth would follow the file's
    // length if nothing capped it.
    for (int i = 0; i < 100000; ++i)
        text += "POPSTART x\n";
    CTemplateMenu root;
    ParseMenuText(root, text);
    int depth = 0;
    // Follows the first entry of each level and stops at an empty menu or at an entry without a
    // submenu.
    for (const CTemplateMenu* m = &root; m && m->GetItemCount() > 0; m = m->GetSubMenu(0))
        ++depth;
    EXPECT_LE(depth, CTemplateMenu::kMaxDepth);
}

TEST(TemplateMenu, MenuFileNamesAndMissingFile) {
    EXPECT_EQ(MenuFileName(55000), QStringLiteral("quilon11.mnu"));
    EXPECT_EQ(MenuFileName(55001), QStringLiteral("KT7.mnu"));
    EXPECT_EQ(MenuFileName(55002), QStringLiteral("quilon81.mnu"));
    // An unknown id gives an empty name, not a default menu.
    EXPECT_TRUE(MenuFileName(1).isEmpty());
    CTemplateMenu root;
    EXPECT_FALSE(LoadMenuFromPath(root, QStringLiteral("/nonexistent/x.mnu")));
    // A failed load leaves the menu without entries.
    EXPECT_EQ(root.GetItemCount(), 0);
}

} // namespace
} // namespace torvan
