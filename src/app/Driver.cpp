#include "app/Driver.h"

#include "app/EquipmentFactory.h"
#include "exercise/ExerciseHost.h"
#include "framework/GraphicsDlg.h"
#include "platform/Broker.h"
#include "shell/ConsoleDlg.h"
#include "shell/LogsDlg.h"
#include "shell/OwnShipDlg.h"
#include "traffic/CoastStations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

#include "platform/QtServices.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <chrono>

namespace torvan {

namespace {

struct SKeyName {
    const char* name;
    int qtKey;
    bool keypad;
};
// Names the scripts use for keys that are not typed characters.
constexpr std::array<SKeyName, 19> kKeyNames = {{
    {"Enter", Qt::Key_Return, false},  {"Esc", Qt::Key_Escape, false},
    {"Left", Qt::Key_Left, false},     {"Right", Qt::Key_Right, false},
    {"Up", Qt::Key_Up, false},         {"Down", Qt::Key_Down, false},
    {"Tab", Qt::Key_Tab, false},       {"Backspace", Qt::Key_Backspace, false},
    {"Delete", Qt::Key_Delete, false}, {"Insert", Qt::Key_Insert, false},
    {"Home", Qt::Key_Home, false},     {"End", Qt::Key_End, false},
    {"PgUp", Qt::Key_9, true},         {"PgDn", Qt::Key_3, true},
    {"KP9", Qt::Key_9, true},          {"KP3", Qt::Key_3, true},
    {"Shift", Qt::Key_Shift, false},   {"Alt", Qt::Key_Alt, false},
    {"Space", Qt::Key_Space, false},
}};

int QtKeyOfChar(QChar c) {
    const QChar u = c.toUpper();
    if (u >= QLatin1Char('A') && u <= QLatin1Char('Z')) return Qt::Key_A + (u.unicode() - 'A');
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return Qt::Key_0 + (c.unicode() - '0');
    if (c == QLatin1Char(' ')) return Qt::Key_Space;
    return c.unicode() < 0x7f ? c.unicode() : 0;
}

// The Qt clock and pump, with the recording boxes, sounds, help and menus of the fakes and a
// profile in a temporary file: time and the event loop are real, and nothing waits for a
// person or touches the user's settings.
class CRealTimeServices : public CQtServices {
public:
    CRealTimeServices() {
        box_ = std::make_unique<CFakeMessageBox>();
        sound_ = std::make_unique<CFakeSound>();
        help_ = std::make_unique<CFakeHelp>();
        profile_ = std::make_unique<CFakeProfile>();
        random_ = std::make_unique<CFakeRandom>();
        modal_ = std::make_unique<CFakeModal>();
    }
    CFakeMessageBox& Boxes() const { return static_cast<CFakeMessageBox&>(*box_); }
    CFakeSound& Sounds() const { return static_cast<CFakeSound&>(*sound_); }
    CFakeHelp& HelpRecord() const { return static_cast<CFakeHelp&>(*help_); }
};

QString CommandOf(const QString& line) {
    const int sp = line.indexOf(QLatin1Char(' '));
    return sp < 0 ? line : line.left(sp);
}

} // namespace

// Takes the script's lines from the real event loop, one at the start of each step of the
// pump, so that a wait opened by a line, or handed a key by it, looks at that before the next
// line runs, and a wait that is open takes the following lines. `seconds N` hands the next line
// over only when its timer fires, N seconds later by the wall clock.
class CDriver::CScriptRunner : public QObject {
public:
    CScriptRunner(CDriver& driver, std::vector<SLine> lines, QTextStream& out)
        : driver_(driver), lines_(std::move(lines)), out_(out) {}
    ~CScriptRunner() override {
        if (timer_) killTimer(timer_);
    }
    void QueueNext() {
        driver_.qtPump_->AtNextStep([this, token = std::weak_ptr<int>(token_)] {
            if (!token.expired()) RunNext();
        });
    }
    bool Finished() const { return finished_; }

protected:
    void timerEvent(QTimerEvent* e) override {
        if (e->timerId() != timer_) return;
        killTimer(timer_);
        timer_ = 0;
        QueueNext();
    }

private:
    void RunNext() {
        if (next_ >= lines_.size()) {
            // The script's end ends every wait still open.
            finished_ = true;
            driver_.qtPump_->GiveUpWaits();
            return;
        }
        const SLine line = lines_[next_++];
        const QString cmd = CommandOf(line.text);
        if (cmd == QLatin1String("seconds") || cmd == QLatin1String("wait")) {
            bool ok = false;
            const int n = line.text.mid(cmd.size()).trimmed().toInt(&ok);
            // Bounded to a day, so that no count overflows the timer's interval.
            timer_ =
                startTimer(std::chrono::milliseconds(1000LL * std::clamp(ok ? n : 1, 0, 86400)),
                           Qt::PreciseTimer);
            return;
        }
        // Queued before the line runs: a line that opens a wait hands the next line to it.
        QueueNext();
        driver_.Execute(line.text, line.number, out_);
    }

