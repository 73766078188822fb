// Every (screen, step) the VHF set's DSC controller can reach from the watch display, found by
// a walk over the keys and the passing of each step's time: each shows two lines of 24
// characters, the "Tx" indication is lit only in a step that transmits, and from every one of
// them repeated CANCEL and POWER alike end on the watch display with nothing keyed; leaving a
// transmission that way puts the set back on channel 16.

#include "support/TestApp.h"
#include "vhf/VhfDlg.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace torvan;

namespace {

constexpr int kTimeStep = -1; // wait until the countdown of the step runs out

// A VHF set of its own, without a window; time passes by its one-second timer.
struct CSet {
    CVhfDlg v;
    void Do(int action) {
        if (action != kTimeStep) {
            v.PressKey(action);
            return;
        }
        // Until the step's record fires (a step that re-arms itself counts as moved on).
        const int screen = v.Screen(), step = v.Step();
        for (int s = 0; s < 400 && v.Countdown() > 0; ++s) {
            v.OnEquipmentTimer(CDscDlg::kSecondTimer);
            if (v.Screen() != screen || v.Step() != step) break;
        }
    }
    void Replay(const std::vector<int>& path) {
        Do(dsc::kKeyPower);
        for (int a : path)
            Do(a);
    }
    bool InTransmittingStep() const {
        for (const dsc::SScreenStep& s : vhf::kTransmittingSteps)
            if (v.Screen() == s.screen && v.Step() == s.step) return true;
        return false;
    }
};

// What tells two places of the walk apart: the step, the open list, the call choices that lead
// the walk different ways, and whether something was typed.
using SState = std::vector<int>;
SState StateOf(const CVhfDlg& v) {
    return {v.Screen(),
            v.Step(),
            v.OpenListPtr() ? 1 : 0,
            v.Call().callTypeIndex,
            v.Filing() ? 1 : 0,
            v.WorkingChannel() == dsc::kNone ? 0 : 1,
            v.EntryValue() != 0 ? 1 : 0};
}

std::string Describe(const std::vector<int>& path) {
    std::string s;
    for (int a : path)
        s += (a == kTimeStep ? std::string("T") : std::to_string(a)) + " ";
    return s;
}

} // namespace

TEST(VhfWalk, EveryReachableStepEndsOnTheWatchWithNothingKeyed) {
    test::CTestApp t;
    std::map<SState, std::vector<int>> seen; // state -> shortest path from power on
    std::deque<SState> queue;
    {
        CSet first;
        first.Do(dsc::kKeyPower);
        seen[StateOf(first.v)] = {};
        queue.push_back(StateOf(first.v));
    }
    // With a list open, each choice is one move (down to it, then ENT); otherwise each DSC key
    // and the passing of the step's time. The radiotelephone keys do not move the controller.
    const auto movesAt = [](const SState& state, int listCount) {
        std::vector<std::vector<int>> moves;
        if (state[2]) {
            for (int i = 0; i < listCount; ++i) {
                std::vector<int> m(static_cast<std::size_t>(i), dsc::kKeyDown);
                m.push_back(dsc::kKeyEnt);
                moves.push_back(m);
            }
            moves.push_back({dsc::kKeyCancel});
            return moves;
        }
        for (int k = 0; k <= dsc::kKeyCall; ++k)
            moves.push_back({k});
        moves.push_back({kTimeStep});
        return moves;
    };

    std::set<std::pair<int, int>> transmissions;
    while (!queue.empty()) {
        const SState here = queue.front();
        const std::vector<int> path = seen[here];
        queue.pop_front();
        int listCount = 0;
        {
            CSet set;
            set.Replay(path);
            listCount = dsc::ListCount(set.v.OpenListPtr());
        }
        for (const std::vector<int>& move : movesAt(here, listCount)) {
            CSet set;
            set.Replay(path);
            for (int a : move)
                set.Do(a);
            const SState state = StateOf(set.v);
            if (seen.count(state)) continue;
            std::vector<int> next = path;
            next.insert(next.end(), move.begin(), move.end());
            seen[state] = next;
            queue.push_back(state);

            const std::string where = "screen " + std::to_string(set.v.Screen()) + " step " +
                                      std::to_string(set.v.Step()) + " by " + Describe(next);
            EXPECT_EQ(set.v.Line(0).size(), 24) << where;
            EXPECT_EQ(set.v.Line(1).size(), 24) << where;
            const bool transmitting = set.InTransmittingStep();
            EXPECT_TRUE(!set.v.Transmitting() || transmitting) << where << ": Tx lit";
            if (transmitting) transmissions.insert({set.v.Screen(), set.v.Step()});

            CSet off;
            off.Replay(next);
            off.Do(dsc::kKeyPower);
            EXPECT_FALSE(off.v.Transmitting() || off.v.Keyed()) << where << ": keyed after POWER";
            if (transmitting) {
                EXPECT_EQ(off.v.Channel(), vhf::kCallingChannel) << where;
            }

            int cancels = 0;
            while (set.v.Screen() != 0 && cancels < 40) {
                set.Do(dsc::kKeyCancel);
                ++cancels;
            }
            EXPECT_EQ(set.v.Screen(), 0) << where << ": CANCEL is trapped";
            EXPECT_FALSE(set.v.Transmitting() || set.v.Keyed()) << where << ": keyed after CANCEL";
            if (transmitting) {
                EXPECT_EQ(set.v.Channel(), vhf::kCallingChannel) << where;
            }
        }
    }
    std::set<std::pair<int, int>> steps;
    for (const auto& [state, path] : seen)
        steps.insert({state[0], state[1]});
    RecordProperty("states", static_cast<int>(seen.size()));
    RecordProperty("steps", static_cast<int>(steps.size()));
    // Every transmission of the set was reached and left both ways.
    EXPECT_EQ(transmissions, (std::set<std::pair<int, int>>{{1, 2}, {19, 3}, {31, 2}}));
}
