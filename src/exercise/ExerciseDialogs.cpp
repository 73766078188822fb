/*
 * Builds two modal windows on the stack of ExecOnScreen, so their child widgets go when it
 * returns, and hands the user's choice back as an int. In the exercise window the selected row
 * fills the briefing and decides whether Start is enabled; the buttons store the result before
 * they close the window. The debrief draws its heading, table and plot from one report held by
 * reference, which must outlive the dialog and the timeline. On the offscreen platform both return
 * before exec, which would otherwise wait for input.
 */
#include "exercise/ExerciseDialogs.h"

#include "exercise/ExerciseReport.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace torvan::exercise {

CTimelineWidget::CTimelineWidget(const SReport& report, QWidget* parent)
    : QWidget(parent), report_(report) {
    setMinimumHeight(200);
    setObjectName(QStringLiteral("Timeline"));
}

void CTimelineWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The margins leave 892 by 250 pixels for the plot at the preferred size of 900 by 260.
    DrawTimeline(p, rect().adjusted(4, 6, -4, -4), report_);
}

CExercisesDlg::CExercisesDlg(std::vector<SExerciseEntry> list, bool running)
    : list_(std::move(list)), running_(running) {}

QString CExercisesDlg::Describe() const {
    QStringList lines;
    for (const SExerciseEntry& e : list_)
        lines << (e.error.isEmpty() ? e.title
                                    : e.title + QStringLiteral(" (") + e.error + QLatin1Char(')'));
    return lines.join(QLatin1Char('\n'));
}

