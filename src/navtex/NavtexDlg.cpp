#include "navtex/NavtexDlg.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace torvan {

namespace {

// Keys of the front panel and the paper window, in button order.
constexpr SHotSpot kHotSpots[] = {
    {715, 425, 762, 485}, // 0 paper feed
    {767, 425, 816, 485}, // 1 no function
    {715, 489, 764, 546}, // 2 menu
    {767, 487, 815, 549}, // 3 enter
    {715, 551, 761, 615}, // 4 head left
    {767, 553, 813, 615}, // 5 head right
    {715, 619, 759, 675}, // 6 small letter (deselect)
    {767, 617, 808, 681}, // 7 capital letter (select)
    {246, 414, 556, 998}, // 8 the paper itself
    {0, 0, 0, 0},
};

// The paper, normal and magnified (widened by a third of its width on each side, raised by
// two thirds of its height, bottom edge unchanged).
constexpr QRect kPaperRect(QPoint(246, 414), QPoint(556 - 1, 998 - 1));
constexpr QRect kMagnifiedRect(QPoint(143, 25), QPoint(659 - 1, 998 - 1));
// The alarm lamp of the picture, lit while a search and rescue message's alarm sounds.
constexpr QRect kAlarmLamp(108, 300, 30, 40);

// Character cells of the two printer fonts in grid units.
constexpr int kNormalHeight = 14, kNormalWidth = 7;
constexpr int kMagnifiedHeight = 31, kMagnifiedWidth = 11;

// A print table lists its lines in print order; the entry kLetters stands for the table's
// letters line, which is built from the flags of its page.
constexpr const char* kLetters = nullptr;

constexpr const char* kReadyTable[] = {"", "Nav. print ready   "};

constexpr const char* kMainMenuTable[] = {
    "------------- TORVAN --------------",
    "G:End",
    "F:Print NMEA data",
    "E:Print status",
    "D:Print received ID",
    "C:Set function",
    "B:Set message",
    "A:Set station",
    "------------ Main Menu ------------",
    "A B C D E F G",
};

constexpr const char* kManualNeededTable[] = {"try again.", "Change to manual selection mode and"};

constexpr const char* kSetStationTable[] = {
    "------------- TORVAN --------------", "ESC:  ESCAPE", "", "Selected station = capital letter",
    "----------- Set Station -----------", kLetters,       "",
};

constexpr const char* kSetMessageTable[] = {
    "------------- TORVAN --------------", "ESC:  ESCAPE", "", "Selected message = capital letter",
    "----------- Set Message -----------", kLetters,       "",
};

constexpr const char* kSecondPageTable[] = {"", kLetters, ""};

constexpr const char* kSetFunctionTable[] = {
    "    ",
    "------------- TORVAN --------------",
    "ESC: ESCAPE",
    "",
    "H: Comment",
    "G: Station select  Auto     Manual",
    "F: System clock    On       Off",
    "E: NMEA(or CIF)    On       Off",
    "D: Beep            Off      On",
    "C: Character/Line  70       35",
    "B: Alarm volume    Minimum  Maximum",
    "A: Monitor volume  Minimum  Maximum",
    "Letter             Small    Capital",
    "----------- Set Function ----------",
    kLetters,
    "",
};

constexpr const char* kSetNmeaItemTable[] = {
    "------------- TORVAN --------------",
    "ESC: ESCAPE",
    "",
    "I:Current direction, velocity",
    "H:Depth",
    "G:Water temperature",
    "F:Wind direction, velocity",
    "E:Bearing",
    "D:Speed",
    "C:Position",
    "B:Heading",
    "A:Time",
    "Capital=Selected  Small=Deselected",
    "------------ Set NMEA item --------",
    kLetters,
    "",
};

constexpr const char* kTalkerSetTable[] = {
    "------------- TORVAN --------------",
    "ESC: ESCAPE",
    "",
    "E:Print interval set",
    "D:Local time set",
    "C:Bearing talker set",
    "B:Speed talker set",
    "A:Position talker set",
    "----------- Talker set ------------",
    kLetters,
    "",
};

constexpr const char* kPrintIdTable[] = {
    "------------- Print ID ------------",
    "02:CD01      02:ED00        04:DD01",
    "00:AF00      00:BB01        01:LL01",
    "Passed time:Received ID Code",
    "--------- End of Print ID ---------",
    "",
    "Nav. Print ready",
};

constexpr const char* kNmeaDataTable[] = {
    "----- Manual print NMEA data ------",
    "----- End of print NMEA data ------",
    "",
    "Nav. print ready",
};

// Functions A to H: the text printed for flag 0 (small) and flag 1 (capital).
struct SFunctionText {
    const char* small;
    const char* capital;
};
constexpr SFunctionText kFunctionTexts[8] = {
    {"Minimum", "Maximum"}, // A Monitor volume
    {"Minimum", "Maximum"}, // B Alarm volume
    {"70", "35"},           // C Character/Line
    {"Off", "On"},          // D Beep
    {"On", "Off"},          // E NMEA (or CIF)
    {"On", "Off"},          // F System clock
    {"Auto", "Manual"},     // G Station select
    {"Off", "On"},          // H Comment
};
constexpr int kCharsPerLine = 2;  // function C
constexpr int kBeep = 3;          // function D
constexpr int kStationSelect = 6; // function G

// The function lines of the status report, in print order.
struct SStatusLine {
    const char* label;
    int function;
};
constexpr SStatusLine kStatusLines[] = {
    {"Comment          ", 7}, {"Station select   ", 6}, {"System clock     ", 5},
    {"NMEA (or CIF)    ", 4}, {"Beep             ", 3}, {"Character/Line   ", 2},
    {"Alarm volume     ", 1}, {"Monitor volume   ", 0},
};

// NMEA items A to I as the setup report names them (printed from I down to A).
constexpr const char* kNmeaSetupLabels[9] = {
    "Time",
    "Heading",
    "Position  GPS",
    "Speed     (GRD) GPS",
    "Bearing   (True/Mag.) GPS",
    "Wind      Dir.(True/Magnet) Vel.",
    "Water temp",
    "Depth     (Surface/Transducer/Keel",
    "Current   Dir.(True/Magnet) Vel.",
};

// The selection pages: how many letters, the first letter, which settings and from which
// index they edit, the table that opens them, the letters deselect refuses (a bit a letter)
// and where enter leads.
struct SPage {
    int state;
    int letters;
    char first;
    CNavtexDlg::EFlags flags;
    int offset;
    std::span<const char* const> table;
    unsigned neverDeselected;
    int next;
};
using F = CNavtexDlg::EFlags;
constexpr unsigned kMessagesAlwaysReceived = (1u << 0) | (1u << 1) | (1u << 3); // A, B, D
constexpr SPage kPages[] = {
    {CNavtexDlg::kStationPage1, 13, 'A', F::Station, 0, kSetStationTable, 0,
     CNavtexDlg::kStationPage2},
    {CNavtexDlg::kStationPage2, 13, 'N', F::Station, 13, kSecondPageTable, 0,
     CNavtexDlg::kMainMenu},
    {CNavtexDlg::kMessagePage1, 13, 'A', F::Message, 0, kSetMessageTable, kMessagesAlwaysReceived,
     CNavtexDlg::kMessagePage2},
    {CNavtexDlg::kMessagePage2, 13, 'N', F::Message, 13, kSecondPageTable, 0,
     CNavtexDlg::kMainMenu},
    {CNavtexDlg::kFunctionPage, 8, 'A', F::Function, 0, kSetFunctionTable, 0,
     CNavtexDlg::kNmeaPage},
    {CNavtexDlg::kNmeaPage, 9, 'A', F::NmeaItem, 0, kSetNmeaItemTable, 0, CNavtexDlg::kTalkerPage},
    {CNavtexDlg::kTalkerPage, 5, 'A', F::Talker, 0, kTalkerSetTable, 0, CNavtexDlg::kMainMenu},
};

// The settings a page edits, as the activity log names them (by EFlags).
constexpr const char* kSetupNames[] = {"stations", "message types", "functions", "NMEA items",
                                       "NMEA talkers"};
static_assert(std::size(kSetupNames) == static_cast<std::size_t>(F::Talker) + 1);

const SPage* FindPage(int state) {
    for (const SPage& p : kPages)
        if (p.state == state) return &p;
    return nullptr;
}

QString Latin1(const char* text) {
    return QString::fromLatin1(text);
}

// A line of blanks with one character at a column.
QString PutAt(QString line, int column, QChar c) {
    if (line.size() <= column) line = line.leftJustified(column + 1, QLatin1Char(' '));
    line[column] = c;
    return line;
}

} // namespace

