// The exercise reader: every key of the file read into the exercise, and every kind of fault
// refused with the line and the key that is wrong.

#include "exercise/ExerciseFile.h"
#include "support/TestApp.h"

#include <QFile>

#include <gtest/gtest.h>

namespace torvan::exercise {
namespace {

const char* const kHead = "[exercise]\n"
                          "title = \"T\"\n"
                          "briefing = \"B\"\n"
                          "time_limit = \"10:00\"\n";

SExerciseRead Read(const std::string& text) {
    return ReadExercise(QByteArray::fromStdString(text));
}

TEST(ExerciseFile, EveryKeyOfTheFileIsRead) {
    const SExerciseRead r = Read(R"(# a comment
[exercise]
title = "VHF distress alert received"
briefing = """You are on watch."""
time_limit = "1:15:00"
seed = 7

[own_ship]
name = "ELMWOOD"
call_sign = "XYZ9"
mmsi = "235001234"
position = "5012N 00130W"

[start]
coast = false
power = [3, 5, 4]

[[inject]]
id = "alert"
at = "01:00"
kind = "dsc"
format = "distress"
from = "211239680"
nature = "fire"
on = "ch70"

[[inject]]
id = "cut"
after = "on16"
at = "00:30"
kind = "fault"
set = 13
fault = "power"

[[check]]
id = "on16"
text = "Listen on channel 16"
after = "alert"
within = "02:00"
points = 10
essential = true
state = { set = 3, line = "channel  16" }

[[check]]
id = "no_ack"
sent = { kind = "dsc", type = "ack" }
never = true

[[check]]
id = "heard"
received = { kind = "dsc", format = "distress" }

[[check]]
id = "logged"
logged = "DISTRESS.*fire"
)");
    ASSERT_TRUE(r.exercise) << r.error.toStdString();
    const SExercise& e = *r.exercise;
    EXPECT_EQ(e.title, "VHF distress alert received");
    EXPECT_EQ(e.briefing, "You are on watch.");
    // The three-part form is hours, minutes and seconds: 1:15:00 is 3600 + 900 = 4500 seconds.
    EXPECT_EQ(e.timeLimit_s, 4500);
    EXPECT_EQ(e.seed, 7u);
    EXPECT_EQ(e.ownShip.name, "ELMWOOD");
    EXPECT_EQ(e.ownShip.callSign, "XYZ9");
    EXPECT_EQ(e.ownShip.mmsi, "235001234");
    EXPECT_EQ(e.ownShip.position, "5012N 00130W");
    EXPECT_EQ(e.coast, false);
    // The sets stay in the order written, 3, 5, 4, and are not sorted.
    EXPECT_EQ(e.powerOn, (std::vector<int>{3, 5, 4}));
    ASSERT_EQ(e.injects.size(), 2u);
    EXPECT_EQ(e.injects[0].at_s, 60);
    EXPECT_EQ(e.injects[0].kind, EInjectKind::Dsc);
    // Only the keys of the message itself are kept here. The inject's own id, at and kind are
    // taken out into fields of their own.
    EXPECT_EQ(
        e.injects[0].keys,
        (SKeyValues{
            {"format", "distress"}, {"from", "211239680"}, {"nature", "fire"}, {"on", "ch70"}}));
    // The check on16 stands further down in the file than this inject, so an after may name
    // something defined later.
    EXPECT_EQ(e.injects[1].after, "on16");
    EXPECT_EQ(e.injects[1].fault, EFault::Power);
    EXPECT_EQ(e.injects[1].set, 13);
    ASSERT_EQ(e.checks.size(), 4u);
    const SCheck& c = e.checks[0];
    EXPECT_EQ(c.kind, ECheckKind::State);
    EXPECT_EQ(c.set, 3);
    EXPECT_EQ(c.stateLine, "channel  16");
    EXPECT_EQ(c.within_s, 120);
    EXPECT_EQ(c.points, 10);
    EXPECT_TRUE(c.essential);
    EXPECT_EQ(c.line, 35) << "the line of its [[check]]";
    // The line of the after key is kept apart from the line of the table, here 38 against 35. An
    // after that names nothing can be reported at its own line.
    EXPECT_EQ(c.afterLine, 38);
    EXPECT_EQ(e.checks[1].kind, ECheckKind::Sent);
    EXPECT_TRUE(e.checks[1].never);
    // Unlike an inject's keys, the match of a check keeps kind as one of the pairs to compare.
    EXPECT_EQ(e.checks[1].match, (SKeyValues{{"kind", "dsc"}, {"type", "ack"}}));
    EXPECT_EQ(e.checks[1].within_s, -1) << "to the time limit";
    EXPECT_EQ(e.checks[2].kind, ECheckKind::Received);
    EXPECT_EQ(e.checks[3].kind, ECheckKind::Logged);
    // The pattern is searched for inside the log text: the space and comma between the two words
    // are taken up by ".*".
    EXPECT_TRUE(e.checks[3].regex.match("DISTRESS alert, fire").hasMatch());
}

TEST(ExerciseFile, AFaultyFileIsRefusedNamingTheLineAndTheKey) {
    struct SCase {
        const char* name;
        std::string text;
        int line;
        const char* key;
    };
    const std::string h = kHead; // lines 1 to 4
    const SCase cases[] = {
        {"unknown key", h + "colour = \"red\"\n", 5, "exercise.colour"},
        {"unknown table", h + "[ship]\nname = \"X\"\n", 5, "ship"},
        {"missing title", "[exercise]\nbriefing = \"B\"\ntime_limit = \"10:00\"\n", 1,
         "exercise.title"},
        {"missing time limit", "[exercise]\ntitle = \"T\"\nbriefing = \"B\"\n", 1,
         "exercise.time_limit"},
        {"no exercise table", "[start]\ncoast = true\n", 1, "exercise"},
        {"seconds past 59", "[exercise]\ntitle = \"T\"\nbriefing = \"B\"\ntime_limit = \"10:75\"\n",
         4, "exercise.time_limit"},
        {"a time that is no time", h + "[[inject]]\nid = \"a\"\nat = \"soon\"\nkind = \"dsc\"\n", 7,
         "inject.at"},
        {"a time as a number", h + "[[check]]\nid = \"c\"\nwithin = 120\nlogged = \"x\"\n", 7,
         "check.within"},
        {"inject after an id that does not exist",
         h + "[[inject]]\nid = \"a\"\nafter = \"nothing\"\nat = \"00:10\"\nkind = \"dsc\"\n", 7,
         "inject.after"},
        {"check after an id that does not exist",
         h + "[[check]]\nid = \"c\"\nafter = \"ghost\"\nlogged = \"x\"\n", 7, "check.after"},
        {"an id used twice",
         h + "[[check]]\nid = \"c\"\nlogged = \"x\"\n[[check]]\nid = \"c\"\nlogged = \"y\"\n", 9,
         "check.id"},
        {"afters that wait for each other",
         h + "[[check]]\nid = \"a\"\nafter = \"b\"\nlogged = \"x\"\n[[check]]\nid = \"b\"\nafter = "
             "\"a\"\n"
             "logged = \"y\"\n",
         7, "check.after"},
        {"a check with two conditions",
         h + "[[check]]\nid = \"c\"\nlogged = \"x\"\nstate = { set = 3, line = \"a\" }\n", 5,
         "check.c"},
        {"a check without a condition", h + "[[check]]\nid = \"c\"\npoints = 3\n", 5, "check.c"},
        {"a check without an id", h + "[[check]]\nlogged = \"x\"\n", 5, "check.id"},
        {"a pattern that does not compile", h + "[[check]]\nid = \"c\"\nlogged = \"(open\"\n", 7,
         "check.logged"},
        {"a state without its line", h + "[[check]]\nid = \"c\"\nstate = { set = 3 }\n", 7,
         "check.state.line"},
        {"a set that does not exist",
         h + "[[check]]\nid = \"c\"\nstate = { set = 42, line = \"x\" }\n", 7, "check.state.set"},
        {"a message key of another kind",
         h + "[[check]]\nid = \"c\"\nsent = { kind = \"dsc\", subject = \"A\" }\n", 7,
         "check.sent.subject"},
        {"an unknown inject kind", h + "[[inject]]\nid = \"a\"\nat = \"00:10\"\nkind = \"fax\"\n",
         8, "inject.kind"},
        {"a traffic key a DSC call does not have",
         h + "[[inject]]\nid = \"a\"\nat = \"00:10\"\nkind = \"dsc\"\ncolour = \"red\"\n", 9,
         "inject.colour"},
        {"a fault without its set",
         h + "[[inject]]\nid = \"a\"\nat = \"00:10\"\nkind = \"fault\"\nfault = \"power\"\n", 5,
         "inject.set"},
        {"an unknown fault",
         h + "[[inject]]\nid = \"a\"\nat = \"00:10\"\nkind = \"fault\"\nset = 9\nfault = "
             "\"fire\"\n",
         10, "inject.fault"},
        {"an inject without a time", h + "[[inject]]\nid = \"a\"\nkind = \"dsc\"\n", 5,
         "inject.at"},
        {"an MMSI of eight digits", h + "[own_ship]\nmmsi = \"23500123\"\n", 6, "own_ship.mmsi"},
        {"a position in another form", h + "[own_ship]\nposition = \"50.2N 1.5W\"\n", 6,
         "own_ship.position"},
        {"start power names no set", h + "[start]\npower = [3, 99]\n", 6, "start.power"},
        {"inject written as one table", h + "[inject]\nid = \"a\"\n", 5, "inject"},
    };
    for (const SCase& c : cases) {
        const SExerciseRead r = Read(c.text);
        EXPECT_FALSE(r.exercise) << c.name;
        EXPECT_EQ(r.line, c.line) << c.name << ": " << r.error.toStdString();
        EXPECT_EQ(r.key, c.key) << c.name << ": " << r.error.toStdString();
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("line %1, key %2:").arg(c.line).arg(c.key)))
            << c.name << ": " << r.error.toStdString();
    }
}