int CExercisesDlg::ExecOnScreen(QWidget* parent) {
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Exercises"));
    dlg.resize(820, 520);
    auto* layout = new QVBoxLayout(&dlg);
    auto* split = new QSplitter(&dlg);
    auto* list = new QListWidget(split);
    // Rows are added in the order of list_, so a row number is also the index into list_; sorting
    // the widget would break the handlers below.
    for (const SExerciseEntry& e : list_) {
        auto* item = new QListWidgetItem(e.title, list);
        // A refused file is only coloured and stays selectable, so that its reason can be read in
        // the briefing pane.
        if (!e.error.isEmpty()) item->setForeground(QColor(160, 0, 0));
    }
    auto* briefing = new QTextBrowser(split);
    split->setStretchFactor(1, 2);
    // Room for whole titles.
    split->setSizes({360, 440});
    layout->addWidget(split, 1);
    auto* buttons = new QHBoxLayout;
    auto* stop = new QPushButton(QStringLiteral("Stop the running exercise"), &dlg);
    stop->setVisible(running_);
    auto* start = new QPushButton(QStringLiteral("Start"), &dlg);
    start->setDefault(true);
    // Stays disabled until a row is selected, so an empty list can never be started.
    start->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dlg);
    buttons->addWidget(stop);
    buttons->addStretch(1);
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(list, &QListWidget::currentRowChanged, [&](int row) {
        // Qt reports row -1 when no item is current.
        if (row < 0 || row >= static_cast<int>(list_.size())) return;
        const SExerciseEntry& e = list_[static_cast<std::size_t>(row)];
        briefing->setPlainText(e.error.isEmpty()
                                   ? e.briefing
                                   : QStringLiteral("This file cannot be used:\n") + e.error);
        // While an exercise runs no other can be started; the visible Stop button is then the way
        // on.
        start->setEnabled(e.error.isEmpty() && !running_);
    });
    // Stays 0 unless Start or Stop is clicked, so Cancel and closing the window both count as
    // cancelled.
    int result = 0;
    QObject::connect(start, &QPushButton::clicked, [&] {
        // The third row, index 2, gives 102. Starting at 100 keeps rows apart from 0 and
        // kStopResult.
        result = kFirstStartResult + list->currentRow();
        dlg.accept();
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, [&] {
        // Going through the button keeps its rule: a double click on a refused file, or during a
        // run, does nothing.
        if (start->isEnabled()) start->click();
    });
    QObject::connect(stop, &QPushButton::clicked, [&] {
        result = kStopResult;
        dlg.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    // Must follow the connection of currentRowChanged, whose handler fills the briefing and
    // enables Start for this first row.
    if (!list_.empty()) list->setCurrentRow(0);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return 0;
    dlg.exec();
    return result;
}

CDebriefDlg::CDebriefDlg(const SReport& report, std::function<bool()> saveAs)
    : report_(report), saveAs_(std::move(saveAs)) {}

// Whole seconds go to FormatTime: the division drops the rest, so 12999 ms becomes 12.
QString CDebriefDlg::Describe() const {
    QStringList lines;
    lines << report_.title;
    for (const SReportCheck& c : report_.checks)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(c.id, QLatin1String(StatusName(c.status)),
                          FormatTime(static_cast<int>(c.at_ms / 1000)));
    lines << QStringLiteral("score %1 of %2").arg(report_.Score()).arg(report_.MaxScore());
    return lines.join(QLatin1Char('\n'));
}

int CDebriefDlg::ExecOnScreen(QWidget* parent) {
    QDialog dlg(parent);
    Build(dlg);
    // Offscreen nobody could close it: the report is saved already, so it counts as closed.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return 1;
    dlg.exec();
    return 1;
}

// The Save handler captures this, so the CDebriefDlg must outlive dlg when a caller shows the
// window itself.
void CDebriefDlg::Build(QDialog& dlg) {
    dlg.setObjectName(QStringLiteral("Debrief"));
    dlg.setWindowTitle(QStringLiteral("Debrief: ") + report_.title);
    dlg.resize(1280, 700);
    auto* layout = new QVBoxLayout(&dlg);
    auto* heading = new QLabel(&dlg);
    // The label shows rich text, so title and end reason are escaped to keep characters such as <
    // from being read as markup.
    heading->setText(
        QStringLiteral("<h2>%1</h2>Score %2 of %3 &nbsp; &nbsp; <b>%4</b> &nbsp; &nbsp; "
                       "ended after %5 (%6)")
            .arg(report_.title.toHtmlEscaped())
            .arg(report_.Score())
            .arg(report_.MaxScore())
            .arg(report_.Passed() ? QStringLiteral("<font color=#148c28>PASSED</font>")
                                  : QStringLiteral("<font color=#c81e1e>FAILED</font>"))
            .arg(FormatTime(static_cast<int>(report_.Duration_ms() / 1000)),
                 report_.endReason.toHtmlEscaped()));
    layout->addWidget(heading);
    auto* table = new QTreeWidget(&dlg);
    table->setRootIsDecorated(false);
    table->setHeaderLabels({QStringLiteral("Result"), QStringLiteral("At"),
                            QStringLiteral("Points"), QStringLiteral("Check"),
                            QStringLiteral("What the trainee had to do")});
    for (const SReportCheck& c : report_.checks) {
        auto* item = new QTreeWidgetItem(table);
        // Any status other than Passed is shown as missed.
        const bool passed = c.status == ECheckStatus::Passed;
        item->setText(0, passed ? QStringLiteral("passed") : QStringLiteral("missed"));
        item->setForeground(0, passed ? QColor(20, 140, 40) : QColor(200, 30, 30));
        // A negative time means there is none to show, and gives a dash.
        item->setText(1, c.at_ms < 0 ? QStringLiteral("-")
                                     : FormatTime(static_cast<int>(c.at_ms / 1000)));
        item->setText(2, QString::number(c.points) +
                             (c.essential ? QStringLiteral(" (essential)") : QString()));
        item->setText(3, c.id);
        item->setText(4, c.text);
    }
    // Runs after the rows are in, since the widths come from their contents. The last column, the
    // long text, is left out and takes the remaining width.
    for (int i = 0; i < 4; ++i)
        table->resizeColumnToContents(i);
    // As high as its rows need, up to a third of the window; the plot takes the rest.
    const int rowH = table->sizeHintForRow(0) > 0 ? table->sizeHintForRow(0) : 18;
    // With rows of 18 pixels, five checks need 90 + 8 plus the header; longer tables stop at 230
    // and scroll. The 18 above stands in when there are no rows to measure.
    table->setMaximumHeight(std::min(230, table->header()->sizeHint().height() +
                                              rowH * static_cast<int>(report_.checks.size()) + 8));
    layout->addWidget(table);
    layout->addWidget(new CTimelineWidget(report_, &dlg), 1);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Save report..."), &dlg);
    auto* close = new QPushButton(QStringLiteral("Close"), &dlg);
    close->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    QObject::connect(save, &QPushButton::clicked, [this] {
        // Saving leaves the window open, so the report can be saved again; without a callback the
        // click does nothing.
        if (saveAs_) saveAs_();
    });
    QObject::connect(close, &QPushButton::clicked, &dlg, &QDialog::accept);
}

} // namespace torvan::exercise
