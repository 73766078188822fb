// The terminal's two-document editor, its file commands and the base template dialogs.

#include "platform/Paths.h"
#include "terminal/Cp437.h"
#include "terminal/DocumentFile.h"
#include "terminal/TerminalDlg.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace torvan {

namespace {

// Largest message file read: far beyond 500 lines of text.
constexpr qint64 kMaxDocumentFile = 4 * 1024 * 1024;

bool IsTypable(std::uint32_t k) {
    return k < 256 && k != 0 &&
           (std::isprint(static_cast<int>(k)) || std::isspace(static_cast<int>(k)) || k >= 128);
}

} // namespace

CTerminalDlg::SDocument* CTerminalDlg::Doc() {
    return current_ == 0 ? nullptr : &docs_[static_cast<std::size_t>(current_ - 1)];
}

void CTerminalDlg::SetDocumentWindow(int slot, int left, int top, int right, int bottom) {
    SDocument& d = Document(slot);
    d.left = left;
    d.top = top;
    d.right = right;
    d.bottom = bottom;
}

void CTerminalDlg::ResetDocument(int slot) {
    SDocument& d = Document(slot);
    d.lines.assign(1, std::string());
    d.breaks.assign(1, 0);
    d.caretCol = d.caretRow = d.firstVisible = 0;
    d.name = "Untitled" + std::to_string(slot);
    d.open = false;
    d.sel = SSelection();
}

int CTerminalDlg::CaretLine() const {
    const SDocument& d = docs_[static_cast<std::size_t>(current_ - 1)];
    return d.firstVisible + d.caretRow;
}

int CTerminalDlg::WrapWidth() const {
    const SDocument& d = docs_[static_cast<std::size_t>(current_ - 1)];
    return std::max(1, std::min(d.right - d.left, kMaxLine));
}

int CTerminalDlg::WindowRows() const {
    const SDocument& d = docs_[static_cast<std::size_t>(current_ - 1)];
    return std::max(1, d.bottom - d.top + 1);
}

// ---------------------------------------------------------------- display

void CTerminalDlg::DrawLine(int row) {
    SDocument& d = *Doc();
    const int width = d.right - d.left + 1;
    const int i = d.firstVisible + row;
    std::string text =
        i < static_cast<int>(d.lines.size()) ? d.lines[static_cast<std::size_t>(i)] : std::string();
    text.resize(static_cast<std::size_t>(std::max(0, width)), ' ');
    SSelection s = d.sel;
    if (s.active &&
        (s.anchorLine > s.endLine || (s.anchorLine == s.endLine && s.anchorCol > s.endCol))) {
        std::swap(s.anchorLine, s.endLine);
        std::swap(s.anchorCol, s.endCol);
    }
    for (int c = 0; c < width; ++c) {
        bool inverse = false;
        if (s.active && i >= s.anchorLine && i <= s.endLine) {
            if (s.anchorLine == s.endLine)
                inverse = c >= s.anchorCol && c <= s.endCol;
            else if (i == s.anchorLine)
                inverse = c >= s.anchorCol;
            else if (i == s.endLine)
                inverse = c <= s.endCol;
            else
                inverse = true;
        }
        PutCharRel(c, row, static_cast<unsigned char>(text[static_cast<std::size_t>(c)]),
                   inverse ? 1 : 0);
    }
}

void CTerminalDlg::DisplayDocument() {
    SDocument* d = Doc();
    if (!d) return;
    for (int j = 0; j <= d->bottom - d->top; ++j)
        DrawLine(j);
    DrawStatusLine();
    PlaceCaret(d->caretCol, d->caretRow);
}

