#pragma once
// The exercise windows: the EXERCISES dialog (the list of exercises by title, the briefing of
// the one selected, Start) and the debrief window (each check passed or missed with its time,
// the score, the timeline plot, "Save report..."). Both run modally over the console through
// the modal service, so the fakes record them and a test answers them with a scripted result.
// CTimelineWidget paints the timeline of a report; it owns no state beyond the report.

#include "exercise/ExerciseHost.h"
#include "exercise/ExerciseJournal.h"

#include <QDialog>
#include <QWidget>

#include <functional>

namespace torvan::exercise {

class CTimelineWidget : public QWidget {
public:
    CTimelineWidget(const SReport& report, QWidget* parent);
    QSize sizeHint() const override { return {900, 260}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const SReport& report_;
};

class CExercisesDlg : public IModalDialog {
public:
    // Results: 0 cancelled, kStopResult the running exercise stopped, kFirstStartResult + i
    // the i-th exercise of the list started.
    static constexpr int kStopResult = 3;
    static constexpr int kFirstStartResult = 100;

    CExercisesDlg(std::vector<SExerciseEntry> list, bool running);
    QString ModalName() const override { return QStringLiteral("Exercises"); }
    int ExecOnScreen(QWidget* parent) override;
    // The titles of the list, one a line, a refused file with its reason.
    QString Describe() const override;

private:
    std::vector<SExerciseEntry> list_;
    bool running_;
};

class CDebriefDlg : public IModalDialog {
public:
    CDebriefDlg(const SReport& report, std::function<bool()> saveAs);
    QString ModalName() const override { return QStringLiteral("Debrief"); }
    int ExecOnScreen(QWidget* parent) override;
    QString Describe() const override;
    // Lays the window out in dlg (the screenshot test shows it without running it).
    void Build(QDialog& dlg);

private:
    const SReport& report_;
    std::function<bool()> saveAs_;
};

} // namespace torvan::exercise
