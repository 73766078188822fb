// The terminal's two-document editor: display, keys, re-flow, selection and the clipboard.

#include "terminal/TextEditor.h"

#include "framework/KeyCode.h"
#include "terminal/DocumentFile.h"
#include "terminal/TerminalScreen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace torvan {

namespace {

// The range test has to come first: isprint and isspace are defined only for values that fit an
// unsigned char (and EOF). Codes from 128 up are taken whatever the locale says of them.
bool IsTypable(std::uint32_t k) {
    return k < 256 && k != 0 &&
           (std::isprint(static_cast<int>(k)) || std::isspace(static_cast<int>(k)) || k >= 128);
}

// A document at the editor's limit is also at the document file's limit; changing one constant
// alone stops the build.
static_assert(CTextEditor::kMaxLines == kMaxDocumentLines);

} // namespace

// Slots count from 1, because 0 in current_ means that no document is active.
CTextEditor::CTextEditor(IEditorScreen& screen) : screen_(screen) {
    for (int slot = 1; slot <= 2; ++slot)
        ResetDocument(slot);
}

// Stores the rectangle only. The screen's view follows at the next ActivateDocument, and the caret
// is not moved to fit a smaller window.
void CTextEditor::SetDocumentWindow(int slot, int left, int top, int right, int bottom) {
    STextDocument& d = Document(slot);
    d.left = left;
    d.top = top;
    d.right = right;
    d.bottom = bottom;
}

// The window rectangle survives a reset. lines and breaks are set together because they run in
// parallel, and one empty line remains because the caret code indexes a line without asking
// whether there is one.
void CTextEditor::ResetDocument(int slot) {
    STextDocument& d = Document(slot);
    d.lines.assign(1, std::string());
    d.breaks.assign(1, 0);
    d.caretCol = d.caretRow = d.firstVisible = 0;
    d.name = "Untitled" + std::to_string(slot);
    d.open = false;
    d.sel = STextSelection();
}

int CTextEditor::CaretLine() const {
    const STextDocument& d = Cur();
    return d.firstVisible + d.caretRow;
}

// right - left is one less than the columns of the window, which leaves a column for the caret
// after a full line. With left 5 and right 74 there are 70 columns and lines wrap at 69.
int CTextEditor::WrapWidth() const {
    const STextDocument& d = Cur();
    return std::max(1, std::min(d.right - d.left, kMaxLine));
}

int CTextEditor::WindowRows() const {
    const STextDocument& d = Cur();
    return std::max(1, d.bottom - d.top + 1);
}

// ---------------------------------------------------------------- display

void CTextEditor::DrawLine(int row) {
    // Needs a current document, and the screen's view set to its window, since the cells are
    // written relative to it.
    STextDocument& d = *Current();
    const int width = d.right - d.left + 1;
    const int i = d.firstVisible + row;
    std::string text =
        i < static_cast<int>(d.lines.size()) ? d.lines[static_cast<std::size_t>(i)] : std::string();
    // Blanks up to the full width wipe what stood there before; a row below the last line comes
    // out blank the same way.
    text.resize(static_cast<std::size_t>(std::max(0, width)), ' ');
    // The ends are put in order on a copy. The document's own anchor must stay where the selection
    // began, even when the caret has moved above it.
    STextSelection s = d.sel;
    if (s.active &&
        (s.anchorLine > s.endLine || (s.anchorLine == s.endLine && s.anchorCol > s.endCol))) {
        std::swap(s.anchorLine, s.endLine);
        std::swap(s.anchorCol, s.endCol);
    }
    for (int c = 0; c < width; ++c) {
        bool inverse = false;
        if (s.active && i >= s.anchorLine && i <= s.endLine) {
            // On the first line the selection runs from its start column to the window edge, on
            // the last from column 0 to its end column, and lines between are inverse throughout,
            // padding included.
            if (s.anchorLine == s.endLine)
                inverse = c >= s.anchorCol && c <= s.endCol;
            else if (i == s.anchorLine)
                inverse = c >= s.anchorCol;
            else if (i == s.endLine)
                inverse = c <= s.endCol;
            else
                inverse = true;
        }
        screen_.PutCharRel(c, row, static_cast<unsigned char>(text[static_cast<std::size_t>(c)]),
                           inverse ? 1 : 0);
    }
}

void CTextEditor::DisplayDocument() {
    STextDocument* d = Current();
    if (!d) return;
    for (int j = 0; j <= d->bottom - d->top; ++j)
        DrawLine(j);
    DrawStatusLine();
    screen_.PlaceCaret(d->caretCol, d->caretRow);
}