    CDriver& driver_;
    const std::vector<SLine> lines_;
    QTextStream& out_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    std::size_t next_ = 0;
    int timer_ = 0;
    bool finished_ = false;
};

CDriver::CDriver(EMode mode) : CDriver(MakeEquipmentFactory(), mode) {}

CDriver::CDriver(SEquipmentFactory factory, EMode mode) : mode_(mode) {
    if (mode_ == EMode::RealTime) {
        auto services = std::make_unique<CRealTimeServices>();
        qtClock_ = &services->QtClock();
        qtPump_ = &services->QtPump();
        boxes_ = &services->Boxes();
        sounds_ = &services->Sounds();
        help_ = &services->HelpRecord();
        // Real-time runs start at the same local time as virtual ones.
        qtClock_->SetLocal(CFakeClock::DefaultStart());
        app_ = std::make_unique<CSimulatorApp>(std::move(services), std::move(factory));
        return;
    }
    auto fakes = std::make_unique<CFakeServices>();
    fakes_ = fakes.get();
    boxes_ = &fakes_->FakeBox();
    sounds_ = &fakes_->FakeSound();
    help_ = &fakes_->FakeHelp();
    app_ = std::make_unique<CSimulatorApp>(std::move(fakes), std::move(factory));
    fakes_->FakePump().SetKeyDeliverer([this](std::uint32_t code) {
        if (auto* e = dynamic_cast<CEquipmentDlg*>(Shown())) e->OnKeyCode(code);
    });
}

CDriver::~CDriver() {
    // The runner goes before the simulator: a line it still holds refers to it.
    runner_.reset();
    app_.reset();
}

CWindowObject* CDriver::Shown() const {
    return app_->ShownWindow();
}

bool CDriver::SendKey(const QString& nameIn) {
    CWindowObject* w = Shown();
    QString name = nameIn;
    bool ok = false;
    const uint code = name.toUInt(&ok);
    if (ok) {
        if (auto* e = dynamic_cast<CEquipmentDlg*>(w)) e->OnKeyCode(code);
        return true;
    }
    Qt::KeyboardModifiers mods;
    while (true) {
        if (name.startsWith(QLatin1String("Alt+")))
            mods |= Qt::AltModifier;
        else if (name.startsWith(QLatin1String("Shift+")))
            mods |= Qt::ShiftModifier;
        else if (name.startsWith(QLatin1String("Ctrl+")))
            mods |= Qt::ControlModifier;
        else
            break;
        name = name.mid(name.indexOf(QLatin1Char('+')) + 1);
    }
    int qtKey = 0;
    bool keypad = false;
    QString text;
    for (const auto& k : kKeyNames)
        if (name == QLatin1String(k.name)) {
            qtKey = k.qtKey;
            keypad = k.keypad;
        }
    if (!qtKey && name.size() >= 2 && name[0] == QLatin1Char('F')) {
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24) qtKey = Qt::Key_F1 + n - 1;
    }
    if (!qtKey && name.size() == 1) {
        qtKey = QtKeyOfChar(name[0]);
        text = (mods & Qt::ShiftModifier) ? name.toUpper() : name;
    }
    if (qtKey == Qt::Key_Return) text = QStringLiteral("\r");
    if (qtKey == Qt::Key_Escape) text = QString(QChar(27));
    if (qtKey == Qt::Key_Tab) text = QStringLiteral("\t");
    if (qtKey == Qt::Key_Backspace) text = QString(QChar(8));
    if (qtKey == Qt::Key_Space) text = QStringLiteral(" ");
    if (!qtKey) return false;
    if (keypad) mods |= Qt::KeypadModifier;
    if (!w) return true;
    QWidget* target = IsRealTime() ? w->EventTarget() : nullptr;
    auto send = [w, target](QEvent::Type type, int key, Qt::KeyboardModifiers m, const QString& t) {
        if (target) {
            QCoreApplication::postEvent(target, new QKeyEvent(type, key, m, t));
            return;
        }
        QKeyEvent e(type, key, m, t);
        if (type == QEvent::KeyPress)
            w->DeliverKeyPress(e);
        else
            w->DeliverKeyRelease(e);
    };
    if (mods & Qt::AltModifier) send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, QString());
    if (mods & Qt::ShiftModifier)
        send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, QString());
    send(QEvent::KeyPress, qtKey, mods, text);
    send(QEvent::KeyRelease, qtKey, mods, text);
    if (mods & Qt::ShiftModifier)
        send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, QString());
    if (mods & Qt::AltModifier) send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, QString());
    return true;
}

