#pragma once
// The Qt implementations of the platform services, used by the program.

#include "Services.h"

#include <QObject>

#include <deque>
#include <memory>

namespace torvan {

// The wall clock of the machine, shifted by an offset (zero in the program; the real-time
// driver starts its runs at a fixed local time and lets them run at the real pace).
class CQtClock : public IClock {
public:
    std::time_t Now() const override { return static_cast<std::time_t>(NowMs() / 1000); }
    std::int64_t NowMs() const override;
    // Makes the clock read local from now on, running on at wall-clock pace.
    void SetLocal(const QDateTime& local);

private:
    std::int64_t offset_ms_ = 0;
};

// The pump on the Qt event loop.
//
// The console's ticker is run by the pump itself, by wall-clock time, not by a QTimer whose
// handler would have to return before it fires again: a step of any modal wait first runs the
// ticks that are due and sleeps at most until the next one, so the software timers keep their
// periods while a wait runs, wherever it was entered from (inside a tick too). A wake-up timer
// that is registered afresh before every tick runs the due ticks while Qt's own modal loops
// (message boxes, pop-up menus, dialogs) hold the event loop. Owned by CQtServices; its one
// Qt timer is that wake-up.
class CQtPump : public IPump {
public:
    // Longest a Timed step sleeps when no ticker runs, so that a wait on the clock alone
    // (a synchronous sound before the console opens) still sees time pass.
    static constexpr int kIdleStep_ms = 250;
    // Ticks that are overdue by more than this (the machine was suspended, a blocking call
    // held the loop) are not run in a burst: the schedule starts again from now.
    static constexpr int kMaxLate_ms = 1000;

    CQtPump();
    ~CQtPump() override;

    bool Step(WaitKind kind) override;
    void Post(std::function<void()> task) override;
    void DrainPosted() override;
    void StartTicker(int period_ms, std::function<void()> tick) override;
    void StopTicker() override;

    // Runs task at the start of the next step of a wait for a key (the console's loop is one),
    // after the waiting loop has looked at what the previous step brought; timed waits pass it
    // by. The real-time driver hands its script lines to the loop this way, one a step, as the
    // fake pump takes its script.
    void AtNextStep(std::function<void()> task) { atStep_.push_back(std::move(task)); }
    // From now on every step gives up at once, so that every open wait ends as if its window
    // went away (the end of a real-time script).
    void GiveUpWaits() { givingUp_ = true; }
    // Ticks run since the ticker started.
    std::int64_t TicksRun() const { return ticksRun_; }

private:
    class CWake;
    // Runs every tick that is due by now; arms the wake-up for the next one.
    void RunDueTicks();
    void ArmWake(bool timed);
    std::int64_t Monotonic_ms() const;

    std::deque<std::function<void()>> posted_;
    std::deque<std::function<void()>> atStep_;
    bool scheduled_ = false;
    std::unique_ptr<CWake> wake_;
    std::function<void()> tick_;
    int period_ms_ = 0;
    std::int64_t nextDue_ms_ = 0;
    std::int64_t ticksRun_ = 0;
    bool givingUp_ = false;
};

class CQtServices : public CServices {
public:
    CQtServices();
    ~CQtServices() override;
    bool IsVirtual() const override { return false; }
    CQtClock& QtClock() const { return static_cast<CQtClock&>(*clock_); }
    CQtPump& QtPump() const { return static_cast<CQtPump&>(*pump_); }
};

} // namespace torvan
