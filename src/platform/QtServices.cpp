#include "platform/QtServices.h"

#include "platform/HelpFile.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibrary>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>
#include <QTextBrowser>
#include <QTimer>
#include <QTimerEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>

// The installed sound module's folder relative to the programs' folder; the build passes it.
#ifndef TORVAN_MODULE_FROM_BIN
#define TORVAN_MODULE_FROM_BIN "../lib/torvan"
#endif

namespace torvan {

namespace {

bool IsOffscreen();

} // namespace

std::int64_t CQtClock::NowMs() const {
    return QDateTime::currentMSecsSinceEpoch() + offset_ms_;
}

void CQtClock::SetLocal(const QDateTime& local) {
    offset_ms_ = local.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch();
}

// The wake-up of the pump: one Qt timer for the next tick, registered afresh each time (Qt
// does not deliver a timer again while its handler runs), and the posted event that runs the
// tick when it fires. It also counts the events the program receives, for the steps.
class CQtPump::CWake : public QObject {
    static constexpr QEvent::Type kRunTicks = static_cast<QEvent::Type>(QEvent::User + 1);

public:
    explicit CWake(CQtPump& pump) : pump_(pump) {
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    }
    ~CWake() override { Disarm(); }
    // Events delivered to any object of the program so far: a step that saw one returns
    // without sleeping, so that its wait looks at what the event did.
    std::int64_t Events() const { return events_; }
    void Arm(std::int64_t in_ms) {
        Disarm();
        id_ = startTimer(std::chrono::milliseconds(std::max<std::int64_t>(in_ms, 0)),
                         Qt::PreciseTimer);
    }
    void Disarm() {
        if (id_) killTimer(id_);
        id_ = 0;
    }
    void Nudge() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

protected:
    bool eventFilter(QObject*, QEvent*) override {
        ++events_;
        return false;
    }
    void timerEvent(QTimerEvent* e) override {
        if (e->timerId() != id_) return;
        Disarm();
        // The ticks run from a posted event, not inside this timer's handler: a modal loop of
        // Qt's own that a tick opens (a box, a menu) then still gets its timers.
        QCoreApplication::postEvent(this, new QEvent(kRunTicks));
    }
    void customEvent(QEvent* e) override {
        if (e->type() == kRunTicks) pump_.RunDueTicks();
    }

private:
    CQtPump& pump_;
    int id_ = 0;
    std::int64_t events_ = 0;
};

CQtPump::CQtPump() : wake_(std::make_unique<CWake>(*this)) {}

CQtPump::~CQtPump() = default;

std::int64_t CQtPump::Monotonic_ms() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool CQtPump::Step(WaitKind kind) {
    if (givingUp_ || QCoreApplication::closingDown()) return false;
    // A step that ran a task, a tick or an event returns without sleeping, so that its wait
    // looks at what they did.
    const bool ranTask = kind == WaitKind::Key && !atStep_.empty();
    if (ranTask) {
        auto task = std::move(atStep_.front());
        atStep_.pop_front();
        task(); // may run a wait of its own, whose steps take the next tasks
        if (givingUp_) return false;
    }
    const std::int64_t eventsBefore = wake_->Events();
    const std::int64_t ticksBefore = ticksRun_;
    RunDueTicks();
    // A wait entered from the handler of a posted event (a key posted to a window, a posted
    // task) would not see the events posted before it until something new is posted: Qt's
    // nested loop takes the queue for drained. They are sent here.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Nothing came and nothing ran: sleep until an event or the next tick.
    if (!ranTask && wake_->Events() == eventsBefore && ticksRun_ == ticksBefore &&
        posted_.empty() && !givingUp_) {
        ArmWake(kind == WaitKind::Timed);
        // Inside the handler of a timer (a tick, a posted task run from a zero timer) the
        // event loop holds every timer back until a posted event has been delivered: it runs
        // timers at idle priority after a timer, and the idle source does not nest. One
        // posted event, delivered first, puts timers back at normal priority; if anything
        // else came with it, the wait looks at that before it sleeps.
        const std::int64_t beforeNudge = wake_->Events();
        wake_->Nudge();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (wake_->Events() - beforeNudge <= 1 && !givingUp_)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        RunDueTicks();
    }
    DrainPosted();
    return !givingUp_ && !QCoreApplication::closingDown();
}

void CQtPump::ArmWake(bool timed) {
    if (tick_)
        wake_->Arm(nextDue_ms_ - Monotonic_ms());
    else if (timed)
        wake_->Arm(kIdleStep_ms);
}

void CQtPump::RunDueTicks() {
    if (!tick_) return;
    if (Monotonic_ms() - nextDue_ms_ > kMaxLate_ms) nextDue_ms_ = Monotonic_ms();
    while (tick_ && Monotonic_ms() >= nextDue_ms_) {
        // The schedule moves on before the tick runs: a wait inside the tick runs the next
        // ticks nested, and this loop does not run them again when the tick returns.
        nextDue_ms_ += period_ms_;
        ++ticksRun_;
        wake_->Arm(nextDue_ms_ - Monotonic_ms());
        auto tick = tick_; // the ticker may be stopped or replaced from inside
        tick();
    }
    if (tick_) wake_->Arm(nextDue_ms_ - Monotonic_ms());
}

void CQtPump::Post(std::function<void()> task) {
    posted_.push_back(std::move(task));
    if (!scheduled_) {
        scheduled_ = true;
        QTimer::singleShot(0, wake_.get(), [this] {
            scheduled_ = false;
            DrainPosted();
        });
    }
}

void CQtPump::DrainPosted() {
    while (!posted_.empty()) {
        auto task = std::move(posted_.front());
        posted_.pop_front();
        task();
    }
}

void CQtPump::StartTicker(int period_ms, std::function<void()> tick) {
    tick_ = std::move(tick);
    period_ms_ = std::max(period_ms, 1);
    nextDue_ms_ = Monotonic_ms() + period_ms_;
    ticksRun_ = 0;
    wake_->Arm(period_ms_);
}

void CQtPump::StopTicker() {
    tick_ = nullptr;
    wake_->Disarm();
}

namespace {

class CQtMessageBox : public IMessageBox {
public:
    int Show(const QString& text, const QString& caption, BoxButtons buttons,
             BoxIcon icon) override {
        if (IsOffscreen()) {
            // Nobody can see or answer a box on the offscreen platform: the text goes to
            // standard error and the box answers at once with its first button.
            const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
            std::fprintf(stderr, "%s\n", qPrintable(line));
            std::fflush(stderr);
            return buttons == BoxButtons::YesNo ? kBoxYes : kBoxOk;
        }
        QMessageBox box(QApplication::activeWindow());
        box.setText(text);
        box.setWindowTitle(caption);
        switch (icon) {
        case BoxIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case BoxIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case BoxIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case BoxIcon::None:
            break;
        }
        switch (buttons) {
        case BoxButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case BoxButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case BoxButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes:
            return kBoxYes;
        case QMessageBox::No:
            return kBoxNo;
        case QMessageBox::Cancel:
            return kBoxCancel;
        default:
            return kBoxOk;
        }
    }
};

bool IsOffscreen() {
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

class CQtBeep : public IBeep {
public:
    void Beep() override { QApplication::beep(); }
};

class CQtSound : public ISound {
public:
    void Play(const QString& path, bool) override {
        // A FIFO or a directory in the sound file's place would stall the decoder: it counts
        // as a missing sound.
        if (!IsRegularFile(path)) return;
        QObject* effect = Effect();
        if (!effect) return; // no sound player: silent, as without an audio device
        QMetaObject::invokeMethod(effect, "stop");
        effect->setProperty("source", QUrl::fromLocalFile(path));
        QMetaObject::invokeMethod(effect, "play");
    }
    void Stop() override {
        if (effect_) QMetaObject::invokeMethod(effect_.get(), "stop");
    }

private:
    // The sound effect of the player module, loaded at the first sound: from beside the
    // program (the build folder), from the installed module folder, else from the library path.
    QObject* Effect() {
        if (effect_ || tried_) return effect_.get();
        tried_ = true;
        using Create = QObject* (*)();
        for (const QString& name :
             {QCoreApplication::applicationDirPath() + QStringLiteral("/torvan_sound"),
              QCoreApplication::applicationDirPath() +
                  QStringLiteral("/" TORVAN_MODULE_FROM_BIN "/torvan_sound"),
              QStringLiteral("torvan_sound")}) {
            QLibrary module(name);
            if (auto create = reinterpret_cast<Create>(module.resolve("TorvanCreateSoundEffect"))) {
                effect_.reset(create());
                break;
            }
        }
        return effect_.get();
    }
    std::unique_ptr<QObject> effect_;
    bool tried_ = false;
};

// The help window "HelpWin": one browser window that shows a topic of the help file. It
// opens centred over the window that asked for help (the console), Escape closes it, and a
// second request reuses the same window.
class CQtHelp : public IHelp {
public:
    ~CQtHelp() override { delete window_; }
    void ShowTopic(const QString& file, int context) override {
        if (file != loadedFile_) {
            help_.Load(file);
            loadedFile_ = file;
        }
        QWidget* over = QApplication::activeWindow();
        if (over && over == window_) over = over->parentWidget();
        if (!over) over = MainWindow();
        if (!window_) {
            window_ = new QWidget(over, Qt::Window);
            window_->setObjectName(QStringLiteral("HelpWin"));
            window_->resize(560, 640);
            auto* layout = new QVBoxLayout(window_);
            browser_ = new QTextBrowser(window_);
            layout->addWidget(browser_);
            escape_ = std::make_unique<CEscapeCloses>();
            window_->installEventFilter(escape_.get());
            browser_->installEventFilter(escape_.get());
        }
        const SHelpTopic* topic = help_.Find(context);
        if (topic) {
            window_->setWindowTitle(topic->title + QStringLiteral(" - Help"));
            browser_->setMarkdown(HelpTopicMarkdown(*topic));
        } else {
            window_->setWindowTitle(QStringLiteral("Help"));
            browser_->setPlainText(
                QStringLiteral("The topic %1 is not in the help file %2.").arg(context).arg(file));
        }
        if (!window_->isVisible()) {
            const QRect anchor = over ? over->frameGeometry() : QRect();
            QRect place(QPoint(0, 0), window_->size());
            if (anchor.isValid()) place.moveCenter(anchor.center());
            window_->move(place.topLeft());
        }
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
    void Quit() override {
        if (window_) window_->hide();
    }

private:
    // Escape anywhere in the help window closes it.
    class CEscapeCloses : public QObject {
    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                if (auto* w = qobject_cast<QWidget*>(watched)) w->window()->hide();
                return true;
            }
            return false;
        }
    };
    static QWidget* MainWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() != QLatin1String("HelpWin")) return w;
        return nullptr;
    }

