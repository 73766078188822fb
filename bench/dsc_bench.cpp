// Timing of the MF/HF DSC terminal: one key press walked through the tables, the display
// lines composed again and the whole panel painted at the picture's size, the size the panel
// is shown at.

#include "app/EquipmentFactory.h"
#include "dsc/MfHfDscDlg.h"
#include "platform/FakeServices.h"
#include "shell/SimulatorApp.h"

#include <QApplication>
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

struct SBench {
    CSimulatorApp* app = nullptr;
    CBenchDsc* dsc = nullptr;
};

SBench& Bench() {
    static SBench bench = [] {
        SBench b;
        auto fakes = std::make_unique<CFakeServices>();
        fakes->FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                         QStringLiteral(TORVAN_TREE));
        SEquipmentFactory factory = MakeEquipmentFactory();
        auto create = factory.create;
        factory.create = [create](int id) -> std::unique_ptr<CEquipmentDlg> {
            if (id == CMfHfDscDlg::kIdentifier) return std::make_unique<CBenchDsc>();
            return create(id);
        };
        b.app = new CSimulatorApp(std::move(fakes), std::move(factory));
        b.app->Startup();
        b.app->OpenConsole();
        b.app->ShowEquipment(CMfHfDscDlg::kIdentifier);
        b.dsc = dynamic_cast<CBenchDsc*>(b.app->GetEquipment(CMfHfDscDlg::kIdentifier));
        // On, and the call-type list open: each key moves the blinking code and recomposes
        // both lines.
        b.dsc->PressKey(dsc::kKeyPower);
        b.dsc->PressKey(dsc::kKeyEnt);
        b.dsc->PressKey(dsc::kKeyEdit);
        return b;
    }();
    return bench;
}

void KeyAndPaint(benchmark::State& state, QSize size, bool picture) {
    SBench& b = Bench();
    b.dsc->MoveWindow(QRect(QPoint(0, 0), size));
    QImage window(size, QImage::Format_RGB32);
    int n = 0;
    for (auto _ : state) {
        b.dsc->PressKey(++n % 12 < 6 ? dsc::kKeyDown : dsc::kKeyUp);
        QPainter painter(&window);
        b.dsc->Paint(painter, size, picture);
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
    SBench& b = Bench();
    int n = 0;
    for (auto _ : state) {
        b.dsc->PressKey(++n % 12 < 6 ? dsc::kKeyDown : dsc::kKeyUp);
        benchmark::DoNotOptimize(b.dsc->Line(1));
    }
}
BENCHMARK(BM_DscKeyRecompose)->Unit(benchmark::kMicrosecond);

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
