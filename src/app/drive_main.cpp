// torvan-drive SCRIPT: the whole simulator on the fake services, driven by a script.

#include "app/Driver.h"
#include "shell/Installation.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: torvan-drive SCRIPT\n");
        return 2;
    }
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
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "torvan-drive: cannot read %s\n", argv[1]);
        return 2;
    }
    const QString script = QString::fromUtf8(file.readAll());
    QTextStream out(stdout);
    torvan::CDriver driver;
    // Installed, the sets read and write the user's data folder, as the program's do.
    if (!userFolder->isEmpty()) torvan::SetTreePaths(driver.Fakes().FakeProfile(), *userFolder);
    return driver.Run(script, out);
}
