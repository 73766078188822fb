// The table walk of the DSC controller as pure functions, and the selection list lines.

#include "RecordingDscClient.h"
#include "dsc/DscController.h"
#include "dsc/DscTables.h"

#include <gtest/gtest.h>

using namespace torvan;
using namespace torvan::dsc;

namespace {

std::vector<SScreenStep> Pairs(std::initializer_list<SScreenStep> p) {
    return p;
}

// A controller with no model of its own, to show the shared list lines.
class CListProbe : public CDscController {
public:
    explicit CListProbe(IDscClient& client) : CDscController(client, true) {}
    std::string Title(List list, int index) {
        OpenList(list, index);
        return ListTitleLine();
    }
    std::string Codes(List list, int index, bool blank) {
        OpenList(list, index);
        return ListCodeLine(blank);
    }
};

} // namespace

TEST(DscWalk, PushingAPairAlreadyOnTheHistoryCutsItBack) {
    std::vector<SScreenStep> h = Pairs({{0, 0}, {3, 0}, {3, 1}, {8, 0}});
    PushHistory(h, {3, 0});
    EXPECT_EQ(h, Pairs({{0, 0}, {3, 0}}));
    PushHistory(h, {18, 4});
    EXPECT_EQ(h, Pairs({{0, 0}, {3, 0}, {18, 4}}));
}

TEST(DscWalk, CallKindsPushAndTheNewStepArmsItsTimedRecord) {
    SWalk w;
    w.screen = 18;
    w.step = 6;
    w = Walk(w, {kStep, 7}, kTimedTransitions);
    EXPECT_EQ(w.history.size(), 0u) << "a plain step jump pushes nothing";
    EXPECT_TRUE(w.armed);
    EXPECT_EQ(w.remaining_s, 8);
    w = Walk(w, {kCallScreen, 40}, kTimedTransitions);
    EXPECT_EQ(w.history, Pairs({{18, 7}}));
    EXPECT_EQ(w.screen, 40);
    EXPECT_EQ(w.step, 0);
    EXPECT_FALSE(w.armed) << "a step without a timed record disarms the countdown";
}

TEST(DscWalk, ATimedRecordFiresOnItsNthSecondAndASelfLoopRepeats) {
    SWalk w;
    w.screen = 30;
    w.step = 6;
    w = Walk(w, {kStep, 7}, kTimedTransitions);
    for (int round = 0; round < 3; ++round) {
        for (int s = 1; s < 280; ++s) {
            SCountdownTick t = TickCountdown(w);
            ASSERT_FALSE(t.fired) << "round " << round << " second " << s;
            w = t.walk;
        }
        SCountdownTick t = TickCountdown(w);
        ASSERT_TRUE(t.fired) << "round " << round;
        EXPECT_EQ(t.jump.kind, kStep);
        EXPECT_EQ(t.jump.target, 7);
        w = Walk(t.walk, t.jump, kTimedTransitions);
        EXPECT_TRUE(w.armed) << "screen 30 step 7 waits again";
    }
}

TEST(DscWalk, BackDiscardsAPairEqualToTheCurrentOne) {
    SWalk w;
    w.screen = 8;
    w.step = 2;
    w.history = Pairs({{0, 0}, {8, 2}});
    SBack b = Back(w);
    EXPECT_TRUE(b.same);
    b = Back(b.walk);
    EXPECT_FALSE(b.same);
    EXPECT_EQ(b.pair, (SScreenStep{0, 0}));
    b = Back(b.walk);
    EXPECT_TRUE(b.toIdle);
}

TEST(DscWalk, FirstMatchingRecordIsTaken) {
    const STransition* r = FindTransition(kTransitions, 8, 2, kKeyEnt);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, kCallStep);
    EXPECT_EQ(r->target, 4);
    EXPECT_EQ(FindTransition(kTransitions, 50, 0, kKeyEnt), nullptr) << "screen 50 has none";
    EXPECT_EQ(FindTimed(kTimedTransitions, 48, 1)->seconds, 4);
}

struct SListRow {
    const char* name;
    List list;
    int index;
    const char* title;
    const char* codes;
    const char* blanked;
};

TEST(DscList, TitleIsCentredAndTheCurrentCodeIsAlwaysWhollyOnTheLine) {
    test::CRecordingDscClient client;
    CListProbe probe(client);
    const SListRow rows[] = {
        {"odd length: the extra blank goes after the name", kCategoryList, 3,
         "Category<   Routine    >", "DIS   URG   SAF   ROU   ", "DIS   URG   SAF         "},
        {"modem: a wide title is cut; page 1 ends before a code that would cross", kModemList, 3,
         "Modem type <600/1200 bps", "V21 V22 V22bis V23 V32  ", "V21 V22 V22bis     V32  "},
        {"the code after a full page starts the next", kModemList, 5, "Modem type <2400/1200 bp",
         "V26bis V26ter V27ter    ", "       V26ter V27ter    "},
        {"nature page 1", kNatureList, 4, "N of d<   Grounding    >", "  UND FIR FLO COL GND   ",
         "  UND FIR FLO COL       "},
        {"nature page 2", kNatureList, 7, "N of d<Disabled & Adrift", "LIS SIN ADR ABA EPB     ",
         "LIS SIN     ABA EPB     "},
        {"a title as wide as the line", kDistressAlarmList, 0, "Distress alarm type< 0 >",
         "0 1 2 3 4 5 6 7 8 9     ", "  1 2 3 4 5 6 7 8 9     "},
    };
    for (const SListRow& r : rows) {
        EXPECT_EQ(FitLine(probe.Title(r.list, r.index)), r.title) << r.name;
        const std::string codes = probe.Codes(r.list, r.index, false);
        const std::string blanked = probe.Codes(r.list, r.index, true);
        EXPECT_EQ(codes, r.codes) << r.name;
        EXPECT_EQ(blanked, r.blanked) << r.name;
        EXPECT_EQ(codes.size(), 24u) << r.name;
        EXPECT_NE(codes.find(ListCode(r.list, r.index)), std::string::npos)
            << r.name << ": the current code is on its page";
    }
}
