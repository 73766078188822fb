// The simulator: the application object on the Qt services.

#include "app/EquipmentFactory.h"
#include "platform/QtServices.h"
#include "platform/SecretStore.h"
#include "shell/ConsoleDlg.h"
#include "shell/InstructorDlg.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("RUVADUVARED"));
    QApplication::setApplicationName(QStringLiteral("Torvan"));
    QApplication::setWindowIcon(torvan::ApplicationIcon());
    // The instructor's machine: the room's window in place of a seat's console.
    if (const QStringList args = QApplication::arguments(); args.contains("--instructor"))
        return torvan::RunInstructor(args);
    torvan::CSimulatorApp app(std::make_unique<torvan::CQtServices>(),
                              torvan::MakeEquipmentFactory());
    // Without its installation tree the console would be an unusable grey window: say where
    // the program looked and what is missing, and end.
    const QStringList missing = app.CheckInstallationTree();
    if (!missing.isEmpty()) {
        const QString base = app.Services().Profile().GetString(
            QStringLiteral("TORVAN"), QStringLiteral("basepath"), QStringLiteral("."));
        const QString message = torvan::MissingTreeMessage(base, missing);
        std::fprintf(stderr, "torvan: %s\n", qPrintable(message));
        std::fflush(stderr);
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::critical(nullptr, QStringLiteral("Torvan GMDSS Simulator"), message);
        return 1;
    }
    app.SetSecretStore(torvan::MakeKeychainStore());
    app.Startup();
    app.RunConsole();
    app.Shutdown();
    return 0;
}
