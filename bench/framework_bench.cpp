// Timing of a graphics panel's paint in a 1920 x 1080 window: the panel's own paint path (the
// picture through the 1000 x 1000 grid mapping, then DrawPanel) beside a memcpy of the frame.
// The real panels with their live parts are timed in panels_bench.cpp.

#include "BenchSupport.h"

#include "framework/GraphicsDlg.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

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

// The yardstick: a memcpy of a 1920 x 1080 frame. (A painter's copy of a same-size image ran
// several times slower when the two images happened to be allocated one after the other, so
// its ratio read anything from 0.1x to 1x.) The buffers are allocated apart, the target offset
// by a cache line and half a page.
void BM_MemcpyFrame1920x1080(benchmark::State& state) {
    const std::size_t bytes = std::size_t(kWindow.width()) * kWindow.height() * 4;
    std::vector<char> from(bytes, 1), gap(1 << 20), to(bytes + 4096 + 64);
    char* target = to.data() + 2048 + 64;
    for (auto _ : state) {
        std::memcpy(target, from.data(), bytes);
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(gap.data());
}
BENCHMARK(BM_MemcpyFrame1920x1080)->Unit(benchmark::kMicrosecond);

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
