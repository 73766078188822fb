#include "platform/HelpFile.h"
#include "framework/GraphicsDlg.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace torvan;

TEST(HelpFile, ParsesTopicsAndSurvivesAnyBytes) {
    CHelpFile h;
    h.Parse("preamble ignored\n@topic 25009 NAVTEX\r\nLine one\n@topic bad\nlost\n"
            "@topic 25000\nGeneral\n");
    ASSERT_EQ(h.Topics().size(), 2u);
    EXPECT_EQ(h.Find(25009)->title, "NAVTEX");
    EXPECT_EQ(h.Find(25009)->body, "Line one\n");
    EXPECT_EQ(h.Find(25000)->body, "General\n");
    EXPECT_EQ(h.Find(1), nullptr);
    static const char raw[] = "\0\xff@topic \0\n@topic 99999999999999 x\n";
    h.Parse(QByteArray(raw, sizeof raw - 1));
    EXPECT_TRUE(h.Topics().empty());
    EXPECT_FALSE(h.Load("/no/such/file"));
}

TEST(HelpFile, InstalledFileHasATopicForEveryEquipmentWithHelp) {
    test::CTestApp t;
    CHelpFile h;
    ASSERT_TRUE(h.Load(t.App().GetHelpFilePath()));
    EXPECT_NE(h.Find(25000), nullptr);
    EXPECT_NE(h.Find(25010), nullptr);
    for (int id = 3; id <= 16; ++id) {
        CEquipmentDlg* e = t.App().GetEquipment(id);
        const bool placeholder =
            typeid(*e) == typeid(CEquipmentDlg) || typeid(*e) == typeid(CGraphicsDlg);
        if (!e->IsHelpEnabled() || placeholder) continue;
        EXPECT_NE(h.Find(25000 + id), nullptr) << "no help topic for equipment " << id;
    }
}