CNavtexDlg::CNavtexDlg()
    : CGraphicsDlg(kIdentifier, QStringLiteral("navtex.bmp")),
      paperText_({CPanelText::kTerminalFace}) {
    SetHotSpots(kHotSpots);
    QueueReady();
}

CNavtexDlg::~CNavtexDlg() {
    if (HasApp())
        if (auto* hub = TheApp().Traffic()) hub->Unsubscribe(this);
}

void CNavtexDlg::Create() {
    CGraphicsDlg::Create();
    SetEquipmentTimer(kPrinterTimer, 0);
}

QRect CNavtexDlg::PaperRect(bool magnified) {
    return magnified ? kMagnifiedRect : kPaperRect;
}

std::span<int> CNavtexDlg::Flags(EFlags group) {
    switch (group) {
    case EFlags::Station:
        return stations_;
    case EFlags::Message:
        return messages_;
    case EFlags::Function:
        return functions_;
    case EFlags::NmeaItem:
        return nmeaItems_;
    case EFlags::Talker:
        return talkers_;
    }
    return {};
}

std::span<const int> CNavtexDlg::Flags(EFlags group) const {
    return const_cast<CNavtexDlg*>(this)->Flags(group);
}

int CNavtexDlg::Flag(EFlags group, int index) const {
    const auto f = Flags(group);
    return index >= 0 && index < static_cast<int>(f.size()) ? f[index] : 0;
}

