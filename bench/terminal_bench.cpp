// Timing of the character terminal's paint: the whole 80 x 25 grid repainted in a window of
// 1920 x 1080 on the offscreen platform, and a repaint of the one cell a write invalidates.

#include "platform/FakeServices.h"
#include "shell/SimulatorApp.h"
#include "terminal/TerminalDlg.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace torvan;

// A terminal with no keys of its own, whose paint can be run into an image.
class CBenchTerminal : public CTerminalDlg {
public:
    explicit CBenchTerminal(int id) : CTerminalDlg(id) {}
    void OnTerminalKey(std::uint32_t) override {}
    void PaintInto(QPainter& painter, const QRect& dirty) { OnPaint(painter, dirty); }
};

struct SBenchApp {
    CSimulatorApp* app = nullptr;
    CBenchTerminal* terminal = nullptr;
    QSize size{1920, 1080};
};

SBenchApp& BenchApp() {
    static SBenchApp bench = [] {
        SBenchApp b;
        auto fakes = std::make_unique<CFakeServices>();
        fakes->FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                         QStringLiteral(TORVAN_TREE));
        SEquipmentFactory factory = PlaceholderFactory();
        auto placeholder = factory.create;
        factory.create = [placeholder](int id) -> std::unique_ptr<CEquipmentDlg> {
            if (id == 14) return std::make_unique<CBenchTerminal>(id);
            return placeholder(id);
        };
        b.app = new CSimulatorApp(std::move(fakes), std::move(factory));
        b.app->Startup();
        b.app->OpenConsole();
        b.app->ShowEquipment(14);
        b.terminal = dynamic_cast<CBenchTerminal*>(b.app->GetEquipment(14));
        b.terminal->MoveWindow(QRect(QPoint(0, 0), b.size));
        // A full screen of text in every attribute.
        for (int row = 0; row < CTerminalDlg::kRows; ++row) {
            std::string line;
            for (int col = 0; col < CTerminalDlg::kCols; ++col)
                line += static_cast<char>('A' + (row * 7 + col) % 58);
            b.terminal->PutStringAbs(0, row, line, row % 3);
        }
        return b;
    }();
    return bench;
}

void BM_TerminalFullRepaint1920x1080(benchmark::State& state) {
    SBenchApp& b = BenchApp();
    QImage window(b.size, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        b.terminal->PaintInto(painter, window.rect());
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_TerminalFullRepaint1920x1080)->Unit(benchmark::kMicrosecond);

// One cell written, then only the rectangle that write invalidated painted.
void BM_TerminalCellWriteRepaint(benchmark::State& state) {
    SBenchApp& b = BenchApp();
    QImage window(b.size, QImage::Format_RGB32);
    int n = 0;
    for (auto _ : state) {
        b.terminal->PutCell(n % 80, (n / 80) % 25, static_cast<unsigned char>('a' + n % 26), 0);
        ++n;
        const QRect dirty = b.terminal->LastInvalidated();
        QPainter painter(&window);
        painter.setClipRect(dirty);
        b.terminal->PaintInto(painter, dirty);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_TerminalCellWriteRepaint)->Unit(benchmark::kMicrosecond);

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
