/*
 * Presents an exercise as CSV text, as a PDF and as a drawn page, all from one SReport.
 * WriteReportPdf lays out its first page through DrawFirstPage, which prints title, summary and
 * the first checks and leaves the remaining height to DrawTimeline; checks that do not fit
 * continue through DrawChecks on further pages. DrawReportPage paints the same first page on a
 * painter the caller supplies. Sizes follow the given rectangle and the measured font, so one
 * layout serves both window and paper. DescribeChecks works from check results and a current time
 * instead of a report.
 */
#include "exercise/ExerciseReport.h"

#include "platform/Paths.h"
#include "shell/ActivityLog.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace torvan::exercise {

namespace {

// Gives a dash for a negative time, which is how an undecided check (-1) reaches the CSV and the
// page. Parts of a second are dropped: 65999 ms is shown as 65 seconds.
QString Seconds(std::int64_t ms) {
    return ms < 0 ? QStringLiteral("-") : FormatTime(static_cast<int>(ms / 1000));
}

// The activity log's names, and names of the sets that never write to it.
QString SetName(int set) {
    const QString n = EquipmentName(set);
    if (!n.isEmpty()) return n;
    if (set == 16) return QStringLiteral("DSCRX");
    return QStringLiteral("SET %1").arg(set);
}

const QColor kPassed(20, 140, 40);
const QColor kMissed(200, 30, 30);
const QColor kInject(30, 80, 200);
const QColor kAction(40, 40, 40);

// A round axis step: 1, 2 or 5 times a power of ten seconds (in whole minutes from a minute on)
// so that about eight labels fit.
int AxisStep_s(std::int64_t span_s) {
    // Takes the first step whose whole-number quotient is at most 8: a span of 600 seconds gives
    // 10 for a step of 60 but 5 for 120, so labels stand two minutes apart. The list must stay in
    // rising order. Spans of 64800 seconds or more fall through to four hours.
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200};
    for (int s : kSteps)
        if (span_s / s <= 8) return s;
    return 14400;
}

} // namespace