void CTerminalDlg::DrawStatusLine() {
    SDocument* d = Doc();
    if (!d || !rulerStatus_) return;
    long chars = 0;
    for (std::size_t i = 0; i < d->lines.size(); ++i)
        chars += static_cast<long>(d->lines[i].size()) + 2 * d->breaks[i];
    char text[96];
    std::snprintf(text, sizeof text, "%ld Char. [ Line %4d/ %4d  Col. %2d ]", chars,
                  d->firstVisible + d->caretRow + 1, static_cast<int>(d->lines.size()),
                  d->caretCol + 1);
    const int W = d->right - d->left + 1;
    const int len = static_cast<int>(std::strlen(text));
    std::string line(static_cast<std::size_t>(std::max(0, (W - len) / 2)), ' ');
    line += text;
    if (static_cast<int>(line.size()) < W) line.resize(static_cast<std::size_t>(W), ' ');
    PutStringRel(0, d->bottom - d->top + 2, line, 0);
}

void CTerminalDlg::ActivateDocument(int slot) {
    current_ = slot;
    SDocument& d = *Doc();
    SetView(d.left, d.top, d.right, d.bottom);
    DrawFrame(d.left, d.top, d.right, d.bottom, nullptr);
    ShowCaret();
    DisplayDocument();
}

void CTerminalDlg::CloseDocumentWindow() {
    if (SDocument* d = Doc()) {
        const int last = d->bottom + (rulerStatus_ ? 3 : 1);
        for (int r = d->top - 1; r <= last; ++r)
            for (int c = d->left - 1; c <= d->right + 1; ++c)
                PutCell(c, r, ' ', 0);
    }
    SetView(0, 0, kCols - 1, kRows - 1);
    HideCaret();
    current_ = 0;
    DrawStatusArea();
}

void CTerminalDlg::ClampCaret() {
    SDocument& d = *Doc();
    const int last = static_cast<int>(d.lines.size()) - 1;
    if (CaretLine() > last) {
        const int rows = WindowRows();
        d.firstVisible = std::max(0, std::min(d.firstVisible, last));
        d.caretRow = last - d.firstVisible;
        if (d.caretRow >= rows) {
            d.firstVisible = last - rows + 1;
            d.caretRow = rows - 1;
        }
        d.caretCol = static_cast<int>(d.lines[static_cast<std::size_t>(last)].size());
    }
}

void CTerminalDlg::ScrollCaretIntoWindow() {
    SDocument& d = *Doc();
    const int rows = WindowRows();
    if (d.caretRow >= rows) {
        d.firstVisible += d.caretRow - rows + 1;
        d.caretRow = rows - 1;
    }
    if (d.caretRow < 0) {
        d.firstVisible = std::max(0, d.firstVisible + d.caretRow);
        d.caretRow = 0;
    }
}

// ---------------------------------------------------------------- editing

int CTerminalDlg::Reflow(int i) {
    SDocument& d = *Doc();
    const int W = WrapWidth();
    int removed = -1;
    if (i < 0 || i >= static_cast<int>(d.lines.size()) ||
        d.breaks[static_cast<std::size_t>(i)] == 1)
        return removed;
    for (std::size_t j = static_cast<std::size_t>(i) + 1; j < d.lines.size(); ++j) {
        std::string& prev = d.lines[j - 1];
        std::string& cur = d.lines[j];
        const std::size_t room =
            static_cast<int>(prev.size()) < W ? static_cast<std::size_t>(W) - prev.size() : 0;
        const std::size_t take = std::min(room, cur.size());
        prev += cur.substr(0, take);
        cur.erase(0, take);
        if (cur.empty()) {
            d.breaks[j - 1] = d.breaks[j];
            d.lines.erase(d.lines.begin() + static_cast<std::ptrdiff_t>(j));
            d.breaks.erase(d.breaks.begin() + static_cast<std::ptrdiff_t>(j));
            removed = static_cast<int>(j);
            break;
        }
        if (d.breaks[j] == 1) break;
    }
    return removed;
}

