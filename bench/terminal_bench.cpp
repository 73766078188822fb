// Timing of the character terminal's paint at 1920 x 1080 on the offscreen platform: the whole
// 80 x 25 grid repainted beside a memcpy of the same frame, one cell write repainted, and one
// character typed into a document with only what it invalidated repainted.

#include "platform/FakeServices.h"
#include "shell/SimulatorApp.h"
#include "terminal/TerminalDlg.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace torvan;

// A terminal with no keys of its own but the standard order, whose paint can be run into an
// image.
class CBenchTerminal : public CTerminalDlg {
public:
    explicit CBenchTerminal(int id) : CTerminalDlg(id) {
        SetRulerAndStatus(true);
        SetDocumentWindow(1, 1, 3, 78, 20);
        SetDocumentWindow(2, 1, 3, 78, 20);
    }
    void OnTerminalKey(std::uint32_t k) override { StandardKeyHandling(k); }
    void PaintInto(QPainter& painter, const QRect& dirty) { OnPaint(painter, dirty); }
};

struct SBenchApp {
    CSimulatorApp* app = nullptr;
    CBenchTerminal* terminal = nullptr;
    QSize size{1920, 1080};
};

void FillScreen(CBenchTerminal& t) {
    // A full screen of text in every attribute.
    for (int row = 0; row < CTerminalDlg::kRows; ++row) {
        std::string line;
        for (int col = 0; col < CTerminalDlg::kCols; ++col)
            line += static_cast<char>('A' + (row * 7 + col) % 58);
        t.PutStringAbs(0, row, line, row % 3);
    }
}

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
        FillScreen(*b.terminal);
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

// The yardstick of the full repaint: a memcpy of a 1920 x 1080 frame.
void BM_MemcpyFrame1920x1080(benchmark::State& state) {
    SBenchApp& b = BenchApp();
    QImage from(b.size, QImage::Format_RGB32), to(b.size, QImage::Format_RGB32);
    from.fill(Qt::gray);
    for (auto _ : state) {
        std::memcpy(to.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
        benchmark::DoNotOptimize(to.constBits());
    }
}
BENCHMARK(BM_MemcpyFrame1920x1080)->Unit(benchmark::kMicrosecond);

// Repaints what a list of invalidated rectangles covers, as the window system would.
void PaintInvalidated(CBenchTerminal& t, QImage& window) {
    QRegion region;
    for (const QRect& r : t.Invalidations())
        region += r;
    QPainter painter(&window);
    painter.setClipRegion(region);
    t.PaintInto(painter, region.boundingRect());
}

// One cell written, then only the rectangle that write invalidated painted.
void BM_TerminalCellWriteRepaint(benchmark::State& state) {
    SBenchApp& b = BenchApp();
    QImage window(b.size, QImage::Format_RGB32);
    int n = 0;
    for (auto _ : state) {
        b.terminal->PutCell(n % 80, (n / 80) % 25, static_cast<unsigned char>('a' + n % 26), 0);
        ++n;
        PaintInvalidated(*b.terminal, window);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_TerminalCellWriteRepaint)->Unit(benchmark::kMicrosecond);

// One character typed at the end of a document line: the typed cell, the caret's two cells
// and the status line's changed digits are repainted. Counter "cells": cells invalidated.
void BM_TerminalTypeOneCharacter(benchmark::State& state) {
    SBenchApp& b = BenchApp();
    CBenchTerminal& t = *b.terminal;
    QImage window(b.size, QImage::Format_RGB32);
    t.OnCommand(cmd::kNew);
    {
        QPainter painter(&window);
        t.PaintInto(painter, window.rect());
    }
    std::size_t cells = 0, typed = 0;
    for (auto _ : state) {
        if (t.Document(1).lines.size() > 16) { // keep the document on one screen
            state.PauseTiming();
            t.OnCommand(cmd::kSelectAll);
            t.OnCommand(cmd::kCut);
            QPainter painter(&window);
            t.PaintInto(painter, window.rect());
            state.ResumeTiming();
        }
        t.OnKeyCode('a' + static_cast<std::uint32_t>(typed % 26));
        ++typed;
        cells += t.Invalidations().size();
        PaintInvalidated(t, window);
        benchmark::DoNotOptimize(window.constBits());
    }
    state.counters["cells"] = benchmark::Counter(static_cast<double>(cells) / typed);
}
BENCHMARK(BM_TerminalTypeOneCharacter)->Unit(benchmark::kMicrosecond);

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