void CNavtexDlg::SetFlag(EFlags group, int index, int value) {
    const auto f = Flags(group);
    if (index >= 0 && index < static_cast<int>(f.size())) f[index] = value ? 1 : 0;
}

// --- the printer ------------------------------------------------------------------------------

void CNavtexDlg::OnEquipmentTimer(unsigned timerId) {
    if (timerId == kAlarmTimer) {
        if (receiver_.Alarm())
            Services().Beeper().Beep();
        else
            KillEquipmentTimer(kAlarmTimer);
        return;
    }
    if (timerId != kPrinterTimer) return;
    if (printing_) {
        // The head travels along the line; the line itself appears when it is finished.
        if (head_ < printLine_.size()) {
            ++head_;
            InvalidateHead();
        } else {
            paper_[0] = printLine_;
            printing_ = 0;
            PaperChanged();
        }
    } else if (!queue_.empty() && !paperOut_) {
        // Without paper nothing more is printed; the lines wait for the new roll.
        printLine_ = queue_.front();
        queue_.pop_front();
        head_ = 0;
        printing_ = 1;
        for (int i = kPaperLines - 1; i > 0; --i)
            paper_[i] = std::move(paper_[i - 1]);
        paper_[0].clear();
        PaperChanged();
    }
}

void CNavtexDlg::PaperChanged() {
    paperImageValid_ = false;
    InvalidateGridRect(PaperRect(magnified_ != 0), 0);
}

void CNavtexDlg::InvalidateHead() {
    const bool big = magnified_ != 0;
    const QRect paper = PaperRect(big);
    InvalidateGridRect(QRect(paper.left(), paper.top(), paper.width(),
                             12 + (big ? kMagnifiedHeight : kNormalHeight)),
                       0);
}

void CNavtexDlg::QueueTable(std::span<const char* const> table, const QString& letters) {
    for (const char* line : table)
        Queue(line == kLetters ? letters : Latin1(line));
}

