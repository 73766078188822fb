// The installed dialog files of the terminal hold the controls its handlers use, with the
// number, type and room the handlers need.

#include "framework/TemplateDlg.h"
#include "platform/HelpFile.h"
#include "platform/Paths.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvan::test {
namespace {

// Each table row describes one dialog file and what the terminal needs from it. The first test
// parses every listed file and compares its control count, types and sizes with the row, then
// checks the box of the below-deck unit menu by itself. The second test parses a few of the same
// files again and compares the list height with the number of choices. The third loads the help
// file instead and looks for headings in one topic. No terminal is started, so only the installed
// files and their parsers are exercised.
struct SDialogFile {
    const char* file;
    std::vector<const char*> types; // control 0, 1, ... as the handler reads them
    // Left at 0, this and minWidth0 ask nothing of a file beyond a size that is not negative.
    int minBoxWidth = 0;
    // The first control's least width and its bounds on the screen (-1: not checked).
    int minWidth0 = 0, absRow0 = -1, maxAbsRight0 = -1;
};

// In the TermSetup.dlg row the list is at least 24 cells wide and may reach no further than screen
// column 29, so it has to start at column 6 or before (6 + 24 - 1 = 29).
const std::vector<SDialogFile> kDialogFiles = {
    {"TermSetup.dlg", {"List"}, 38, 24, 5, 29},
    {"EditSetup.dlg", {"List"}, 33, 18, 5, 23},
    {"TermDateDisp.dlg", {"List"}, 0, 11},
    {"TermScreenSave.dlg", {"List"}, 0, 10},
    {"TermCommTime.dlg", {"List"}, 0, 14},
    {"TermInCall.dlg", {"List"}, 0, 12},
    {"TermSpecialChar.dlg", {"List"}, 0, 10},
    {"TermDispMode.dlg", {"List"}, 0, 15},
    {"TermDate.dlg", {}},
    {"TermTime.dlg", {}},
    {"EditText.dlg", {"List"}, 0, 9},
    {"EditMode.dlg", {"List"}, 0, 12},
    {"EditWordWrap.dlg", {"List"}, 0, 6},
    {"EditLineNo.dlg", {"List"}, 0, 6},
    {"EditTabWidth.dlg", {"List"}, 0, 10},
    {"EditColWidth.dlg", {"List"}, 0, 18},
    {"EditCursType.dlg", {"List"}, 0, 12},
    {"EditScroll.dlg", {"List"}, 0, 15},
    {"NBDPLesList.dlg", {"List"}, 0, 46},
    {"NBDPLesList1.Dlg", {"List"}, 0, 46},
    {"NBDPLesEdit.dlg", {"Edit", "Edit", "Edit", "Edit", "Edit"}},
    {"NBDPCharge.dlg", {"Edit", "Edit", "Edit", "Edit", "Edit", "Edit"}},
    {"NBDPStatList.dlg", {"List"}, 0, 31},
    {"NBDPCallStat.dlg", {"List"}, 0, 31},
    {"NBDPStatEdit.dlg", {"Edit", "Edit", "Edit", "Edit"}},
    {"NBDPPriority.Dlg", {"List"}, 0, 7},
    {"NBDPAutotel.dlg", {"Edit", "Edit", "Edit", "List"}},
    {"NBDPCallLes.Dlg", {"Edit", "Edit", "Edit", "List"}},
    {"NBDPProgTel.Dlg", {}},
    {"NBDPConfMess.dlg", {}},
    {"NBDPCommSetup.dlg", {}, 72},
    {"SatbStat.dlg", {}, 51},
};

TEST(SatbDialogFiles, HoldTheControlsTheirHandlersUse) {
    for (const SDialogFile& d : kDialogFiles) {
        const std::string name = d.file;
        const STemplateFile f =
            ParseTemplateFile(ReadFileBounded(TreePath() + "/data/" + d.file, 1 << 20));
        ASSERT_TRUE(f.ok) << name;
        // This stops the test on a mismatch, because the loop below indexes the file's controls by
        // the row's count and would read past the end of a shorter list.
        ASSERT_EQ(f.controls.size(), d.types.size()) << name;
        for (std::size_t i = 0; i < d.types.size(); ++i)
            EXPECT_EQ(f.controls[i].type, d.types[i]) << name << " control " << i;
        EXPECT_GE(f.w, d.minBoxWidth) << name;
        // Rows without controls leave here, after the box width check, since there is no control 0
        // to look at.
        if (d.types.empty()) continue;
        const STemplateControlLine& c = f.controls[0];
        EXPECT_GE(c.cw, d.minWidth0) << name;
        if (c.type == "List") {
            EXPECT_GE(c.ch, 1) << name;
        }
        // Control positions are relative to the box, so the box origin is added to get the screen
        // row.
        if (d.absRow0 >= 0) {
            EXPECT_EQ(f.y + c.cy, d.absRow0) << name;
        }
        if (d.maxAbsRight0 >= 0) {
            // The width counts the first cell too, hence the - 1 for the last column covered.
            EXPECT_LE(f.x + c.cx + c.cw - 1, d.maxAbsRight0) << name;
        }
    }
    // The menu writes 16 rows of 70 characters from box column 1 and its field on box row 16.
    const STemplateFile menu = ParseTemplateFile(
        ReadFileBounded(TreePath() + QStringLiteral("/data/NBDPCommSetup.dlg"), 1 << 20));
    // Rows 1 to 16 are used, so a height of 18 leaves row 0 above them and row 17 below.
    EXPECT_GE(menu.h, 18);
    // With the least width of 72 from the table, a box at column 8 ends at column 79.
    EXPECT_LE(menu.x, 8);
    EXPECT_LE(menu.y, 7);
}

TEST(SatbDialogFiles, ChoiceListsShowEveryItem) {
    // Each choice dialog's list is as high as its items, so that none scrolls out of sight.
    const std::vector<std::pair<const char*, int>> items = {
        {"TermDateDisp.dlg", 3}, {"TermSpecialChar.dlg", 6}, {"EditTabWidth.dlg", 3},
        {"EditColWidth.dlg", 1}, {"NBDPPriority.Dlg", 3},    {"NBDPAutotel.dlg", 2},
    };
    for (const auto& [file, n] : items) {
        const STemplateFile f = ParseTemplateFile(
            ReadFileBounded(TreePath() + QStringLiteral("/data/") + file, 1 << 20));
        ASSERT_FALSE(f.controls.empty()) << file;
        // The list is the last control: NBDPAutotel.dlg has three edit fields before it, and in
        // the other files it is the only control.
        const STemplateControlLine& list = f.controls.back();
        EXPECT_GE(list.ch, n) << file;
    }
}

TEST(SatbDialogFiles, HelpTopicTellsHowToCallSendAndReadTheLog) {
    CHelpFile help;
    ASSERT_TRUE(help.Load(TreePath() + QStringLiteral("/hlp/Torvan.hlp")));
    const SHelpTopic* topic = help.Find(25011);
    // The topic is dereferenced below, so a missing one has to end the test here.
    ASSERT_NE(topic, nullptr);
    for (const char* heading :
         {"## Placing an automatic telex call", "## Sending a prepared message",
          "## Reading the communication log"})
        EXPECT_TRUE(topic->body.contains(QLatin1String(heading))) << heading;
}

} // namespace
} // namespace torvan::test