void CTerminalDlg::TypeChar(unsigned char ch) {
    SDocument& d = *Doc();
    const int W = WrapWidth();
    const int cl = CaretLine();
    std::string& line = d.lines[static_cast<std::size_t>(cl)];
    const bool pastEnd = d.caretCol > static_cast<int>(line.size());
    if (static_cast<int>(line.size()) + 1 > W &&
        static_cast<int>(d.lines.size()) >= kMaxDocumentLines) {
        Services().Beeper().Beep(); // a further line would pass the limit
        return;
    }
    if (pastEnd)
        line += static_cast<char>(ch);
    else
        line.insert(static_cast<std::size_t>(d.caretCol), 1, static_cast<char>(ch));
    d.sel.active = false;
    ++d.caretCol;
    if (static_cast<int>(line.size()) <= W) {
        DrawLine(d.caretRow);
        PlaceCaret(d.caretCol, d.caretRow);
        DrawStatusLine();
        return;
    }
    std::string rest = line.substr(static_cast<std::size_t>(W));
    line.resize(static_cast<std::size_t>(W));
    const int flag = d.breaks[static_cast<std::size_t>(cl)];
    d.breaks[static_cast<std::size_t>(cl)] = 0;
    d.lines.insert(d.lines.begin() + cl + 1, rest);
    d.breaks.insert(d.breaks.begin() + cl + 1, flag);
    if (d.caretCol > W || pastEnd) {
        d.caretCol = 1;
        ++d.caretRow;
    }
    Reflow(cl + 1);
    if (d.caretRow >= WindowRows()) {
        ++d.firstVisible;
        --d.caretRow;
    }
    DisplayDocument();
}

std::pair<std::string, int> CTerminalDlg::CutCaretLineAtCaret() {
    SDocument& d = *Doc();
    const auto cl = static_cast<std::size_t>(CaretLine());
    std::string& line = d.lines[cl];
    const std::size_t at = std::min(line.size(), static_cast<std::size_t>(d.caretCol));
    std::string rest = line.substr(at);
    line.resize(at);
    return {std::move(rest), d.breaks[cl]};
}

void CTerminalDlg::SplitLine() {
    SDocument& d = *Doc();
    if (static_cast<int>(d.lines.size()) >= kMaxDocumentLines) {
        Services().Beeper().Beep();
        return;
    }
    const int cl = CaretLine();
    auto [rest, flag] = CutCaretLineAtCaret();
    d.breaks[static_cast<std::size_t>(cl)] = 1;
    d.lines.insert(d.lines.begin() + cl + 1, rest);
    d.breaks.insert(d.breaks.begin() + cl + 1, flag);
    d.caretCol = 0;
    ++d.caretRow;
    if (d.caretRow >= WindowRows()) {
        ++d.firstVisible;
        --d.caretRow;
    }
    d.sel.active = false;
    DisplayDocument();
}

void CTerminalDlg::Backspace() {
    SDocument& d = *Doc();
    const int cl = CaretLine();
    std::string& line = d.lines[static_cast<std::size_t>(cl)];
    const int len = static_cast<int>(line.size());
    auto toPreviousLine = [&](int col) {
        if (d.caretRow == 0)
            d.firstVisible = std::max(0, d.firstVisible - 1);
        else
            --d.caretRow;
        d.caretCol = col;
    };
    if (d.caretCol > len) {
        --d.caretCol; // past the end only the caret moves
    } else if (d.caretCol > 0) {
        line.erase(static_cast<std::size_t>(d.caretCol - 1), 1);
        --d.caretCol;
        Reflow(cl);
    } else if (len > 0) {
        if (cl == 0) return;
        const int prevLen = static_cast<int>(d.lines[static_cast<std::size_t>(cl - 1)].size());
        d.breaks[static_cast<std::size_t>(cl - 1)] = 0;
        Reflow(cl - 1);
        toPreviousLine(prevLen);
    } else {
        if (d.lines.size() == 1 || cl == 0) return;
        d.lines.erase(d.lines.begin() + cl);
        d.breaks.erase(d.breaks.begin() + cl);
        toPreviousLine(static_cast<int>(d.lines[static_cast<std::size_t>(cl - 1)].size()));
    }
    d.sel.active = false;
    DisplayDocument();
}

