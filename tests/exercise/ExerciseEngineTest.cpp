// The exercise engine on a recording world: when injects fire, when checks open, pass and
// are missed, the score and the result, and the end of an exercise.

#include "exercise/ExerciseEngine.h"

#include <gtest/gtest.h>

#include <map>

namespace torvan::exercise {
namespace {

// Stands in for the sets: it answers state questions from a table and keeps each fired inject with
// its time. The engine passes no time to Fire, so now_ms has to be set before each tick, as RunTo
// does.
struct SWorld : IExerciseWorld {
    std::map<int, QStringList> states;
    std::vector<std::pair<QString, std::int64_t>> fired;
    std::int64_t now_ms = 0;
    // Counts the questions, so a test can show that the engine asks no set while no state check is
    // open.
    int asked = 0;
    // Set by a test: what a fired inject makes a set write to the log, at once.
    std::function<void(const SInject&)> onFire;
    QStringList StateLines(int set) override {
        ++asked;
        // A set the test never filled gets an empty list here, which matches no state line.
        return states[set];
    }
    void Fire(const SInject& inject) override {
        fired.emplace_back(inject.id, now_ms);
        if (onFire) onFire(inject);
    }
};

// Wraps the body in a valid [exercise] table so a test writes only its injects and checks. A body
// that doesn't parse fails the test and yields an empty exercise, which lets the test run on
// without a crash.
SExercise Read(const std::string& body, const char* limit = "10:00") {
    const std::string text =
        std::string("[exercise]\ntitle = \"T\"\nbriefing = \"B\"\ntime_limit = \"") + limit +
        "\"\n" + body;
    SExerciseRead r = ReadExercise(QByteArray::fromStdString(text));
    EXPECT_TRUE(r.exercise) << r.error.toStdString();
    return r.exercise ? *r.exercise : SExercise{};
}

// Runs the engine tick by tick (250 ms) up to until_ms, with the world's clock following.
void RunTo(CExerciseEngine& e, SWorld& w, std::int64_t from_ms, std::int64_t until_ms) {
    // Both ends are ticked, so a following call starts 250 ms later: a run to 59750 is continued
    // from 60000.
    for (std::int64_t t = from_ms; t <= until_ms; t += 250) {
        w.now_ms = t;
        e.Tick(t);
    }
}

// Gives one text for all checks, such as "on16=passed@90250 late=open", in the file's order. It
// relies on Results and the exercise's checks sharing the same index; an open check has no time
// yet.
std::string Statuses(const CExerciseEngine& e) {
    std::string s;
    for (std::size_t i = 0; i < e.Results().size(); ++i) {
        const SCheckResult& r = e.Results()[i];
        if (!s.empty()) s += ' ';
        s += e.Exercise().checks[i].id.toStdString() + '=' + StatusName(r.status);
        if (r.status != ECheckStatus::Open) s += '@' + std::to_string(r.at_ms);
    }
    return s;
}

TEST(ExerciseEngine, ChecksAreDecidedInTheirWindowsWithTheirTimes) {
    // The alert fires at 60 s and opens three windows: late closes at 90 s, on16 at 180 s and
    // no_ack at 240 s. The fourth check, logged, waits for on16 to pass and then has until the
    // time limit.
    const SExercise ex = Read(R"(
[[inject]]
id = "alert"
at = "01:00"
kind = "dsc"
format = "distress"
[[check]]
id = "on16"
after = "alert"
within = "02:00"
state = { set = 3, line = "channel  16" }
points = 10
[[check]]
id = "late"
after = "alert"
within = "00:30"
state = { set = 3, line = "channel  16" }
points = 5
[[check]]
id = "no_ack"
after = "alert"
within = "03:00"
sent = { kind = "dsc", type = "ack" }
never = true
points = 7
[[check]]
id = "logged"
after = "on16"
logged = "DISTRESS"
points = 3
)");
    SWorld w;
    w.states[3] = {"channel  16"};
    CExerciseEngine e(ex, w);
    e.Start();
    // Channel 16 before the alert counts for nothing: the windows open with the alert.
    RunTo(e, w, 0, 59750);
    EXPECT_TRUE(w.fired.empty());
    EXPECT_EQ(Statuses(e), "on16=open late=open no_ack=open logged=open");
    w.states[3] = {"channel  70"};
    // Channel 70 is set before the alert's tick, so on16 and late find no matching line when they
    // open.
    RunTo(e, w, 60000, 89750);
    ASSERT_EQ(w.fired.size(), 1u);
    EXPECT_EQ(w.fired[0].second, 60000);
    EXPECT_EQ(Statuses(e), "on16=open late=open no_ack=open logged=open");
    RunTo(e, w, 90000, 90000);
    EXPECT_EQ(Statuses(e), "on16=open late=missed@90000 no_ack=open logged=open")
        << "missed when its window closes, at the window's end";
    // The wanted line stands second, which shows that any line of the set may match. The change is
    // noticed at the next tick, 90250.
    w.states[3] = {"mode x", "channel  16"};
    RunTo(e, w, 90250, 100000);
    EXPECT_EQ(Statuses(e), "on16=passed@90250 late=missed@90000 no_ack=open logged=open");
    // A log text outside its window (before on16 passed) would not count; this one does.
    e.OnLog(101000, 3, QStringLiteral("DSC DISTRESS received"));
    EXPECT_EQ(Statuses(e), "on16=passed@90250 late=missed@90000 no_ack=open logged=passed@101000");
    e.OnTraffic(102000, true, {{"kind", "dsc"}, {"type", "call"}});
    EXPECT_TRUE(e.IsRunning()) << "a message that does not carry every key is no match";
    RunTo(e, w, 100250, 240000);
    EXPECT_EQ(Statuses(e),
              "on16=passed@90250 late=missed@90000 no_ack=passed@240000 logged=passed@101000");
    EXPECT_FALSE(e.IsRunning()) << "every check decided";
    EXPECT_EQ(e.EndReason(), EEndReason::AllDecided);
    // The score is 10 for on16, 7 for no_ack and 3 for logged. The 5 points of late are lost but
    // still count in the maximum of 25.
    EXPECT_EQ(e.Score(), 20);
    EXPECT_EQ(e.MaxScore(), 25);
    EXPECT_TRUE(e.Passed()) << "no check is essential";
}

TEST(ExerciseEngine, ANeverCheckIsMissedAtTheFirstEventInItsWindow) {
    const SExercise ex = Read(R"(
[[check]]
id = "no_ack"
sent = { kind = "dsc", type = "ack" }
never = true
essential = true
[[check]]
id = "other"
logged = "never written"
)");
    SWorld w;
    CExerciseEngine e(ex, w);
    e.Start();
    RunTo(e, w, 0, 5000);
    // The message carries a format key the check doesn't ask for, and it still matches: all the
    // check's keys must agree, extra ones do no harm. The second check keeps the exercise running
    // meanwhile.
    e.OnTraffic(5100, true, {{"kind", "dsc"}, {"type", "ack"}, {"format", "distress"}});
    EXPECT_EQ(Statuses(e), "no_ack=missed@5100 other=open");
    // A missed essential check fails the exercise whatever the score.
    EXPECT_FALSE(e.Passed());
}

TEST(ExerciseEngine, WhatWaitsForAMissedCheckNeverComes) {
    const SExercise ex = Read(R"(
[[check]]
id = "first"
within = "00:10"
logged = "A"
[[check]]
id = "second"
after = "first"
logged = "B"
[[check]]
id = "quiet"
after = "first"
logged = "C"
never = true
[[inject]]
id = "reward"
after = "first"
at = "00:05"
kind = "navtex"
[[inject]]
id = "chained"
after = "reward"
at = "00:05"
kind = "navtex"
[[check]]
id = "after_chain"
after = "chained"
logged = "D"
)");
    SWorld w;
    CExerciseEngine e(ex, w);
    e.Start();
    // Once first is missed at 10000, everything behind it is settled in the same tick and not at
    // the time limit. A check waiting for an event is missed, a never check passes because its
    // event can no longer count, and the loss runs through reward and chained to after_chain.
    RunTo(e, w, 0, 12000);
    EXPECT_EQ(Statuses(e),
              "first=missed@10000 second=missed@10000 quiet=passed@10000 after_chain=missed@10000");
    EXPECT_TRUE(w.fired.empty());
    EXPECT_FALSE(e.IsRunning());
}

TEST(ExerciseEngine, InjectsAfterAPassedCheckFireInTimeAndFileOrder) {
    const SExercise ex = Read(R"(
[[inject]]
id = "b"
after = "go"
at = "00:02"
kind = "navtex"
[[inject]]
id = "a"
after = "go"
at = "00:01"
kind = "navtex"
[[inject]]
id = "c"
after = "a"
at = "00:00"
kind = "navtex"
[[check]]
id = "go"
logged = "GO"
[[check]]
id = "wait"
logged = "never"
)");
    SWorld w;
    CExerciseEngine e(ex, w);
    e.Start();
    RunTo(e, w, 0, 1000);
    // The log text passes go at 1100, between two ticks. Inject a is then due at 2100 and fires at
    // the tick of 2250; b is due at 3100 and fires at 3250, although it stands first in the file.
    e.OnLog(1100, 3, QStringLiteral("GO"));
    RunTo(e, w, 1250, 4000);
    ASSERT_EQ(w.fired.size(), 3u);
    EXPECT_EQ(w.fired[0], std::make_pair(QStringLiteral("a"), std::int64_t(2250)));
    // With a delay of zero, c fires in the very tick that fired a, not in the next one. The check
    // wait stays open so that the exercise lasts long enough.
    EXPECT_EQ(w.fired[1], std::make_pair(QStringLiteral("c"), std::int64_t(2250)));
    EXPECT_EQ(w.fired[2], std::make_pair(QStringLiteral("b"), std::int64_t(3250)));
}

TEST(ExerciseEngine, TheEndDecidesWhatIsOpenAndStopsEverything) {
    const SExercise ex = Read(R"(
[[inject]]
id = "late"
at = "00:20"
kind = "navtex"
[[check]]
id = "open"
logged = "x"
essential = true
points = 4
[[check]]
id = "quiet"
logged = "y"
never = true
points = 6
)",
                              "00:10");
    struct SCase {
        const char* name;
        bool stop;
        EEndReason reason;
        std::int64_t at_ms;
    };
    for (const SCase& c : {SCase{"time limit", false, EEndReason::TimeLimit, 10000},
                           SCase{"stop", true, EEndReason::Stopped, 4000}}) {
        SWorld w;
        CExerciseEngine e(ex, w);
        e.Start();
        if (c.stop) {
            RunTo(e, w, 0, 4000);
            e.Stop(4000);
        } else {
            // The run goes on past the inject's time of 20 s. An engine that kept working after
            // the limit of 10 s would show it in the fired list.
            RunTo(e, w, 0, 30000);
        }
        EXPECT_FALSE(e.IsRunning()) << c.name;
        EXPECT_EQ(e.EndReason(), c.reason) << c.name;
        EXPECT_EQ(e.EndedAt_ms(), c.at_ms) << c.name;
        const std::string at = std::to_string(c.at_ms);
        EXPECT_EQ(Statuses(e), "open=missed@" + at + " quiet=passed@" + at) << c.name;
        EXPECT_TRUE(w.fired.empty()) << c.name << ": nothing fires after the end";
        // The 6 points come from quiet, which passes because its text was not logged by the end.
        // The essential check open is missed, so the exercise fails all the same.
        EXPECT_EQ(e.Score(), 6) << c.name;
        EXPECT_FALSE(e.Passed()) << c.name;
        // This is the very text the missed check was waiting for, sent a millisecond after the
        // end.
        e.OnLog(c.at_ms + 1, 3, QStringLiteral("x"));
        EXPECT_EQ(e.Results()[0].status, ECheckStatus::Missed) << c.name << ": decided for good";
    }
}

TEST(ExerciseEngine, AnInjectWhoseSetLogsAtOnceIsHandledAfterTheTick) {
    // A set that writes to the log while the inject is being fired: the text counts for the
    // check the inject opened.
    const SExercise ex = Read(R"(
[[inject]]
id = "alert"
at = "00:01"
kind = "dsc"
[[check]]
id = "heard"
after = "alert"
logged = "received"
)");
    SWorld w;
    CExerciseEngine* engine = nullptr;
    // The lambda calls back into the engine while Tick is still inside Fire. It goes through a
    // pointer because the world must exist before the engine that is built on it; the pointer is
    // set before Start.
    w.onFire = [&](const SInject&) { engine->OnLog(w.now_ms, 3, QStringLiteral("call received")); };
    CExerciseEngine e(ex, w);
    engine = &e;
    e.Start();
    RunTo(e, w, 0, 2000);
    // The log text arrives before Fire has returned, yet it must count for a check that this same
    // inject opens, with the inject's time of 1000.
    EXPECT_EQ(Statuses(e), "heard=passed@1000");
}

TEST(ExerciseEngine, AStateThatAlreadyHoldsWhenTheCheckOpensPasses) {
    const SExercise ex = Read(R"(
[[check]]
id = "first"
logged = "GO"
[[check]]
id = "already"
after = "first"
state = { set = 5, line = "power 1" }
)");
    SWorld w;
    w.states[5] = {"power 1"};
    CExerciseEngine e(ex, w);
    e.Start();
    RunTo(e, w, 0, 2000);
    const int asked = w.asked;
    EXPECT_EQ(asked, 0) << "no open state check, no state asked";
    // The text opens the state check at 2100, but states are compared at ticks. The line that was
    // there from the start therefore passes at 2250.
    e.OnLog(2100, 1, QStringLiteral("GO"));
    RunTo(e, w, 2250, 2250);
    EXPECT_EQ(Statuses(e), "first=passed@2100 already=passed@2250");
}

} // namespace
} // namespace torvan::exercise