void CTextEditor::DrawStatusLine() {
    STextDocument* d = Current();
    if (!d || !rulerStatus_) return;
    long chars = 0;
    // A hard break counts as two characters, a soft one as none: "abc" with a hard break and "de"
    // with a soft one give 3 + 2 + 2 = 7.
    for (std::size_t i = 0; i < d->lines.size(); ++i)
        chars += static_cast<long>(d->lines[i].size()) + 2 * d->breaks[i];
    char text[96];
    std::snprintf(text, sizeof text, "%ld Char. [ Line %4d/ %4d  Col. %2d ]", chars,
                  d->firstVisible + d->caretRow + 1, static_cast<int>(d->lines.size()),
                  d->caretCol + 1);
    const int W = d->right - d->left + 1;
    const int len = static_cast<int>(std::strlen(text));
    // Centred by blanks on the left: a text of 40 characters in a window of 70 starts at column
    // 15. The fill on the right then wipes the rest of an earlier, longer line.
    std::string line(static_cast<std::size_t>(std::max(0, (W - len) / 2)), ' ');
    line += text;
    if (static_cast<int>(line.size()) < W) line.resize(static_cast<std::size_t>(W), ' ');
    // Two rows below the text area: the first one under it belongs to the frame. The row lies
    // outside the view's height, which PutStringRel must therefore let through.
    screen_.PutStringRel(0, d->bottom - d->top + 2, line, 0);
}

// current_ is set first because DrawFrame without a title draws the frame of the current document,
// and the view before DisplayDocument because the lines are written relative to it.
void CTextEditor::ActivateDocument(int slot) {
    current_ = slot;
    STextDocument& d = *Current();
    screen_.SetView(d.left, d.top, d.right, d.bottom);
    screen_.DrawFrame(d.left, d.top, d.right, d.bottom, nullptr);
    screen_.ShowCaret();
    DisplayDocument();
}

// Takes the window off the screen but leaves the document's text, caret and open flag alone. The
// area is blanked by absolute cells, one beyond the text on each side for the frame and two rows
// more below when the status line is on.
void CTextEditor::CloseDocumentWindow() {
    if (STextDocument* d = Current()) {
        const int last = d->bottom + (rulerStatus_ ? 3 : 1);
        for (int r = d->top - 1; r <= last; ++r)
            for (int c = d->left - 1; c <= d->right + 1; ++c)
                screen_.PutCell(c, r, ' ', 0);
    }
    screen_.SetView(0, 0, CTerminalScreen::kCols - 1, CTerminalScreen::kRows - 1);
    screen_.HideCaret();
    current_ = 0;
    screen_.DrawStatusArea();
}

void CTextEditor::ClampCaret() {
    STextDocument& d = *Current();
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

void CTextEditor::ScrollCaretIntoWindow() {
    STextDocument& d = *Current();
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

int CTextEditor::Reflow(int i) {
    // Fills line i from the line below, then that one from the next, until a hard break or a line
    // that runs empty. One call removes at most one line and returns its index, or -1. With W = 5,
    // "ab", "cdefg", "h" (soft, soft, hard) become "abcde", "fgh", and 2 is returned.
    STextDocument& d = *Current();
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
            // The line above now ends where the emptied one did, so it takes over that break;
            // otherwise a paragraph end would be lost with the line.
            d.breaks[j - 1] = d.breaks[j];
            d.lines.erase(d.lines.begin() + static_cast<std::ptrdiff_t>(j));
            d.breaks.erase(d.breaks.begin() + static_cast<std::ptrdiff_t>(j));
            removed = static_cast<int>(j);
            break;
        }
        // The text after a hard break is another paragraph and must not be drawn up into this one.
        if (d.breaks[j] == 1) break;
    }
    return removed;
}

