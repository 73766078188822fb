// torvan-drive [--real-time] SCRIPT: the whole simulator driven by a script, on the fake
// services in virtual time, or with --real-time on the Qt clock and the real event loop.

#include "app/Driver.h"
#include "shell/Installation.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool realTime = argc == 3 && std::strcmp(argv[1], "--real-time") == 0;
    if (argc != 2 + (realTime ? 1 : 0) || (!realTime && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: torvan-drive [--real-time] SCRIPT\n");
        return 2;
    }
    const char* scriptPath = argv[argc - 1];
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private runtime folder, so that a run needs nothing of the session it runs in.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication qapp(argc, argv);
    // The program's names, so that the driver's session logs go where the program's do.
    QApplication::setOrganizationName(QStringLiteral("RUVADUVARED"));
    QApplication::setApplicationName(QStringLiteral("Torvan"));
    const std::optional<QString> userFolder = torvan::PrepareInstalledTree(false);
    if (!userFolder) return 2;
    QFile file(QString::fromLocal8Bit(scriptPath));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "torvan-drive: cannot read %s\n", scriptPath);
        return 2;
    }
    const QString script = QString::fromUtf8(file.readAll());
    QTextStream out(stdout);
    torvan::CDriver driver(realTime ? torvan::CDriver::EMode::RealTime
                                    : torvan::CDriver::EMode::Virtual);
    // Installed, the sets read and write the user's data folder, as the program's do.
    if (!userFolder->isEmpty())
        torvan::SetTreePaths(driver.App().Services().Profile(), *userFolder);
    return driver.Run(script, out);
}