void CTerminalDlg::DeleteKey() {
    SDocument& d = *Doc();
    if (d.sel.active) {
        ExtractSelection(true);
        return;
    }
    const int cl = CaretLine();
    std::string& line = d.lines[static_cast<std::size_t>(cl)];
    if (d.caretCol < static_cast<int>(line.size())) {
        line.erase(static_cast<std::size_t>(d.caretCol), 1);
        Reflow(cl);
    } else {
        d.breaks[static_cast<std::size_t>(cl)] = 0;
        Reflow(cl);
    }
    DisplayDocument();
}

void CTerminalDlg::MoveCaret(std::uint32_t k) {
    SDocument& d = *Doc();
    const int rows = WindowRows();
    const int last = static_cast<int>(d.lines.size()) - 1;
    auto lineLen = [&] {
        return static_cast<int>(d.lines[static_cast<std::size_t>(CaretLine())].size());
    };
    const int page = std::max(1, d.bottom - d.top - 1);
    switch (k) {
    case key::kLeft:
        d.caretCol = std::max(0, d.caretCol - 1);
        break;
    case key::kRight:
        d.caretCol = std::min(d.caretCol + 1, d.right - d.left);
        break;
    case key::kUp:
        if (d.caretRow > 0)
            --d.caretRow;
        else
            d.firstVisible = std::max(0, d.firstVisible - 1);
        d.caretCol = std::min(d.caretCol, lineLen());
        break;
    case key::kDown:
        if (CaretLine() < last) {
            if (d.caretRow < rows - 1)
                ++d.caretRow;
            else
                ++d.firstVisible;
        }
        d.caretCol = std::min(d.caretCol, lineLen());
        break;
    case key::kHome:
        d.caretCol = 0;
        break;
    case key::kEnd:
        d.caretCol = lineLen();
        break;
    case key::kPageUp: {
        const int target = std::max(0, CaretLine() - page);
        if (target < d.firstVisible) {
            d.firstVisible = target;
            d.caretRow = 0;
        } else {
            d.caretRow = target - d.firstVisible;
        }
        d.caretCol = std::min(d.caretCol, lineLen());
        break;
    }
    case key::kPageDown: {
        const int target = std::min(last, CaretLine() + page);
        if (target > d.firstVisible + rows - 1) {
            d.firstVisible = target - rows + 1;
            d.caretRow = rows - 1;
        } else {
            d.caretRow = target - d.firstVisible;
        }
        d.caretCol = std::min(d.caretCol, lineLen());
        break;
    }
    default:
        return;
    }
    AfterCaretMove();
}

void CTerminalDlg::AfterCaretMove() {
    SDocument& d = *Doc();
    if (shiftHeld_) {
        d.sel.endCol = d.caretCol;
        d.sel.endLine = CaretLine();
    } else {
        d.sel.active = false;
    }
    DisplayDocument();
}

bool CTerminalDlg::ExtractSelection(bool cut) {
    SDocument& d = *Doc();
    if (!d.sel.active) return false;
    SSelection s = d.sel;
    if (s.anchorLine > s.endLine || (s.anchorLine == s.endLine && s.anchorCol > s.endCol)) {
        std::swap(s.anchorLine, s.endLine);
        std::swap(s.anchorCol, s.endCol);
    }
    const int last = static_cast<int>(d.lines.size()) - 1;
    s.anchorLine = std::clamp(s.anchorLine, 0, last);
    s.endLine = std::clamp(s.endLine, 0, last);
    if (s.endLine - s.anchorLine + 1 > kMaxClipboard) {
        Services().Beeper().Beep(); // more than the clipboard holds: nothing changes
        return false;
    }
    std::vector<std::pair<std::string, int>> clip;
    std::vector<bool> emptied;
    for (int i = s.anchorLine; i <= s.endLine; ++i) {
        std::string& line = d.lines[static_cast<std::size_t>(i)];
        int& flag = d.breaks[static_cast<std::size_t>(i)];
        const int len = static_cast<int>(line.size());
        const int from = i == s.anchorLine ? std::clamp(s.anchorCol, 0, len) : 0;
        const int to = i == s.endLine ? std::clamp(s.endCol, -1, len - 1) : len - 1; // inclusive
        const bool reachesEnd = i != s.endLine || s.endCol >= len - 1;
        const int count = std::max(0, to - from + 1);
        const int pieceFlag = reachesEnd ? flag : 0;
        clip.emplace_back(
            line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)),
            pieceFlag);
        if (cut) {
            line.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
            if (i == s.anchorLine && s.anchorLine != s.endLine) flag = 0;
            emptied.push_back(line.empty());
        }
    }
    clipboard_ = std::move(clip);
    if (!cut) return true;
    for (int i = s.endLine; i >= s.anchorLine; --i) {
        if (!emptied[static_cast<std::size_t>(i - s.anchorLine)]) continue;
        d.lines.erase(d.lines.begin() + i);
        d.breaks.erase(d.breaks.begin() + i);
    }
    if (d.lines.empty()) {
        d.lines.emplace_back();
        d.breaks.push_back(0);
    }
    Reflow(std::min(s.anchorLine, static_cast<int>(d.lines.size()) - 1));
    d.sel.active = false;
    ClampCaret();
    DisplayDocument();
    return true;
}

