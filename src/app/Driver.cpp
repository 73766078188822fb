/*
 * Plays a text script against the simulator, with its clock, pump, sound, message boxes and help
 * replaced by fakes. Run queues the command lines on the fake pump, and Execute turns each into
 * calls on the application, the shown window or the pump. Keys go through SendKey and TypeText, as
 * Qt key events or raw key codes. Dump keeps its text in lastDump_, which expect searches, so a
 * dump must come before the expect that relies on it. A failed line sets failed_ and the script
 * goes on; Run reports the failure in its return value.
 */
#include "app/Driver.h"

#include "app/EquipmentFactory.h"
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

#include <QKeyEvent>
#include <QWidget>

#include <array>

namespace torvan {

namespace {

struct SKeyName {
    const char* name;
    int qtKey;
    // Adds KeypadModifier to the event. PgUp is therefore sent as the keypad's 9, the same event
    // as KP9, and PgDn as KP3.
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

// Gives the Qt key for a typed character, or 0 if there is none. Letters map to one key in either
// case, so "a" and "A" both give Key_A and the caller tells them apart by modifier and text. Other
// ASCII characters work unchanged because Qt numbers those keys by their character code.
int QtKeyOfChar(QChar c) {
    const QChar u = c.toUpper();
    if (u >= QLatin1Char('A') && u <= QLatin1Char('Z')) return Qt::Key_A + (u.unicode() - 'A');
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return Qt::Key_0 + (c.unicode() - '0');
    if (c == QLatin1Char(' ')) return Qt::Key_Space;
    return c.unicode() < 0x7f ? c.unicode() : 0;
}

} // namespace

CDriver::CDriver() : CDriver(MakeEquipmentFactory()) {}

CDriver::CDriver(SEquipmentFactory factory) {
    auto fakes = std::make_unique<CFakeServices>();
    // The plain pointer is taken before the services move into the application, which owns them
    // from then on. It may be used only while app_ lives.
    fakes_ = fakes.get();
    app_ = std::make_unique<CSimulatorApp>(std::move(fakes), std::move(factory));
    // Key codes sent through the pump go to whatever equipment is shown at the moment of delivery,
    // and are dropped if the shown window is not equipment.
    fakes_->FakePump().SetKeyDeliverer([this](std::uint32_t code) {
        if (auto* e = dynamic_cast<CEquipmentDlg*>(Shown())) e->OnKeyCode(code);
    });
}

CDriver::~CDriver() = default;

// Callers ask again instead of keeping the pointer across commands, since a command or a key can
// change the shown window.
CWindowObject* CDriver::Shown() const {
    return app_->ShownWindow();
}

// Takes a raw key code or a key name with optional modifier prefixes. Returns false only for a
// name it can't resolve; a valid key with no window to receive it still counts as sent.
bool CDriver::SendKey(const QString& nameIn) {
    CWindowObject* w = Shown();
    QString name = nameIn;
    bool ok = false;
    // A bare number is a key code, so "5" means code 5 and not the digit key. The digit can be
    // sent with the type command, or with a prefix as in "Alt+5", which is not a number.
    const uint code = name.toUInt(&ok);
    if (ok) {
        if (auto* e = dynamic_cast<CEquipmentDlg*>(w)) e->OnKeyCode(code);
        return true;
    }
    Qt::KeyboardModifiers mods;
    // Prefixes may come in any order and number: "Alt+Shift+F3" loses "Alt+", then "Shift+", and
    // leaves "F3". Cutting after the first plus sign lets "Ctrl++" leave "+" as the key.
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
    // The length test leaves a lone "F" to be the letter. "F12" gives n = 12 and Key_F1 + 11;
    // numbers outside 1 to 24 leave the key unresolved.
    if (!qtKey && name.size() >= 2 && name[0] == QLatin1Char('F')) {
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24) qtKey = Qt::Key_F1 + n - 1;
    }
    if (!qtKey && name.size() == 1) {
        qtKey = QtKeyOfChar(name[0]);
        // The text follows Shift as a keyboard would: "Shift+a" carries "A", while "Alt+a" carries
        // "a".
        text = (mods & Qt::ShiftModifier) ? name.toUpper() : name;
    }
    // Named keys get the control character that a real key press carries in its text, for handlers
    // that read the text and not the key. The arrow and function keys keep an empty text.
    if (qtKey == Qt::Key_Return) text = QStringLiteral("\r");
    if (qtKey == Qt::Key_Escape) text = QString(QChar(27));
    if (qtKey == Qt::Key_Tab) text = QStringLiteral("\t");
    if (qtKey == Qt::Key_Backspace) text = QString(QChar(8));
    if (qtKey == Qt::Key_Space) text = QStringLiteral(" ");
    // This comes before the window test so that a misspelt name fails even when nothing is shown.
    if (!qtKey) return false;
    if (keypad) mods |= Qt::KeypadModifier;
    if (!w) return true;
    // The events go straight to the window object and not through Qt's event queue, so each is
    // handled before the next one is built. The window found at the start gets the whole sequence,
    // releases included.
    auto send = [w](QEvent::Type type, int key, Qt::KeyboardModifiers m, const QString& t) {
        QKeyEvent e(type, key, m, t);
        if (type == QEvent::KeyPress)
            w->DeliverKeyPress(e);
        else
            w->DeliverKeyRelease(e);
    };
    // Alt and Shift get presses of their own before the key and releases after it in reverse
    // order, for windows that follow the modifier keys themselves. Ctrl is given only as a
    // modifier on the key's events.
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

// Sends a press and a release for each character. The window is looked up for each one because a
// character may open or close a window; the rest of the text is dropped once none is shown.
void CDriver::TypeText(const QString& text) {
    for (QChar c : text) {
        CWindowObject* w = Shown();
        if (!w) return;
        // Only capital letters carry Shift. A character such as "!" arrives without it, with the
        // right text. One without a Qt key, such as "é", goes out with key 0 and its text.
        const Qt::KeyboardModifiers mods =
            c.isUpper() ? Qt::KeyboardModifiers(Qt::ShiftModifier) : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, QtKeyOfChar(c), mods, QString(c));
        w->DeliverKeyPress(press);
        QKeyEvent release(QEvent::KeyRelease, QtKeyOfChar(c), mods, QString(c));
        w->DeliverKeyRelease(release);
    }
}

// Records the failure without stopping the script, so that one run lists every failing line.
void CDriver::Fail(int lineNo, const QString& why, QTextStream& out) {
    failed_ = true;
    out << "FAIL line " << lineNo << ": " << why << "\n";
}

// Queues the whole script first and then runs it. Returns 1 if a line has failed and 0 otherwise;
// failed_ is not cleared here, so a failure in an earlier call on the same driver still counts.
int CDriver::Run(const QString& script, QTextStream& out) {
    const QStringList lines = script.split(QLatin1Char('\n'));
    CFakePump& pump = fakes_->FakePump();
    // A clock line before anything else sets the start time; the simulator starts at the first
    // other line.
    int lineNo = 0;
    for (const QString& raw : lines) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // The lambda needs its own copy of the number: by the time it runs, lineNo holds the
        // number of the last line. Blank lines and comments are counted too, so the numbers match
        // the script file.
        const int n = lineNo;
        pump.Queue([this, line, n, &out] { Execute(line, n, out); });
    }
    // What a line posted is handled before the next line runs, so an expect or a dump sees the
    // finished effect of the command before it.
    while (pump.RunNext())
        pump.DrainPosted();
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

// Returns an empty string on success and otherwise the reason, which Execute puts in its failure
// message.
QString CDriver::Join(const QString& arg) {
    // join HOST:PORT ROOM SEAT PASSWORD, the seat being the script's own vessel.
    const QStringList f = arg.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The last colon splits off the port, so a host may contain colons: "::1:1883" gives host
    // "::1" and port 1883. An empty host puts the colon at 0 and is refused below.
    const int colon = f.isEmpty() ? -1 : f[0].lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    const int port = colon < 0 ? 0 : f[0].mid(colon + 1).toInt(&portOk);
    if (f.size() != 4 || colon <= 0 || !portOk || port < 1 || port > 65535)
        return QStringLiteral("takes HOST:PORT ROOM SEAT PASSWORD");
    room::SRoomConfig config;
    config.host = f[0].left(colon);
    config.port = port;
    config.room = f[1];
    config.seat = f[2];
    config.password = f[3];
    const SOwnShipRecord& ship = app_->OwnShip();
    // The identity is taken from the ship's record and position as they are now, so a script that
    // edits the ship has to do so before it joins.
    room::SSeatIdentity identity{config.seat, ship.Name, ship.MMSINo,
                                 app_->Traffic()->OwnPosition()};
    // A second join replaces the link of the first. The new link is built before the assignment
    // destroys the old one.
    room_ = std::make_unique<room::CRoomLink>(
        *app_->Traffic(), MakeMosquittoLink(),
        [this](const QString& text) { app_->AddLogEntry(0, text); },
        [] { return QDateTime::currentMSecsSinceEpoch(); });
    if (!room_->Join(config, room::ERole::Seat, identity))
        return QStringLiteral("the room or seat name is not acceptable");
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
    // Quarter seconds, the length of one tick: a wait of 3 seconds makes 12 ticks.
    const qint64 total = qint64(seconds) * 4;
    while (ticked < total) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The count comes from the elapsed time and not from the number of wake-ups, so a slow
        // event is made up for: at 1100 ms with 2 ticks done, due is 4 and two ticks follow at
        // once. The minimum stops an overrun from adding ticks beyond the total.
        const qint64 due = std::min(total, wall.elapsed() / 250);
        for (; ticked < due; ++ticked)
            pump.Tick();
    }
}

