#pragma once
// CDriver: runs a script of commands against the whole simulator.
//
// In virtual mode (the default) the simulator stands on the fake services: every script line
// becomes a step in the fake pump's script queue, so a modal wait opened by one line (a
// pull-down, a template dialog, a wait for a key) takes the following lines as its input, and
// the script's end ends every wait still open.
//
// In real-time mode the simulator stands on the Qt clock and pump and runs on the real event
// loop: keys and clicks are posted to the shown window as events, `seconds N` lets N seconds of
// wall-clock time pass while the loop runs, and the lines are taken from the event loop, so a
// wait opened by one line takes the next ones there too. Boxes, sounds, help and the profile
// are the recording ones, so that the dumps read as in virtual mode and no person is asked.

#include "platform/FakeServices.h"
#include "room/RoomLink.h"
#include "shell/SimulatorApp.h"

#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

namespace torvan {

class CQtClock;
class CQtPump;

class CDriver {
public:
    enum class EMode { Virtual, RealTime };

    // Builds the simulator on fresh services with the program's equipment (or the given
    // factory's).
    explicit CDriver(EMode mode = EMode::Virtual);
    explicit CDriver(SEquipmentFactory factory, EMode mode = EMode::Virtual);
    ~CDriver();

    // Runs the script; returns 0 when every expect held, 1 otherwise.
    int Run(const QString& script, QTextStream& out);

    CSimulatorApp& App() { return *app_; }
    // The fake services of a virtual run.
    CFakeServices& Fakes() { return *fakes_; }
    bool IsRealTime() const { return mode_ == EMode::RealTime; }
    // The text of the last dump.
    const QString& LastDump() const { return lastDump_; }

    // Delivers a named key ("Enter", "F1", "Alt+N", ...) or a numeric key code to the shown
    // window (posts it, in real time). Returns false for an unknown name.
    bool SendKey(const QString& name);
    void TypeText(const QString& text);

private:
    class CScriptRunner;
    struct SLine {
        int number;
        QString text;
    };
    void Execute(const QString& line, int lineNo, QTextStream& out);
    void Dump(const QString& what, QTextStream& out);
    void Fail(int lineNo, const QString& why, QTextStream& out);
    void SetClock(const QDateTime& local);
    void RunRealTime(const std::vector<SLine>& lines, QTextStream& out);
    void RunVirtual(const QStringList& lines, QTextStream& out);
    CWindowObject* Shown() const;
    // The classroom lines: `join` (why it failed, or empty) and `wait`.
    QString Join(const QString& arg);
    void WaitWallClock(int seconds);

    EMode mode_;
    CFakeServices* fakes_ = nullptr; // owned by the app, in a virtual run
    CQtClock* qtClock_ = nullptr;    // owned by the app, in a real-time run
    CQtPump* qtPump_ = nullptr;
    // What the services recorded, in either mode.
    CFakeMessageBox* boxes_ = nullptr;
    CFakeSound* sounds_ = nullptr;
    CFakeHelp* help_ = nullptr;
    std::unique_ptr<CSimulatorApp> app_;
    std::unique_ptr<CScriptRunner> runner_;
    QString lastDump_;
    bool failed_ = false;
    bool started_ = false;
};

} // namespace torvan
