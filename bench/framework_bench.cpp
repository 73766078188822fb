// Timing of a graphics panel's paint in a 1920 x 1080 window: the panel's own paint path (the
// picture through the 1000 x 1000 grid mapping, then DrawPanel) beside a plain Qt blit of the
// same picture already at that size. The panels' live parts come on top of this base cost.

#include "framework/GraphicsDlg.h"
#include "platform/FakeServices.h"
#include "shell/SimulatorApp.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace torvan;

// A panel with the NAVTEX picture and no live parts, whose paint can be run into an image.
class CBenchPanel : public CGraphicsDlg {
public:
    explicit CBenchPanel(int id) : CGraphicsDlg(id, QStringLiteral("navtex.bmp")) {}
    void PaintInto(QPainter& painter, const QRect& dirty) { OnPaint(painter, dirty); }
};

struct SBench {
    CSimulatorApp* app = nullptr;
    CBenchPanel* panel = nullptr;
    QSize size{1920, 1080};
};

SBench& Bench() {
    static SBench bench = [] {
        SBench b;
        auto fakes = std::make_unique<CFakeServices>();
        fakes->FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                         QStringLiteral(TORVAN_TREE));
        SEquipmentFactory factory = PlaceholderFactory();
        auto placeholder = factory.create;
        factory.create = [placeholder](int id) -> std::unique_ptr<CEquipmentDlg> {
            if (id == 9) return std::make_unique<CBenchPanel>(id);
            return placeholder(id);
        };
        b.app = new CSimulatorApp(std::move(fakes), std::move(factory));
        b.app->Startup();
        b.app->OpenConsole();
        b.app->ShowEquipment(9);
        b.panel = dynamic_cast<CBenchPanel*>(b.app->GetEquipment(9));
        b.panel->MoveWindow(QRect(QPoint(0, 0), b.size));
        return b;
    }();
    return bench;
}

void BM_PanelPaint1920x1080(benchmark::State& state) {
    SBench& b = Bench();
    QImage window(b.size, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        b.panel->PaintInto(painter, window.rect());
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_PanelPaint1920x1080)->Unit(benchmark::kMicrosecond);

// The yardstick: the picture scaled once to 1920 x 1080, then copied with a painter.
void BM_PlainBlit1920x1080(benchmark::State& state) {
    SBench& b = Bench();
    const QImage picture = b.panel->Picture().Image().scaled(b.size);
    QImage window(b.size, QImage::Format_RGB32);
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
    SBench& b = Bench();
    QImage window(b.size, QImage::Format_RGB32);
    const QRect lamp = b.panel->GridToClient(QRect(400, 400, 40, 40));
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setClipRect(lamp);
        b.panel->PaintInto(painter, lamp);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_PanelPaintSmallRect)->Unit(benchmark::kMicrosecond);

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
