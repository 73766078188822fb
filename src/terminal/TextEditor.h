#pragma once
// CTextEditor: the terminal's two-document text editor.
//
// Two document slots, each a list of display lines of at most 69 characters with a hard or
// soft break after each, a caret, a selection and a window rectangle on the screen; a line
// clipboard shared by both. Lines wrap by character; re-flow moves text up to the next hard
// break. The editor draws only through IEditorScreen, so it runs on the terminal's grid in the
// program and on a bare CTerminalScreen in a test, with no window or application. The
// terminal window owns it and runs the file commands and dialogs around it. No timers.

#include "framework/KeyCode.h"
#include "framework/TemplateDlg.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace torvan {

// The base commands of a terminal: the file commands, which the terminal window runs, and the
// editing commands, which the editor answers itself.
namespace cmd {
constexpr unsigned kNew = 30000, kOpen = 30100, kClose = 30200, kDeleteFile = 30300, kSave = 30400,
                   kFileList = 30500, kCut = 31100, kCopy = 31200, kPaste = 31300, kTop = 31400,
                   kEndOfDoc = 31500, kGotoLine = 31600, kSelectAll = 31700, kSwitch = 31950;
}

// The screen the editor draws on: cell writes relative to the view, the caret, frames, and the
// few services of the window it needs.
class IEditorScreen : public ITemplateTerminal {
public:
    virtual void PutCell(int col, int row, unsigned char ch, int attr) = 0;
    virtual void SetView(int left, int top, int right, int bottom) = 0;
    // A frame around an inclusive rectangle; without a title, the current document's frame
    // with its title (and ruler when the ruler-and-status flag is set).
    virtual void DrawFrame(int left, int top, int right, int bottom, const std::string* title) = 0;
    virtual void EditorBeep() = 0;
    // Queues a key for the editor as if typed (Tab becomes spaces this way).
    virtual void PostKey(std::uint32_t keyCode) = 0;
    virtual void DrawStatusArea() = 0;
};

struct STextSelection {
    int anchorCol = 0, anchorLine = 0, endCol = 0, endLine = 0; // end column inclusive
    bool active = false;
};

struct STextDocument {
    std::vector<std::string> lines;
    std::vector<int> breaks; // one per line: 1 hard break, 0 soft
    int caretCol = 0, caretRow = 0, firstVisible = 0;
    std::string name;
    bool open = false;
    int left = 0, top = 0, right = 0, bottom = 0; // text area, inclusive
    STextSelection sel;
};

class CTextEditor {
public:
    static constexpr int kMaxLine = 69;      // longest line the editor makes
    static constexpr int kMaxLines = 500;    // lines of a document
    static constexpr int kMaxClipboard = 50; // lines
    static constexpr int kTabWidth = 4;
    using SClipboard = std::vector<std::pair<std::string, int>>;

    explicit CTextEditor(IEditorScreen& screen);

    STextDocument& Document(int slot) { return docs_[static_cast<std::size_t>(slot - 1)]; }
    const STextDocument& Document(int slot) const {
        return docs_[static_cast<std::size_t>(slot - 1)];
    }
    // The current document, or null.
    STextDocument* Current() { return current_ ? &Document(current_) : nullptr; }
    int CurrentDocument() const { return current_; }
    const SClipboard& Clipboard() const { return clipboard_; }
    bool ShiftHeld() const { return shiftHeld_; }
    bool RulerAndStatus() const { return rulerStatus_; }
    void SetRulerAndStatus(bool on) { rulerStatus_ = on; }
    void SetDocumentWindow(int slot, int left, int top, int right, int bottom);
    // A fresh slot: one empty line, the default name "Untitled" + slot, not open.
    void ResetDocument(int slot);

    // One key for the current document (nothing without one).
    void KeyHandling(std::uint32_t keyCode);
    void ActivateDocument(int slot);
    void CloseDocumentWindow();
    void DisplayDocument();
    void DrawStatusLine();
    // The editing commands (cut, copy, paste, top, end, select all, switch); false for others.
    bool EditCommand(unsigned command);
    // The caret to line number n (1 for the first), or the last line.
    void GotoLine(int number);

private:
    int CaretLine() const;
    int WrapWidth() const;
    int WindowRows() const;
    void TypeChar(unsigned char ch);
    void SplitLine();
    // Cuts the caret line at the caret: returns the part from the caret on and the line's
    // break flag.
    std::pair<std::string, int> CutCaretLineAtCaret();
    void Backspace();
    void DeleteKey();
    int Reflow(int line);
    void MoveCaret(std::uint32_t keyCode);
    void AfterCaretMove();
    bool ExtractSelection(bool cut);
    void Paste();
    void ScrollCaretIntoWindow();
    void DrawLine(int row);
    void ClampCaret();
    const STextDocument& Cur() const { return docs_[static_cast<std::size_t>(current_ - 1)]; }

    IEditorScreen& screen_;
    std::array<STextDocument, 2> docs_;
    int current_ = 0;
    bool shiftHeld_ = false;
    SClipboard clipboard_;
    bool rulerStatus_ = false;
};

} // namespace torvan
