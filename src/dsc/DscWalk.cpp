// The pure part of the DSC controller: table look-ups, the history stack, the walk from one
// (screen, step) to the next and the one-second countdown.

#include "dsc/DscController.h"

#include <algorithm>

namespace torvan::dsc {

// A list is a flat array: the title at 0, then code and name pairs, then a null where the next
// code would stand. Only code positions are tested, so {title, "ROM", "Rom", "RAM", "RAM", null}
// counts 2.
int ListCount(List list) {
    if (!list) return 0;
    int n = 0;
    while (list[2 * n + 1])
        ++n;
    return n;
}

const char* ListCode(List list, int index) {
    // ListCount also covers a null list, so a bad index or a missing list yields an empty string,
    // not a null pointer.
    if (index < 0 || index >= ListCount(list)) return "";
    return list[2 * index + 1];
}

const char* ListName(List list, int index) {
    if (index < 0 || index >= ListCount(list)) return "";
    return list[2 * index + 2];
}

const STransition* FindTransition(std::span<const STransition> table, int screen, int step,
                                  int key) {
    // The first matching row wins, so the order of rows matters if two share the same three
    // values. The result points into the caller's table.
    for (const STransition& r : table)
        if (r.screen == screen && r.fromStep == step && r.key == key) return &r;
    return nullptr;
}

const STimedTransition* FindTimed(std::span<const STimedTransition> table, int screen, int step) {
    for (const STimedTransition& r : table)
        if (r.screen == screen && r.step == step) return &r;
    return nullptr;
}

void PushHistory(std::vector<SScreenStep>& history, SScreenStep pair) {
    // A pair is pushed only if absent: with A, B, C on the stack, pushing A leaves A alone.
    const auto it = std::find(history.begin(), history.end(), pair);
    if (it != history.end()) {
        // Coming back along a loop cuts the stack back instead of growing it.
        history.erase(it + 1, history.end());
        return;
    }
    history.push_back(pair);
}

SWalk Walk(SWalk walk, SJump jump, std::span<const STimedTransition> timed) {
    // The position being left has to be pushed before the screen and step are overwritten below.
    if (jump.kind == kCallScreen || jump.kind == kCallStep)
        PushHistory(walk.history, {walk.screen, walk.step});
    if (jump.kind == kScreen || jump.kind == kCallScreen) {
        walk.screen = jump.target;
        walk.step = 0;
    } else {
        walk.step = jump.target;
    }
    // Every jump restarts the countdown from the table, even a jump to the same step.
    walk.armed = false;
    walk.timed = FindTimed(timed, walk.screen, walk.step);
    if (walk.timed) {
        walk.armed = true;
        walk.remaining_s = walk.timed->seconds;
    } else {
        walk.remaining_s = 0;
    }
    return walk;
}

SCountdownTick TickCountdown(SWalk walk) {
    SCountdownTick t;
    if (walk.armed && walk.timed) {
        walk.remaining_s -= 1;
        // With 3 seconds the third tick fires. Clearing armed stops a second firing; the caller
        // has to carry out the returned jump.
        if (walk.remaining_s <= 0) {
            walk.armed = false;
            walk.remaining_s = 0;
            t.fired = true;
            t.jump = walk.timed->Jump();
        }
    }
    t.walk = std::move(walk);
    return t;
}

SBack Back(SWalk walk) {
    SBack b;
    if (walk.history.empty()) {
        b.toIdle = true;
    } else {
        b.pair = walk.history.back();
        walk.history.pop_back();
        // Only the history is popped here; the screen and step in the walk stay as they were, and
        // the caller moves to pair. The flag tells it that the popped pair is where it already
        // stands.
        b.same = b.pair == SScreenStep{walk.screen, walk.step};
    }
    b.walk = std::move(walk);
    return b;
}

} // namespace torvan::dsc
