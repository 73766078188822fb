// Every Inmarsat-C dialog file holds the controls its handler uses, by number and type, and
// its box covers the cells the terminal writes into it.

#include "support/TestApp.h"

#include "framework/TemplateDlg.h"
#include "framework/TemplateMenu.h"
#include "satc/SatCTerminalDlg.h"

#include <QFile>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace torvan::test {
namespace {

STemplateFile Load(const std::string& name) {
    QFile f(TreePath() + QStringLiteral("/data/") + QString::fromStdString(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ParseTemplateFile(f.readAll());
}

// The control types each dialog's handler reads: B button, E edit, R radio, L list.
const std::map<std::string, std::string> kControls = {
    {"MBError.dlg", ""},
    {"satcwait.dlg", ""},
    {"SendMsg.dlg", "REEREEE"},
    {"SendCancel.dlg", "L"},
    {"ReqDelStat.dlg", "L"},
    {"msgstat.dlg", "L"},
    {"RecvDisp.dlg", "L"},
    {"SaveMsg.dlg", "L"},
    {"DeleteMsg.dlg", "L"},
    {"Satclog.dlg", "L"},
    {"msgDisp.dlg", ""},
    {"EgcDisp.dlg", ""},
    {"login.dlg", ""},
    {"logout.dlg", ""},
    {"satcabort.dlg", ""},
    {"satcscan.dlg", "L"},
    {"ncsselect.dlg", "BBBBB"},
    {"PVTest.dlg", ""},
    {"PVTestRes.dlg", ""},
    {"CommTest.dlg", ""},
    {"CommTestRes.dlg", ""},
    {"Distress.dlg", "EEEEEEEREEEEEEEE"},
    {"actdistress.dlg", "EEEEEEEREEEEEEEE"},
    {"DistType.dlg", "L"},
    {"Setup11.dlg", "EEERRRERRR"},
    {"EGCSetup.dlg", "EEEEEEEERERRRRRRRRR"},
    {"Term.dlg", "RRRRRR"},
    {"Editor.dlg", "RRRR"},
    {"shippos.dlg", "EEEEEEEE"},
    {"LESList.dlg", "LLLLL"},
    {"LESInfo.dlg", "EEE"},
    {"StatList.dlg", "L"},
    {"StatInfo.dlg", "EREEE"},
    {"NCSList.dlg", ""},
    {"EGCList.dlg", ""},
    {"LesSelect.dlg", ""},
};

char Letter(const std::string& type) {
    return type == "Button" ? 'B' : type == "Edit" ? 'E' : type == "Radio" ? 'R' : 'L';
}

TEST(SatcDialogFiles, HoldTheControlsTheirHandlersUse) {
    for (const auto& [name, types] : kControls) {
        const STemplateFile f = Load(name);
        ASSERT_TRUE(f.ok) << name;
        std::string got;
        for (const auto& c : f.controls)
            got += Letter(c.type);
        EXPECT_EQ(got, types) << name;
    }
}

TEST(SatcDialogFiles, FieldsAndListsAreWideEnoughForTheirValues) {
    struct {
        const char* file;
        int control, minWidth, maxWidth;
    } const rows[] = {
        {"SendMsg.dlg", 1, 24, 63}, // "Message now being edited", a 63-byte name
        {"SendMsg.dlg", 2, 15, 15},    {"LESInfo.dlg", 0, 15, 15},
        {"LESInfo.dlg", 2, 31, 31},    {"StatInfo.dlg", 0, 15, 15},
        {"StatInfo.dlg", 4, 31, 31},   {"Distress.dlg", 8, 27, 60}, // the longest nature
        {"SendCancel.dlg", 0, 74, 76}, {"RecvDisp.dlg", 0, 74, 76},
        {"Satclog.dlg", 0, 74, 76},    {"DistType.dlg", 0, 27, 76},
        {"shippos.dlg", 0, 2, 2},      {"shippos.dlg", 4, 3, 3},
    };
    for (const auto& r : rows) {
        const STemplateFile f = Load(r.file);
        ASSERT_GT(static_cast<int>(f.controls.size()), r.control) << r.file;
        const int w = f.controls[std::size_t(r.control)].cw;
        EXPECT_GE(w, r.minWidth) << r.file << " control " << r.control;
        EXPECT_LE(w, r.maxWidth) << r.file << " control " << r.control;
    }
    // The LES lists scroll together: equal heights.
    const STemplateFile les = Load("LESList.dlg");
    for (const auto& c : les.controls)
        EXPECT_EQ(c.ch, les.controls[0].ch);
    EXPECT_GE(Load("DistType.dlg").controls[0].ch, 11);
    EXPECT_GE(Load("satcscan.dlg").controls[0].ch, 5);
}

TEST(SatcDialogFiles, BoxesCoverTheCellsTheTerminalWrites) {
    // Cells inside the frame, as absolute screen cells (abs) or relative to the box.
    struct {
        const char* file;
        bool absolute;
        int left, top, right, bottom;
    } const rows[] = {
        {"SendMsg.dlg", true, 64, 6, 64, 6},   {"SendMsg.dlg", true, 12, 15, 65, 15},
        {"login.dlg", false, 5, 2, 27, 3},     {"logout.dlg", false, 5, 2, 27, 3},
        {"satcabort.dlg", true, 9, 7, 31, 8},  {"PVTestRes.dlg", false, 26, 3, 48, 3},
        {"CommTest.dlg", false, 10, 5, 39, 5}, {"msgDisp.dlg", true, 7, 5, 66, 22},
        {"EgcDisp.dlg", true, 7, 6, 56, 19},   {"MBError.dlg", false, 1, 1, 48, 3},
    };
    for (const auto& r : rows) {
        const STemplateFile f = Load(r.file);
        ASSERT_TRUE(f.ok) << r.file;
        const int ox = r.absolute ? f.x : 0, oy = r.absolute ? f.y : 0;
        EXPECT_GE(r.left - ox, 1) << r.file;
        EXPECT_GE(r.top - oy, 1) << r.file;
        EXPECT_LE(r.right - ox, f.w - 2) << r.file;
        EXPECT_LE(r.bottom - oy, f.h - 2) << r.file;
    }
}

// The Start question opens at its fixed corner over the procedure's frame, which waits under
// it with its text: the frame lies clear of the question, so none of it shows as stray letters
// beside an empty box. (The abort frame writes its texts at fixed cells and stays where they
// are.)
TEST(SatcDialogFiles, FramesUnderTheStartQuestionStayClearOfIt) {
    const STemplateFile question = Load("MBYesNo1.dlg");
    ASSERT_TRUE(question.ok);
    const QRect asked(satcconfirm::kStart.col, satcconfirm::kStart.row, question.w, question.h);
    for (const char* name : {"login.dlg", "logout.dlg", "PVTest.dlg"}) {
        const STemplateFile f = Load(name);
        ASSERT_TRUE(f.ok) << name;
        EXPECT_FALSE(asked.intersects(QRect(f.x, f.y, f.w, f.h))) << name;
        EXPECT_LE(f.y + f.h, 21) << name << " runs into the status lines";
    }
}

// The menu file offers every command of the terminal, and the digit an item's text starts with
// is the key that chooses it: a digit counts the pull-down's entries from the top, separators
// included, and picks nothing when it lands on a separator.
TEST(SatcMenuFile, OffersEveryCommandUnderTheDigitThatPicksIt) {
    CTemplateMenu root;
    ASSERT_TRUE(LoadMenuFromPath(root, TreePath() + QStringLiteral("/data/quilon11.mnu")));
    EXPECT_LE(root.GetItemCount(), 12);
    std::vector<unsigned> ids;
    for (int t = 0; t < root.GetItemCount(); ++t) {
        const CTemplateMenu* pull = root.GetSubMenu(t);
        ASSERT_NE(pull, nullptr) << "title " << t;
        for (int i = 0; i < pull->GetItemCount(); ++i) {
            if (pull->GetItemType(i) != CTemplateMenu::kItem) continue;
            const std::string text = pull->GetItemText(i);
            ids.push_back(pull->GetItemId(i));
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(text[0], static_cast<char>('1' + i)) << pull->Text() << ": " << text;
        }
    }
    const unsigned kCommands[] = {
        30000, 30100, 30200, 30300, 30400, 30500, 31100, 31200, 31300, 31400, 31500, 31600,
        31700, 31950, 32000, 32010, 32020, 32030, 32100, 32110, 32120, 32200, 32210, 32220,
        32300, 32310, 32400, 33000, 33100, 33200, 33300, 33350, 34000, 34100, 34200, 34300,
        34400, 34500, 34600, 35000, 36000, 37200, 38000, 38100, 39000, 39100, 39200};
    for (unsigned id : kCommands)
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

} // namespace
} // namespace torvan::test