void CDriver::TypeText(const QString& text) {
    for (QChar c : text) {
        CWindowObject* w = Shown();
        if (!w) return;
        const Qt::KeyboardModifiers mods =
            c.isUpper() ? Qt::KeyboardModifiers(Qt::ShiftModifier) : Qt::NoModifier;
        if (IsRealTime()) {
            // All of the text goes to the window shown now, in order.
            if (QWidget* target = w->EventTarget()) {
                QCoreApplication::postEvent(
                    target, new QKeyEvent(QEvent::KeyPress, QtKeyOfChar(c), mods, QString(c)));
                QCoreApplication::postEvent(
                    target, new QKeyEvent(QEvent::KeyRelease, QtKeyOfChar(c), mods, QString(c)));
            }
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, QtKeyOfChar(c), mods, QString(c));
        w->DeliverKeyPress(press);
        QKeyEvent release(QEvent::KeyRelease, QtKeyOfChar(c), mods, QString(c));
        w->DeliverKeyRelease(release);
    }
}

void CDriver::SetClock(const QDateTime& local) {
    if (qtClock_)
        qtClock_->SetLocal(local);
    else
        fakes_->FakeClock().Set(local);
}

void CDriver::Fail(int lineNo, const QString& why, QTextStream& out) {
    failed_ = true;
    out << "FAIL line " << lineNo << ": " << why << "\n";
}

int CDriver::Run(const QString& script, QTextStream& out) {
    const QStringList lines = script.split(QLatin1Char('\n'));
    if (IsRealTime()) {
        std::vector<SLine> taken;
        int number = 0;
        for (const QString& raw : lines) {
            ++number;
            const QString line = raw.trimmed();
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                taken.push_back({number, line});
        }
        RunRealTime(taken, out);
    } else {
        RunVirtual(lines, out);
    }
    // A script that closed the console (EXIT) ends the session as the program does, with the
    // activity log written to its file.
    if (started_ && app_->Console() && app_->Console()->Result() != 0) {
        app_->Shutdown();
        if (!app_->LastSessionLog().isEmpty())
            out << "session log " << app_->LastSessionLog() << "\n";
    }
    out.flush();
    return failed_ ? 1 : 0;
}