void CTerminalDlg::Paste() {
    SDocument& d = *Doc();
    if (clipboard_.empty()) return;
    if (d.lines.size() + clipboard_.size() + 1 > static_cast<std::size_t>(kMaxDocumentLines)) {
        Services().Beeper().Beep();
        return;
    }
    const int cl = CaretLine();
    auto [rest, flag] = CutCaretLineAtCaret();
    if (d.caretCol != 0) d.breaks[static_cast<std::size_t>(cl)] = 0;
    std::size_t pos = static_cast<std::size_t>(cl) + 1;
    for (const auto& [text, f] : clipboard_) {
        d.lines.insert(d.lines.begin() + static_cast<std::ptrdiff_t>(pos), text);
        d.breaks.insert(d.breaks.begin() + static_cast<std::ptrdiff_t>(pos), f);
        ++pos;
    }
    d.lines.insert(d.lines.begin() + static_cast<std::ptrdiff_t>(pos), rest);
    d.breaks.insert(d.breaks.begin() + static_cast<std::ptrdiff_t>(pos), flag);
    int restLine = static_cast<int>(pos);
    for (int i = std::max(0, cl - 1); i <= restLine && i < static_cast<int>(d.lines.size()); ++i) {
        const int removed = Reflow(i);
        if (removed >= 0 && removed <= restLine) --restLine;
    }
    if (clipboard_.size() == 1) Reflow(cl);
    DisplayDocument();
}

void CTerminalDlg::EditorKeyHandling(std::uint32_t k) {
    SDocument* d = Doc();
    if (!d) return;
    switch (k) {
    case key::kEnter:
        SplitLine();
        return;
    case key::kBackspace:
        Backspace();
        return;
    case key::kDelete:
        DeleteKey();
        return;
    case key::kTab:
        for (int i = 0; i < kTabWidth; ++i)
            PostKey(' ');
        return;
    case key::kShift:
        if (!d->sel.active) {
            d->sel = SSelection{d->caretCol, CaretLine(), d->caretCol, CaretLine(), true};
            shiftHeld_ = true;
        }
        return;
    case key::kShiftReleased:
        shiftHeld_ = false;
        return;
    case key::kInsert:
        Paste();
        return;
    default:
        break;
    }
    if ((k & 0xff00u) != 0) {
        MoveCaret(k);
        return;
    }
    if (IsTypable(k)) TypeChar(static_cast<unsigned char>(k));
}

void CTerminalDlg::GotoLine(int n) {
    SDocument& d = *Doc();
    const int last = static_cast<int>(d.lines.size()) - 1;
    const int target = n < 1 ? 0 : std::min(n - 1, last);
    const int rows = WindowRows();
    if (target >= rows) {
        d.firstVisible = target - rows + 1;
        d.caretRow = rows - 1;
    } else {
        d.firstVisible = 0;
        d.caretRow = target;
    }
    DisplayDocument();
}

// ---------------------------------------------------------------- files