void CTextEditor::TypeChar(unsigned char ch) {
    STextDocument& d = *Current();
    const int W = WrapWidth();
    const int cl = CaretLine();
    std::string& line = d.lines[static_cast<std::size_t>(cl)];
    // The Right key can take the caret beyond the text, where there is no position to insert at,
    // so the character is appended instead.
    const bool pastEnd = d.caretCol > static_cast<int>(line.size());
    // Tested before anything changes, so a refused key leaves the document as it was.
    if (static_cast<int>(line.size()) + 1 > W && static_cast<int>(d.lines.size()) >= kMaxLines) {
        screen_.EditorBeep(); // a further line would pass the limit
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
        screen_.PlaceCaret(d.caretCol, d.caretRow);
        DrawStatusLine();
        return;
    }
    // What exceeds the width moves to a new line below. That line inherits the old break, and the
    // caret line turns soft because its paragraph now goes on. At width 69, typing into a full
    // line with a hard break pushes its last character down, with the hard break behind it.
    std::string rest = line.substr(static_cast<std::size_t>(W));
    line.resize(static_cast<std::size_t>(W));
    const int flag = d.breaks[static_cast<std::size_t>(cl)];
    d.breaks[static_cast<std::size_t>(cl)] = 0;
    d.lines.insert(d.lines.begin() + cl + 1, rest);
    d.breaks.insert(d.breaks.begin() + cl + 1, flag);
    // A character typed at the end of a full line is itself the one that moved down, so the caret
    // follows and stands behind it in column 1. Typed further left, the caret stays on its line.
    if (d.caretCol > W || pastEnd) {
        d.caretCol = 1;
        ++d.caretRow;
    }
    // The new line is short; when its break is soft, the rest of the paragraph is drawn up behind
    // it.
    Reflow(cl + 1);
    if (d.caretRow >= WindowRows()) {
        ++d.firstVisible;
        --d.caretRow;
    }
    DisplayDocument();
}

std::pair<std::string, int> CTextEditor::CutCaretLineAtCaret() {
    STextDocument& d = *Current();
    const auto cl = static_cast<std::size_t>(CaretLine());
    std::string& line = d.lines[cl];
    // A caret beyond the text cuts nothing off, and the returned part is empty. The flag is
    // returned but also left on the line, so the caller decides what break the upper part gets.
    const std::size_t at = std::min(line.size(), static_cast<std::size_t>(d.caretCol));
    std::string rest = line.substr(at);
    line.resize(at);
    return {std::move(rest), d.breaks[cl]};
}

void CTextEditor::SplitLine() {
    STextDocument& d = *Current();
    if (static_cast<int>(d.lines.size()) >= kMaxLines) {
        screen_.EditorBeep();
        return;
    }
    const int cl = CaretLine();
    auto [rest, flag] = CutCaretLineAtCaret();
    // The upper part ends in a hard break and the lower keeps the old one: "hello world" split at
    // column 5 gives "hello" (hard) and " world" with the break the line had.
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

void CTextEditor::Backspace() {
    STextDocument& d = *Current();
    const int cl = CaretLine();
    std::string& line = d.lines[static_cast<std::size_t>(cl)];
    const int len = static_cast<int>(line.size());
    // On the top row the window scrolls up by a line instead of the caret moving within it.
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
        // The length is read before Reflow lengthens that line, since the caret belongs at the
        // seam: "ab" and "cd" become "abcd" with the caret in column 2. If the line above is
        // already full no text moves, and only the caret goes up.
        const int prevLen = static_cast<int>(d.lines[static_cast<std::size_t>(cl - 1)].size());
        d.breaks[static_cast<std::size_t>(cl - 1)] = 0;
        Reflow(cl - 1);
        toPreviousLine(prevLen);
    } else {
        // An empty line goes together with its own break; the line above keeps the one it has. The
        // first line has nothing above it and stays.
        if (d.lines.size() == 1 || cl == 0) return;
        d.lines.erase(d.lines.begin() + cl);
        d.breaks.erase(d.breaks.begin() + cl);
        toPreviousLine(static_cast<int>(d.lines[static_cast<std::size_t>(cl - 1)].size()));
    }
    d.sel.active = false;
    DisplayDocument();
}

