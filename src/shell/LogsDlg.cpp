#include "shell/LogsDlg.h"

#include "platform/Paths.h"
#include "platform/VirtualKey.h"
#include "shell/SimulatorApp.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace torvan {

namespace {

// Height of the button row under the list.
constexpr int kButtonRow_px = 34;

QString Heading(int column) {
    return QString::fromLatin1(kLogColumns[static_cast<std::size_t>(column)].heading);
}

} // namespace

int CompareLogEntries(const SLogEntry& a, const SLogEntry& b, int column) {
    switch (column) {
    case 0:
        return a.time < b.time ? -1 : (a.time > b.time ? 1 : 0);
    case 1: {
        // Byte-wise, case-sensitive, as the names are stored.
        const QByteArray x = EquipmentReadableName(a.identifier).toLocal8Bit();
        const QByteArray y = EquipmentReadableName(b.identifier).toLocal8Bit();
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

void CLogTable::Reset(const std::vector<SLogEntry>* log) {
    // Entries never change once logged, so the text keys made for an earlier snapshot of the
    // same log stay good; only a different log starts them afresh.
    if (log != log_) textRank_.clear();
    log_ = log;
    order_.resize(log ? log->size() : 0);
    for (std::size_t i = 0; i < order_.size(); ++i)
        order_[i] = static_cast<std::uint32_t>(i);
}

namespace {

// Reorders order by key[entry], ascending, keeping the order of equal keys: a counting sort,
// since the keys are ranks below keyCount (a few sets, or the distinct texts).
void StableSortByKey(std::vector<std::uint32_t>& order, const std::vector<std::uint32_t>& key,
                     std::uint32_t keyCount) {
    std::vector<std::uint32_t> start(static_cast<std::size_t>(keyCount) + 1, 0);
    for (std::uint32_t e : order)
        ++start[key[e] + 1];
    for (std::size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<std::uint32_t> sorted(order.size());
    for (std::uint32_t e : order)
        sorted[start[key[e]]++] = e;
    order.swap(sorted);
}

} // namespace

void CLogTable::Sort(int column) {
    if (!log_ || order_.empty()) return;
    const std::vector<SLogEntry>& log = *log_;
    switch (column) {
    case 0:
        std::stable_sort(order_.begin(), order_.end(), [&log](std::uint32_t a, std::uint32_t b) {
            return log[a].time < log[b].time;
        });
        break;
    case 1: {
        // Every entry of one identifier has the same name: rank the few identifiers once.
        std::map<int, QByteArray> names;
        for (std::uint32_t i : order_)
            names.try_emplace(log[i].identifier);
        for (auto& [id, name] : names)
            name = EquipmentReadableName(id).toLocal8Bit();
        std::vector<std::pair<QByteArray, int>> sorted;
        for (const auto& [id, name] : names)
            sorted.push_back({name, id});
        std::sort(sorted.begin(), sorted.end());
        std::map<int, std::uint32_t> rank;
        std::uint32_t next = 0;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i > 0 && sorted[i].first != sorted[i - 1].first) ++next;
            rank[sorted[i].second] = next;
        }
        std::vector<std::uint32_t> key(log.size());
        for (std::uint32_t i : order_)
            key[i] = rank[log[i].identifier];
        StableSortByKey(order_, key, next + 1);
        break;
    }
    case 2:
        RankTexts();
        StableSortByKey(order_, textRank_, textRanks_);
        break;
    default:
        break;
    }
}

void CLogTable::RankTexts() {
    if (textRank_.size() == order_.size()) return;
    const std::vector<SLogEntry>& log = *log_;
    const std::size_t n = order_.size();
    // A session's texts repeat ("BDU turned On" many times over): each distinct text is
    // converted to bytes and sorted once, and the entries take the rank of their text.
    QHash<QString, std::uint32_t> ids;
    ids.reserve(static_cast<qsizetype>(std::min<std::size_t>(n, 1u << 20)));
    std::vector<std::uint32_t> textOf(n);
    // The distinct texts' bytes up to their first NUL (as the byte-wise comparison reads
    // them), each ended by a NUL, in one buffer; each item carries the first sixteen bytes as
    // two numbers, so most comparisons read neither the buffer nor a string.
    constexpr std::size_t kHeadBytes = 16;
    struct SText {
        std::uint64_t head[2]; // the first bytes, big-endian, zero after the end
        std::uint32_t offset;
        std::uint32_t id;
    };
    std::vector<SText> texts;
    std::string bytes;
    for (std::size_t i = 0; i < n; ++i) {
        const QString& text = log[i].text;
        auto it = ids.constFind(text);
        if (it == ids.constEnd()) {
            const auto id = static_cast<std::uint32_t>(texts.size());
            it = ids.insert(text, id);
            const auto offset = static_cast<std::uint32_t>(bytes.size());
            bool ascii = true;
            for (QChar c : text) {
                if (c.unicode() >= 0x80) {
                    ascii = false;
                    break;
                }
                if (c.unicode() == 0) break;
                bytes += static_cast<char>(c.unicode());
            }
            if (!ascii) {
                bytes.resize(offset);
                const QByteArray utf8 = text.toLocal8Bit();
                bytes.append(utf8.constData(), std::strlen(utf8.constData()));
            }
            SText item{{0, 0}, offset, id};
            for (std::size_t k = 0; k < kHeadBytes; ++k) {
                const std::size_t at = offset + k;
                std::uint64_t& word = item.head[k / 8];
                word =
                    (word << 8) | (at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u);
            }
            bytes += '\0';
            texts.push_back(item);
        }
        textOf[i] = *it;
    }
    const char* base = bytes.data();
    auto compare = [base](const SText& a, const SText& b) {
        if (a.head[0] != b.head[0]) return a.head[0] < b.head[0] ? -1 : 1;
        if (a.head[1] != b.head[1]) return a.head[1] < b.head[1] ? -1 : 1;
        // Equal heads: a text shorter than the head ends inside it, and so does the other.
        if ((a.head[1] & 0xff) == 0) return 0;
        return std::strcmp(base + a.offset + kHeadBytes, base + b.offset + kHeadBytes);
    };
    std::sort(texts.begin(), texts.end(),
              [&compare](const SText& a, const SText& b) { return compare(a, b) < 0; });
    std::vector<std::uint32_t> rankOf(texts.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (k > 0 && compare(texts[k - 1], texts[k]) != 0) ++rank;
        rankOf[texts[k].id] = rank;
    }
    textRank_.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        textRank_[i] = rankOf[textOf[i]];
    textRanks_ = texts.empty() ? 0 : rank + 1;
}

// The list view's model: three columns over the table's rows, texts made for the rows in sight.
class CLogsModel : public QAbstractTableModel {
public:
    CLogsModel(CLogTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(table_.Count());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(kLogColumns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const SLogEntry& e = table_.At(static_cast<std::size_t>(index.row()));
        switch (index.column()) {
        case 0:
            return FormatLogTime(e.time);
        case 1:
            return EquipmentReadableName(e.identifier);
        default:
            return e.text;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount({})) return {};
        if (role == Qt::DisplayRole) return Heading(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    }
    // The table was sorted in place: every row may show another entry.
    void Resorted() {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }

private:
    CLogTable& table_;
};

CLogsDlg::CLogsDlg() = default;
CLogsDlg::~CLogsDlg() = default;

void CLogsDlg::Create(QWidget* parent) {
    CreateWindowObject(parent);
}

QTreeView* CLogsDlg::MakeView(QWidget* parent) {
    table_.Reset(&static_cast<const CSimulatorApp&>(TheApp()).Log());
    auto* view = new QTreeView(parent);
    view->setObjectName(QStringLiteral("1024"));
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    model_ = new CLogsModel(table_, view);
    view->setModel(model_);
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < static_cast<int>(kLogColumns.size()); ++c)
        header->resizeSection(c, kLogColumns[static_cast<std::size_t>(c)].width);
    QObject::connect(header, &QHeaderView::sectionClicked, view,
                     [this](int column) { SortByColumn(column); });
    return view;
}

void CLogsDlg::OnCreate() {
    list_ = MakeView(HostWidget());
    save_ = new QPushButton(QString::fromLatin1(kSaveText) + QStringLiteral("  (Ctrl+S)"),
                            HostWidget());
    save_->setObjectName(QStringLiteral("save"));
    QObject::connect(save_, &QPushButton::clicked, [this] { SaveAsCsv(); });
    // Where the last save of this opening went, beside the button.
    saveNote_.clear();
    note_ = new QLabel(saveNote_, HostWidget());
    note_->setObjectName(QStringLiteral("saved"));
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    list_->show();
    save_->show();
    note_->show();
}

void CLogsDlg::OnDestroy() {
    list_ = nullptr;
    save_ = nullptr;
    note_ = nullptr;
    model_ = nullptr;
}

void CLogsDlg::SortByColumn(int column) {
    table_.Sort(column);
    if (model_) model_->Resorted();
    if (list_) list_->header()->setSortIndicator(column, Qt::AscendingOrder);
}

QStringList CLogsDlg::Rows() const {
    QStringList rows;
    for (std::size_t i = 0; i < table_.Count(); ++i)
        rows << FormatLogRow(table_.At(i));
    return rows;
}

QStringList CLogsDlg::Headings() const {
    QStringList h;
    for (int c = 0; c < static_cast<int>(kLogColumns.size()); ++c)
        h << Heading(c);
    return h;
}

QList<int> CLogsDlg::ColumnWidths() const {
    QList<int> w;
    for (int c = 0; c < static_cast<int>(kLogColumns.size()); ++c)
        w << (list_ ? list_->columnWidth(c) : kLogColumns[static_cast<std::size_t>(c)].width);
    return w;
}

QString CLogsDlg::SaveFolder() {
    // The user's documents folder, made when the desktop has not made it yet: a save dialog
    // given a folder that does not exist opens in the working directory, which is the
    // installation tree.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::homePath();
    return folder;
}

bool CLogsDlg::SaveAsCsv() {
    CServices& s = TheApp().Services();
    const QString folder = SaveFolder();
    const QString suggested = JoinPath(folder, s.Clock().LocalNow().toString(QStringLiteral(
                                                   "'activity-log-'yyyyMMdd-HHmmss'.csv'")));
    const QString name =
        s.Modal().SaveFileName(TheApp().MainWindowWidget(), QStringLiteral("Save the activity log"),
                               suggested, QStringLiteral("CSV files (*.csv)"));
    if (name.isEmpty()) return false;
    const QByteArray csv = FormatLogCsv(
        table_.Count(), [this](std::size_t i) -> const SLogEntry& { return table_.At(i); });
    if (SaveFileAtomically(name, csv)) {
        ShowSaveNote(QStringLiteral("Saved %1 entries to %2")
                         .arg(table_.Count())
                         .arg(QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath())));
        return true;
    }
    ShowSaveNote(QString());
    s.Box().Show(QStringLiteral("The activity log could not be saved to %1.").arg(name),
                 QStringLiteral("Save failed"), BoxButtons::Ok, BoxIcon::Error);
    return false;
}

void CLogsDlg::ShowSaveNote(const QString& text) {
    saveNote_ = text;
    if (note_) note_->setText(text);
    if (modalNote_) modalNote_->setText(text);
}

void CLogsDlg::OnResize(QSize size) {
    // The list at (10, 10) over the window less its margins, the save button under it.
    if (list_) list_->setGeometry(10, 10, size.width() - 20, size.height() - 20 - kButtonRow_px);
    if (save_) {
        const int w = save_->sizeHint().width();
        save_->setGeometry(size.width() - 10 - w, size.height() - 10 - (kButtonRow_px - 6), w,
                           kButtonRow_px - 6);
        if (note_)
            note_->setGeometry(10, size.height() - 10 - (kButtonRow_px - 6),
                               std::max(0, size.width() - 30 - w), kButtonRow_px - 6);
    }
}

bool CLogsDlg::OnKeyPress(QKeyEvent& event) {
    if (event.key() == Qt::Key_S && (event.modifiers() & Qt::ControlModifier)) {
        SaveAsCsv();
        return true;
    }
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
    QTreeView* saved = list_;
    CLogsModel* savedModel = model_;
    QTreeView* list = MakeView(&dlg);
    list_ = list;
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    auto* note = new QLabel(saveNote_, &dlg);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    modalNote_ = note;
    row->addWidget(note, 1);
    auto* save = new QPushButton(QString::fromLatin1(kSaveText), &dlg);
    save->setAutoDefault(false);
    QObject::connect(save, &QPushButton::clicked, [this] { SaveAsCsv(); });
    row->addWidget(save);
    layout->addLayout(row);
    // Enter and Escape end the dialog (QDialog's own handling).
    const int r = dlg.exec();
    list_ = saved;
    model_ = savedModel;
    modalNote_ = nullptr;
    return r == QDialog::Accepted ? 1 : 2;
}

QString CLogsDlg::Describe() const {
    QStringList lines = Headings();
    lines = QStringList{lines.join(QLatin1Char('\t'))};
    for (const SLogEntry& e : static_cast<const CSimulatorApp&>(TheApp()).Log())
        lines << FormatLogRow(e);
    return lines.join(QLatin1Char('\n'));
}

} // namespace torvan
