// Timing of the two hot paths of the simulator: the 250 ms software timer tick and the paint
// of a panel picture. Both run on the offscreen platform, as the tests do.

#include "framework/PanelPicture.h"
#include "shell/TimerList.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <benchmark/benchmark.h>

namespace {

using torvan::CPanelPicture;
using torvan::CTimerList;

// Forty timers as the equipment sets them: a mix of every-tick blinkers, one-second clocks
// and slow procedure steps, so that each tick serves a few expiries among many countdowns.
void BM_TickTimers40(benchmark::State& state) {
    long expiries = 0;
    CTimerList timers([&expiries](int, unsigned) { ++expiries; });
    constexpr int kPeriods_ms[] = {250, 500, 1000, 1000, 2000, 5000, 10000, 60000};
    for (int i = 0; i < 40; ++i)
        timers.Set(3 + i % 14, static_cast<unsigned>(i + 1), kPeriods_ms[i % 8]);
    for (auto _ : state) {
        timers.Tick();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(expiries);
    state.counters["expiries/tick"] =
        benchmark::Counter(static_cast<double>(expiries) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TickTimers40);

// A bottom-up 24-bit bitmap file of w x h pixels with a colour gradient, as the build writes
// the panel pictures.
QByteArray MakeBitmapFile(int w, int h) {
    const int stride = (w * 3 + 3) & ~3;
    QByteArray file(14 + 40 + stride * h, '\0');
    auto put32 = [&file](int at, quint32 v) { qToLittleEndian<quint32>(v, file.data() + at); };
    auto put16 = [&file](int at, quint16 v) { qToLittleEndian<quint16>(v, file.data() + at); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<quint32>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<quint32>(w));
    put32(22, static_cast<quint32>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<quint32>(stride * h));
    for (int y = 0; y < h; ++y) {
        char* row = file.data() + 54 + y * stride;
        for (int x = 0; x < w; ++x) {
            row[x * 3] = static_cast<char>(x & 0xFF);
            row[x * 3 + 1] = static_cast<char>(y & 0xFF);
            row[x * 3 + 2] = static_cast<char>((x + y) & 0xFF);
        }
    }
    return file;
}

// Reading a 1000 x 600 panel picture from its file bytes, as every panel does once at
// start-up: this is most of the simulator's start-up time.
void BM_LoadPanel1000x600(benchmark::State& state) {
    const QByteArray file = MakeBitmapFile(1000, 600);
    for (auto _ : state) {
        CPanelPicture picture;
        if (picture.LoadFromBytes(file) != CPanelPicture::LoadResult::Loaded) {
            state.SkipWithError("the bitmap was not accepted");
            return;
        }
        benchmark::DoNotOptimize(picture.Image().constBits());
    }
}
BENCHMARK(BM_LoadPanel1000x600)->Unit(benchmark::kMicrosecond);

// One paint of a 1000 x 600 panel into a window of w x h: the painter mapped onto the
// 1000 x 1000 grid, the picture drawn over the whole grid. At the picture's own size the
// pixels are copied, at any other size they are stretched.
void PaintPanel(benchmark::State& state, int w, int h) {
    CPanelPicture picture;
    if (picture.LoadFromBytes(MakeBitmapFile(1000, 600)) != CPanelPicture::LoadResult::Loaded) {
        state.SkipWithError("the bitmap was not accepted");
        return;
    }
    QImage window(w, h, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setWindow(0, 0, 1000, 1000);
        painter.setViewport(0, 0, w, h);
        picture.Draw(painter, QRect(0, 0, 1000, 1000));
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}

void BM_PaintPanel1000x600(benchmark::State& state) {
    PaintPanel(state, 1000, 600);
}
BENCHMARK(BM_PaintPanel1000x600)->Unit(benchmark::kMicrosecond);

// The same panel stretched over a larger window, as on a console with a larger equipment area.
void BM_PaintPanelStretched1280x768(benchmark::State& state) {
    PaintPanel(state, 1280, 768);
}
BENCHMARK(BM_PaintPanelStretched1280x768)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
