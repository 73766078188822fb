// Timing of the character terminal's paint at 1920 x 1080 on the offscreen platform: the whole
// 80 x 25 grid repainted beside a memcpy of the same frame, one cell write repainted, and one
// character typed into a document with only what it invalidated repainted.

#include "BenchSupport.h"

#include "terminal/TerminalDlg.h"

#include <QImage>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace torvan;

constexpr QSize kWindow{1920, 1080};

// A terminal with no keys of its own but the standard order.
class CBenchTerminal : public bench::CPaintable<CTerminalDlg> {
public:
    explicit CBenchTerminal(int id) : CPaintable(id) {
        SetRulerAndStatus(true);
        SetDocumentWindow(1, 1, 3, 78, 20);
        SetDocumentWindow(2, 1, 3, 78, 20);
    }
    void OnTerminalKey(std::uint32_t k) override { StandardKeyHandling(k); }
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

// Shown as equipment 14 in a window of kWindow, its screen full.
CBenchTerminal& Terminal() {
    static CBenchTerminal& terminal = []() -> CBenchTerminal& {
        auto& t = bench::ShowInTreeAs<CBenchTerminal>(PlaceholderFactory(), 14, 14);
        t.MoveWindow(QRect(QPoint(0, 0), kWindow));
        FillScreen(t);
        return t;
    }();
    return terminal;
}

void BM_TerminalFullRepaint1920x1080(benchmark::State& state) {
    bench::TimeWholePaint(state, Terminal(), kWindow);
}
BENCHMARK(BM_TerminalFullRepaint1920x1080)->Unit(benchmark::kMicrosecond);

// The yardstick of the full repaint: a memcpy of a 1920 x 1080 frame.
void BM_MemcpyFrame1920x1080(benchmark::State& state) {
    QImage from(kWindow, QImage::Format_RGB32), to(kWindow, QImage::Format_RGB32);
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
    t.PaintDirty(window, region);
}

// One cell written, then only the rectangle that write invalidated painted.
void BM_TerminalCellWriteRepaint(benchmark::State& state) {
    CBenchTerminal& t = Terminal();
    QImage window(kWindow, QImage::Format_RGB32);
    int n = 0;
    for (auto _ : state) {
        t.PutCell(n % 80, (n / 80) % 25, static_cast<unsigned char>('a' + n % 26), 0);
        ++n;
        PaintInvalidated(t, window);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_TerminalCellWriteRepaint)->Unit(benchmark::kMicrosecond);

// One character typed at the end of a document line: the typed cell, the caret's two cells
// and the status line's changed digits are repainted. Counter "cells": cells invalidated.
void BM_TerminalTypeOneCharacter(benchmark::State& state) {
    CBenchTerminal& t = Terminal();
    QImage window(kWindow, QImage::Format_RGB32);
    // Every run (the library runs the function again for each repetition and to find its
    // iteration count) types into one open document: the first run opens it, later runs
    // empty it, so no run asks for a slot there is none of and types into nothing.
    if (t.CurrentDocument() == 0) t.OnCommand(cmd::kNew);
    const int slot = t.CurrentDocument();
    if (slot == 0) {
        state.SkipWithError("no document could be opened");
        return;
    }
    t.OnCommand(cmd::kSelectAll);
    t.OnCommand(cmd::kCut);
    t.PaintWhole(window);
    std::size_t cells = 0, typed = 0;
    for (auto _ : state) {
        if (t.Document(slot).lines.size() > 16) { // keep the document on one screen
            state.PauseTiming();
            t.OnCommand(cmd::kSelectAll);
            t.OnCommand(cmd::kCut);
            t.PaintWhole(window);
            state.ResumeTiming();
        }
        t.OnKeyCode('a' + static_cast<std::uint32_t>(typed % 26));
        ++typed;
        cells += t.Invalidations().size();
        PaintInvalidated(t, window);
        benchmark::DoNotOptimize(window.constBits());
    }
    state.counters["cells"] = benchmark::Counter(static_cast<double>(cells) / typed);
    if (cells == 0) state.SkipWithError("nothing was typed");
}
BENCHMARK(BM_TerminalTypeOneCharacter)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return torvan::bench::RunBenchmarks(argc, argv);
}