// Runs one script line, split at its first space into a command and an argument. Each failure
// returns at once through Fail, so the rest of that command is skipped.
void CDriver::Execute(const QString& line, int lineNo, QTextStream& out) {
    const int sp = line.indexOf(QLatin1Char(' '));
    const QString cmd = sp < 0 ? line : line.left(sp);
    const QString arg = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
    if (cmd == QLatin1String("clock")) {
        const QDateTime t = QDateTime::fromString(arg, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!t.isValid()) return Fail(lineNo, QStringLiteral("bad clock: ") + arg, out);
        fakes_->FakeClock().Set(t);
        return;
    }
    // A clock line has returned by now, so it never starts the simulator itself. The flag makes
    // the start happen once, even over several calls of Run.
    if (!started_) {
        started_ = true;
        app_->Startup();
        app_->OpenConsole();
    }
    CFakePump& pump = fakes_->FakePump();
    // Looked up after the start and before the command acts; it is null when the shown window has
    // no graphics panel.
    auto* graphics = dynamic_cast<CGraphicsDlg*>(Shown());
    bool ok = false;
    // An argument that is not a number leaves n at 0 and ok false. Commands that don't test ok,
    // such as show or toolbar, then act on 0.
    const int n = arg.toInt(&ok);
    if (cmd == QLatin1String("show")) {
        app_->ShowEquipment(n);
    } else if (cmd == QLatin1String("click") || cmd == QLatin1String("rclick") ||
               cmd == QLatin1String("press") || cmd == QLatin1String("release")) {
        if (!graphics) return Fail(lineNo, QStringLiteral("no panel is shown"), out);
        const QPoint p = graphics->ClientPointOf(n);
        // A negative x is how ClientPointOf reports an identifier with no hot spot on the panel.
        if (p.x() < 0) return Fail(lineNo, QStringLiteral("no hot spot %1").arg(arg), out);
        const Qt::MouseButton b = cmd == QLatin1String("rclick") ? Qt::RightButton : Qt::LeftButton;
        // A click does both steps, press only the first and release only the second, so a script
        // can tick the clock while a button is held. Press and release use the left button.
        if (cmd != QLatin1String("release")) graphics->DeliverMousePress(b, p);
        if (cmd != QLatin1String("press")) graphics->DeliverMouseRelease(b, p);
    } else if (cmd == QLatin1String("key")) {
        if (!SendKey(arg)) return Fail(lineNo, QStringLiteral("unknown key ") + arg, out);
    } else if (cmd == QLatin1String("type")) {
        // The text is cut from the line and not from arg, which is trimmed: "type", two spaces and
        // "ab" types " ab". Spaces at the end are already gone, since Run trims the line.
        TypeText(sp < 0 ? QString() : line.mid(sp + 1));
    } else if (cmd == QLatin1String("tick")) {
        pump.Ticks(ok ? n : 1);
    } else if (cmd == QLatin1String("seconds")) {
        // Four ticks of 250 ms make a second, so "seconds 3" gives 12 ticks and a missing number
        // gives 4.
        pump.Ticks((ok ? n : 1) * 4);
    } else if (cmd == QLatin1String("toolbar")) {
        if (app_->Console()) app_->Console()->PressToolbarButton(n);
    } else if (cmd == QLatin1String("command")) {
        if (app_->Console()) app_->Console()->OnCommand(n);
    } else if (cmd == QLatin1String("field")) {
        const int sp2 = arg.indexOf(QLatin1Char(' '));
        // Only the first space separates, so the value may hold spaces: "field 12 Sea Star" puts
        // "Sea Star" in control 12. Without a value the field is set to an empty text.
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
    } else if (cmd == QLatin1String("traffic")) {
        // A remote party on the air: "traffic dsc KEY=VALUE ... delay=S".
        const auto parsed = traffic::ParseTrafficLine(arg, true);
        if (!parsed.traffic)
            return Fail(
                lineNo,
                QStringLiteral("traffic: key %1: %2").arg(parsed.error.key, parsed.error.why), out);
        // Texts cut to their limits give a warning only, and the shortened message is still
        // posted.
        for (const QString& cut : parsed.cuts)
            qWarning("traffic line %d: %s", lineNo, qUtf8Printable(cut));
        traffic::SEnvelope envelope;
        envelope.source = traffic::ESource::Injected;
        // The hub takes the delay in milliseconds, so "delay=5" posts with 5000. The message is
        // heard only once the script moves the clock far enough.
        if (!app_->Traffic()->Post(envelope, parsed.traffic->body,
                                   parsed.traffic->delay_s * std::int64_t{1000}))
            return Fail(lineNo, QStringLiteral("traffic: refused by the hub"), out);
    } else if (cmd == QLatin1String("join")) {
        if (const QString why = Join(arg); !why.isEmpty())
            return Fail(lineNo, QStringLiteral("join: ") + why, out);
    } else if (cmd == QLatin1String("wait")) {
        // The number is required here, unlike for tick and seconds, and at most an hour is allowed
        // because the wait takes real time. "wait 0" returns at once.
        if (!ok || n < 0 || n > 3600)
            return Fail(lineNo, QStringLiteral("wait takes seconds from 0 to 3600"), out);
        WaitWallClock(n);
    } else if (cmd == QLatin1String("coast")) {
        if (arg != QLatin1String("on") && arg != QLatin1String("off"))
            return Fail(lineNo, QStringLiteral("coast takes on or off"), out);
        if (!app_->SetCoastStationsAnswer(arg == QLatin1String("on")))
            return Fail(lineNo, QStringLiteral("coast: the setting could not be saved"), out);
    } else if (cmd == QLatin1String("expect")) {
        // Looks for the argument as a plain, case-sensitive piece of the last dump. It has no line
        // break, so it must lie within one dumped line; with no dump yet, any text fails.
        if (!lastDump_.contains(arg))
            return Fail(lineNo, QStringLiteral("expected \"%1\"").arg(arg), out);
    } else {
        return Fail(lineNo, QStringLiteral("unknown command ") + cmd, out);
    }
}

