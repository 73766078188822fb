#pragma once
// CLogsDlg: the Logs window, the activity log as a three-column table sorted by a click on a
// column heading. Owned by the application (the one shown in the equipment area) or by the own
// vessel parameters window for its modal run. No timers.

#include "platform/Services.h"
#include "platform/Window.h"
#include "shell/ActivityLog.h"

#include <QStringList>

#include <array>
#include <vector>

class QTreeWidget;

namespace torvan {

struct SLogColumn {
    const char* heading;
    int width;
};
inline constexpr std::array<SLogColumn, 3> kLogColumns = {{
    {"Time", 75},
    {"Name", 135},
    {"Activity", 260},
}};

// Ascending comparison of two entries by column (0 Time, 1 Name, 2 Activity): <0, 0, >0.
int CompareLogEntries(const SLogEntry& a, const SLogEntry& b, int column);

class CLogsDlg : public CWindowObject, public IModalDialog {
public:
    CLogsDlg();
    ~CLogsDlg() override;

    void Create(QWidget* parent);
    // The rows as shown: each "time\tname\tactivity".
    QStringList Rows() const;
    QStringList Headings() const;
    QList<int> ColumnWidths() const;
    // The heading click.
    void SortByColumn(int column);

    // IModalDialog: the modal Logs window opened by Help in the own vessel parameters.
    QString ModalName() const override { return QStringLiteral("Logs"); }
    int ExecOnScreen(QWidget* parent) override;
    QString Describe() const override;

protected:
    void OnCreate() override;
    void OnResize(QSize size) override;
    bool OnKeyPress(QKeyEvent& event) override;
    void OnDestroy() override { list_ = nullptr; }
    QColor BackgroundColor() const override { return QColor(240, 240, 240); }

private:
    void Fill(QTreeWidget* list);
    std::vector<SLogEntry> Snapshot() const;

    QTreeWidget* list_ = nullptr;
    std::vector<SLogEntry> rows_; // the entries in their shown order
};

} // namespace torvan
