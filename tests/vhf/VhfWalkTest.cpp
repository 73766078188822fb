// Every (screen, step) the VHF set's DSC controller can reach from the watch display, found by
// a walk over the keys and the passing of each step's time: each shows two lines of 24
// characters, the "Tx" indication is lit only in a step that transmits, and from every one of
// them repeated CANCEL and POWER alike end on the watch display with nothing keyed; leaving a
// transmission that way puts the set back on channel 16.

#include "VhfRadioClient.h"
#include "dsc/DscWalkSupport.h"
#include "vhf/VhfDscController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace torvan;
using namespace torvan::test;

namespace {

// A VHF controller of its own with its radio and no window; time passes by its one-second
// timer.
struct CSet {
    CRadioClient client;
    CVhfDscController v{client, client.radio};
    const CDscController& Controller() const { return v; }
    bool Transmitting() const { return client.radio.Transmitting(); }
    int Channel() const { return client.radio.Channel(); }
    void Do(int action) {
        if (action != kTimeStep) {
            v.PressKey(action);
            return;
        }
        // Until the step's record fires (a step that re-arms itself counts as moved on).
        const int screen = v.Screen(), step = v.Step();
        for (int s = 0; s < 400 && v.Countdown() > 0; ++s) {
            v.OnTimer(CDscController::kSecondTimer);
            if (v.Screen() != screen || v.Step() != step) break;
        }
    }
    // What tells two places of the walk apart: the step, the open list, the call choices that
    // lead the walk different ways, and whether something was typed.
    SWalkState State() const {
        return {v.Screen(),
                v.Step(),
                v.OpenListPtr() ? 1 : 0,
                v.Call().callTypeIndex,
                v.Filing() ? 1 : 0,
                v.WorkingChannel() == dsc::kNone ? 0 : 1,
                v.EntryValue() != 0 ? 1 : 0};
    }
    bool InTransmittingStep() const { return v.InTransmittingStep(); }
};

// Each DSC key; the radiotelephone keys do not move the controller.
std::vector<int> KeysAt(const CDscController&) {
    std::vector<int> keys;
    for (int k = 0; k <= dsc::kKeyCall; ++k)
        keys.push_back(k);
    return keys;
}

} // namespace

TEST(VhfWalk, EveryReachableStepEndsOnTheWatchWithNothingKeyed) {
    std::set<std::pair<int, int>> transmissions;
    const SWalkPlaces seen =
        WalkFromPowerOn<CSet>(KeysAt, [&transmissions](CSet& set, const SWalkPath& path) {
            const std::string where = WhereOf(set.v, path);
            ExpectFullLines(set.v, where);
            const bool transmitting = set.InTransmittingStep();
            EXPECT_TRUE(!set.Transmitting() || transmitting) << where << ": Tx lit";
            if (transmitting) transmissions.insert({set.v.Screen(), set.v.Step()});

            CSet off;
            Replay(off, path);
            off.Do(dsc::kKeyPower);
            EXPECT_FALSE(off.Transmitting() || off.v.Keyed()) << where << ": keyed after POWER";
            if (transmitting) {
                EXPECT_EQ(off.Channel(), vhf::kCallingChannel) << where;
            }

            ExpectCancelLeadsHome(set, where);
            EXPECT_FALSE(set.Transmitting() || set.v.Keyed()) << where << ": keyed after CANCEL";
            if (transmitting) {
                EXPECT_EQ(set.Channel(), vhf::kCallingChannel) << where;
            }
        });
    RecordProperty("states", static_cast<int>(seen.size()));
    RecordProperty("steps", static_cast<int>(StepsOf(seen).size()));
    // Every transmission of the set was reached and left both ways.
    EXPECT_EQ(transmissions, (std::set<std::pair<int, int>>{{1, 2}, {19, 3}, {31, 2}}));
}