QString CNavtexDlg::LettersLine(std::span<const int> flags, char first) const {
    QString line;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        const QChar c = QLatin1Char(static_cast<char>(first + i));
        line += flags[i] ? c.toUpper() : c.toLower();
        line += QLatin1Char(' ');
    }
    return line + QStringLiteral("ESC");
}

void CNavtexDlg::QueueMainMenu() {
    QueueTable(kMainMenuTable);
}
void CNavtexDlg::QueueReady() {
    QueueTable(kReadyTable);
}

void CNavtexDlg::QueueStatus() {
    auto letters = [](std::span<const int> flags) {
        QString s;
        for (int i = 0; i < 26; ++i) {
            const QChar c = QLatin1Char(static_cast<char>('A' + i));
            s += flags[i] ? c : c.toLower();
        }
        return s;
    };
    Queue(QStringLiteral("(Station, Message,Function)"));
    Queue(QStringLiteral("----------- Print Status ----------"));
    for (const SStatusLine& s : kStatusLines) {
        const SFunctionText& t = kFunctionTexts[s.function];
        Queue(Latin1(s.label) + Latin1(functions_[s.function] ? t.capital : t.small));
    }
    Queue(QStringLiteral("Selected status                    "));
    Queue(QString());
    Queue(letters(messages_));
    Queue(QStringLiteral("Selected message"));
    Queue(QString());
    Queue(letters(stations_));
    Queue(QStringLiteral("Selected station = capital letter"));
    Queue(QStringLiteral("------ End of print status -------"));
    Queue(QString());

    Queue(QStringLiteral("------ Print NMEA setup data ------"));
    Queue(QStringLiteral("Print interval         1 Hour"));
    for (int i = 8; i >= 0; --i)
        if (nmeaItems_[i]) Queue(Latin1(kNmeaSetupLabels[i]));
    Queue(QStringLiteral("----- End of print setup data -----"));
    QueueReady();
}

// --- the keys ---------------------------------------------------------------------------------

void CNavtexDlg::OnButtonDown(int button) {
    if (button != kPaper) return;
    magnified_ = 1;
    InvalidatePanel(0);
}

void CNavtexDlg::OnButtonClick(int button) {
    // While the alarm sounds, the operator's first key ends it and does nothing else.
    if (button != kPaper && EndAlarm()) return;
    switch (button) {
    case kPaperFeed:
        // With the paper out, FEED loads the new roll; it feeds no line then.
        if (paperOut_)
            Refill();
        else
            Queue(QString());
        break;
    case kMenu:
        if (state_ == kIdle) {
            QueueMainMenu();
            state_ = kMainMenu;
        }
        break;
    case kEnter:
        Enter();
        break;
    case kHeadLeft:
        if (head_ > 0) --head_;
        InvalidateHead();
        break;
    case kHeadRight:
        // The head may rest past the limit after a long line was printed; it never moves
        // further right from there.
        if (head_ < kHeadLimit) ++head_;
        InvalidateHead();
        break;
    case kSmallLetter:
        MarkLetter(false);
        break;
    case kCapitalLetter:
        if (state_ == kMainMenu)
            Enter();
        else
            MarkLetter(true);
        break;
    case kPaper:
        magnified_ = 0;
        InvalidatePanel(1);
        break;
    default:
        break;
    }
}

void CNavtexDlg::EnterPage(int state) {
    const SPage* page = FindPage(state);
    if (!page) return;
    const auto flags = Flags(page->flags).subspan(page->offset, page->letters);
    working_.fill(0);
    std::copy(flags.begin(), flags.end(), working_.begin());
    QueueTable(page->table,
               LettersLine(std::span<const int>(working_).first(page->letters), page->first));
    state_ = state;
}

