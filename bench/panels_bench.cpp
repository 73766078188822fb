// Timing of every real panel's paint with its live parts, and of the character terminal with
// every cell new and with nothing changed, each against a memcpy of the same frame measured in
// the same run, on three screens: 1920 x 1080, 4K at 100 % and 4K at 200 % (a ratio of 2). The
// paints go into an image of the window's size in device pixels with that ratio, through the
// window's own paint handler, as the window system's backing store receives them.
//
// Goals: every panel at most 1.3x its memcpy, the terminal with every cell new at most 2x and
// with nothing changed at most 1.1x. The summary prints each ratio with its goal.

#include "BenchSupport.h"

#include "app/EquipmentFactory.h"
#include "framework/GraphicsDlg.h"
#include "platform/FakeServices.h"
#include "shell/ConsoleDlg.h"
#include "terminal/TerminalDlg.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace torvan;

// A screen: its logical size and device pixel ratio.
struct SScreen {
    const char* name;
    QSize logical;
    double ratio;
};
constexpr SScreen kScreens[] = {
    {"1080", {1920, 1080}, 1.0},
    {"4K-100", {3840, 2160}, 1.0},
    {"4K-200", {1920, 1080}, 2.0},
};

// A panel and the clicks on its hot spots that bring its live parts up (power on, a display
// showing, lamps lit). HF SSB comes before the MF/HF DSC terminal, which it feeds.
struct SPanel {
    const char* name;
    int id;
    std::vector<int> clicks;
    int seconds; // virtual seconds run after the clicks (a self-test, the paper moving)
};
const SPanel kPanels[] = {
    {"VHF", 3, {19}, 0},          {"HFSSB", 4, {16}, 0},        {"MFHFDSC", 5, {19}, 0},
    {"2182", 6, {0}, 2},          {"SART", 7, {0}, 1},          {"EPIRB", 8, {0}, 1},
    {"NAVTEX", 9, {}, 30},        {"SATC-distress", 12, {}, 0}, {"SATC-BDU", 13, {0}, 2},
    {"DSC-receiver", 16, {0}, 0},
};

// The simulator over the installation tree, every panel's live parts brought up once.
CSimulatorApp& App() {
    static CSimulatorApp& app = []() -> CSimulatorApp& {
        CEquipmentDlg& first = bench::ShowInTree(MakeEquipmentFactory(), 4);
        (void)first;
        auto& a = static_cast<CSimulatorApp&>(TheApp());
        auto& fakes = static_cast<CFakeServices&>(a.Services());
        for (const SPanel& p : kPanels) {
            a.ShowEquipment(p.id);
            auto* g = dynamic_cast<CGraphicsDlg*>(a.ShownWindow());
            if (!g) continue;
            for (int k : p.clicks) {
                const QPoint at = g->ClientPointOf(k);
                g->DeliverMousePress(Qt::LeftButton, at);
                g->DeliverMouseRelease(Qt::LeftButton, at);
            }
            fakes.FakePump().Ticks(p.seconds * 4);
        }
        return a;
    }();
    return app;
}

// The window of a set shown on a screen: where the console would place it.
QSize PlaceOn(CWindowObject& w, const SScreen& s) {
    CSimulatorApp& app = App();
    const QRect area(QPoint(0, 0), s.logical - QSize(app.Console()->NameWidth() + 6,
                                                     app.Console()->ToolbarHeight() + 6));
    QSize size = area.size();
    if (auto* g = dynamic_cast<CGraphicsDlg*>(&w))
        size = FitPanel(area, QSize(g->GetPictureWidth(), g->GetPictureHeight())).size();
    w.MoveWindow(QRect(QPoint(0, 0), size));
    return size;
}

