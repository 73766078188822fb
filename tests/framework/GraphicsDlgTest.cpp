#include "framework/GraphicsDlg.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <array>

using namespace torvan;
using torvan::test::CTestApp;

namespace {

constexpr SHotSpot kProbeSpots[] = {
    {0, 0, 50, 50},       {60, 0, 100, 50},     {100, 200, 300, 400},
    {500, 500, 700, 700}, {600, 600, 900, 900}, {0, 0, 0, 0},
};

// A panel that records every click operation.
class CProbePanel : public CGraphicsDlg {
public:
    explicit CProbePanel(int id) : CGraphicsDlg(id, PanelPictureName(id)) {
        SetHotSpots(kProbeSpots);
    }
    QStringList calls;
    int allow = 1;

protected:
    int CanClick(int n) override {
        calls << QStringLiteral("can %1").arg(n);
        return allow;
    }
    void OnButtonClick(int n) override { calls << QStringLiteral("click %1").arg(n); }
    void OnButtonDown(int n) override { calls << QStringLiteral("down %1").arg(n); }
    int CanRightClick(int n) override {
        calls << QStringLiteral("rcan %1").arg(n);
        return 1;
    }
    void OnRightButtonClick(int n) override { calls << QStringLiteral("rclick %1").arg(n); }
};

SEquipmentFactory ProbeFactory() {
    SEquipmentFactory f = PlaceholderFactory();
    auto base = f.create;
    f.create = [base](int id) -> std::unique_ptr<CEquipmentDlg> {
        if (id == 9) return std::make_unique<CProbePanel>(id);
        return base(id);
    };
    return f;
}

struct PanelFixture : ::testing::Test {
    CTestApp t{ProbeFactory()};
    CProbePanel* p = nullptr;
    void SetUp() override {
        p = &t.Show<CProbePanel>(9);
        ASSERT_GT(p->GetPictureWidth(), 0);
    }
    QPoint At(int gx, int gy) {
        // The first client pixel whose grid point is at or beyond (gx, gy).
        const QSize c = p->ClientRect().size();
        return QPoint((gx * c.width() + 999) / 1000, (gy * c.height() + 999) / 1000);
    }
};

} // namespace

TEST_F(PanelFixture, HitTestIsHalfOpenAndTheLowestIndexWins) {
    struct Row {
        int x, y, expected;
    } rows[] = {{100, 200, 2}, {299, 399, 2}, {300, 200, -1}, {100, 400, -1},
                {650, 650, 3}, {750, 750, 4}, {55, 10, -1},   {999, 999, -1}};
    for (const Row& r : rows)
        EXPECT_EQ(p->HitTestGrid(QPoint(r.x, r.y)), r.expected) << r.x << "," << r.y;
    EXPECT_EQ(p->HitTest(At(650, 650)), 3);
}

TEST_F(PanelFixture, PressAndReleaseSequences) {
    struct Row {
        const char* name;
        std::vector<std::pair<Qt::MouseButton, int>> presses; // button, hot spot (-1 bare)
        std::vector<std::pair<Qt::MouseButton, int>> releases;
        QStringList calls;
    } rows[] = {
        {"click", {{Qt::LeftButton, 2}}, {{Qt::LeftButton, 2}}, {"down 2", "can 2", "click 2"}},
        {"press 3, release 4", {{Qt::LeftButton, 3}}, {{Qt::LeftButton, 4}}, {"down 3"}},
        {"press on bare picture",
         {{Qt::LeftButton, 3}, {Qt::LeftButton, -1}},
         {{Qt::LeftButton, -1}},
         {"down 3", "down -1"}},
        {"right press, left release",
         {{Qt::RightButton, 1}},
         {{Qt::LeftButton, 1}},
         {"can 1", "click 1"}},
        {"right click", {{Qt::RightButton, 0}}, {{Qt::RightButton, 0}}, {"rcan 0", "rclick 0"}},
    };
    for (const Row& r : rows) {
        p->calls.clear();
        auto point = [&](int spot) { return spot < 0 ? At(400, 900) : p->ClientPointOf(spot); };
        for (auto [b, s] : r.presses)
            p->DeliverMousePress(b, point(s));
        for (auto [b, s] : r.releases)
            p->DeliverMouseRelease(b, point(s));
        EXPECT_EQ(p->calls, r.calls) << r.name;
    }
    p->allow = 0;
    p->calls.clear();
    t.Click(2);
    EXPECT_EQ(p->calls, QStringList({"down 2", "can 2"}));
}

