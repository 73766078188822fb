#pragma once
// The walk over every (screen, step) a DSC controller can reach from the watch display, shared
// by the walk tests of both models. The walk goes breadth first from power on; each place is
// reached again by replaying its shortest path on a controller of its own, so that what one
// check does to a controller never leaks into the next.
//
// A rig is one controller under test, default constructed: `Do(action)` presses a key or, for
// kTimeStep, lets the step's time pass; `State()` tells two places apart, its first two values
// the screen and the step; `Controller()` is the controller itself.

#include "dsc/DscController.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace torvan::test {

inline constexpr int kTimeStep = -1; // wait until the countdown of the step runs out

using SWalkState = std::vector<int>;
using SWalkPath = std::vector<int>;
using SWalkPlaces = std::map<SWalkState, SWalkPath>; // place -> shortest path from power on

inline std::string DescribePath(const SWalkPath& path) {
    std::string s;
    for (int a : path)
        s += (a == kTimeStep ? std::string("T") : std::to_string(a)) + " ";
    return s;
}

// "screen S step T by PATH", to name the place in a failure.
inline std::string WhereOf(const CDscController& d, const SWalkPath& path) {
    return "screen " + std::to_string(d.Screen()) + " step " + std::to_string(d.Step()) + " by " +
           DescribePath(path);
}

// Powers the rig on and repeats the path.
template <class TRig> void Replay(TRig& rig, const SWalkPath& path) {
    rig.Do(dsc::kKeyPower);
    for (int a : path)
        rig.Do(a);
}

// Walks every place once. With a list open, each choice is one move (down to it, then ENT)
// and CANCEL another; otherwise each key `keysAt(controller)` names and the passing of the
// step's time. `visit(rig, path)` checks a place the first time the walk reaches it, with the
// rig standing there; what it does to the rig does not change the walk.
template <class TRig, class TKeys, class TVisit>
SWalkPlaces WalkFromPowerOn(TKeys keysAt, TVisit visit) {
    SWalkPlaces seen;
    std::deque<SWalkState> queue;
    {
        TRig first;
        first.Do(dsc::kKeyPower);
        seen[first.State()] = {};
        queue.push_back(first.State());
    }
    while (!queue.empty()) {
        const SWalkPath path = seen[queue.front()];
        queue.pop_front();
        std::vector<SWalkPath> moves;
        {
            TRig rig;
            Replay(rig, path);
            const CDscController& d = rig.Controller();
            if (d.OpenListPtr()) {
                for (int i = 0; i < dsc::ListCount(d.OpenListPtr()); ++i) {
                    SWalkPath m(static_cast<std::size_t>(i), dsc::kKeyDown);
                    m.push_back(dsc::kKeyEnt);
                    moves.push_back(m);
                }
                moves.push_back({dsc::kKeyCancel});
            } else {
                for (int k : keysAt(d))
                    moves.push_back({k});
                moves.push_back({kTimeStep});
            }
        }
        for (const SWalkPath& move : moves) {
            TRig rig;
            Replay(rig, path);
            for (int a : move)
                rig.Do(a);
            const SWalkState state = rig.State();
            if (seen.count(state)) continue;
            SWalkPath next = path;
            next.insert(next.end(), move.begin(), move.end());
            seen[state] = next;
            queue.push_back(state);
            visit(rig, next);
        }
    }
    return seen;
}

// The (screen, step) pairs among the places.
inline std::set<std::pair<int, int>> StepsOf(const SWalkPlaces& places) {
    std::set<std::pair<int, int>> steps;
    for (const auto& [state, path] : places)
        steps.insert({state[0], state[1]});
    return steps;
}

// Both display lines hold their 24 characters.
inline void ExpectFullLines(const CDscController& d, const std::string& where) {
    EXPECT_EQ(d.Line(0).size(), 24) << where;
    EXPECT_EQ(d.Line(1).size(), 24) << where;
}

// Repeated CANCEL brings the watch display back.
template <class TRig> void ExpectCancelLeadsHome(TRig& rig, const std::string& where) {
    for (int cancels = 0; rig.Controller().Screen() != 0 && cancels < 40; ++cancels)
        rig.Do(dsc::kKeyCancel);
    EXPECT_EQ(rig.Controller().Screen(), 0) << where << ": CANCEL is trapped";
}

} // namespace torvan::test