// Builds three blocks parted by empty lines: the summary, the checks, the events. Each field goes
// through CsvField before the commas are added, so the calls to line pass raw text.
QByteArray FormatReportCsv(const SReport& r) {
    QString csv;
    auto line = [&csv](const QStringList& fields) {
        QStringList q;
        for (const QString& f : fields)
            q << CsvField(f);
        csv += q.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    line({QStringLiteral("Exercise"), r.title});
    line({QStringLiteral("File"), r.file});
    // An invalid start time, as left by a journal without a readable started line, prints as an
    // empty field.
    line({QStringLiteral("Started"), r.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    line({QStringLiteral("Duration"), Seconds(r.Duration_ms())});
    line({QStringLiteral("Ended"),
          r.ended_ms < 0 ? QStringLiteral("journal ends early") : r.endReason});
    line({QStringLiteral("Score"), QStringLiteral("%1 of %2").arg(r.Score()).arg(r.MaxScore())});
    line({QStringLiteral("Result"),
          r.Passed() ? QStringLiteral("passed") : QStringLiteral("failed")});
    csv += QStringLiteral("\r\n");
    line({QStringLiteral("Check"), QStringLiteral("Text"), QStringLiteral("Points"),
          QStringLiteral("Essential"), QStringLiteral("Result"), QStringLiteral("At")});
    for (const SReportCheck& c : r.checks)
        line({c.id, c.text, QString::number(c.points),
              c.essential ? QStringLiteral("yes") : QStringLiteral("no"),
              QLatin1String(StatusName(c.status)), Seconds(c.at_ms)});
    csv += QStringLiteral("\r\n");
    line({QStringLiteral("At"), QStringLiteral("Set"), QStringLiteral("Event"),
          QStringLiteral("Text")});
    for (const SReportEvent& e : r.events) {
        const char* kind = e.kind == SReportEvent::Inject   ? "inject"
                           : e.kind == SReportEvent::Action ? "action"
                           : e.kind == SReportEvent::Effect ? "effect"
                                                            : "traffic";
        // Set 0 means the event belongs to no set, as with traffic read from a journal, and leaves
        // the column empty.
        line({Seconds(e.at_ms), e.set ? SetName(e.set) : QString(), QLatin1String(kind), e.text});
    }
    return csv.toUtf8();
}

// Paints from back to front: row bands, grid and axis, events, checks, legend, and the end line
// over them. Moving a step forward would let a later fill cover it. The painter's state is saved
// and restored, so pens, brushes and the font set here do not reach the caller.
void DrawTimeline(QPainter& p, const QRect& r, const SReport& report) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const std::vector<int> sets = report.Sets();
    const int rows = static_cast<int>(sets.size()) + 1; // the sets, then the checks
    // With r 900 wide and 400 high and 4 rows, the candidates are 22, 10 and 25, so the font is 10
    // pixels.
    QFont font = p.font();
    // As large as the width allows (a printed page is wider in pixels than a window), but
    // never more than a third of a row.
    font.setPixelSize(std::max(9, std::min({22, r.width() / 90, r.height() / (rows * 3 + 4)})));
    p.setFont(font);
    const QFontMetrics fm(font);
    const int labelW = fm.horizontalAdvance(QStringLiteral("SATCBDU ")) + 8;
    // Below the axis: its labels, then the legend.
    const int axisH = fm.height() * 2 + 14;
    // Leaves room for half of a label at the right edge, because labels are centred on their
    // ticks.
    const int rightMargin = fm.horizontalAdvance(QStringLiteral("00:00")) / 2 + 4;
    const QRect plot(r.left() + labelW, r.top(), r.width() - labelW - rightMargin,
                     r.height() - axisH);
    const int rowH = std::max(1, plot.height() / rows);
    // The axis runs to the end of the exercise, or to its time limit while it has no end;
    // never shorter than ten seconds.
    const std::int64_t span_ms = std::max<std::int64_t>(
        report.ended_ms >= 0 ? report.ended_ms
                             : std::max(report.Duration_ms(), std::int64_t(report.limit_s) * 1000),
        10000);
    // Maps time linearly to pixels: in a plot that starts at 80 and is 900 wide, 150000 of 600000
    // ms falls at 80 + 225 = 305.
    auto xOf = [&](std::int64_t ms) {
        return plot.left() + static_cast<int>(double(ms) / double(span_ms) * plot.width());
    };
    // Rows and their labels.
    for (int i = 0; i < rows; ++i) {
        const QRect row(plot.left(), plot.top() + i * rowH, plot.width(), rowH);
        p.fillRect(row, i % 2 ? QColor(246, 246, 246) : QColor(234, 238, 244));
        p.setPen(Qt::black);
        const QString label = i < static_cast<int>(sets.size())
                                  ? SetName(sets[static_cast<std::size_t>(i)])
                                  : QStringLiteral("CHECKS");
        p.drawText(QRect(r.left(), row.top(), labelW - 6, rowH), Qt::AlignRight | Qt::AlignVCenter,
                   label);
    }
    // The time axis.
    const int axisY = plot.top() + rows * rowH;
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(plot.left(), axisY, plot.right(), axisY);
    const int step = AxisStep_s(span_ms / 1000);
    for (std::int64_t s = 0; s * 1000 <= span_ms; s += step) {
        const int x = xOf(s * 1000);
        p.setPen(QColor(190, 190, 190));
        p.drawLine(x, plot.top(), x, axisY);
        p.setPen(Qt::black);
        p.drawLine(x, axisY, x, axisY + 4);
        const QString t = FormatTime(static_cast<int>(s));
        p.drawText(QRect(x - 40, axisY + 4, 80, fm.height()), Qt::AlignHCenter | Qt::AlignTop, t);
    }
    auto rowOf = [&](int set) {
        const auto it = std::find(sets.begin(), sets.end(), set);
        return it == sets.end() ? -1 : static_cast<int>(it - sets.begin());
    };
    const int mark = std::max(4, std::min(rowH / 4, 9));
    // Injects: a blue triangle pointing down at the top of their set's row; actions: a dark
    // dot in the middle of the row.
    for (const SReportEvent& e : report.events) {
        const int row = rowOf(e.set);
        if (row < 0) continue;
        const int x = xOf(e.at_ms);
        const int y0 = plot.top() + row * rowH;
        if (e.kind == SReportEvent::Inject) {
            QPainterPath tri;
            tri.moveTo(x - mark, y0 + 2);
            tri.lineTo(x + mark, y0 + 2);
            tri.lineTo(x, y0 + 2 + mark * 3 / 2);
            tri.closeSubpath();
            p.fillPath(tri, kInject);
            p.setPen(kInject);
            p.drawLine(x, y0 + 2, x, y0 + rowH - 2);
            // The inject's id beside its mark, inside the plot.
            const QString id = e.text.section(QLatin1Char(':'), 0, 0);
            const int w = fm.horizontalAdvance(id);
            const int lx = x + mark + 2 + w > plot.right() ? x - mark - 2 - w : x + mark + 2;
            p.drawText(QRect(lx, y0 + 2, w + 2, fm.height()), Qt::AlignLeft, id);
        } else if (e.kind == SReportEvent::Action) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAction);
            p.drawEllipse(QPoint(x, y0 + rowH / 2 + mark / 2), mark / 2 + 1, mark / 2 + 1);
        } else if (e.kind == SReportEvent::Effect) {
            // What the inject did to the set: a ring, so it is not taken for the trainee's.
            p.setPen(QPen(kInject, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPoint(x, y0 + rowH / 2 + mark / 2), mark / 2 + 1, mark / 2 + 1);
        }
    }
    // Checks: a green disc or a red cross at the time each was decided, with its id.
    const int cy = plot.top() + (rows - 1) * rowH + rowH / 2;
    // Labels go in lanes above and below the marks (as many as the row has room for); each
    // takes the first lane where it does not overlap the label before it.
    const int lanes = std::max(2, std::min(6, (rowH / 2 - mark) / fm.height() * 2));
    // Holds the right edge of the newest label in each lane; the far negative start makes each
    // lane free for its first label. The number of lanes is even because the whole-number division
    // comes before the doubling: a row 100 high with marks of 9 and a line height of 14 gives 41 /
    // 14 = 2, so 4 lanes.
    std::vector<int> laneRight(static_cast<std::size_t>(lanes), -100000);
    for (const SReportCheck& c : report.checks) {
        // An undecided check has no time to stand at and is left out here; the list of checks can
        // still show it.
        if (c.at_ms < 0) continue;
        const int x = xOf(c.at_ms);
        if (c.status == ECheckStatus::Passed) {
            p.setPen(Qt::NoPen);
            p.setBrush(kPassed);
            p.drawEllipse(QPoint(x, cy), mark, mark);
        } else {
            p.setPen(QPen(kMissed, 3));
            p.drawLine(x - mark, cy - mark, x + mark, cy + mark);
            p.drawLine(x - mark, cy + mark, x + mark, cy - mark);
        }
        const int w = fm.horizontalAdvance(c.id);
        const int lx = std::clamp(x - w / 2, plot.left(), plot.right() - w);
        std::size_t lane = 0;
        // When no lane is free, the loop ends with the lane whose label ends furthest left: with
        // lanes ending at 200 and 150 and a label starting at 120, lane 1 is taken. The 4 is the
        // gap kept between two labels.
        for (std::size_t k = 0; k < laneRight.size(); ++k)
            if (lx >= laneRight[k] + 4) {
                lane = k;
                break;
            } else if (laneRight[k] < laneRight[lane]) {
                lane = k;
            }
        laneRight[lane] = lx + w;
        // Lane 0 just above the mark, 1 just below, 2 above 0, 3 below 1, ...
        const int step = static_cast<int>(lane / 2) * fm.height();
        const int ly = lane % 2 ? cy + mark + 2 + step : cy - mark - 2 - fm.height() - step;
        p.setPen(c.status == ECheckStatus::Passed ? kPassed : kMissed);
        p.drawText(QRect(lx, ly, w + 2, fm.height()), Qt::AlignCenter, c.id);
        const int set = rowOf(c.set);
        // A check tied to a set also gets a short tick at the bottom of that set's row, so its
        // outcome can be seen beside the events of the set.
        if (set >= 0) {
            const int y = plot.top() + set * rowH + rowH - mark - 2;
            p.setPen(QPen(c.status == ECheckStatus::Passed ? kPassed : kMissed, 2));
            p.drawLine(x, y, x, y + mark);
        }
    }
    // The legend, under the axis labels.
    {
        int lx = plot.left();
        // The middle of the second text line that axisH reserves below the axis. Symbols are
        // centred on it, and label lowers its baseline to match.
        const int ly = axisY + 6 + fm.height() + fm.height() / 2 + 2;
        // Draws the text at lx and moves lx past it, so the order of the calls below is the order
        // on the page. It also leaves the pen black, so a symbol that needs another pen must set
        // it after the call.
        auto label = [&](const QString& text) {
            p.setPen(Qt::black);
            p.drawText(QPoint(lx, ly + fm.ascent() / 2 - 1), text);
            lx += fm.horizontalAdvance(text) + 3 * mark;
        };
        QPainterPath tri;
        tri.moveTo(lx - mark, ly - mark);
        tri.lineTo(lx + mark, ly - mark);
        tri.lineTo(lx, ly + mark / 2);
        tri.closeSubpath();
        p.fillPath(tri, kInject);
        lx += mark + 4;
        label(QStringLiteral("inject"));
        p.setPen(Qt::NoPen);
        p.setBrush(kAction);
        p.drawEllipse(QPoint(lx, ly), mark / 2 + 1, mark / 2 + 1);
        lx += mark + 4;
        label(QStringLiteral("trainee action"));
        p.setPen(QPen(kInject, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPoint(lx, ly), mark / 2 + 1, mark / 2 + 1);
        lx += mark + 4;
        label(QStringLiteral("what an inject did"));
        p.setBrush(kPassed);
        p.drawEllipse(QPoint(lx, ly), mark * 2 / 3, mark * 2 / 3);
        lx += mark + 4;
        label(QStringLiteral("check passed"));
        p.setPen(QPen(kMissed, 3));
        p.drawLine(lx - mark * 2 / 3, ly - mark * 2 / 3, lx + mark * 2 / 3, ly + mark * 2 / 3);
        p.drawLine(lx - mark * 2 / 3, ly + mark * 2 / 3, lx + mark * 2 / 3, ly - mark * 2 / 3);
        lx += mark + 4;
        label(QStringLiteral("check missed"));
        p.setPen(QPen(Qt::black, 2, Qt::DashLine));
        p.drawLine(lx, ly - mark, lx, ly + mark);
        lx += 6;
        label(QStringLiteral("end"));
    }
    // The end of the exercise.
    if (report.ended_ms >= 0) {
        const int x = xOf(report.ended_ms);
        p.setPen(QPen(Qt::black, 2, Qt::DashLine));
        p.drawLine(x, plot.top(), x, axisY);
    }
    p.restore();
}

namespace {

// Follows the page height, with 9 pixels as the least: a page 1200 high gets 20.
QFont BodyFont(const QPainter& p, const QRect& r) {
    QFont body = p.font();
    body.setPixelSize(std::max(9, r.height() / 60));
    return body;
}

// The checks from first on, one a line, from y down to bottom; returns the first check that
// did not fit (checks.size() when all did) and moves y below the last line.
std::size_t DrawChecks(QPainter& p, const QRect& r, int& y, int bottom, const SReport& report,
                       std::size_t first) {
    // Columns are measured in the painter's current font, so the caller must set the body font
    // first. Points of 1000, the most ReadJournal lets through, still fit their column.
    const QFontMetrics bm(p.font());
    const int colStatus = r.left(),
              colAt = colStatus + bm.horizontalAdvance(QStringLiteral("MISSED  ")),
              colPts = colAt + bm.horizontalAdvance(QStringLiteral("00:00:00  ")),
              colText = colPts + bm.horizontalAdvance(QStringLiteral("1000 pts *  "));
    std::size_t i = first;
    for (; i < report.checks.size() && y + bm.height() <= bottom; ++i) {
        const SReportCheck& c = report.checks[i];
        // Whatever is not passed is red, a check still open included.
        p.setPen(c.status == ECheckStatus::Passed ? kPassed : kMissed);
        p.drawText(QRect(colStatus, y, colAt - colStatus, bm.height()), Qt::AlignLeft,
                   QString::fromLatin1(StatusName(c.status)).toUpper());
        p.setPen(Qt::black);
        p.drawText(QRect(colAt, y, colPts - colAt, bm.height()), Qt::AlignLeft, Seconds(c.at_ms));
        p.drawText(QRect(colPts, y, colText - colPts, bm.height()), Qt::AlignLeft,
                   QStringLiteral("%1 pts%2")
                       .arg(c.points)
                       .arg(c.essential ? QStringLiteral(" *") : QString()));
        p.drawText(QRect(colText, y, r.right() - colText, bm.height()), Qt::AlignLeft,
                   bm.elidedText(c.id + QStringLiteral("  ") + c.text, Qt::ElideRight,
                                 r.right() - colText));
        y += bm.height();
    }
    return i;
}

// The first page: title, summary, as many checks as fit in its upper half, the timeline.
std::size_t DrawFirstPage(QPainter& p, const QRect& r, const SReport& report) {
    p.save();
    QFont title = p.font();
    title.setPixelSize(std::max(12, r.height() / 32));
    title.setBold(true);
    const QFont body = BodyFont(p, r);
    const QFontMetrics tm(title), bm(body);
    int y = r.top();
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRect(r.left(), y, r.width(), tm.height()), Qt::AlignLeft, report.title);
    y += tm.height() + 4;
    p.setFont(body);
    const QString summary =
        QStringLiteral("Started %1   Duration %2   Score %3 of %4   Result: %5")
            .arg(report.started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 Seconds(report.Duration_ms()))
            .arg(report.Score())
            .arg(report.MaxScore())
            .arg(report.Passed() ? QStringLiteral("PASSED") : QStringLiteral("FAILED"));
    p.drawText(QRect(r.left(), y, r.width(), bm.height()), Qt::AlignLeft, summary);
    y += bm.height() * 2;
    // Stops one line short of the middle, which leaves room for the note under the list. With r
    // 1200 high from 0 and a line height of 24, checks may reach down to 576.
    const std::size_t next = DrawChecks(p, r, y, r.top() + r.height() / 2 - bm.height(), report, 0);
    p.setPen(Qt::black);
    const QString note = next < report.checks.size()
                             ? QStringLiteral("* essential: missing it fails the exercise. "
                                              "%1 more checks on the following pages.")
                                   .arg(report.checks.size() - next)
                             : QStringLiteral("* essential: missing it fails the exercise");
    p.drawText(QRect(r.left(), y, r.width(), bm.height()), Qt::AlignLeft, note);
    y += bm.height() * 2;
    DrawTimeline(p, QRect(r.left(), y, r.width(), r.bottom() - y), report);
    p.restore();
    return next;
}

} // namespace

void DrawReportPage(QPainter& p, const QRect& r, const SReport& report) {
    DrawFirstPage(p, r, report);
}

bool WriteReportPdf(const QString& path, const SReport& report) {
    // The PDF is built in memory first, so a failure while painting returns false before anything
    // is written at path.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setResolution(150);
        pdf.setTitle(report.title);
        pdf.setCreator(QStringLiteral("Torvan GMDSS Simulator"));
        QPainter p;
        if (!p.begin(&pdf)) return false;
        // Page size, orientation and resolution have to be set before this point, because width()
        // and height() depend on them. At 150 pixels to the inch the inset of 20 is about 3.4 mm.
        const QRect page = QRect(0, 0, pdf.width(), pdf.height()).adjusted(20, 20, -20, -20);
        std::size_t next = DrawFirstPage(p, page, report);
        // The checks that did not fit, on pages of their own.
        p.setFont(BodyFont(p, page));
        // DrawFirstPage has restored the painter's own font, hence the body font set just above;
        // without it DrawChecks would measure and draw in another size.
        while (next < report.checks.size()) {
            if (!pdf.newPage()) return false;
            int y = page.top();
            const std::size_t before = next;
            next = DrawChecks(p, page, y, page.bottom(), report, next);
            // No progress means that not even one line fits on a page; leaving the loop here
            // prevents endless new pages.
            if (next == before) break;
        }
        // The painter ends and the writer goes out of scope before the buffer is read, so that the
        // PDF in it is complete.
        p.end();
    }
    return SaveFileAtomically(path, buffer.data());
}