QString CTerminalDlg::MessageDirectory() const {
    return JoinPath(TheApp().GetFilePath(), subdir_);
}

bool CTerminalDlg::IsSafeFileName(const std::string& name) {
    if (name.find_first_not_of(' ') == std::string::npos) return false;
    if (name[0] == '.') return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    return name.find('\0') == std::string::npos && name.find(':') == std::string::npos;
}

bool CTerminalDlg::IsAllowedMessageFile(const std::string& name) const {
    if (!IsSafeFileName(name)) return false;
    // The name itself stays in the directory; a symbolic link in its place must lead to a
    // file in the directory too (a link that leads nowhere is refused as well, since a save
    // would create its target wherever it points).
    const QFileInfo info(QDir(MessageDirectory()).filePath(cp437::ToQString(name)));
    if (!info.isSymLink()) return true;
    const QString target = info.canonicalFilePath();
    const QString dir = QFileInfo(MessageDirectory()).canonicalFilePath();
    return !target.isEmpty() && !dir.isEmpty() && QFileInfo(target).absolutePath() == dir;
}

bool CTerminalDlg::LoadDocument(const QString& fileName, int slot) {
    const std::string name = cp437::ToBytes(fileName);
    if (!IsAllowedMessageFile(name)) return false;
    // Read through the bounded reader only: it refuses a FIFO or a device before opening it.
    const QString path = QDir(MessageDirectory()).filePath(fileName);
    if (!IsRegularFile(path)) return false;
    SDocumentText text;
    if (!ParseDocument(ReadFileBounded(path, kMaxDocumentFile), text)) return false;
    ResetDocument(slot);
    SDocument& d = Document(slot);
    d.lines = std::move(text.lines);
    d.breaks = std::move(text.breaks);
    d.name = name;
    d.open = true;
    return true;
}

bool CTerminalDlg::SaveDocument(const QString& fullPathIn) {
    SDocument* d = Doc();
    if (!d) return false;
    QString path = fullPathIn;
    if (path.isEmpty()) {
        if (!IsAllowedMessageFile(d->name)) return false;
        const QString dir = MessageDirectory();
        QDir().mkpath(dir); // the message directory is made on the first save
        path = QDir(dir).filePath(cp437::ToQString(d->name));
    }
    return SaveFileAtomically(path, SerializeDocument(d->lines, d->breaks));
}

std::vector<std::string> CTerminalDlg::FileListLines(std::vector<std::string>* names,
                                                     const QString& patternIn) const {
    std::vector<std::string> lines;
    // The pattern is a directory under filepath and a name filter; "*.*" takes every file (also
    // names without a dot) and the filter ignores case, so "*.MCR" finds "keys.mcr".
    const QString pattern = patternIn.isEmpty() ? pattern_ : patternIn;
    const qsizetype cut =
        std::max(pattern.lastIndexOf(QLatin1Char('\\')), pattern.lastIndexOf(QLatin1Char('/')));
    QString filter = pattern.mid(cut + 1);
    if (filter.isEmpty() || filter == QStringLiteral("*.*")) filter = QStringLiteral("*");
    QDir dir(JoinPath(TheApp().GetFilePath(), pattern.left(cut + 1)));
    const QFileInfoList files =
        dir.entryInfoList(QStringList{filter}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& info : files) {
        const std::string name = cp437::ToBytes(info.fileName());
        const QDateTime t = info.lastModified();
        char line[128];
        std::snprintf(line, sizeof line, "%-12s       %5ld   %8s %8s", name.c_str(),
                      static_cast<long>(info.size()),
                      t.toString(QStringLiteral("yy-MM-dd")).toLatin1().constData(),
                      t.toString(QStringLiteral("HH-mm-ss")).toLatin1().constData());
        lines.emplace_back(line);
        if (names) names->push_back(name);
    }
    return lines;
}

// ---------------------------------------------------------------- commands

