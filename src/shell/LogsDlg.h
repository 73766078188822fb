#pragma once
// CLogsDlg: the Logs window, the activity log as a three-column table (time, the set in words,
// the activity) sorted by a click on a column heading, and saved as a CSV file through the
// platform's save dialog, after which the window says where the file went. Owned by the
// application (the one shown in the equipment area) or by the own vessel parameters window for
// its modal run. No timers.
//
// The table is a snapshot taken when the window opens: CLogTable holds the row order over the
// application's log (which only grows), with sort keys made once per snapshot, and a model
// over it feeds a list view that draws only the rows in sight, so opening and sorting stay
// quick however long the session's log has grown.

#include "platform/Services.h"
#include "platform/Window.h"
#include "shell/ActivityLog.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QTreeView;
class QLabel;
class QPushButton;

namespace torvan {

struct SLogColumn {
    const char* heading;
    int width;
};
inline constexpr std::array<SLogColumn, 3> kLogColumns = {{
    {"Time", 75},
    {"Name", 200}, // wide enough for the longest set name in words
    {"Activity", 260},
}};

// Ascending comparison of two entries by column (0 Time, 1 Name, 2 Activity): <0, 0, >0.
int CompareLogEntries(const SLogEntry& a, const SLogEntry& b, int column);

// The rows of the Logs window: a snapshot of the first entries of a log, in the order shown.
class CLogTable {
public:
    // Takes the log's entries as they are now; entries added later are not shown.
    void Reset(const std::vector<SLogEntry>* log);
    std::size_t Count() const { return order_.size(); }
    const SLogEntry& At(std::size_t row) const { return (*log_)[order_[row]]; }
    // Ascending by column, as CompareLogEntries orders; equal rows keep their order.
    void Sort(int column);

private:
    const std::vector<SLogEntry>* log_ = nullptr;
    std::vector<std::uint32_t> order_; // row -> entry position
    // Ranks the entries' texts in byte-wise order (equal texts share a rank) when the snapshot
    // has entries without one.
    void RankTexts();

    // Entry position -> rank of its text, made at the first sort by Activity and kept for
    // later snapshots of the same log while it has not grown (entries never change once
    // logged).
    std::vector<std::uint32_t> textRank_;
    std::uint32_t textRanks_ = 0; // how many ranks textRank_ holds
};

class CLogsModel;

class CLogsDlg : public CWindowObject, public IModalDialog {
public:
    static constexpr const char* kSaveText = "Save as CSV...";

    CLogsDlg();
    ~CLogsDlg() override;

    void Create(QWidget* parent);
    // The rows as shown: each "time\tname\tactivity".
    QStringList Rows() const;
    QStringList Headings() const;
    QList<int> ColumnWidths() const;
    // The heading click.
    void SortByColumn(int column);
    // Asks for a file name and writes the rows as shown; false when cancelled or not written
    // (the failure is reported in a message box).
    bool SaveAsCsv();
    // What the window says after a save: where it went, or nothing after a failed one.
    const QString& SaveNote() const { return saveNote_; }
    // The folder the save dialog starts in: the user's documents folder.
    static QString SaveFolder();
    const CLogTable& Table() const { return table_; }

    // IModalDialog: the modal Logs window opened by Help in the own vessel parameters.
    QString ModalName() const override { return QStringLiteral("Logs"); }
    int ExecOnScreen(QWidget* parent) override;
    QString Describe() const override;

protected:
    void OnCreate() override;
    void OnResize(QSize size) override;
    bool OnKeyPress(QKeyEvent& event) override;
    void OnDestroy() override;
    QColor BackgroundColor() const override { return QColor(240, 240, 240); }

private:
    QTreeView* MakeView(QWidget* parent);

    CLogTable table_;
    QTreeView* list_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* note_ = nullptr;      // the window's note of the last save
    QLabel* modalNote_ = nullptr; // the same in the modal run
    QString saveNote_;
    void ShowSaveNote(const QString& text);
    CLogsModel* model_ = nullptr; // owned by the view
};

} // namespace torvan