bool WriteReportCsv(const QString& path, const SReport& report) {
    return SaveFileAtomically(path, FormatReportCsv(report));
}

// One base serves both files, so a name counts as taken when either the PDF or the CSV exists;
// then -2, -3 and so on are added to the stamp.
QString ReportBaseName(const QString& folder, const QDateTime& at) {
    const QString stamp = at.toString(QStringLiteral("'report-'yyyyMMdd-HHmmss"));
    QString base = JoinPath(folder, stamp);
    for (int n = 2; n < 100 && (QFileInfo::exists(base + QStringLiteral(".pdf")) ||
                                QFileInfo::exists(base + QStringLiteral(".csv")));
         ++n)
        base = JoinPath(folder, stamp + QStringLiteral("-%1").arg(n));
    return base;
}

QStringList DescribeChecks(const SExercise& e, const std::vector<SCheckResult>& results,
                           std::int64_t now_ms, bool passed) {
    QStringList lines;
    int score = 0, max = 0;
    for (std::size_t i = 0; i < e.checks.size() && i < results.size(); ++i) {
        const SCheckResult& r = results[i];
        // An open check shows the current time, a decided one the time of its decision: decided at
        // 65432 ms, it stays at 65 while the open ones move on.
        const std::int64_t at = r.status == ECheckStatus::Open ? now_ms : r.at_ms;
        lines << QStringLiteral("check %1 %2 %3")
                     .arg(e.checks[i].id, QLatin1String(StatusName(r.status)))
                     .arg(at / 1000);
        max += e.checks[i].points;
        if (r.status == ECheckStatus::Passed) score += e.checks[i].points;
    }
    lines << QStringLiteral("score %1 of %2").arg(score).arg(max)
          << (passed ? QStringLiteral("result passed") : QStringLiteral("result failed"));
    return lines;
}

} // namespace torvan::exercise