void CNavtexDlg::Enter() {
    const int k = head_ / 2;
    if (state_ == kIdle) return;
    if (state_ == kMainMenu) {
        Queue(PutAt(QString(), 2 * k, QLatin1Char(static_cast<char>('A' + k))));
        Queue(QString());
        switch (k) {
        case 0: // A: Set station, only with manual station selection
            if (functions_[kStationSelect])
                EnterPage(kStationPage1);
            else {
                QueueTable(kManualNeededTable);
                state_ = kIdle;
            }
            break;
        case 1:
            EnterPage(kMessagePage1);
            break;
        case 2:
            EnterPage(kFunctionPage);
            break;
        case 3:
            QueuePrintId();
            state_ = kIdle;
            break;
        case 4:
            QueueStatus();
            state_ = kIdle;
            break;
        case 5:
            QueueTable(kNmeaDataTable);
            state_ = kIdle;
            break;
        case 6:
            state_ = kIdle;
            QueueReady();
            break;
        default:
            break; // past "G": only the echo
        }
        return;
    }
    const SPage* page = FindPage(state_);
    if (!page) return;
    const auto flags = Flags(page->flags).subspan(page->offset, page->letters);
    // With the head on "ESC" or beyond, the page's settings stay as they were.
    const bool changed =
        k < page->letters && !std::equal(flags.begin(), flags.end(), working_.begin());
    if (k < page->letters) std::copy_n(working_.begin(), page->letters, flags.begin());
    QString echo;
    for (int i = 0; i < page->letters; ++i) {
        const QChar c = QLatin1Char(static_cast<char>(page->first + i));
        echo += flags[i] ? c : c.toLower();
        echo += QLatin1Char(' ');
    }
    // The log says what was set in the letters the paper shows: capitals are selected.
    if (changed)
        LogActivity(
            QStringLiteral("NAVTEX %1 set: %2")
                .arg(Latin1(kSetupNames[static_cast<std::size_t>(page->flags)]), echo.trimmed()));
    Queue(echo);
    Queue(QString());
    if (page->next == kMainMenu) {
        QueueMainMenu();
        state_ = kMainMenu;
    } else {
        EnterPage(page->next);
    }
}

void CNavtexDlg::MarkLetter(bool capital) {
    const SPage* page = FindPage(state_);
    if (!page) return; // idle and main menu
    const int k = head_ / 2;
    if (k >= page->letters) return;
    if (!capital && (page->neverDeselected & (1u << k))) return;
    working_[k] = capital ? 1 : 0;
    const QChar c = QLatin1Char(static_cast<char>(page->first + k));
    paper_[0] = PutAt(paper_[0], 2 * k, capital ? c.toUpper() : c.toLower());
    PaperChanged();
}

// --- the paper --------------------------------------------------------------------------------

void CNavtexDlg::RenderPaper(QSize pixels, bool big) {
    const QRect rect = PaperRect(big);
    const int lineHeight = big ? kMagnifiedHeight : kNormalHeight;
    const int charWidth = big ? kMagnifiedWidth : kNormalWidth;
    paperImage_ = QImage(pixels, QImage::Format_RGB32);
    paperImage_.fill(Qt::white);
    QPainter p(&paperImage_);
    p.scale(static_cast<qreal>(pixels.width()) / rect.width(),
            static_cast<qreal>(pixels.height()) / rect.height());
    p.translate(-rect.left(), -rect.top());
    // Every character sits in its own cell, so the columns and the head marker line up
    // whatever face stands in for the printer's.
    const int left = rect.left() + 12, top = rect.top() + 10;
    for (int i = 0; i < kPaperLines; ++i) {
        const int y = top + i * lineHeight;
        if (y > rect.bottom()) break;
        paperText_.Draw(p, left, y, charWidth, lineHeight, paper_[static_cast<std::size_t>(i)],
                        Qt::black);
    }
    paperImageMagnified_ = big;
    paperImageValid_ = true;
}

