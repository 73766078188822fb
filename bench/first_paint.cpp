// Start-up of the whole simulator up to the console's first paint: every equipment object
// built, every picture loaded, the ITU table read, the console opened and rendered once.
// Runs on the fake services (no display, virtual time) with the base path pointing at the
// installation tree, given as the first argument or the tree this build lays out. Prints its
// peak resident set size in kilobytes.

#include "app/EquipmentFactory.h"
#include "platform/FakeServices.h"
#include "shell/ConsoleDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication qapp(argc, argv);
    const qint64 qt_us = clock.nsecsElapsed() / 1000;
    const QString tree = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TORVAN_TREE);
    int rc = 0;
    {
        auto fakes = std::make_unique<torvan::CFakeServices>();
        fakes->FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                         tree);
        torvan::CSimulatorApp app(std::move(fakes), torvan::MakeEquipmentFactory());
        app.Startup();
        const qint64 startup_us = clock.nsecsElapsed() / 1000;
        app.OpenConsole();
        const qint64 console_us = clock.nsecsElapsed() / 1000;
        const QImage first = app.Console()->Render();
        const qint64 paint_us = clock.nsecsElapsed() / 1000;
        // Where the time goes, in microseconds since main: the Qt application, the start-up
        // steps, the console's initialisation and its first paint.
        std::printf("qt_us %lld startup_us %lld console_us %lld paint_us %lld\n",
                    static_cast<long long>(qt_us), static_cast<long long>(startup_us),
                    static_cast<long long>(console_us), static_cast<long long>(paint_us));
        // A console without its toolbar picture means the tree was not found: not a fair run.
        if (first.isNull() || app.Console()->ToolbarHeight() == 0) {
            std::fprintf(stderr, "first_paint: no console pictures under %s\n", qPrintable(tree));
            rc = 1;
        }
        app.Shutdown();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("maxrss_kb %ld\n", usage.ru_maxrss);
    return rc;
}
