#pragma once
// CTimerList: the simulator's software timers, counted in 250 ms ticks.
//
// Owned by the application; the console's 250 ms window timer calls Tick. An expiry calls back
// into equipment code, which may set or kill timers, or run a nested tick through a modal wait.
// Entries therefore never move while a tick is running: killed entries are only marked, and
// they are freed when the outermost tick ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace torvan {

class CTimerList {
public:
    static constexpr int kTick_ms = 250;
    using Expiry = std::function<void(int owner, unsigned timerId)>;

    explicit CTimerList(Expiry expiry) : expiry_(std::move(expiry)) {}

    unsigned Set(int owner, unsigned timerId, int period_ms);
    int Kill(int owner, unsigned timerId);
    void Tick();
    void Clear();

    // Live entries, for tests and the driver.
    int Count() const;
    bool IsRunning(int owner, unsigned timerId) const { return Find(owner, timerId) != nullptr; }
    int Countdown(int owner, unsigned timerId) const;

private:
    struct Entry {
        int owner;
        unsigned id;
        int reload;
        int countdown;
        bool dead = false;
    };
    Entry* Find(int owner, unsigned timerId) const;
    void Compact();

    Expiry expiry_;
    std::vector<std::unique_ptr<Entry>> entries_;
    int depth_ = 0;
    bool needsCompact_ = false;
};

} // namespace torvan
