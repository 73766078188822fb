// Panels and a terminal on a screen with a device pixel ratio: ctest runs this program on the
// offscreen platform four times, with a screen configuration of ratio 1, 1.25, 1.5 and 2. At
// every ratio the window's picture, scaled down to the ratio-1 size, must match the ratio-1
// picture region by region (the live text inside its display, nothing drawn over the keys),
// and a change made through the mouse must be repainted where it is drawn (the paint events
// cover its device pixels, and painting just those gives the new picture).

#include "framework/GraphicsDlg.h"
#include "shell/ConsoleDlg.h"
#include "support/TestApp.h"
#include "terminal/TerminalDlg.h"
#include "vhf/VhfDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace torvan;
using torvan::test::CTestApp;

namespace {

// A set shown with its live parts on: the clicks that switch it on and light its display.
struct SLivePanel {
    const char* name;
    int id;
    std::vector<int> clicks;   // hot spots of the set
    std::vector<int> hfClicks; // hot spots of the HF SSB set clicked first (it feeds the set)
};

const SLivePanel kPanels[] = {
    {"VHF", 3, {19}, {}},
    {"HF SSB", 4, {16}, {}},
    {"MF/HF DSC", 5, {19}, {16}},
    {"DSC watch receiver", 16, {0}, {}},
};

double Ratio() {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

// The mean absolute difference of two images of one size over a rectangle, 0..255, with b
// moved by (dx, dy) pixels.
double ShiftedDifference(const QImage& a, const QImage& b, const QRect& r, int dx, int dy) {
    double sum = 0;
    long n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++n) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(std::clamp(x + dx, 0, b.width() - 1),
                                   std::clamp(y + dy, 0, b.height() - 1));
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return n ? sum / (3.0 * n) : 0.0;
}

// The worst block of a grid of blocks over two images of one size, with where it is. A
// block matches at its best offset within a pixel: each copy is placed on whole device
// pixels, so a glyph may sit up to a logical pixel apart at two ratios, which the eye does
// not see; a text at r times its place or size is many pixels out.
struct SWorst {
    double difference = 0;
    QRect block;
};
SWorst WorstBlock(const QImage& fullA, const QImage& fullB, int blocks) {
    // Compared at half the ratio-1 size: the antialiased edges of small text, sharper at a
    // higher ratio, average out; a misplaced display line does not.
    const QSize half = fullA.size() / 2;
    const QImage a = fullA.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = fullB.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    SWorst worst;
    for (int by = 0; by < blocks; ++by)
        for (int bx = 0; bx < blocks; ++bx) {
            const QRect r(
                QPoint(bx * a.width() / blocks, by * a.height() / blocks),
                QPoint((bx + 1) * a.width() / blocks - 1, (by + 1) * a.height() / blocks - 1));
            double best = 1e9;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    best = std::min(best, ShiftedDifference(a, b, r, dx, dy));
            if (best > worst.difference) worst = {best, r};
        }
    return worst;
}

QImage AtRatioOne(const QImage& shown, QSize logical) {
    return shown.scaled(logical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// The adapter widget of the shown equipment window.
QWidget* ShownWidget(CSimulatorApp& app) {
    const QRect place = app.ShownWindow()->WindowRect();
    for (QWidget* w : app.Console()->Widget()->findChildren<QWidget*>())
        if (w->isVisible() && w->geometry() == place) return w;
    return nullptr;
}

// Collects the regions of the paint events a window receives.
struct SPaintRecorder : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

void MouseClick(QWidget* w, QPoint at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
}

} // namespace

TEST(Ratio, PanelsMatchTheRatioOnePictureRegionByRegion) {
    const double r = Ratio();
    for (const SLivePanel& p : kPanels) {
        CTestApp t;
        if (!p.hfClicks.empty()) {
            t.App().ShowEquipment(4);
            for (int k : p.hfClicks)
                t.Click(k);
        }
        auto& panel = t.Show<CGraphicsDlg>(p.id);
        for (int k : p.clicks)
            t.Click(k);
        const QSize logical = panel.ClientRect().size();
        ASSERT_FALSE(logical.isEmpty()) << p.name;
        const QImage shown = panel.Render();
        ASSERT_EQ(shown.width(), qRound(logical.width() * r)) << p.name;
        const QImage one = panel.RenderAt(logical, 1.0).convertToFormat(QImage::Format_RGB32);
        const QImage down = AtRatioOne(shown, logical);
        // 30 x 30 regions: a text at r times its place or size leaves whole regions wrong
        // (a display empty, a key covered); the two renderings' edges differ by far less.
        const SWorst worst = WorstBlock(one, down, 30);
        EXPECT_LT(worst.difference, 30.0)
            << p.name << " at ratio " << r << ": region " << worst.block.x() << ","
            << worst.block.y() << " " << worst.block.width() << "x" << worst.block.height();
    }
}

TEST(Ratio, TheTerminalMatchesTheRatioOnePictureAndBoxLinesHaveOneWidth) {
    const double r = Ratio();
    CTestApp t;
    auto& term = t.Show<CTerminalDlg>(15);
    term.DrawFrame(10, 5, 40, 12, nullptr);
    const QSize logical = term.ClientRect().size();
    const QImage shown = term.Render();
    const QImage one = term.RenderAt(logical, 1.0).convertToFormat(QImage::Format_RGB32);
    // Where the ratio-1 cell times the ratio is whole device pixels (1.5 and 2 here) the grid
    // is the ratio-1 grid exactly; at 1.25 a cell rounds to whole pixels and the columns
    // drift by up to half a pixel each, so only the lines are checked there.
    const QSize cell1 = term.CellSize(); // laid out for the ratio-1 rendering just made
    const auto whole = [r](int n) { return std::abs(n * r - std::round(n * r)) < 1e-9; };
    if (whole(cell1.width()) && whole(cell1.height())) {
        const SWorst worst = WorstBlock(one, AtRatioOne(shown, logical), 20);
        EXPECT_LT(worst.difference, 30.0) << "at ratio " << r;
    }

    // Back at the window's ratio: the cells are whole device pixels, and the frame's top
    // edge is as thick as its left edge.
    const QImage device = term.Render();
    const QSize cell = term.CellSize();
    EXPECT_EQ(cell.width(), qRound(logical.width() / CTerminalDlg::kCols * r));
    auto inked = [&device](QPoint p) { return qGray(device.pixel(p)) > 127; };
    const QRect top = term.CellRect(20, 4), left = term.CellRect(9, 8); // the frame's edges
    int across = 0, down = 0;
    for (int y = top.top(); y <= top.bottom(); ++y)
        across += inked(QPoint(top.center().x(), y));
    for (int x = left.left(); x <= left.right(); ++x)
        down += inked(QPoint(x, left.center().y()));
    EXPECT_GT(across, 0);
    EXPECT_EQ(across, down) << "at ratio " << r;
}

// The real window path: a click on CH goes through the adapter, the set invalidates the
// channel display, and the paint events the window system then delivers cover every device
// pixel the new digits are drawn on; painting just those regions over the old picture, as
// the backing store is painted, gives the new digits.
TEST(Ratio, AChangedChannelIsRepaintedWhereItIsDrawn) {
    const double r = Ratio();
    CTestApp t;
    auto& vhf = t.Show<CGraphicsDlg>(3);
    t.Click(19); // power
    QWidget* w = ShownWidget(t.App());
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents(); // the first paint
    QImage store = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(store.width(), qRound(w->width() * r));
    SPaintRecorder painted;
    w->installEventFilter(&painted);
    const auto channel = [&vhf] {
        for (const QString& line : vhf.DescribeState())
            if (line.startsWith("channel")) return line;
        return QString();
    };
    const QString before = channel();
    MouseClick(w, vhf.ClientPointOf(23)); // CH: up one, twice
    MouseClick(w, vhf.ClientPointOf(23));
    ASSERT_NE(channel(), before);
    QCoreApplication::processEvents();
    // Where the digits land in device pixels, through the paint's own mapping.
    QImage probe(vhf.DeviceSize(), QImage::Format_RGB32);
    probe.setDevicePixelRatio(r);
    QPainter painter(&probe);
    CGraphicsDlg::SetPanelMapping(painter, vhf.ClientRect().size());
    const QRect digits = DeviceRectOf(painter, QRectF(vhf::kChannelDisplay));
    painter.end();
    QRegion device;
    for (const QRect& l : painted.region)
        device += QRect(QPoint(int(std::floor(l.left() * r)), int(std::floor(l.top() * r))),
                        QPoint(int(std::ceil((l.right() + 1) * r)) - 1,
                               int(std::ceil((l.bottom() + 1) * r)) - 1));
    EXPECT_TRUE(device.contains(digits))
        << "at ratio " << r << ": digits " << digits.x() << "," << digits.y() << " "
        << digits.width() << "x" << digits.height() << ", painted " << device.boundingRect().x()
        << "," << device.boundingRect().y() << " " << device.boundingRect().width() << "x"
        << device.boundingRect().height();
    EXPECT_EQ(QRegion(digits).subtracted(device), QRegion()) << "at ratio " << r;

    w->removeEventFilter(&painted);
    w->render(&store, QPoint(), painted.region);
    const QImage fresh = vhf.Render().convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(ShiftedDifference(store, fresh, digits, 0, 0), 2.0)
        << "at ratio " << r << ": the backing store keeps old or misplaced digits";
}
