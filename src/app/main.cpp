// The simulator: the application object on the Qt services.

#include "app/EquipmentFactory.h"
#include "exercise/ExerciseFile.h"
#include "platform/QtServices.h"
#include "platform/SecretStore.h"
#include "shell/ConsoleDlg.h"
#include "shell/Installation.h"
#include "shell/InstructorDlg.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Turns TERM, HUP and INT into an orderly quit of the session. The handler only writes the
// signal's number into a socket pair; the notifier reads it in the event loop, where the
// application may be told to quit. A second signal of the same kind, once the first is being
// handled, ends the process at once as it would have without us.
class CQuitSignals {
public:
    explicit CQuitSignals(std::function<void()> quit) : quit_(std::move(quit)) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_) != 0) return;
        notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { OnSignal(); });
        for (int sig : kSignals) {
            struct sigaction sa {};
            sa.sa_handler = &CQuitSignals::Handler;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART | SA_RESETHAND;
            ::sigaction(sig, &sa, nullptr);
        }
        writeFd_ = fds_[0];
    }
    ~CQuitSignals() {
        for (int sig : kSignals)
            std::signal(sig, SIG_DFL);
        writeFd_ = -1;
        notifier_.reset();
        if (fds_[0] >= 0) ::close(fds_[0]);
        if (fds_[1] >= 0) ::close(fds_[1]);
    }
    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

    static void Handler(int sig) {
        const char byte = static_cast<char>(sig);
        if (writeFd_ >= 0) (void)!::write(writeFd_, &byte, 1);
    }

    void OnSignal() {
        char byte = 0;
        if (::read(fds_[1], &byte, 1) != 1) return;
        // Boxes, pop-up menus and dialogs that run their own loop are answered as by Esc, so
        // that the console's run can return.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (auto* menu = qobject_cast<QMenu*>(w))
                menu->close();
            else if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isModal())
                dialog->reject();
        }
        if (quit_) quit_();
    }

    static inline volatile std::sig_atomic_t writeFd_ = -1;
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> quit_;
};

void Tell(const QString& message) {
    std::fprintf(stderr, "torvan: %s\n", qPrintable(message));
    std::fflush(stderr);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::critical(nullptr, QStringLiteral("Torvan GMDSS Simulator"), message);
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("RUVADUVARED"));
    QApplication::setApplicationName(QStringLiteral("Torvan"));
    QApplication::setWindowIcon(torvan::ApplicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ruvaduvared.Torvan"));
    // The instructor's machine: the room's window in place of a seat's console.
    if (const QStringList args = QApplication::arguments(); args.contains("--instructor"))
        return torvan::RunInstructor(args, [](const QString& path) {
            const auto read = torvan::exercise::ReadExerciseFile(path);
            return read.exercise ? read.exercise->title : QString();
        });
    // An installed program runs in the user's data folder, laid out from the shipped tree.
    if (!torvan::EnterInstalledTree(QGuiApplication::platformName() != QLatin1String("offscreen")))
        return 1;
    torvan::CSimulatorApp app(std::make_unique<torvan::CQtServices>(),
                              torvan::MakeEquipmentFactory());
    // From here on a termination signal ends the session as the console's close box does.
    const CQuitSignals quitSignals([&app] { app.RequestQuit(); });
    // Without its installation tree the console would be an unusable grey window: say where
    // the program looked and what is missing, and end.
    const QStringList missing = app.CheckInstallationTree();
    if (!missing.isEmpty()) {
        const QString base = app.Services().Profile().GetString(
            QStringLiteral("TORVAN"), QStringLiteral("basepath"), QStringLiteral("."));
        Tell(torvan::MissingTreeMessage(base, missing));
        return 1;
    }
    // Two simulators on one tree would both write its tables: the second one ends.
    const QString running = app.LockTree();
    if (!running.isEmpty()) {
        Tell(running);
        return 1;
    }
    app.SetSecretStore(torvan::MakeKeychainStore());
    app.Startup();
    app.RunConsole();
    app.Shutdown();
    return 0;
}