TEST(ExerciseFile, ATomlSyntaxErrorNamesItsLine) {
    const SExerciseRead r = Read(std::string(kHead) + "[[check]]\nid = \"c\nlogged = \"x\"\n");
    EXPECT_FALSE(r.exercise);
    EXPECT_EQ(r.line, 6) << r.error.toStdString();
    EXPECT_TRUE(r.error.startsWith("line 6: ")) << r.error.toStdString();
}

TEST(ExerciseFile, CountsAndLengthsAreBounded) {
    std::string many = kHead;
    // The loop includes kMaxChecks itself and so writes one check more than allowed. Each has its
    // own id, which keeps the duplicate-id fault from being reported instead.
    for (int i = 0; i <= kMaxChecks; ++i)
        many += "[[check]]\nid = \"c" + std::to_string(i) + "\"\nlogged = \"x\"\n";
    const SExerciseRead tooMany = Read(many);
    EXPECT_FALSE(tooMany.exercise);
    EXPECT_EQ(tooMany.key, "check");

    // At 20000 characters the text is longer than either limit. Titles and briefings that are too
    // long are cut and the file is still accepted, while too many checks refuse it.
    const std::string longText(20000, 'x');
    const SExerciseRead cut = Read("[exercise]\ntitle = \"" + longText + "\"\nbriefing = \"" +
                                   longText + "\"\ntime_limit = \"24:00:00\"\n");
    // The same file shows that a time limit of 24:00:00 is still within range.
    ASSERT_TRUE(cut.exercise) << cut.error.toStdString();
    EXPECT_EQ(cut.exercise->title.size(), kMaxTextChars);
    EXPECT_EQ(cut.exercise->briefing.size(), kMaxBriefingChars);

    // An id isn't cut like a title but refused, since a shortened id could no longer be found by
    // an after that names it in full.
    const SExerciseRead longId = Read(std::string(kHead) + "[[check]]\nid = \"" +
                                      std::string(41, 'a') + "\"\nlogged = \"x\"\n");
    EXPECT_EQ(longId.key, "check.id");

    QByteArray huge(kMaxFileBytes + 1, ' ');
    EXPECT_FALSE(ReadExercise(huge).exercise);
}