void CDriver::RunRealTime(const std::vector<SLine>& lines, QTextStream& out) {
    // The leading clock lines set the start time, and the simulator starts before the first
    // other line runs, as in virtual mode; the lines then come from the loop.
    std::size_t first = 0;
    for (; first < lines.size() && CommandOf(lines[first].text) == QLatin1String("clock"); ++first)
        Execute(lines[first].text, lines[first].number, out);
    if (first < lines.size()) {
        started_ = true;
        app_->Startup();
        app_->OpenConsole();
    }
    runner_ = std::make_unique<CScriptRunner>(
        *this, std::vector<SLine>(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()),
        out);
    runner_->QueueNext();
    // The loop a console runs, until the script has ended; every wait a line opens steps the
    // same pump nested inside it.
    while (!runner_->Finished())
        if (!qtPump_->Step(WaitKind::Key)) break;
}

void CDriver::RunVirtual(const QStringList& lines, QTextStream& out) {
    CFakePump& pump = fakes_->FakePump();
    // A clock line before anything else sets the start time; the simulator starts at the first
    // other line.
    int lineNo = 0;
    for (const QString& raw : lines) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const int n = lineNo;
        pump.Queue([this, line, n, &out] { Execute(line, n, out); });
    }
    while (pump.RunNext())
        pump.DrainPosted();
}

QString CDriver::Join(const QString& arg) {
    // join HOST:PORT ROOM SEAT PASSWORD, the seat being the script's own vessel.
    const QStringList f = arg.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int colon = f.isEmpty() ? -1 : f[0].lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const int port = colon < 0 ? 0 : f[0].mid(colon + 1).toInt(&portOk);
    if (f.size() != 4 || colon <= 0 || !portOk || port < 1 || port > 65535)
        return QStringLiteral("takes HOST:PORT ROOM SEAT PASSWORD");
    // The seat joins as the program's does, so its log lines and its identity reach the room.
    SClassroomSettings settings = app_->Classroom();
    settings.host = f[0].left(colon);
    settings.port = port;
    settings.room = f[1];
    settings.seat = f[2];
    QString why;
    if (!app_->JoinClassroom(settings, f[3], why)) return why;
    return QString();
}

void CDriver::WaitWallClock(int seconds) {
    // The network runs on the event loop while the virtual clock keeps pace with the wall
    // clock, a tick for every 250 ms that passed. The loop sleeps between events; a 20 ms timer
    // wakes it to look at the clock.
    CFakePump& pump = fakes_->FakePump();
    QElapsedTimer wall;
    wall.start();
    QTimer wake;
    wake.start(20);
    qint64 ticked = 0;
    const qint64 total = qint64(seconds) * 4;
    while (ticked < total) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 due = std::min(total, wall.elapsed() / 250);
        for (; ticked < due; ++ticked)
            pump.Tick();
    }
}

