// Start-up of the simulator up to the console's first paint, as the program runs it: the Qt
// services, every equipment object built, every picture checked, fonts, the ITU table, the
// console opened and shown. Started in the installation tree (the default base path "."), it
// ends right after the console's first paint and prints where its time went and its peak
// resident set size in kilobytes.
//
// With "--idle SECONDS" it runs instead as a trainee leaves it: the HF SSB set scanning,
// NAVTEX printing its menu and the SART shown with its sweep, for SECONDS of real time, and
// prints the CPU time it used and the size of the shown window.

#include "app/EquipmentFactory.h"
#include "framework/GraphicsDlg.h"
#include "platform/QtServices.h"
#include "shell/ConsoleDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

QElapsedTimer gClock;
qint64 gMarks[4];

void EndAtFirstPaint() {
    const qint64 paint_us = gClock.nsecsElapsed() / 1000;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("qt_us %lld startup_us %lld console_us %lld paint_us %lld\n",
                static_cast<long long>(gMarks[0]), static_cast<long long>(gMarks[1]),
                static_cast<long long>(gMarks[2]), static_cast<long long>(paint_us));
    std::printf("maxrss_kb %ld\n", usage.ru_maxrss);
    std::fflush(stdout);
    // Both programs of the comparison end the same way at their first paint.
    ::_exit(0);
}

// Ends the program once the console's first paint has been done.
class CFirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, &EndAtFirstPaint);
        }
        return false;
    }

private:
    bool seen_ = false;
};

// Presses and releases hot spot n of the shown panel, as a mouse click does.
void Click(torvan::CSimulatorApp& app, int n) {
    auto* panel = dynamic_cast<torvan::CGraphicsDlg*>(app.ShownWindow());
    if (!panel) return;
    const QPoint p = panel->ClientPointOf(n);
    panel->DeliverMousePress(Qt::LeftButton, p);
    panel->DeliverMouseRelease(Qt::LeftButton, p);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int RunIdle(torvan::CSimulatorApp& app, int seconds) {
    app.OpenConsole();
    app.ShowEquipment(4);
    for (int key : {16, 12, 1, 6}) // power, mode, a band, scan
        Click(app, key);
    app.ShowEquipment(9);
    // The menu print starts once the receiver has printed its ready line.
    QTimer::singleShot(6000, [&app] {
        Click(app, 2);
        app.ShowEquipment(7);
    });
    double start = 0;
    QTimer::singleShot(7000, [&start] { start = CpuSeconds(); });
    QTimer::singleShot(7000 + seconds * 1000, [&] {
        const double used = CpuSeconds() - start;
        const QRect r = app.ShownWindow() ? app.ShownWindow()->WindowRect() : QRect();
        std::printf("cpu_s %.3f seconds %d child %d %d\n", used, seconds, r.width(), r.height());
        std::fflush(stdout);
        ::_exit(0);
    });
    app.RunConsole();
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    gClock.start();
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("RUVADUVARED"));
    QApplication::setApplicationName(QStringLiteral("Torvan"));
    gMarks[0] = gClock.nsecsElapsed() / 1000;
    torvan::CSimulatorApp app(std::make_unique<torvan::CQtServices>(),
                              torvan::MakeEquipmentFactory());
    if (!app.CheckInstallationTree().isEmpty()) {
        std::fprintf(stderr, "first_paint: start it in the installation tree\n");
        return 1;
    }
    app.Startup();
    gMarks[1] = gClock.nsecsElapsed() / 1000;
    if (argc > 2 && QByteArray(argv[1]) == "--idle") return RunIdle(app, std::atoi(argv[2]));
    CFirstPaint first;
    app.OpenConsole();
    app.Console()->Widget()->installEventFilter(&first);
    gMarks[2] = gClock.nsecsElapsed() / 1000;
    app.RunConsole();
    return 1; // the first paint ends the program before this
}
