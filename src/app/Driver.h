#pragma once
// CDriver: runs a script of commands against the whole simulator on the fake services.
//
// Every script line becomes a step in the fake pump's script queue, so a modal wait opened by
// one line (a pull-down, a template dialog, a wait for a key) takes the following lines as
// its input, and the script's end ends every wait still open.

#include "platform/FakeServices.h"
#include "room/RoomLink.h"
#include "shell/SimulatorApp.h"

#include <QStringList>
#include <QTextStream>

namespace torvan {

class CDriver {
public:
    // Builds the simulator on fresh fake services with the program's equipment (or the
    // given factory's).
    CDriver();
    explicit CDriver(SEquipmentFactory factory);
    ~CDriver();

    // Runs the script; returns 0 when every expect held, 1 otherwise.
    int Run(const QString& script, QTextStream& out);

    CSimulatorApp& App() { return *app_; }
    CFakeServices& Fakes() { return *fakes_; }
    // The text of the last dump.
    const QString& LastDump() const { return lastDump_; }

    // Delivers a named key ("Enter", "F1", "Alt+N", ...) or a numeric key code to the shown
    // window. Returns false for an unknown name.
    bool SendKey(const QString& name);
    void TypeText(const QString& text);

private:
    void Execute(const QString& line, int lineNo, QTextStream& out);
    void Dump(const QString& what, QTextStream& out);
    void Fail(int lineNo, const QString& why, QTextStream& out);
    CWindowObject* Shown() const;
    // The classroom lines: `join` (why it failed, or empty) and `wait`.
    QString Join(const QString& arg);
    void WaitWallClock(int seconds);

    CFakeServices* fakes_ = nullptr; // owned by the app
    std::unique_ptr<CSimulatorApp> app_;
    QString lastDump_;
    bool failed_ = false;
    bool started_ = false;
};

} // namespace torvan