TEST_F(PanelFixture, HandCursorExactlyOverHotSpots) {
    p->DeliverMouseMove(p->ClientPointOf(2));
    EXPECT_EQ(p->CursorShape(), Qt::PointingHandCursor);
    p->DeliverMouseMove(At(400, 900));
    EXPECT_EQ(p->CursorShape(), Qt::ArrowCursor);
}

TEST(GraphicsDlg, NoTableOrAnEmptyTableHasNoButtons) {
    constexpr SHotSpot empty[] = {{0, 0, 0, 0}};
    CTestApp t;
    CGraphicsDlg g(9, "navtex.bmp");
    EXPECT_EQ(g.HitTestGrid(QPoint(10, 10)), -1);
    g.SetHotSpots(empty);
    EXPECT_EQ(g.HitTestGrid(QPoint(0, 0)), -1);
    EXPECT_EQ(g.HotSpotCount(), 0);
}

TEST(GraphicsDlg, MissingPictureGivesAnEmptyPanel) {
    CTestApp t;
    CGraphicsDlg g(9, "no-such-picture.bmp");
    g.LoadPicture();
    EXPECT_EQ(g.GetPictureWidth(), 0);
    EXPECT_TRUE(t.Fakes().FakeBox().texts.isEmpty());
}

// The panel paints and hit-tests through the same grid mapping at any client size: at three
// sizes (one not of the picture's aspect) the point a click on a key lands on hits that key,
// and the picture drawn there is the picture at that key.
TEST(GraphicsDlg, HotSpotsStayOnTheirKeysAtEverySize) {
    CTestApp t;
    auto& panel = t.Show<CGraphicsDlg>(9); // NAVTEX: a picture and a table of keys
    ASSERT_GT(panel.HotSpotCount(), 3);
    const QImage& picture = panel.Picture().Image();
    for (const QSize size : {QSize(480, 300), QSize(1280, 800), QSize(1900, 900)}) {
        panel.MoveWindow(QRect(QPoint(0, 0), size));
        ASSERT_EQ(panel.ClientRect().size(), size);
        const QImage shown = panel.RenderPanel();
        ASSERT_EQ(shown.size(), size);
        for (int n = 0; n < panel.HotSpotCount(); ++n) {
            const SHotSpot& h = panel.GetHotSpots()[n];
            const QPoint grid((h.left + h.right) / 2, (h.top + h.bottom) / 2);
            const QPoint client(grid.x() * size.width() / 1000, grid.y() * size.height() / 1000);
            EXPECT_EQ(panel.HitTest(client), n) << size.width() << " key " << n;
            // The key's face as drawn and as in the picture: the mean colour of the middle of
            // its hot spot (legends and smoothing change single pixels, not the mean).
            auto mean = [](const QImage& image, const QRect& r) {
                long rgb[3] = {0, 0, 0}, count = 0;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x, ++count) {
                        const QRgb c = image.pixel(x, y);
                        rgb[0] += qRed(c);
                        rgb[1] += qGreen(c);
                        rgb[2] += qBlue(c);
                    }
                return std::array<long, 3>{rgb[0] / count, rgb[1] / count, rgb[2] / count};
            };
            const QRect middle(
                QPoint(h.left + (h.right - h.left) / 5, h.top + (h.bottom - h.top) / 5),
                QPoint(h.right - (h.right - h.left) / 5, h.bottom - (h.bottom - h.top) / 5));
            auto inPixels = [](const QRect& g, QSize s) {
                return QRect(QPoint(g.left() * s.width() / 1000, g.top() * s.height() / 1000),
                             QPoint(g.right() * s.width() / 1000, g.bottom() * s.height() / 1000));
            };
            const auto drawn = mean(shown, inPixels(middle, size));
            const auto art = mean(picture, inPixels(middle, picture.size()));
            const long distance = std::abs(drawn[0] - art[0]) + std::abs(drawn[1] - art[1]) +
                                  std::abs(drawn[2] - art[2]);
            EXPECT_LT(distance, 30) << size.width() << " key " << n;
        }
        // a click there reaches the key
        const QPoint p = panel.ClientPointOf(1);
        EXPECT_EQ(panel.HitTest(p), 1) << size.width();
        EXPECT_EQ(panel.Picture().ScaledSize(), size);
    }
}