void CDriver::Execute(const QString& line, int lineNo, QTextStream& out) {
    const int sp = line.indexOf(QLatin1Char(' '));
    const QString cmd = sp < 0 ? line : line.left(sp);
    const QString arg = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
    if (cmd == QLatin1String("clock")) {
        const QDateTime t = QDateTime::fromString(arg, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid()) return Fail(lineNo, QStringLiteral("bad clock: ") + arg, out);
        SetClock(t);
        return;
    }
    if (!started_) {
        started_ = true;
        app_->Startup();
        app_->OpenConsole();
    }
    auto* graphics = dynamic_cast<CGraphicsDlg*>(Shown());
    bool ok = false;
    const int n = arg.toInt(&ok);
    if (cmd == QLatin1String("show")) {
        app_->ShowEquipment(n);
    } else if (cmd == QLatin1String("click") || cmd == QLatin1String("rclick") ||
               cmd == QLatin1String("press") || cmd == QLatin1String("release")) {
        if (!graphics) return Fail(lineNo, QStringLiteral("no panel is shown"), out);
        const QPoint p = graphics->ClientPointOf(n);
        if (p.x() < 0) return Fail(lineNo, QStringLiteral("no hot spot %1").arg(arg), out);
        const Qt::MouseButton b = cmd == QLatin1String("rclick") ? Qt::RightButton : Qt::LeftButton;
        if (QWidget* target = IsRealTime() ? graphics->EventTarget() : nullptr) {
            const QPointF global = target->mapToGlobal(QPointF(p));
            if (cmd != QLatin1String("release"))
                QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, p,
                                                                    global, b, b, Qt::NoModifier));
            if (cmd != QLatin1String("press"))
                QCoreApplication::postEvent(target,
                                            new QMouseEvent(QEvent::MouseButtonRelease, p, global,
                                                            b, Qt::NoButton, Qt::NoModifier));
            return;
        }
        if (cmd != QLatin1String("release")) graphics->DeliverMousePress(b, p);
        if (cmd != QLatin1String("press")) graphics->DeliverMouseRelease(b, p);
    } else if (cmd == QLatin1String("key")) {
        if (!SendKey(arg)) return Fail(lineNo, QStringLiteral("unknown key ") + arg, out);
    } else if (cmd == QLatin1String("type")) {
        TypeText(sp < 0 ? QString() : line.mid(sp + 1));
    } else if (cmd == QLatin1String("tick")) {
        if (IsRealTime())
            return Fail(lineNo,
                        QStringLiteral("tick needs virtual time; a real-time script lets time pass "
                                       "with seconds N"),
                        out);
        fakes_->FakePump().Ticks(ok ? n : 1);
    } else if (cmd == QLatin1String("seconds")) {
        // In real time the script runner waits; the wall clock moves on by itself.
        if (!IsRealTime()) fakes_->FakePump().Ticks((ok ? n : 1) * 4);
    } else if (cmd == QLatin1String("toolbar")) {
        if (app_->Console()) app_->Console()->PressToolbarButton(n);
    } else if (cmd == QLatin1String("command")) {
        if (app_->Console()) app_->Console()->OnCommand(n);
    } else if (cmd == QLatin1String("field")) {
        const int sp2 = arg.indexOf(QLatin1Char(' '));
        const int control = (sp2 < 0 ? arg : arg.left(sp2)).toInt();
        app_->OwnShipDlg().SetFieldText(control, sp2 < 0 ? QString() : arg.mid(sp2 + 1));
    } else if (cmd == QLatin1String("save")) {
        app_->OwnShipDlg().OnSave();
    } else if (cmd == QLatin1String("dump")) {
        Dump(arg, out);
    } else if (cmd == QLatin1String("snap")) {
        CWindowObject* w = Shown();
        QImage image = graphics ? graphics->RenderPanel()
                       : w      ? w->Render()
                                : app_->Console()->Render();
        if (!image.save(arg)) return Fail(lineNo, QStringLiteral("cannot write ") + arg, out);
    } else if (cmd == QLatin1String("screen")) {
        // The whole console with the shown window in place, as the operator sees it.
        QWidget* console = app_->Console() ? app_->Console()->Widget() : nullptr;
        if (!console || !console->grab().save(arg))
            return Fail(lineNo, QStringLiteral("cannot write ") + arg, out);
    } else if (cmd == QLatin1String("exercise")) {
        // An exercise read from the file, relative to the tree; the script's lines are the
        // trainee.
        auto* host = app_->FindExtension<exercise::CExerciseHost>();
        if (!host) return Fail(lineNo, QStringLiteral("this build has no exercises"), out);
        const QString error = host->Start(arg);
        if (!error.isEmpty()) return Fail(lineNo, error, out);
    } else if (cmd == QLatin1String("traffic")) {
        // A remote party on the air: "traffic dsc KEY=VALUE ... delay=S".
        const auto parsed = traffic::ParseTrafficLine(arg, true);
        if (!parsed.traffic)
            return Fail(
                lineNo,
                QStringLiteral("traffic: key %1: %2").arg(parsed.error.key, parsed.error.why), out);
        for (const QString& cut : parsed.cuts)
            qWarning("traffic line %d: %s", lineNo, qUtf8Printable(cut));
        traffic::SEnvelope envelope;
        envelope.source = traffic::ESource::Injected;
        if (!app_->Traffic()->Post(envelope, parsed.traffic->body,
                                   parsed.traffic->delay_s * std::int64_t{1000}))
            return Fail(lineNo, QStringLiteral("traffic: refused by the hub"), out);
    } else if (cmd == QLatin1String("join")) {
        if (const QString why = Join(arg); !why.isEmpty())
            return Fail(lineNo, QStringLiteral("join: ") + why, out);
    } else if (cmd == QLatin1String("wait")) {
        if (!ok || n < 0 || n > 3600)
            return Fail(lineNo, QStringLiteral("wait takes seconds from 0 to 3600"), out);
        // In real time the script runner waits, as for `seconds`.
        if (!IsRealTime()) WaitWallClock(n);
    } else if (cmd == QLatin1String("coast")) {
        if (arg != QLatin1String("on") && arg != QLatin1String("off"))
            return Fail(lineNo, QStringLiteral("coast takes on or off"), out);
        if (!app_->SetCoastStationsAnswer(arg == QLatin1String("on")))
            return Fail(lineNo, QStringLiteral("coast: the setting could not be saved"), out);
    } else if (cmd == QLatin1String("expect")) {
        if (!lastDump_.contains(arg))
            return Fail(lineNo, QStringLiteral("expected \"%1\"").arg(arg), out);
    } else {
        return Fail(lineNo, QStringLiteral("unknown command ") + cmd, out);
    }
}