// Collects the asked view as lines, prints them and keeps them for expect. An unknown name, or a
// view the shown window can't give, prints nothing and leaves an empty dump, so the earlier one
// can't satisfy a later expect by mistake.
void CDriver::Dump(const QString& what, QTextStream& out) {
    QStringList lines;
    CWindowObject* w = Shown();
    auto* e = dynamic_cast<CEquipmentDlg*>(w);
    if (what == QLatin1String("screen") || what == QLatin1String("attrs")) {
        // The same call serves both views; its flag asks for the attributes in place of the plain
        // screen.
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
        for (const auto& p : fakes_->FakeSound().plays)
            lines << p.file + (p.async ? QStringLiteral(" async") : QStringLiteral(" sync"));
    } else if (what == QLatin1String("boxes")) {
        lines = fakes_->FakeBox().texts;
    } else if (what == QLatin1String("help")) {
        for (int c : fakes_->FakeHelp().contexts)
            lines << QString::number(c);
    } else if (what == QLatin1String("traffic")) {
        for (const auto& m : app_->Traffic()->Published())
            lines << traffic::FormatBody(m.body);
    } else if (what == QLatin1String("room")) {
        // Before a join there is no link, and the dump stays empty.
        if (room_) lines << room_->DescribeRoom().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    } else if (what == QLatin1String("coast")) {
        for (const auto& s : app_->Coast()->Stations())
            lines << traffic::FormatCoastStation(s);
        for (const auto& s : app_->Coast()->NavtexStations())
            lines << traffic::FormatNavtexStation(s);
    } else if (what == QLatin1String("shown")) {
        lines << QString::number(app_->ShownIdentifier());
        // The shown window's place in the console, in console client pixels.
        if (w) {
            // The rectangle is added only when a window is shown; otherwise the dump holds the
            // identifier alone.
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
