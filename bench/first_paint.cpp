// Start-up of the simulator up to the console's first paint, as the program runs it: the Qt
// services, every equipment object built, every picture checked, fonts, the ITU table, the
// console opened and shown. Started in the installation tree (the default base path "."), it
// ends right after the console's first paint and prints where its time went and its peak
// resident set size in kilobytes.

#include "app/EquipmentFactory.h"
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
    CFirstPaint first;
    app.OpenConsole();
    app.Console()->Widget()->installEventFilter(&first);
    gMarks[2] = gClock.nsecsElapsed() / 1000;
    app.RunConsole();
    return 1; // the first paint ends the program before this
}
