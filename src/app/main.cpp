// The simulator: the application object on the Qt services.

#include "app/EquipmentFactory.h"
#include "platform/QtServices.h"
#include "shell/ConsoleDlg.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("RUVADUVARED"));
    QApplication::setApplicationName(QStringLiteral("Torvan"));
    QApplication::setWindowIcon(torvan::ApplicationIcon());
    torvan::CSimulatorApp app(std::make_unique<torvan::CQtServices>(),
                              torvan::MakeEquipmentFactory());
    app.Startup();
    app.RunConsole();
    app.Shutdown();
    return 0;
}
