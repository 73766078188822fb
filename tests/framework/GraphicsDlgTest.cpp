#include "framework/GraphicsDlg.h"
#include "platform/Paths.h"
#include "shell/ConsoleDlg.h"
#include "support/TestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtEndian>

#include <sys/stat.h>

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

namespace {

// The adapter widget of the shown equipment window (the console's child at its place).
QWidget* ShownWidget(CSimulatorApp& app) {
    const QRect place = app.ShownWindow()->WindowRect();
    for (QWidget* w : app.Console()->Widget()->findChildren<QWidget*>())
        if (w->isVisible() && w->geometry() == place) return w;
    return nullptr;
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint at) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The mean absolute difference of two images of one size over a rectangle, 0..255.
double Difference(const QImage& a, const QImage& b, const QRect& r) {
    double sum = 0;
    long n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++n) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return n ? sum / (3.0 * n) : 0.0;
}

} // namespace

// Every panel, pressed through its window: while the mouse holds a key it is drawn pushed
// in (the pixels in its rectangle change); let go elsewhere, it is drawn as before. The DSC
// sets click (their keyboard click is on by default); sets without the setting are silent.
TEST(PanelKeys, AHeldKeyIsDrawnPushedInAndClicksWhereTheSetSaysSo) {
    struct Row {
        const char* name;
        int id;
        int key;
        bool clicks;
    } rows[] = {
        {"VHF", 3, 0, true},       {"HF SSB", 4, 0, false},
        {"MF/HF DSC", 5, 0, true}, {"2182 receiver", 6, 0, false},
        {"SART", 7, 0, false},     {"EPIRB", 8, 0, false},
        {"NAVTEX", 9, 0, false}, // the distress unit (12) has no keys
        {"BDU", 13, 1, false},     {"DSC receiver", 16, 0, false},
    };
    for (const Row& row : rows) {
        CTestApp t;
        auto& panel = t.Show<CGraphicsDlg>(row.id);
        QWidget* w = ShownWidget(t.App());
        ASSERT_NE(w, nullptr) << row.name;
        ASSERT_GT(panel.HotSpotCount(), row.key) << row.name;
        const SHotSpot& h = panel.GetHotSpots()[row.key];
        const QRect key =
            panel.GridToClient(QRect(QPoint(h.left, h.top), QPoint(h.right, h.bottom)));
        const QImage before = w->grab().toImage();
        const int beeps = t.Fakes().FakeBeep().count;
        SendMouse(w, QEvent::MouseButtonPress, panel.ClientPointOf(row.key));
        EXPECT_TRUE(panel.KeyHeld()) << row.name;
        EXPECT_EQ(t.Fakes().FakeBeep().count - beeps, row.clicks ? 1 : 0) << row.name;
        const QImage held = w->grab().toImage();
        EXPECT_GT(Difference(before, held, key), 10.0) << row.name << ": drawn as before";
        // Let go outside every key: no click, and the key comes back up.
        SendMouse(w, QEvent::MouseButtonRelease, QPoint(1, 1));
        EXPECT_FALSE(panel.KeyHeld()) << row.name;
        EXPECT_LT(Difference(before, w->grab().toImage(), key), 1.0) << row.name;
    }
}

// A resize of the console lays the shown panel out again: at each of three sizes the panel
// shown before the resize lands where a panel shown after it does, at the largest size that
// fits with the picture's aspect.
TEST(PanelLayout, TheShownPanelFollowsTheConsole) {
    CTestApp t;
    CConsoleDlg& console = *t.App().Console();
    auto& panel = t.Show<CGraphicsDlg>(3);
    const QSize picture(panel.GetPictureWidth(), panel.GetPictureHeight());
    for (const QSize size : {QSize(800, 600), QSize(1366, 768), QSize(1600, 1000)}) {
        console.MoveWindow(QRect(QPoint(0, 0), size));
        QCoreApplication::processEvents();
        ASSERT_EQ(console.ClientRect().size(), size);
        const QRect expected = FitPanel(console.GetEquipmentArea(), picture);
        EXPECT_EQ(panel.WindowRect(), expected) << size.width() << " shown before";
        t.App().ShowEquipment(10);
        t.App().ShowEquipment(3);
        EXPECT_EQ(panel.WindowRect(), expected) << size.width() << " shown after";
    }
}