    CHelpFile help_;
    QString loadedFile_;
    QPointer<QWidget> window_;
    QTextBrowser* browser_ = nullptr;
    std::unique_ptr<CEscapeCloses> escape_;
};

class CQtProfile : public IProfile {
public:
    CQtProfile()
        : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("RUVADUVARED"),
                    QStringLiteral("Torvan")) {}
    QString GetString(const QString& s, const QString& k, const QString& def) const override {
        return settings_.value(s + QLatin1Char('/') + k, def).toString();
    }
    std::int64_t GetInt(const QString& s, const QString& k, std::int64_t def) const override {
        bool ok = false;
        const auto v = settings_.value(s + QLatin1Char('/') + k).toLongLong(&ok);
        return ok ? v : def;
    }
    void WriteString(const QString& s, const QString& k, const QString& v) override {
        settings_.setValue(s + QLatin1Char('/') + k, v);
    }
    void WriteInt(const QString& s, const QString& k, std::int64_t v) override {
        settings_.setValue(s + QLatin1Char('/') + k, static_cast<qlonglong>(v));
    }
    bool Contains(const QString& s, const QString& k) const override {
        return settings_.contains(s + QLatin1Char('/') + k);
    }
    bool Flush() override {
        settings_.sync();
        return settings_.status() == QSettings::NoError;
    }
    QString Location() const override { return settings_.fileName(); }

