// The journal written as an exercise runs, the report made from it (also from a journal cut
// short by a crash), and the CSV and PDF files of the report.

#include "exercise/ExerciseReport.h"
#include "exercise/ExerciseDialogs.h"
#include "exercise/ExerciseJournal.h"
#include "platform/Paths.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvan::exercise {
namespace {

// A world reduced to its state lines: it gives the same lines for any set number, and firing an
// inject has no effect on it. What lands in the journal therefore comes from the engine and the
// test alone.
struct SQuietWorld : IExerciseWorld {
    QStringList lines;
    QStringList StateLines(int) override { return lines; }
    void Fire(const SInject&) override {}
};

TEST(ExerciseReport, TheReportIsWhatTheJournalHoldsEvenWhenItEndsEarly) {
    SExerciseRead read = ReadExercise(QByteArray(R"([exercise]
title = "Relay, with a comma"
briefing = "B"
time_limit = "05:00"
[[inject]]
id = "alert"
at = "00:10"
kind = "dsc"
on = "2187.5"
[[check]]
id = "tuned"
text = "Tune to 2182 kHz"
after = "alert"
state = { set = 4, line = "rx 2182" }
points = 10
essential = true
[[check]]
id = "logged"
text = "Write it in the log"
logged = "DISTRESS"
points = 5
)"));
    ASSERT_TRUE(read.exercise) << read.error.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.journal"));
    const QDateTime started(QDate(2026, 6, 1), QTime(8, 0, 0));
    SQuietWorld w;
    {
        // The writer and the engine live in this inner block, and nothing stops the run, so
        // leaving the block cuts the journal off just as a crash would.
        CJournalWriter journal(path, *read.exercise, QStringLiteral("relay.toml"), started);
        ASSERT_TRUE(journal.IsOpen());
        CExerciseEngine e(*read.exercise, w, &journal);
        e.Start();
        // Ticks each quarter second. The alert fires at 10000 ms and opens "tuned"; the line is
        // set just before the tick at 15000 ms, so that tick passes the check. "rx 2182.0"
        // satisfies the wanted "rx 2182".
        for (std::int64_t t = 0; t <= 20000; t += 250) {
            if (t == 15000) w.lines = {"rx 2182.0"};
            e.Tick(t);
        }
        // The journal separates its fields with tabs, so a tab inside a text would split it in two
        // if it were kept. The time, 21000 ms, is later than any tick and becomes the end of the
        // cut journal.
        e.OnLog(21000, 4, QStringLiteral("Tuned\tto 2182"));
        // Each line is in the file as soon as it happened, not held by the writer: a crash of
        // the program now loses none of it.
        const auto live = ReadJournal(ReadFileBounded(path, kMaxJournalBytes));
        ASSERT_TRUE(live);
        EXPECT_EQ(live->checks[0].status, ECheckStatus::Passed);
        EXPECT_EQ(live->events.size(), 2u);
        // A crash here: the journal has no end line and "logged" is still open.
    }
    const std::optional<SReport> cut = ReadJournal(ReadFileBounded(path, kMaxJournalBytes));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->title, "Relay, with a comma");
    EXPECT_EQ(cut->started, started);
    // -1 stands for a journal without an end line. Duration_ms() then falls back on the last
    // entry, here the log line at 21000 ms.
    EXPECT_EQ(cut->ended_ms, -1);
    ASSERT_EQ(cut->checks.size(), 2u);
    EXPECT_EQ(cut->checks[0].status, ECheckStatus::Passed);
    EXPECT_EQ(cut->checks[0].at_ms, 15000);
    EXPECT_EQ(cut->checks[0].set, 4);
    EXPECT_EQ(cut->checks[1].status, ECheckStatus::Open);
    ASSERT_EQ(cut->events.size(), 2u);
    EXPECT_EQ(cut->events[0].kind, SReportEvent::Inject);
    EXPECT_EQ(cut->events[0].set, 5) << "a call on 2187.5 is heard by the MF/HF set";
    EXPECT_EQ(cut->events[1].text, "Tuned to 2182") << "a tab in a text is a blank";
    EXPECT_EQ(cut->Duration_ms(), 21000);
    // Only "tuned" is essential and it passed, so the open "logged" does not fail the result; it
    // just leaves its 5 points out, for 10 of 15.
    EXPECT_TRUE(cut->Passed());
    EXPECT_EQ(cut->Score(), 10);

    const QByteArray csv = FormatReportCsv(*cut);
    // The comma in the title forces the quotes; without them a spreadsheet would split it into two
    // cells.
    EXPECT_TRUE(csv.startsWith("Exercise,\"Relay, with a comma\"\r\n")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("tuned,Tune to 2182 kHz,10,yes,passed,00:15\r\n"))
        << csv.toStdString();
    // A check that was never decided has no time and shows a dash.
    EXPECT_TRUE(csv.contains("logged,Write it in the log,5,no,open,-\r\n")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("Score,10 of 15\r\n"));
    EXPECT_TRUE(csv.contains("00:21,HFSSB,action,Tuned to 2182\r\n")) << csv.toStdString();

    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(WriteReportPdf(pdf, *cut));
    EXPECT_TRUE(ReadFileBounded(pdf, 1 << 20).startsWith("%PDF"));
    // The folders in this path do not exist and are not created, so the file cannot be opened.
    EXPECT_FALSE(WriteReportPdf(dir.filePath(QStringLiteral("no/such/folder/r.pdf")), *cut))
        << "a failed write is reported";
}

TEST(ExerciseReport, ThePdfListsEveryCheckOnAsManyPagesAsTheyNeed) {
    QTemporaryDir dir;
    // Writes a report with the given number of checks and counts the pages in the finished PDF.
    auto pages = [&](int checks) {
        SReport r;
        r.title = QStringLiteral("Many");
        r.limit_s = 60;
        for (int i = 0; i < checks; ++i)
            r.checks.push_back({QStringLiteral("c%1").arg(i), QStringLiteral("text"), 1, false, 0,
                                ECheckStatus::Passed, 1000});
        const QString path = dir.filePath(QStringLiteral("p%1.pdf").arg(checks));
        EXPECT_TRUE(WriteReportPdf(path, r));
        // Each page object has /Type /Page, while the page tree has /Type /Pages; the [^s] keeps
        // the tree out of the count.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        return static_cast<int>(QString::fromLatin1(ReadFileBounded(path, 1 << 24)).count(page));
    };
    EXPECT_EQ(pages(3), 1);
    EXPECT_GT(pages(300), 3);
}

// A journal is read back from disk and may hold anything. Without its heading line it gives no
// report; with it, numbers are brought into range, entries that make no sense are dropped and the
// list of events is capped.
TEST(ExerciseReport, AJournalOfAnyBytesGivesABoundedReportOrNone) {
    EXPECT_FALSE(ReadJournal(QByteArray("not a journal\n")));
    EXPECT_FALSE(ReadJournal(QByteArray()));
    // The limit does not fit in 32 bits and must come out as kMaxTime_s. In the check, 5000 points
    // become 1000 and set 77 becomes kLastSet.
    QByteArray hostile = "TORVAN-EXERCISE 1\nlimit\t99999999999\ncheck\tc\t5000\t1\t77\tT\n";
    // A negative time, a result for a check that was never declared, and an inject on set 999.
    hostile += "@-5\taction\t3\tx\n@12\tcheck\tnothing\tpassed\n@10\tinject\ta\tdsc\t999\tt\n";
    for (int i = 0; i < kMaxJournalEvents + 10; ++i)
        hostile += "@1\taction\t3\tx\n";
    const std::optional<SReport> r = ReadJournal(hostile);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->limit_s, kMaxTime_s);
    ASSERT_EQ(r->checks.size(), 1u);
    EXPECT_EQ(r->checks[0].points, 1000);
    EXPECT_EQ(r->checks[0].set, kLastSet);
    EXPECT_EQ(r->checks[0].status, ECheckStatus::Open);
    EXPECT_EQ(static_cast<int>(r->events.size()), kMaxJournalEvents);
    // The first event kept is the inject, its set 999 turned into 0. The action at -5 was on set
    // 3, so it must have been dropped.
    EXPECT_EQ(r->events[0].set, 0) << "a set that does not exist is no row";
}