// A picture that is refused (cut short, a FIFO, a header too large) is named in a message when
// its set is shown, and the window shows the message over the equipment area, with no keys.
TEST(PanelLayout, ARefusedPictureIsNamedAndItsWindowSaysSo) {
    QTemporaryDir dir;
    const QByteArray good = ReadFileBounded(JoinPath(test::TreePath(), "Bmp/navtex.bmp"), 1 << 26);
    ASSERT_FALSE(good.isEmpty());
    QByteArray huge = good;
    qToLittleEndian<qint32>(40000, huge.data() + 18); // 40000 x h pixels claimed
    struct Row {
        const char* name;
        QByteArray bytes; // empty: a FIFO
    } rows[] = {{"cut.bmp", good.left(good.size() - 1)}, {"fifo.bmp", {}}, {"huge.bmp", huge}};
    for (const Row& row : rows) {
        const QString path = dir.filePath(row.name);
        if (row.bytes.isEmpty())
            ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        else
            ASSERT_TRUE(SaveFileAtomically(path, row.bytes));
        CTestApp t;
        auto& navtex = t.Equipment<CGraphicsDlg>(9);
        navtex.LoadPicture(path);
        ASSERT_TRUE(navtex.PictureRefused()) << row.name;
        t.App().ShowEquipment(9);
        ASSERT_FALSE(t.Fakes().FakeBox().texts.isEmpty()) << row.name;
        EXPECT_TRUE(t.Fakes().FakeBox().texts.last().contains(row.name)) << row.name;
        EXPECT_EQ(navtex.WindowRect(), t.App().Console()->GetEquipmentArea()) << row.name;
        EXPECT_EQ(navtex.HitTest(navtex.ClientRect().center()), -1) << row.name;
        // A plain message: the grey of a message area with dark text in it.
        const QImage shown = navtex.Render();
        int dark = 0;
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 2)
                dark += qGray(shown.pixel(x, y)) < 64;
        EXPECT_EQ(shown.pixelColor(5, 5), QColor(192, 192, 192)) << row.name;
        EXPECT_GT(dark, 50) << row.name;
        t.App().ShowEquipment(9); // told once a run
        EXPECT_EQ(t.Fakes().FakeBox().texts.count(t.Fakes().FakeBox().texts.last()), 1);
    }
}

// On a 4K screen at 100 % the console's art is not stretched: each toolbar button and the name
// panel are drawn at their art's own aspect (here its own size), the rest of their area in
// the art's edge colour.
TEST(PanelLayout, TheToolbarAndNamePanelKeepTheirAspect) {
    CTestApp t;
    CConsoleDlg& console = *t.App().Console();
    console.MoveWindow(QRect(0, 0, 3840, 2160));
    QCoreApplication::processEvents();
    ASSERT_EQ(console.ClientRect().size(), QSize(3840, 2160));
    const QImage shown = console.Render();
    CPanelPicture toolbar, name;
    ASSERT_EQ(toolbar.Load(t.App().GetBitmapPath(0)), CPanelPicture::LoadResult::Loaded);
    ASSERT_EQ(name.Load(t.App().GetBitmapPath(1)), CPanelPicture::LoadResult::Loaded);
    const int art = toolbar.GetWidth() / 12, T = toolbar.GetHeight(), bw = console.ButtonWidth();
    for (int b : {3, 11}) { // buttons drawn as they are (0 is drawn pressed: VHF is not shown)
        const QRect placed((b * bw) + (bw - art) / 2, 0, art, T);
        EXPECT_EQ(shown.copy(placed), toolbar.Image().copy(b * art, 0, art, T)) << "button " << b;
    }
    const int N = name.GetWidth(), top = T + 6, h = 2160 - top;
    const QRect placed(0, top + (h - name.GetHeight()) / 2, N, name.GetHeight());
    EXPECT_EQ(shown.copy(placed), name.Image()) << "the name panel";
}