QImage DeviceImage(QSize logical, double ratio) {
    QImage image(QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

std::map<std::string, QSize> gFrames; // each benchmark's frame in device pixels

void PaintPanel(benchmark::State& state, const SPanel& p, const SScreen& s,
                const std::string& name) {
    CSimulatorApp& app = App();
    app.ShowEquipment(p.id);
    CWindowObject* w = app.ShownWindow();
    QImage frame = DeviceImage(PlaceOn(*w, s), s.ratio);
    w->RenderInto(frame); // the copy of the picture at this size is made once, here
    gFrames[name] = frame.size();
    for (auto _ : state) {
        w->RenderInto(frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// Two full screens that differ in every cell, in all three looks.
void FillScreen(CTerminalDlg& t, int variant) {
    for (int row = 0; row < CTerminalDlg::kRows; ++row) {
        std::string line;
        for (int col = 0; col < CTerminalDlg::kCols; ++col)
            line += static_cast<char>('A' + (row * 7 + col + variant * 13) % 58);
        t.PutStringAbs(0, row, line, (row + variant) % 3);
    }
}

// The NBDP terminal's whole window painted with every cell new since the last paint (a new
// screen), or with nothing changed.
void PaintTerminal(benchmark::State& state, const SScreen& s, bool allNew,
                   const std::string& name) {
    CSimulatorApp& app = App();
    app.ShowEquipment(15);
    auto& t = dynamic_cast<CTerminalDlg&>(*app.ShownWindow());
    QImage frame = DeviceImage(PlaceOn(t, s), s.ratio);
    FillScreen(t, 0);
    t.RenderInto(frame);
    gFrames[name] = frame.size();
    int variant = 0;
    for (auto _ : state) {
        if (allNew) {
            state.PauseTiming();
            FillScreen(t, variant ^= 1);
            state.ResumeTiming();
        }
        t.RenderInto(frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// The yardstick of the paint before it: a memcpy of a frame of the same size, run right after
// it so that both see the machine alike. The two buffers are allocated apart and the copy's
// target is offset by a cache line and half a page, so that the yardstick never runs slow
// through the two frames aliasing in the cache.
void MemcpyFrame(benchmark::State& state, const std::string& paint) {
    const QSize frame = gFrames.count(paint) ? gFrames.at(paint) : QSize(1, 1);
    const std::size_t bytes = static_cast<std::size_t>(frame.width()) * frame.height() * 4;
    std::vector<char> from(bytes, 1);
    std::vector<char> gap(1 << 20);
    std::vector<char> to(bytes + 4096 + 64);
    char* target = to.data() + 2048 + 64;
    for (auto _ : state) {
        std::memcpy(target, from.data(), bytes);
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(gap.data());
}

void RegisterWithYardstick(const std::string& name, std::function<void(benchmark::State&)> paint) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(paint))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("memcpy:" + name).c_str(), [name](benchmark::State& st) {
        MemcpyFrame(st, name);
    })->Unit(benchmark::kMicrosecond);
}

std::string Name(const char* what, const SScreen& s) {
    return std::string(what) + "/" + s.name;
}

void RegisterAll() {
    for (const SScreen& s : kScreens) {
        for (const SPanel& p : kPanels) {
            const std::string name = Name(p.name, s);
            RegisterWithYardstick(
                name, [&p, &s, name](benchmark::State& st) { PaintPanel(st, p, s, name); });
        }
        for (const bool allNew : {true, false}) {
            const std::string name = Name(allNew ? "Terminal-all-new" : "Terminal-unchanged", s);
            RegisterWithYardstick(name, [&s, allNew, name](benchmark::State& st) {
                PaintTerminal(st, s, allNew, name);
            });
        }
    }
}

bool PrintSummary(const std::map<std::string, double>& us) {
    bool met = true;
    std::printf("\n| Paint | Frame (device px) | Paint us | memcpy us | Ratio | Goal |\n"
                "|---|---|---|---|---|---|\n");
    for (const auto& [name, paint] : us) {
        const auto frame = gFrames.find(name);
        if (frame == gFrames.end()) continue;
        const auto yardstick = us.find("memcpy:" + name);
        if (yardstick == us.end()) continue;
        const double copy = yardstick->second;
        const double ratio = paint / copy;
        const double goal = name.rfind("Terminal-all-new", 0) == 0     ? 2.0
                            : name.rfind("Terminal-unchanged", 0) == 0 ? 1.1
                                                                       : 1.3;
        met = met && ratio <= goal;
        std::printf("| %s | %dx%d | %.0f | %.0f | %.2fx | at most %.1fx %s |\n", name.c_str(),
                    frame->second.width(), frame->second.height(), paint, copy, ratio, goal,
                    ratio <= goal ? "(met)" : "(NOT MET)");
    }
    return met;
}

} // namespace

int main(int argc, char** argv) {
    torvan::bench::CFigureReporter reporter;
    bool met = true;
    const int rc = bench::RunBenchmarks(argc, argv, &reporter, [&reporter, &met] {
        met = PrintSummary(reporter.us);
        std::fflush(stdout);
    });
    return rc != 0 ? rc : met ? 0 : 1;
}

// Registered before main runs, once the screens and panels above exist.
[[maybe_unused]] const bool kRegistered = (RegisterAll(), true);