void CDriver::Dump(const QString& what, QTextStream& out) {
    QStringList lines;
    CWindowObject* w = Shown();
    auto* e = dynamic_cast<CEquipmentDlg*>(w);
    if (what == QLatin1String("screen") || what == QLatin1String("attrs")) {
        if (e) lines = e->DumpScreen(what == QLatin1String("attrs"));
    } else if (what == QLatin1String("state")) {
        if (e)
            lines = e->DescribeState();
        else if (auto* logs = dynamic_cast<CLogsDlg*>(w))
            lines = logs->Rows();
        else if (dynamic_cast<COwnShipDlg*>(w)) {
            for (const auto& f : kOwnShipFields)
                lines << QStringLiteral("%1 %2").arg(f.key,
                                                     app_->OwnShipDlg().FieldText(f.control));
            // The "Coast stations answer" setting of the same window.
            lines << QStringLiteral("CoastStations %1").arg(app_->CoastStationsAnswer() ? 1 : 0);
        }
    } else if (what == QLatin1String("log")) {
        for (const SLogEntry& entry : app_->Log())
            lines << FormatLogLine(entry);
    } else if (what == QLatin1String("sounds")) {
        for (const auto& p : sounds_->plays)
            lines << p.file + (p.async ? QStringLiteral(" async") : QStringLiteral(" sync"));
    } else if (what == QLatin1String("boxes")) {
        lines = boxes_->texts;
    } else if (what == QLatin1String("help")) {
        for (int c : help_->contexts)
            lines << QString::number(c);
    } else if (what == QLatin1String("checks")) {
        if (auto* host = app_->FindExtension<exercise::CExerciseHost>())
            lines = host->DescribeChecks();
    } else if (what == QLatin1String("traffic")) {
        for (const auto& m : app_->Traffic()->Published())
            lines << traffic::FormatBody(m.body);
    } else if (what == QLatin1String("room")) {
        if (app_->Room())
            lines << app_->Room()->DescribeRoom().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    } else if (what == QLatin1String("coast")) {
        for (const auto& s : app_->Coast()->Stations())
            lines << traffic::FormatCoastStation(s);
        for (const auto& s : app_->Coast()->NavtexStations())
            lines << traffic::FormatNavtexStation(s);
    } else if (what == QLatin1String("shown")) {
        lines << QString::number(app_->ShownIdentifier());
        // The shown window's place in the console, in console client pixels.
        if (w) {
            const QRect r = w->WindowRect();
            lines << QStringLiteral("rect %1 %2 %3 %4")
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height());
        }
    }
    lastDump_ = lines.join(QLatin1Char('\n'));
    out << lastDump_;
    if (!lastDump_.isEmpty()) out << "\n";
}

} // namespace torvan
