#include "shell/LogsDlg.h"

#include "platform/VirtualKey.h"
#include "shell/SimulatorApp.h"

#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace torvan {

int CompareLogEntries(const SLogEntry& a, const SLogEntry& b, int column) {
    switch (column) {
    case 0:
        return a.time < b.time ? -1 : (a.time > b.time ? 1 : 0);
    case 1: {
        // Byte-wise, case-sensitive, as the names are stored.
        const QByteArray x = EquipmentName(a.identifier).toLocal8Bit();
        const QByteArray y = EquipmentName(b.identifier).toLocal8Bit();
        return std::strcmp(x.constData(), y.constData());
    }
    case 2: {
        const QByteArray x = a.text.toLocal8Bit(), y = b.text.toLocal8Bit();
        return std::strcmp(x.constData(), y.constData());
    }
    default:
        return 0;
    }
}

CLogsDlg::CLogsDlg() = default;
CLogsDlg::~CLogsDlg() = default;

std::vector<SLogEntry> CLogsDlg::Snapshot() const {
    return static_cast<const CSimulatorApp&>(TheApp()).Log();
}

void CLogsDlg::Create(QWidget* parent) {
    CreateWindowObject(parent);
}

void CLogsDlg::OnCreate() {
    list_ = new QTreeWidget(HostWidget());
    list_->setObjectName(QStringLiteral("1024"));
    Fill(list_);
    list_->show();
}

void CLogsDlg::Fill(QTreeWidget* list) {
    list->clear();
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setColumnCount(3);
    list->setHeaderLabels({QString::fromLatin1(kLogColumns[0].heading),
                           QString::fromLatin1(kLogColumns[1].heading),
                           QString::fromLatin1(kLogColumns[2].heading)});
    for (int c = 0; c < 3; ++c)
        list->setColumnWidth(c, kLogColumns[c].width);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsClickable(true);
    list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list,
                     [this](int column) { SortByColumn(column); });
    rows_ = Snapshot();
    for (const SLogEntry& e : rows_)
        list->addTopLevelItem(new QTreeWidgetItem(
            QStringList{FormatLogTime(e.time), EquipmentName(e.identifier), e.text}));
}

void CLogsDlg::SortByColumn(int column) {
    std::stable_sort(rows_.begin(), rows_.end(), [column](const SLogEntry& a, const SLogEntry& b) {
        return CompareLogEntries(a, b, column) < 0;
    });
    if (!list_) return;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        const SLogEntry& e = rows_[i];
        item->setText(0, FormatLogTime(e.time));
        item->setText(1, EquipmentName(e.identifier));
        item->setText(2, e.text);
    }
}

QStringList CLogsDlg::Rows() const {
    QStringList rows;
    for (const SLogEntry& e : rows_)
        rows << FormatLogLine(e);
    return rows;
}

QStringList CLogsDlg::Headings() const {
    QStringList h;
    for (const auto& c : kLogColumns)
        h << QString::fromLatin1(c.heading);
    return h;
}

QList<int> CLogsDlg::ColumnWidths() const {
    QList<int> w;
    for (int c = 0; c < 3; ++c)
        w << (list_ ? list_->columnWidth(c) : kLogColumns[c].width);
    return w;
}

void CLogsDlg::OnResize(QSize size) {
    if (list_) list_->setGeometry(10, 10, size.width() - 20, size.height() - 20);
}

bool CLogsDlg::OnKeyPress(QKeyEvent& event) {
    const unsigned key = VirtualKeyOf(event);
    if (key == vk::kReturn || key == vk::kEscape) {
        // Enter or Escape hides the Logs window shown in the equipment area.
        TheApp().Services().Pump().Post([] { TheApp().ShowEquipment(2); });
        return true;
    }
    return false;
}

int CLogsDlg::ExecOnScreen(QWidget* parent) {
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Logs"));
    dlg.resize(477, 348); // 318 by 214 dialog units
    auto* layout = new QVBoxLayout(&dlg);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* list = new QTreeWidget(&dlg);
    list->setObjectName(QStringLiteral("1024"));
    QTreeWidget* saved = list_;
    list_ = list;
    Fill(list);
    layout->addWidget(list);
    // Enter and Escape end the dialog (QDialog's own handling).
    const int r = dlg.exec();
    list_ = saved;
    return r == QDialog::Accepted ? 1 : 2;
}

QString CLogsDlg::Describe() const {
    QStringList lines = Headings();
    lines = QStringList{lines.join(QLatin1Char('\t'))};
    for (const SLogEntry& e : Snapshot())
        lines << FormatLogLine(e);
    return lines.join(QLatin1Char('\n'));
}

} // namespace torvan