TEST(ExerciseFile, TimesAreMinutesAndSecondsOrHoursMinutesAndSeconds) {
    // With two parts the minutes may pass 59, so 99:59 is 99 * 60 + 59 = 5999, but a third digit
    // is refused. With three parts minutes and seconds both stop at 59 and the whole at 24 hours,
    // 86400. Signs, blanks, letters and a lone number give -1.
    const struct {
        const char* text;
        int seconds;
    } cases[] = {
        {"00:00", 0},        {"15:00", 900},   {"2:05", 125},   {"1:00:00", 3600},
        {"24:00:00", 86400}, {"24:00:01", -1}, {"99:59", 5999}, {"10:60", -1},
        {"1:60:00", -1},     {"10", -1},       {"1:2:3:4", -1}, {"", -1},
        {"-1:00", -1},       {"1:0a", -1},     {"100:00", -1},  {" 1:00", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTime_s(QString::fromLatin1(c.text)), c.seconds) << c.text;
    // Below an hour the minutes are padded to two digits: 125 is 2 * 60 + 5 and prints as 02:05,
    // although 2:05 is also read. From an hour on the hours come first without padding, so 3725 is
    // 1:02:05.
    EXPECT_EQ(FormatTime(125), "02:05");
    EXPECT_EQ(FormatTime(3725), "1:02:05");
}

} // namespace
} // namespace torvan::exercise

namespace torvan::exercise {
namespace {

TEST(ExerciseFile, TheReadmeExampleReads) {
    QFile f(test::SourcePath(QStringLiteral("README.md")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(f.readAll());
    // The example is the first block of the README fenced as toml. Its opening fence with the line
    // break is 8 characters long, so the text starts at begin + 8, and the closing fence is looked
    // for from there to skip those of earlier blocks.
    const qsizetype begin = readme.indexOf(QStringLiteral("```toml\n"));
    const qsizetype end = readme.indexOf(QStringLiteral("```\n"), begin + 8);
    // A fence that isn't found gives -1. These checks stop the test before a wrong piece of the
    // README is cut out and read as an exercise.
    ASSERT_GT(begin, 0);
    ASSERT_GT(end, begin);
    const SExerciseRead r = ReadExercise(readme.mid(begin + 8, end - begin - 8).toUtf8());
    ASSERT_TRUE(r.exercise) << r.error.toStdString();
    // The counts are tied to the README's text: an inject or check added to the example there
    // needs a new number here.
    EXPECT_EQ(r.exercise->injects.size(), 2u);
    EXPECT_EQ(r.exercise->checks.size(), 2u);
}

} // namespace
} // namespace torvan::exercise
