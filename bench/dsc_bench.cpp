// Timing of the MF/HF DSC terminal: one key press walked through the tables, the display
// lines composed again and the whole panel painted at the picture's size, the size the panel
// is shown at.

#include "BenchSupport.h"

#include "app/EquipmentFactory.h"
#include "dsc/MfHfDscDlg.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace torvan;

// The terminal with its paint reachable from the benchmark: the picture, then the live parts,
// as a paint of the window draws them.
class CBenchDsc : public CMfHfDscDlg {
public:
    void Paint(QPainter& painter, QSize client, bool picture) {
        SetPanelMapping(painter, client);
        if (picture) Picture().Draw(painter, QRect(0, 0, kGrid, kGrid));
        DrawPanel(painter);
    }
};

// On, and the call-type list open: each key moves the blinking code and recomposes both lines.
CBenchDsc& Dsc() {
    static CBenchDsc& dsc = []() -> CBenchDsc& {
        auto& d = bench::ShowInTreeAs<CBenchDsc>(MakeEquipmentFactory(), CMfHfDscDlg::kIdentifier);
        d.PressKey(dsc::kKeyPower);
        d.PressKey(dsc::kKeyEnt);
        d.PressKey(dsc::kKeyEdit);
        return d;
    }();
    return dsc;
}

void KeyAndPaint(benchmark::State& state, QSize size, bool picture) {
    CBenchDsc& d = Dsc();
    d.MoveWindow(QRect(QPoint(0, 0), size));
    QImage window(size, QImage::Format_RGB32);
    int n = 0;
    for (auto _ : state) {
        d.PressKey(++n % 12 < 6 ? dsc::kKeyDown : dsc::kKeyUp);
        QPainter painter(&window);
        d.Paint(painter, size, picture);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}

// The panel's live parts (display, lines, lamps) painted after the key.
void BM_DscKeyRecomposePanelPaint1500x840(benchmark::State& state) {
    KeyAndPaint(state, QSize(1500, 840), false);
}
BENCHMARK(BM_DscKeyRecomposePanelPaint1500x840)->Unit(benchmark::kMicrosecond);

// The whole window: the picture under the live parts.
void BM_DscKeyRecomposeWindowPaint1500x840(benchmark::State& state) {
    KeyAndPaint(state, QSize(1500, 840), true);
}
BENCHMARK(BM_DscKeyRecomposeWindowPaint1500x840)->Unit(benchmark::kMicrosecond);

// The key press alone: the table walk and both lines composed, no paint.
void BM_DscKeyRecompose(benchmark::State& state) {
    CBenchDsc& d = Dsc();
    int n = 0;
    for (auto _ : state) {
        d.PressKey(++n % 12 < 6 ? dsc::kKeyDown : dsc::kKeyUp);
        benchmark::DoNotOptimize(d.Line(1));
    }
}
BENCHMARK(BM_DscKeyRecompose)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return torvan::bench::RunBenchmarks(argc, argv);
}