bool CTerminalDlg::CommandSave() {
    SDocument* d = Doc();
    if (!d) return false;
    const std::optional<std::string> name = AskFileName(d->name);
    bool saved = false;
    if (name && IsAllowedMessageFile(*name) && (d = Doc()) != nullptr) {
        // The document takes the new name only once it is written under it.
        const std::string old = d->name;
        d->name = *name;
        saved = SaveDocument(QString());
        if (saved) {
            DrawFrame(d->left, d->top, d->right, d->bottom, nullptr);
        } else {
            d->name = old;
            Services().Beeper().Beep();
            ShowTerminalMessage({"Cannot save file", *name});
        }
    }
    DrawStatusArea();
    return saved;
}

bool CTerminalDlg::CommandClose() {
    if (!Doc()) return true;
    const unsigned answer = ShowMessage3("Save file ?", "", "");
    // A question that was never answered (the window went away) keeps the text.
    if (answer == 0) return false;
    if (answer == kTemplateOk && !CommandSave()) return false;
    const int slot = current_;
    CloseDocumentWindow();
    ResetDocument(slot);
    const int other = slot == 1 ? 2 : 1;
    if (Document(other).open) ActivateDocument(other);
    return true;
}

bool CTerminalDlg::CommandNew() {
    if (!Document(1).open) {
        ResetDocument(1);
        ActivateDocument(1);
        Document(1).open = true;
    } else if (Document(2).open) {
        const int slot = current_ != 0 ? current_ : 1;
        if (current_ != 0 && !CommandClose()) return false;
        ResetDocument(slot);
        ActivateDocument(slot);
        Document(slot).open = true;
    } else {
        ResetDocument(2);
        ActivateDocument(2);
        Document(2).open = true;
    }
    return true;
}

bool CTerminalDlg::CommandOpen(unsigned command) {
    const std::optional<std::string> chosen = ChooseFile();
    if (!chosen) return false;
    if (command == cmd::kFileList) return true;
    const QString name = cp437::ToQString(*chosen);
    if (command == cmd::kDeleteFile) {
        if (IsSafeFileName(*chosen)) QFile::remove(QDir(MessageDirectory()).filePath(name));
        return true;
    }
    int target = 0;
    if (!Document(1).open)
        target = 1;
    else if (!Document(2).open)
        target = 2;
    else {
        target = current_ != 0 ? current_ : 1;
        if (current_ != 0 && !CommandClose()) return false;
    }
    if (!LoadDocument(name, target)) {
        // As for a file that cannot be read: the slot stays empty and not open.
        ResetDocument(target);
        Services().Beeper().Beep();
    }
    ActivateDocument(target);
    return true;
}

bool CTerminalDlg::BaseCommand(unsigned command) {
    switch (command) {
    case cmd::kNew:
        CommandNew();
        return true;
    case cmd::kOpen:
    case cmd::kDeleteFile:
    case cmd::kFileList:
        CommandOpen(command);
        return true;
    case cmd::kClose:
        CommandClose();
        return true;
    case cmd::kSave:
        CommandSave();
        return true;
    default:
        break;
    }
    SDocument* d = Doc();
    if (!d) {
        return command == cmd::kCut || command == cmd::kCopy || command == cmd::kPaste ||
               command == cmd::kTop || command == cmd::kEndOfDoc || command == cmd::kGotoLine ||
               command == cmd::kSelectAll || command == cmd::kSwitch;
    }
    switch (command) {
    case cmd::kCut:
        ExtractSelection(true);
        return true;
    case cmd::kCopy:
        ExtractSelection(false);
        return true;
    case cmd::kPaste:
        Paste();
        return true;
    case cmd::kTop: {
        d->caretCol = d->caretRow = 0;
        d->firstVisible = 0;
        DisplayDocument();
        return true;
    }
    case cmd::kEndOfDoc: {
        const int n = static_cast<int>(d->lines.size());
        const int rows = WindowRows();
        d->firstVisible = n > rows ? n - rows : 0;
        d->caretRow = n - 1 - d->firstVisible;
        d->caretCol = static_cast<int>(d->lines.back().size());
        DisplayDocument();
        return true;
    }
    case cmd::kGotoLine: {
        const std::optional<int> number = AskLineNumber();
        if (number && Doc()) GotoLine(*number);
        return true;
    }
    case cmd::kSelectAll: {
        const int last = static_cast<int>(d->lines.size()) - 1;
        d->sel = SSelection{0, 0, static_cast<int>(d->lines.back().size()), last, true};
        DisplayDocument();
        return true;
    }
    case cmd::kSwitch:
        if (current_ == 1 && Document(2).open)
            ActivateDocument(2);
        else if (current_ == 2 && Document(1).open)
            ActivateDocument(1);
        return true;
    default:
        return false;
    }
}