// With a selection this is a cut, so the deleted text replaces the clipboard. At or beyond the end
// of a line it removes the break instead, and Reflow draws up as much of the next line as fits.
void CTextEditor::DeleteKey() {
    STextDocument& d = *Current();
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

void CTextEditor::MoveCaret(std::uint32_t k) {
    STextDocument& d = *Current();
    const int rows = WindowRows();
    const int last = static_cast<int>(d.lines.size()) - 1;
    // Reads the caret line at the time of the call, so after a vertical move it measures the line
    // arrived at.
    auto lineLen = [&] {
        return static_cast<int>(d.lines[static_cast<std::size_t>(CaretLine())].size());
    };
    // Two rows less than the window's height, so that some text stays in sight: 20 rows move by
    // 18.
    const int page = std::max(1, d.bottom - d.top - 1);
    switch (k) {
    case key::kLeft:
        d.caretCol = std::max(0, d.caretCol - 1);
        break;
    case key::kRight:
        // Bounded by the window and not by the text, so the caret may stand beyond the end of its
        // line; the typing and deleting code allows for that.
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
        // The window scrolls only when the target lies above it, and the target then becomes the
        // top row; otherwise just the caret moves.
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
        // Other keys leave at once, so they neither drop the selection nor redraw.
        return;
    }
    AfterCaretMove();
}

void CTextEditor::AfterCaretMove() {
    STextDocument& d = *Current();
    // While Shift is held only the end follows the caret and the anchor stays; a move without
    // Shift drops the selection.
    if (shiftHeld_) {
        d.sel.endCol = d.caretCol;
        d.sel.endLine = CaretLine();
    } else {
        d.sel.active = false;
    }
    DisplayDocument();
}

// Copies the selected lines to the clipboard and, for a cut, takes them out of the document. False
// means that neither the text nor the clipboard changed.
bool CTextEditor::ExtractSelection(bool cut) {
    STextDocument& d = *Current();
    if (!d.sel.active) return false;
    STextSelection s = d.sel;
    if (s.anchorLine > s.endLine || (s.anchorLine == s.endLine && s.anchorCol > s.endCol)) {
        std::swap(s.anchorLine, s.endLine);
        std::swap(s.anchorCol, s.endCol);
    }
    const int last = static_cast<int>(d.lines.size()) - 1;
    // Editing may have shortened the document since the selection was made, so its lines are
    // brought back into range before they are used as indexes.
    s.anchorLine = std::clamp(s.anchorLine, 0, last);
    s.endLine = std::clamp(s.endLine, 0, last);
    if (s.endLine - s.anchorLine + 1 > kMaxClipboard) {
        screen_.EditorBeep(); // more than the clipboard holds: nothing changes
        return false;
    }
    std::vector<std::pair<std::string, int>> clip;
    std::vector<bool> emptied;
    for (int i = s.anchorLine; i <= s.endLine; ++i) {
        std::string& line = d.lines[static_cast<std::size_t>(i)];
        int& flag = d.breaks[static_cast<std::size_t>(i)];
        const int len = static_cast<int>(line.size());
        const int from = i == s.anchorLine ? std::clamp(s.anchorCol, 0, len) : 0;
        // -1 stands for nothing: on an empty line len - 1 is -1 too, and the count comes out as 0.
        const int to = i == s.endLine ? std::clamp(s.endCol, -1, len - 1) : len - 1; // inclusive
        // A piece carries its line's break only when it includes the line's last character; a
        // piece from the middle is marked soft, so pasting it does not end a paragraph.
        const bool reachesEnd = i != s.endLine || s.endCol >= len - 1;
        const int count = std::max(0, to - from + 1);
        const int pieceFlag = reachesEnd ? flag : 0;
        clip.emplace_back(
            line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count)),
            pieceFlag);
        if (cut) {
            line.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
            // A cut across lines must join what is left at both ends. Cutting from "lo" in "hello"
            // to "wo" in "world" leaves "hel" and "rld"; with the first break soft, Reflow makes
            // them "helrld".
            if (i == s.anchorLine && s.anchorLine != s.endLine) flag = 0;
            emptied.push_back(line.empty());
        }
    }
    clipboard_ = std::move(clip);
    if (!cut) return true;
    // From the bottom up, so that an erased line does not shift the indexes still to be visited.
    for (int i = s.endLine; i >= s.anchorLine; --i) {
        if (!emptied[static_cast<std::size_t>(i - s.anchorLine)]) continue;
        d.lines.erase(d.lines.begin() + i);
        d.breaks.erase(d.breaks.begin() + i);
    }
    // Cutting everything still leaves one empty line, which ClampCaret and the drawing of the
    // caret line count on.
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