void CNavtexDlg::DrawPanel(QPainter& painter) {
    const bool big = magnified_ != 0;
    const QRect rect = PaperRect(big);
    // The paper is made at its size in device pixels and copied 1:1 over the picture.
    const QRect device = DeviceRectOf(painter, QRectF(rect));
    const QSize pixels(std::clamp(device.width(), 1, 8192), std::clamp(device.height(), 1, 8192));
    if (!paperImageValid_ || paperImageMagnified_ != big || paperImage_.size() != pixels)
        RenderPaper(pixels, big);
    if (painter.combinedTransform().type() <= QTransform::TxScale) {
        CDeviceSpace space(painter);
        painter.drawImage(device.topLeft(), paperImage_);
    } else {
        painter.drawImage(QRectF(rect), paperImage_);
    }

    // The head marker: a red mark at the paper's top edge over the column the head stands
    // on, with a faint guide down the newest line.
    const int charWidth = big ? kMagnifiedWidth : kNormalWidth;
    const int lineHeight = big ? kMagnifiedHeight : kNormalHeight;
    const qreal x = rect.left() + 12 + charWidth * (head_ + 0.5);
    // The guide is axis-aligned: one fill in device pixels, inside the paper.
    const QRect guide =
        DeviceRectOf(painter, QRectF(x - charWidth / 2.0, rect.top() + 10, charWidth, lineHeight))
            .intersected(device);
    {
        CDeviceSpace space(painter);
        painter.fillRect(guide, QColor(200, 30, 30, 40));
    }
    // The mark is antialiased once for each column and kept.
    const qreal half = std::max<qreal>(charWidth * 0.7, 5.0);
    const QPointF mark[3] = {QPointF(x - half, rect.top()), QPointF(x + half, rect.top()),
                             QPointF(x, rect.top() + 10)};
    const bool smooth = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing);
    markImages_.Draw(painter, QRectF(x - half, rect.top(), 2 * half, 10).intersected(QRectF(rect)),
                     SpriteKey(static_cast<unsigned>(head_), 0, big ? 1 : 0), [&](QPainter& q) {
                         q.setClipRect(rect);
                         q.setPen(Qt::NoPen);
                         q.setBrush(QColor(200, 30, 30));
                         q.drawPolygon(mark, 3);
                     });
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    DrawAlarmLamp(painter);
    DrawPaperOut(painter);
}

void CNavtexDlg::DrawPaperOut(QPainter& painter) const {
    if (!paperOut_) return;
    // A band across the foot of the paper, so that the newest lines stay readable.
    const QRect paper = PaperRect(magnified_ != 0);
    const QRect band(paper.left(), paper.bottom() - 84, paper.width(), 70);
    painter.save();
    painter.setPen(QPen(QColor(120, 70, 0), 2));
    painter.setBrush(QColor(255, 190, 40, 230));
    painter.drawRect(band);
    QFont f = painter.font();
    f.setPixelSize(26);
    f.setBold(true);
    painter.setFont(f);
    painter.setPen(QColor(60, 30, 0));
    painter.drawText(band.adjusted(0, 4, 0, -32), Qt::AlignCenter, QStringLiteral("PAPER OUT"));
    f.setPixelSize(18);
    f.setBold(false);
    painter.setFont(f);
    painter.drawText(band.adjusted(0, 36, 0, -4), Qt::AlignCenter,
                     QStringLiteral("load a new roll, then FEED"));
    painter.restore();
}

void CNavtexDlg::RunOutOfPaper() {
    if (paperOut_) return;
    paperOut_ = true;
    LogActivity(QStringLiteral("NAVTEX printer out of paper"));
    InvalidatePanel(0);
}

void CNavtexDlg::Refill() {
    paperOut_ = false;
    LogActivity(QStringLiteral("NAVTEX printer paper loaded: %1 line(s) to print")
                    .arg(QueuedLines() + (printing_ ? 1 : 0)));
    // The printer runs again, whether or not the window is shown.
    SetEquipmentTimer(kPrinterTimer, 0);
    InvalidatePanel(0);
}

void CNavtexDlg::OnResize(QSize size) {
    CGraphicsDlg::OnResize(size);
    paperText_.OnResize();
    paperImageValid_ = false;
}

