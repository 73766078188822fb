// Every (screen, step) the MF/HF DSC terminal can reach from the watch display: each shows two
// lines of 24 characters, repeated CANCEL always brings the watch display back, and nothing
// stays keyed once it is there.

#include "RecordingDscClient.h"
#include "dsc/DscWalkSupport.h"
#include "dsc/MfHfDscController.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace torvan;
using namespace torvan::test;

namespace {

struct CTerminal {
    CRecordingDscClient ssb;
    CMfHfDscController d{ssb};
    const CDscController& Controller() const { return d; }
    void Do(int action) {
        if (action != kTimeStep) {
            d.PressKey(action);
            return;
        }
        for (int s = 0; s < 400 && d.Countdown() > 0; ++s)
            d.OnTimer(CDscController::kSecondTimer);
    }
    // What tells two places of the walk apart: the step, the open list and its choice, and
    // the call choices that lead the walk different ways.
    SWalkState State() const {
        return {
            d.Screen(),        d.Step(),          d.OpenListPtr() ? 1 : 0, d.Call().callTypeIndex,
            d.MessageChoice(), d.Filing() ? 1 : 0};
    }
};

// Every digit is a shortcut on the watch display and in the set-up menu; elsewhere one digit
// types like another.
std::vector<int> KeysAt(const CDscController& d) {
    const bool shortcuts = d.Screen() == 0 || d.Screen() == 2;
    std::vector<int> keys;
    for (int k = 0; k <= dsc::kKeyCall; ++k)
        if (k > 9 || k < 2 || shortcuts) keys.push_back(k);
    return keys;
}

} // namespace

TEST(MfHfWalk, EveryReachableStepShowsFullLinesAndCancelLeadsHome) {
    const SWalkPlaces seen =
        WalkFromPowerOn<CTerminal>(KeysAt, [](CTerminal& term, const SWalkPath& path) {
            const std::string where = WhereOf(term.d, path);
            ExpectFullLines(term.d, where);
            ExpectCancelLeadsHome(term, where);
            EXPECT_FALSE(term.d.Keyed()) << where;
            EXPECT_FALSE(term.ssb.transmitting) << where << ": the SSB set stays keyed";
        });
    RecordProperty("states", static_cast<int>(seen.size()));
    const auto steps = StepsOf(seen);
    RecordProperty("steps", static_cast<int>(steps.size()));
    if (getenv("DSC_WALK_LIST"))
        for (const auto& [screen, step] : steps)
            printf("%d/%d: %s\n", screen, step, "");
    EXPECT_GT(steps.size(), 100u);
}
