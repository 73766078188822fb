// Every (screen, step) the MF/HF DSC terminal can reach from the watch display: each shows two
// lines of 24 characters, repeated CANCEL always brings the watch display back, and nothing
// stays keyed once it is there.

#include "dsc/MfHfDscDlg.h"
#include "support/FakeSsbControl.h"
#include "support/TestApp.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace torvan;

namespace {

constexpr int kTimeStep = -1; // wait until the countdown of the step runs out

struct CTerminal {
    CFakeSsbControl ssb;
    CMfHfDscDlg d;
    CTerminal() { d.SetSsbControl(&ssb); }
    void Do(int action) {
        if (action != kTimeStep) {
            d.PressKey(action);
            return;
        }
        for (int s = 0; s < 400 && d.Countdown() > 0; ++s)
            d.OnEquipmentTimer(CDscDlg::kSecondTimer);
    }
};

// What tells two places of the walk apart: the step, the open list and its choice, and the
// call choices that lead the walk different ways.
using SState = std::vector<int>;
SState StateOf(const CMfHfDscDlg& d) {
    return {d.Screen(),        d.Step(),          d.OpenListPtr() ? 1 : 0, d.Call().callTypeIndex,
            d.MessageChoice(), d.Filing() ? 1 : 0};
}

std::string Describe(const std::vector<int>& path) {
    std::string s;
    for (int a : path)
        s += (a == kTimeStep ? std::string("T") : std::to_string(a)) + " ";
    return s;
}

} // namespace

TEST(MfHfWalk, EveryReachableStepShowsFullLinesAndCancelLeadsHome) {
    test::CTestApp t;
    std::map<SState, std::vector<int>> seen; // state -> shortest path from power on
    std::deque<SState> queue;
    {
        CTerminal first;
        first.Do(dsc::kKeyPower);
        seen[StateOf(first.d)] = {};
        queue.push_back(StateOf(first.d));
    }
    // With a list open, each choice is one move (down to it, then ENT); otherwise each key
    // and the passing of the step's time.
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
        // Every digit is a shortcut on the watch display and in the set-up menu; elsewhere
        // one digit types like another.
        const bool shortcuts = state[0] == 0 || state[0] == 2;
        for (int k = 0; k <= dsc::kKeyCall; ++k)
            if (k > 9 || k < 2 || shortcuts) moves.push_back({k});
        moves.push_back({kTimeStep});
        return moves;
    };

    while (!queue.empty()) {
        const SState here = queue.front();
        const std::vector<int> path = seen[here];
        queue.pop_front();
        int listCount = 0;
        {
            CTerminal term;
            term.Do(dsc::kKeyPower);
            for (int p : path)
                term.Do(p);
            listCount = dsc::ListCount(term.d.OpenListPtr());
        }
        for (const std::vector<int>& move : movesAt(here, listCount)) {
            CTerminal term;
            term.Do(dsc::kKeyPower);
            for (int p : path)
                term.Do(p);
            for (int a : move)
                term.Do(a);
            const SState state = StateOf(term.d);
            if (seen.count(state)) continue;
            std::vector<int> next = path;
            next.insert(next.end(), move.begin(), move.end());
            seen[state] = next;
            queue.push_back(state);

            const std::string where = "screen " + std::to_string(term.d.Screen()) + " step " +
                                      std::to_string(term.d.Step()) + " by " + Describe(next);
            EXPECT_EQ(term.d.Line(0).size(), 24) << where;
            EXPECT_EQ(term.d.Line(1).size(), 24) << where;
            int cancels = 0;
            while (term.d.Screen() != 0 && cancels < 40) {
                term.d.PressKey(dsc::kKeyCancel);
                ++cancels;
            }
            EXPECT_EQ(term.d.Screen(), 0) << where << ": CANCEL is trapped";
            EXPECT_FALSE(term.d.Keyed()) << where;
            EXPECT_FALSE(term.ssb.transmitting) << where << ": the SSB set stays keyed";
        }
    }
    RecordProperty("states", static_cast<int>(seen.size()));
    std::set<std::pair<int, int>> steps;
    for (const auto& [state, path] : seen)
        steps.insert({state[0], state[1]});
    RecordProperty("steps", static_cast<int>(steps.size()));
    if (getenv("DSC_WALK_LIST"))
        for (const auto& [screen, step] : steps)
            printf("%d/%d: %s\n", screen, step, "");
    EXPECT_GT(steps.size(), 100u);
}
