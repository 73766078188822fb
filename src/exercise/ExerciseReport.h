#pragma once
// The debrief report of an exercise: the checks with their results and times, the score, and
// a timeline plot (one row per set with the injects and the trainee's actions, one row of
// checks, on a common time axis). The same drawing serves the debrief window and the PDF.

#include "exercise/ExerciseJournal.h"

#include <QRect>
#include <QString>

class QPainter;

namespace torvan::exercise {

// The CSV report (UTF-8, CRLF line ends): a heading block, then one line a check, then the
// events of the timeline.
QByteArray FormatReportCsv(const SReport& report);
// Draws the timeline into r (any painter: a widget, an image, a PDF page).
void DrawTimeline(QPainter& p, const QRect& r, const SReport& report);
// Draws the report's first page (title, result, as many checks as fit, timeline) into r.
void DrawReportPage(QPainter& p, const QRect& r, const SReport& report);
// Write the PDF (A4 landscape: the first page as DrawReportPage, then the checks that did not
// fit on pages of their own) and the CSV; false when it could not be written. Each goes to a
// temporary file in the same folder and is renamed over the name.
bool WriteReportPdf(const QString& path, const SReport& report);
bool WriteReportCsv(const QString& path, const SReport& report);
// "report-yyyyMMdd-HHmmss" in folder, with -2, -3 ... when that name is taken by either
// extension; without extension.
QString ReportBaseName(const QString& folder, const QDateTime& at);
// The lines of `dump checks`: one a check, then the score and the result.
QStringList DescribeChecks(const SExercise& exercise, const std::vector<SCheckResult>& results,
                           std::int64_t now_ms, bool passed);

} // namespace torvan::exercise
