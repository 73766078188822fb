// Timing of the VHF set's quarter-second tick: timer 10 toggles the dual watch and the channel
// display is repainted, in a window of the picture's size on the offscreen platform; and the
// same repaint alone.

#include "app/EquipmentFactory.h"
#include "platform/FakeServices.h"
#include "shell/SimulatorApp.h"
#include "vhf/VhfDlg.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace torvan;

// The VHF set with its window paint reachable.
class CBenchVhf : public CVhfDlg {
public:
    void PaintInto(QPainter& painter, const QRect& dirty) { OnPaint(painter, dirty); }
};

struct SBenchApp {
    CSimulatorApp* app = nullptr;
    CBenchVhf* vhf = nullptr;
};

SBenchApp& BenchApp() {
    static SBenchApp bench = [] {
        SBenchApp b;
        auto fakes = std::make_unique<CFakeServices>();
        fakes->FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                         QStringLiteral(TORVAN_TREE));
        SEquipmentFactory factory = MakeEquipmentFactory();
        auto program = factory.create;
        factory.create = [program](int id) -> std::unique_ptr<CEquipmentDlg> {
            if (id == CVhfDlg::kIdentifier) return std::make_unique<CBenchVhf>();
            return program(id);
        };
        b.app = new CSimulatorApp(std::move(fakes), std::move(factory));
        b.app->Startup();
        b.app->OpenConsole();
        b.app->ShowEquipment(CVhfDlg::kIdentifier);
        b.vhf = dynamic_cast<CBenchVhf*>(b.app->GetEquipment(CVhfDlg::kIdentifier));
        b.vhf->MoveWindow(QRect(0, 0, b.vhf->GetPictureWidth(), b.vhf->GetPictureHeight()));
        b.vhf->PressKey(dsc::kKeyPower); // switched on, dual watch running
        return b;
    }();
    return bench;
}

// One tick of timer 10, then the channel display painted as the invalidation asks.
void BM_VhfDualWatchTick(benchmark::State& state) {
    SBenchApp& b = BenchApp();
    QImage window(b.vhf->GetPictureWidth(), b.vhf->GetPictureHeight(), QImage::Format_RGB32);
    const QRect dirty = b.vhf->GridToClient(vhf::kChannelDisplay).adjusted(-1, -1, 1, 1);
    for (auto _ : state) {
        b.vhf->OnEquipmentTimer(vhf::kWatchTimer);
        QPainter painter(&window);
        painter.setClipRect(dirty);
        b.vhf->PaintInto(painter, dirty);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_VhfDualWatchTick)->Unit(benchmark::kMicrosecond);

// The whole panel: picture, DSC display, lamps, channel display and labels.
void BM_VhfFullRepaint(benchmark::State& state) {
    SBenchApp& b = BenchApp();
    QImage window(b.vhf->GetPictureWidth(), b.vhf->GetPictureHeight(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        b.vhf->PaintInto(painter, window.rect());
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_VhfFullRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
