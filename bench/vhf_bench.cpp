// Timing of the VHF set's quarter-second tick: timer 10 toggles the dual watch and the channel
// display is repainted, in a window of the picture's size on the offscreen platform; and the
// same repaint alone.

#include "BenchSupport.h"

#include "app/EquipmentFactory.h"
#include "vhf/VhfDlg.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace torvan;

using CBenchVhf = bench::CPaintable<CVhfDlg>;

// Switched on with the dual watch running, in a window of the picture's size.
CBenchVhf& Vhf() {
    static CBenchVhf& vhf = []() -> CBenchVhf& {
        auto& v = bench::ShowInTreeAs<CBenchVhf>(MakeEquipmentFactory(), CVhfDlg::kIdentifier);
        v.MoveWindow(QRect(0, 0, v.GetPictureWidth(), v.GetPictureHeight()));
        v.PressKey(dsc::kKeyPower);
        return v;
    }();
    return vhf;
}

QSize PictureSize(const CBenchVhf& v) {
    return QSize(v.GetPictureWidth(), v.GetPictureHeight());
}

// One tick of timer 10, then the channel display painted as the invalidation asks.
void BM_VhfDualWatchTick(benchmark::State& state) {
    CBenchVhf& v = Vhf();
    QImage window(PictureSize(v), QImage::Format_RGB32);
    const QRect dirty = v.GridToClient(vhf::kChannelDisplay).adjusted(-1, -1, 1, 1);
    for (auto _ : state) {
        v.OnEquipmentTimer(vhf::kWatchTimer);
        v.PaintDirty(window, dirty);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_VhfDualWatchTick)->Unit(benchmark::kMicrosecond);

// The whole panel: picture, DSC display, lamps, channel display and labels.
void BM_VhfFullRepaint(benchmark::State& state) {
    bench::TimeWholePaint(state, Vhf(), PictureSize(Vhf()));
}
BENCHMARK(BM_VhfFullRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return torvan::bench::RunBenchmarks(argc, argv);
}
