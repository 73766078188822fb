// Timing of a graphics panel's paint in a 1920 x 1080 window: the panel's own paint path (the
// picture through the 1000 x 1000 grid mapping, then DrawPanel) beside a plain Qt blit of the
// same picture already at that size. The panels' live parts come on top of this base cost.

#include "BenchSupport.h"

#include "framework/GraphicsDlg.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace torvan;

constexpr QSize kWindow{1920, 1080};

// A panel with the NAVTEX picture and no live parts.
class CBenchPanel : public bench::CPaintable<CGraphicsDlg> {
public:
    explicit CBenchPanel(int id) : CPaintable(id, QStringLiteral("navtex.bmp")) {}
};

// Shown in place of the NAVTEX receiver, in a window of kWindow.
CBenchPanel& Panel() {
    static CBenchPanel& panel = []() -> CBenchPanel& {
        auto& p = bench::ShowInTreeAs<CBenchPanel>(PlaceholderFactory(), 9, 9);
        p.MoveWindow(QRect(QPoint(0, 0), kWindow));
        return p;
    }();
    return panel;
}

void BM_PanelPaint1920x1080(benchmark::State& state) {
    bench::TimeWholePaint(state, Panel(), kWindow);
}
BENCHMARK(BM_PanelPaint1920x1080)->Unit(benchmark::kMicrosecond);

// The yardstick: the picture scaled once to 1920 x 1080, then copied with a painter.
void BM_PlainBlit1920x1080(benchmark::State& state) {
    const QImage picture = Panel().Picture().Image().scaled(kWindow);
    QImage window(kWindow, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.drawImage(0, 0, picture);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_PlainBlit1920x1080)->Unit(benchmark::kMicrosecond);

// A lamp-sized rectangle repainted, clipped as an invalidation is.
void BM_PanelPaintSmallRect(benchmark::State& state) {
    CBenchPanel& panel = Panel();
    QImage window(kWindow, QImage::Format_RGB32);
    const QRect lamp = panel.GridToClient(QRect(400, 400, 40, 40));
    for (auto _ : state) {
        panel.PaintDirty(window, lamp);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_PanelPaintSmallRect)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return torvan::bench::RunBenchmarks(argc, argv);
}
