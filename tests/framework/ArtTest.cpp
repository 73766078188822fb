// The panel art against the panels: every hot spot has its drawn key where the code puts it.

#include "framework/GraphicsDlg.h"
#include "support/TestApp.h"

#include <QFile>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <typeinfo>

using namespace torvan;
using torvan::test::CTestApp;

namespace {

// EXPECT_NEAR includes its limits, so a hot spot edge at 100 accepts a drawn edge from 98 to 102.
constexpr int kTolerance = 2; // grid units

} // namespace

TEST(Art, EveryHotSpotHasItsKeyInThePicture) {
    CTestApp t;
    int panels = 0;
    for (int id = CSimulatorApp::kFirstEquipment; id <= CSimulatorApp::kLastEquipment; ++id) {
        auto* g = dynamic_cast<CGraphicsDlg*>(t.App().GetEquipment(id));
        // The cast gives null for equipment that is not a graphics panel, and that test must come
        // first because typeid on a null pointer's target throws. Comparing exact types lets
        // through classes derived from CGraphicsDlg.
        if (!g || typeid(*g) == typeid(CGraphicsDlg)) continue; // placeholders have no keys
        const QString svgPath = test::SourcePath("share/art/" + g->GetPictureName() + ".svg");
        ASSERT_TRUE(QFile::exists(svgPath)) << svgPath.toStdString();
        QSvgRenderer svg(svgPath);
        ASSERT_TRUE(svg.isValid()) << svgPath.toStdString();
        // With a view box of 1000 by 1000, one SVG unit is one grid unit, so the bounds below are
        // compared with the hot spots without scaling.
        EXPECT_EQ(svg.viewBox(), QRect(0, 0, 1000, 1000)) << svgPath.toStdString();
        EXPECT_EQ(svg.defaultSize(), QSize(g->GetPictureWidth(), g->GetPictureHeight()))
            << "the installed picture is the rasterised art: " << svgPath.toStdString();
        ++panels;
        const SHotSpot* spots = g->GetHotSpots();
        const int n = g->HotSpotCount();
        for (int i = 0; i < n; ++i) {
            const QString key = QStringLiteral("key-%1").arg(i);
            const std::string where = (g->GetPictureName() + " " + key).toStdString();
            // The id carries the hot spot's index, so reordering a panel's table means renumbering
            // the keys in its art. A missing key ends the whole test here, as it has no bounds to
            // compare.
            ASSERT_TRUE(svg.elementExists(key)) << where;
            const QRectF b = svg.boundsOnElement(key);
            EXPECT_NEAR(b.left(), spots[i].left, kTolerance) << where;
            EXPECT_NEAR(b.top(), spots[i].top, kTolerance) << where;
            EXPECT_NEAR(b.right(), spots[i].right, kTolerance) << where;
            EXPECT_NEAR(b.bottom(), spots[i].bottom, kTolerance) << where;
        }
        // The reverse check tries the next 40 numbers: with 12 hot spots, key-12 to key-51 must be
        // absent.
        for (int i = n; i < n + 40; ++i)
            EXPECT_FALSE(svg.elementExists(QStringLiteral("key-%1").arg(i)))
                << g->GetPictureName().toStdString() << " draws a key with no hot spot: " << i;
    }
    RecordProperty("panels", panels);
}

TEST(Art, ConsolePicturesAreInstalled) {
    CTestApp t;
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_TRUE(QFile::exists(t.App().GetBitmapPath(kind)))
            << t.App().GetBitmapPath(kind).toStdString();
    EXPECT_TRUE(QFile::exists(test::TreePath() + "/Bmp/Open.bmp"));
    EXPECT_TRUE(QFile::exists(test::TreePath() + "/fonts/linedraw.ttf"));
    EXPECT_TRUE(QFile::exists(test::TreePath() + "/fonts/d10e.ttf"));
    EXPECT_EQ(t.App().TerminalFontFamily(), "DejaVu Sans Mono");
    EXPECT_EQ(t.App().PanelFontFamily(), "DSEG7 Classic");
}
