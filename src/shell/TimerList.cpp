#include "shell/TimerList.h"

#include <algorithm>

namespace torvan {

CTimerList::Entry* CTimerList::Find(int owner, unsigned timerId) const {
    for (const auto& e : entries_)
        if (!e->dead && e->owner == owner && e->id == timerId) return e.get();
    return nullptr;
}

unsigned CTimerList::Set(int owner, unsigned timerId, int period_ms) {
    const int ticks = period_ms / kTick_ms;
    if (Entry* e = Find(owner, timerId)) {
        e->reload = ticks; // the running countdown is left as it is
        return timerId;
    }
    entries_.push_back(std::make_unique<Entry>(Entry{owner, timerId, ticks, ticks}));
    return timerId;
}

int CTimerList::Kill(int owner, unsigned timerId) {
    Entry* e = Find(owner, timerId);
    if (!e) return 0;
    e->dead = true;
    if (depth_ == 0)
        Compact();
    else
        needsCompact_ = true;
    return 1;
}

void CTimerList::Tick() {
    ++depth_;
    // Only the entries that exist when the tick starts are served in it.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (e->dead) continue;
        if (--e->countdown > 0) continue;
        // Reload before the call, so a nested tick inside the handler counts a fresh period
        // instead of firing the same entry again at once.
        const int reloadBefore = e->reload;
        e->countdown = e->reload;
        expiry_(e->owner, e->id);
        // The entry stays allocated until the outermost tick ends, so this is safe; a new
        // period set by the handler starts now, as it would have on a reload after the call.
        if (!e->dead && e->reload != reloadBefore) e->countdown = e->reload;
    }
    if (--depth_ == 0 && needsCompact_) Compact();
}

void CTimerList::Compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<Entry>& e) { return e->dead; }),
                   entries_.end());
    needsCompact_ = false;
}

void CTimerList::Clear() {
    if (depth_ == 0) {
        entries_.clear();
        return;
    }
    for (auto& e : entries_)
        e->dead = true;
    needsCompact_ = true;
}

int CTimerList::Count() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

int CTimerList::Countdown(int owner, unsigned timerId) const {
    const Entry* e = Find(owner, timerId);
    return e ? e->countdown : -1;
}

} // namespace torvan