bool CTerminalDlg::OnCommand(unsigned command) {
    return BaseCommand(command);
}

// ---------------------------------------------------------------- base dialogs

int CTerminalDlg::OnTemplateDialog(unsigned id, int phase, std::uint32_t k, CTemplateDlg& dlg) {
    switch (id) {
    case tpl::kYesNo1:
    case tpl::kYesNo2:
        if (phase == 0 && dlg.ownerData) {
            if (id == tpl::kYesNo1) {
                const auto& text = *static_cast<const std::string*>(dlg.ownerData);
                PutStringRel((dlg.right - dlg.left - static_cast<int>(text.size())) / 2, 1, text,
                             0);
            } else {
                const auto& lines = *static_cast<const std::array<std::string, 3>*>(dlg.ownerData);
                for (int i = 0; i < 3; ++i)
                    PutStringRel(1, 2 + i, lines[static_cast<std::size_t>(i)], 0);
            }
        }
        if (phase == 1 && k == key::kEnter) {
            dlg.result =
                dlg.focused && dlg.focused == dlg.Control(0) ? kTemplateOk : kTemplateCancel;
            return 1;
        }
        break;
    case tpl::kFileSave:
        if (phase == 0 && dlg.ownerData) {
            std::string name = *static_cast<const std::string*>(dlg.ownerData);
            name.resize(std::max<std::size_t>(12, name.size()), ' ');
            PutStringRel(2, 4, "( " + name + " )", 0);
        }
        if (phase == 1 && k == key::kEnter && dlg.ownerData) {
            if (auto* edit = dlg.ControlAs<CTemplateEdit>(0); edit && !edit->text.empty()) {
                // A name that would leave the message directory is refused here.
                if (!IsAllowedMessageFile(edit->text)) return 0;
                *static_cast<std::string*>(dlg.ownerData) = edit->text;
            }
        }
        break;
    case tpl::kOpenText:
        if (phase == 0) {
            fileListNames_.clear();
            const QString pattern =
                dlg.ownerData ? cp437::ToQString(*static_cast<const std::string*>(dlg.ownerData))
                              : QString();
            if (auto* list = dlg.ControlAs<CTemplateList>(0))
                for (const std::string& line : FileListLines(&fileListNames_, pattern))
                    list->AddString(line);
        }
        if (phase == 2 && dlg.result == kTemplateOk && dlg.ownerData) {
            // The chosen file by its index, so that a name with blanks stays whole.
            auto& buffer = *static_cast<std::string*>(dlg.ownerData);
            buffer.clear();
            if (auto* list = dlg.ControlAs<CTemplateList>(0)) {
                const int i = list->GetSelection(nullptr);
                if (list->GetCount() > 0 && i >= 0 && i < static_cast<int>(fileListNames_.size()))
                    buffer = fileListNames_[static_cast<std::size_t>(i)];
            }
        }
        break;
    case tpl::kGotoLine:
        if (phase == 2 && dlg.result == kTemplateOk && dlg.ownerData) {
            int n = 0;
            if (auto* edit = dlg.ControlAs<CTemplateEdit>(0))
                for (char c : edit->text) {
                    if (c < '0' || c > '9') break;
                    if (n < 100000) n = n * 10 + (c - '0');
                }
            *static_cast<int*>(dlg.ownerData) = n;
        }
        break;
    default:
        break;
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

} // namespace torvan