// Over 100 s the marks belong at a quarter, half and three quarters of the plot. Only their order
// from left to right is tested, so margins and mark sizes can change freely.
TEST(ExerciseReport, TheTimelineMarksChecksInTheirColoursAtTheirTimes) {
    SReport r;
    r.limit_s = 100;
    r.ended_ms = 100000;
    r.checks.push_back({QStringLiteral("ok"), QString(), 1, false, 3, ECheckStatus::Passed, 25000});
    r.checks.push_back(
        {QStringLiteral("bad"), QString(), 1, false, 0, ECheckStatus::Missed, 75000});
    r.events.push_back({SReportEvent::Inject, 50000, 3, QStringLiteral("alert")});
    QImage image(1000, 300, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, which could be taken for marks.
    image.fill(Qt::white);
    {
        // The painter's block ends before the pixels are read, so that all drawing is finished on
        // the image.
        QPainter p(&image);
        DrawTimeline(p, image.rect(), r);
    }
    // Look for the colours in the column of each time across the rows (the legend is below
    // them).
    auto hasColour = [&](int x, auto test) {
        for (int y = 0; y < image.height() * 3 / 4; ++y)
            for (int dx = -3; dx <= 3; ++dx)
                if (test(QColor(image.pixel(x + dx, y)))) return true;
        return false;
    };
    // Ranges and not exact colours, so that shades within them still count.
    auto green = [](QColor c) { return c.green() > 110 && c.red() < 60 && c.blue() < 80; };
    auto red = [](QColor c) { return c.red() > 170 && c.green() < 70; };
    auto blue = [](QColor c) { return c.blue() > 170 && c.red() < 60; };
    int xOk = -1, xBad = -1, xInject = -1;
    // Starts at 4 and stops at 995, because hasColour() looks 3 columns to each side and must stay
    // inside the 1000 pixels.
    for (int x = 4; x < 996; ++x) {
        if (xOk < 0 && hasColour(x, green)) xOk = x;
        if (xBad < 0 && hasColour(x, red)) xBad = x;
        if (xInject < 0 && hasColour(x, blue)) xInject = x;
    }
    ASSERT_GT(xOk, 0);
    ASSERT_GT(xBad, 0);
    ASSERT_GT(xInject, 0);
    EXPECT_LT(xOk, xInject);
    EXPECT_LT(xInject, xBad);
}

// The debrief window at the size it opens with, laid out as on the screen: the checks table
// and the timeline below it, with a passed and a missed mark. TORVAN_SNAPSHOT names a PNG to
// save it to, for a look at it.
TEST(ExerciseReport, TheDebriefWindowShowsTheChecksAndTheTimeline) {
    SReport r;
    r.title = QStringLiteral("VHF distress alert received");
    r.limit_s = 900;
    r.ended_ms = 600000;
    r.endReason = QStringLiteral("every check decided");
    r.checks.push_back({QStringLiteral("on16"), QStringLiteral("Listen on channel 16"), 10, true, 3,
                        ECheckStatus::Passed, 95000});
    r.checks.push_back({QStringLiteral("logged"), QStringLiteral("Log the alert"), 5, false, 0,
                        ECheckStatus::Missed, 600000});
    r.events.push_back({SReportEvent::Inject, 60000, 3, QStringLiteral("alert: dsc distress")});
    r.events.push_back({SReportEvent::Action, 90000, 3, QStringLiteral("channel 16")});
    r.events.push_back({SReportEvent::Action, 200000, 5, QStringLiteral("MF/HF DSC on")});
    CDebriefDlg debrief(r, {});
    QDialog dlg;
    // Build() fills a plain QDialog, so the window can be laid out and inspected without running
    // it modally.
    debrief.Build(dlg);
    dlg.resize(1280, 700);
    dlg.show();
    // grab() renders the widget itself, so other windows on the screen do not appear in the image.
    const QImage image = dlg.grab().toImage();
    auto* timeline = dlg.findChild<QWidget*>(QStringLiteral("Timeline"));
    ASSERT_NE(timeline, nullptr);
    EXPECT_GT(timeline->height(), 250) << "the plot has the room left by the table";
    int green = 0, red = 0;
    // x() and y() are relative to the parent widget, so this matches the image only while the
    // timeline sits directly in the dialog.
    for (int y = timeline->y(); y < timeline->y() + timeline->height(); ++y)
        for (int x = timeline->x(); x < timeline->x() + timeline->width(); ++x) {
            const QColor c(image.pixel(x, y));
            // Each comparison adds 0 or 1. More than 20 pixels of a colour are wanted, so a few
            // stray ones do not count as a mark.
            green += c.green() > 110 && c.red() < 60 && c.blue() < 80;
            red += c.red() > 170 && c.green() < 70;
        }
    EXPECT_GT(green, 20);
    EXPECT_GT(red, 20);
    if (qEnvironmentVariableIsSet("TORVAN_SNAPSHOT"))
        image.save(qEnvironmentVariable("TORVAN_SNAPSHOT"));
}

} // namespace
} // namespace torvan::exercise