private:
    mutable QSettings settings_;
};

class CQtRandom : public IRandom {
public:
    int Rand() override {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<int>((seed_ / 65536u) % 32768u);
    }
    void Seed(unsigned seed) override { seed_ = seed; }

private:
    unsigned seed_ = static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch());
};

class CQtModal : public IModal {
public:
    int PopupMenu(QWidget* parent, const std::vector<PopupItem>& items, QPoint global) override {
        QMenu menu(parent);
        for (const auto& item : items) {
            if (item.text.isEmpty()) {
                menu.addSeparator();
                continue;
            }
            QAction* a = menu.addAction(item.text);
            a->setData(item.command);
        }
        QAction* chosen = menu.exec(global);
        return chosen ? chosen->data().toInt() : 0;
    }
    int Exec(QWidget* parent, IModalDialog& dialog) override { return dialog.ExecOnScreen(parent); }
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override {
        // Offscreen, nobody could choose a name: the dialog counts as cancelled.
        if (IsOffscreen()) return QString();
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    }
};

} // namespace

CQtServices::CQtServices() {
    clock_ = std::make_unique<CQtClock>();
    pump_ = std::make_unique<CQtPump>();
    box_ = std::make_unique<CQtMessageBox>();
    beep_ = std::make_unique<CQtBeep>();
    sound_ = std::make_unique<CQtSound>();
    help_ = std::make_unique<CQtHelp>();
    profile_ = std::make_unique<CQtProfile>();
    random_ = std::make_unique<CQtRandom>();
    modal_ = std::make_unique<CQtModal>();
}

CQtServices::~CQtServices() = default;

} // namespace torvan