QStringList CNavtexDlg::DescribeState() const {
    QStringList lines;
    lines << QStringLiteral("state %1").arg(state_) << QStringLiteral("head %1").arg(head_)
          << QStringLiteral("magnified %1").arg(magnified_);
    for (int i = 0; i < kPaperLines; ++i)
        if (!paper_[i].isEmpty()) lines << QStringLiteral("paper %1 %2").arg(i).arg(paper_[i]);
    lines << QStringLiteral("received %1").arg(receiver_.Kept(Services().Clock().NowMs()))
          << QStringLiteral("alarm %1").arg(receiver_.Alarm() ? 1 : 0);
    // Only while the roll is out, so the set's usual state reads as it always has.
    if (paperOut_) lines << QStringLiteral("paperout 1");
    return lines;
}

// --- reception ----------------------------------------------------------------------------

traffic::SWatch CNavtexDlg::Watching() const {
    // Two receivers, always on: the international and the national frequency.
    return traffic::SWatch{}
        .Add(traffic::ENavtexFrequency::F518)
        .Add(traffic::ENavtexFrequency::F490);
}

void CNavtexDlg::DrawAlarmLamp(QPainter& painter) const {
    if (!receiver_.Alarm()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 20, 20), 3));
    painter.setBrush(QColor(255, 40, 30));
    painter.drawEllipse(kAlarmLamp);
    painter.restore();
}

SNavtexSelection CNavtexDlg::Selection() const {
    SNavtexSelection s;
    for (int i = 0; i < 26; ++i) {
        s.stations[static_cast<std::size_t>(i)] = stations_[static_cast<std::size_t>(i)] != 0;
        s.subjects[static_cast<std::size_t>(i)] = messages_[static_cast<std::size_t>(i)] != 0;
    }
    s.manualStations = functions_[kStationSelect] != 0;
    s.charsPerLine = functions_[kCharsPerLine] ? 35 : 70;
    s.beep = functions_[kBeep] != 0;
    return s;
}

void CNavtexDlg::OnTraffic(const traffic::SMessage& message) {
    const auto* m = std::get_if<traffic::SNavtexMessage>(&message.body);
    if (!m) return;
    if (QueuedLines() >= kMaxQueuedLines) {
        LogActivity(QStringLiteral("NAVTEX message %1 not printed: the printer's queue is full")
                        .arg(traffic::NavtexIdentity(*m)));
        return;
    }
    const SNavtexReception r = receiver_.Receive(*m, Selection(), Services().Clock().NowMs());
    // Without paper a message to print waits for the new roll, and the log says so.
    const QString verdict =
        paperOut_ && !r.lines.empty()
            ? QStringLiteral("kept until the paper is loaded")
            : QLatin1String(kNavtexVerdictTexts[static_cast<std::size_t>(r.verdict)]);
    LogActivity(
        QStringLiteral("NAVTEX message %1 received on %2 kHz: %3")
            .arg(traffic::NavtexIdentity(*m),
                 QLatin1String(
                     traffic::kNavtexFrequencyNames[static_cast<std::size_t>(m->frequency)]),
                 verdict));
    if (r.lines.empty()) return;
    for (const QString& line : r.lines)
        Queue(line);
    // The printer runs from the first message on, whether or not the window was ever shown.
    SetEquipmentTimer(kPrinterTimer, 0);
    if (r.alarm) {
        Services().Beeper().Beep();
        SetEquipmentTimer(kAlarmTimer, kAlarmBeep_ms);
        InvalidateGridRect(kAlarmLamp, 0);
    } else if (r.beep) {
        Services().Beeper().Beep();
    }
}

bool CNavtexDlg::EndAlarm() {
    if (!receiver_.ResetAlarm()) return false;
    KillEquipmentTimer(kAlarmTimer);
    InvalidateGridRect(kAlarmLamp, 0);
    LogActivity(QStringLiteral("NAVTEX alarm ended by the operator"));
    return true;
}

void CNavtexDlg::QueuePrintId() {
    // Until a message has been received the set prints the list it shows from the factory.
    if (!receiver_.HasReceived()) {
        QueueTable(kPrintIdTable);
        return;
    }
    const std::span<const char* const> table(kPrintIdTable);
    Queue(Latin1(table[0]));
    for (const QString& line : receiver_.IdLines(Services().Clock().NowMs()))
        Queue(line);
    for (const char* line : table.subspan(3))
        Queue(Latin1(line));
}

} // namespace torvan