void CTextEditor::Paste() {
    STextDocument& d = *Current();
    if (clipboard_.empty()) return;
    // The clipboard's lines come on top of the document's, plus one for the part cut off behind
    // the caret: 450 lines and a clipboard of 50 make 501 and are refused. The test precedes the
    // cut, so a refusal changes nothing.
    if (d.lines.size() + clipboard_.size() + 1 > static_cast<std::size_t>(kMaxLines)) {
        screen_.EditorBeep();
        return;
    }
    const int cl = CaretLine();
    auto [rest, flag] = CutCaretLineAtCaret();
    // The text before the caret turns soft so that the first pasted line can be drawn up behind
    // it.
    if (d.caretCol != 0) d.breaks[static_cast<std::size_t>(cl)] = 0;
    std::size_t pos = static_cast<std::size_t>(cl) + 1;
    for (const auto& [text, f] : clipboard_) {
        d.lines.insert(d.lines.begin() + static_cast<std::ptrdiff_t>(pos), text);
        d.breaks.insert(d.breaks.begin() + static_cast<std::ptrdiff_t>(pos), f);
        ++pos;
    }
    d.lines.insert(d.lines.begin() + static_cast<std::ptrdiff_t>(pos), rest);
    d.breaks.insert(d.breaks.begin() + static_cast<std::ptrdiff_t>(pos), flag);
    // Follows the line holding the text from behind the caret. A line removed at or above it moves
    // it up by one, which keeps the loop from running on into later paragraphs.
    int restLine = static_cast<int>(pos);
    for (int i = std::max(0, cl - 1); i <= restLine && i < static_cast<int>(d.lines.size()); ++i) {
        const int removed = Reflow(i);
        if (removed >= 0 && removed <= restLine) --restLine;
    }
    // Reflow stops after one removed line, so a short piece needs a second pass. "X" pasted into
    // "abcd" at column 2 gives "ab", "X", "cd"; the loop makes "abX", "cd", and this call "abXcd".
    if (clipboard_.size() == 1) Reflow(cl);
    DisplayDocument();
}

void CTextEditor::KeyHandling(std::uint32_t k) {
    STextDocument* d = Current();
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
    // The spaces come back through the key queue one by one, so each meets the same wrapping and
    // line limit as a typed character. The count is fixed, whatever the column.
    case key::kTab:
        for (int i = 0; i < kTabWidth; ++i)
            screen_.PostKey(' ');
        return;
    case key::kShift:
        // Only without a selection, so a repeated Shift event does not move the anchor to the
        // caret.
        if (!d->sel.active) {
            d->sel = STextSelection{d->caretCol, CaretLine(), d->caretCol, CaretLine(), true};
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
    // The named keys are dealt with above, so what is left with a bit in the high byte is tried as
    // a caret key and never reaches the text.
    if ((k & 0xff00u) != 0) {
        MoveCaret(k);
        return;
    }
    if (IsTypable(k)) TypeChar(static_cast<unsigned char>(k));
}

void CTextEditor::GotoLine(int n) {
    STextDocument& d = *Current();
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

bool CTextEditor::EditCommand(unsigned command) {
    STextDocument* d = Current();
    const bool editing = command == cmd::kCut || command == cmd::kCopy || command == cmd::kPaste ||
                         command == cmd::kTop || command == cmd::kEndOfDoc ||
                         command == cmd::kSelectAll || command == cmd::kSwitch;
    if (!editing) return false;
    // True tells the caller that the command belongs to the editor, even when nothing came of it.
    if (!d) return true; // answered, with nothing to act on
    switch (command) {
    case cmd::kCut:
        ExtractSelection(true);
        break;
    case cmd::kCopy:
        ExtractSelection(false);
        break;
    case cmd::kPaste:
        Paste();
        break;
    case cmd::kTop:
        d->caretCol = d->caretRow = 0;
        d->firstVisible = 0;
        DisplayDocument();
        break;
    case cmd::kEndOfDoc: {
        const int n = static_cast<int>(d->lines.size());
        const int rows = WindowRows();
        // Shows the last full window: 50 lines in 20 rows put index 30 on top and the caret in row
        // 19. A shorter document starts at its first line.
        d->firstVisible = n > rows ? n - rows : 0;
        d->caretRow = n - 1 - d->firstVisible;
        d->caretCol = static_cast<int>(d->lines.back().size());
        DisplayDocument();
        break;
    }
    case cmd::kSelectAll: {
        const int last = static_cast<int>(d->lines.size()) - 1;
        // The end column is one beyond the last character; ExtractSelection limits it to the line
        // and, as it reaches the end, takes the last break along.
        d->sel = STextSelection{0, 0, static_cast<int>(d->lines.back().size()), last, true};
        DisplayDocument();
        break;
    }
    case cmd::kSwitch:
        // The other document must be open; otherwise the current one stays active and nothing is
        // redrawn.
        if (current_ == 1 && Document(2).open)
            ActivateDocument(2);
        else if (current_ == 2 && Document(1).open)
            ActivateDocument(1);
        break;
    default:
        break;
    }
    return true;
}

} // namespace torvan
