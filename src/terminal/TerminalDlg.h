#pragma once
// CTerminalDlg: the 80 x 25 character-screen terminal that the telex terminals stand on.
//
// The object holds the character grid (a byte of the line-drawing set and an attribute per
// cell), the view, the saved-screen stack, the menu bar with its pull-downs, the template
// dialog runner and a two-document text editor. The grid is plain data that lives with the
// object; the window only paints it: every byte is drawn once per cell size into glyph images
// whose face fills the cell; a paint sends the cells new since the last paint from the glyphs
// to the screen a row at a time, and copies the rest from one frame image, which takes in a
// cell at the first paint that finds it unchanged. A cell write or a caret move invalidates
// only the cells it touches. Modal waits (WaitKey, PauseSeconds, pull-downs,
// template dialogs) step the application's pump, so every equipment timer keeps firing inside them.
// The waits for a key end when the terminal's window goes away; a pause belongs to the object
// and runs its full time while another set is shown. The base runs no timers of its own.

#include "framework/EquipmentDlg.h"
#include "framework/KeyCode.h"
#include "framework/TemplateDlg.h"
#include "framework/TemplateMenu.h"
#include "terminal/TerminalScreen.h"
#include "terminal/TextEditor.h"

#include <QFont>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace torvan {

// The virtual keys the terminal translates, and their key codes.
struct STerminalKey {
    unsigned virtualKey;
    std::uint32_t keyCode;
};
// Key code of a pressed virtual key, or 0 when the terminal does not translate it.
std::uint32_t TerminalKeyCode(unsigned virtualKey);

// One entry of a hot-key table: Alt + the character posts the command.
struct SHotKey {
    char character;
    unsigned command;
};

// Template identifiers of the base dialogs.
namespace tpl {
constexpr unsigned kYesNo1 = 49998, kYesNo2 = 49999, kFileSave = 50002, kOpenText = 51002,
                   kGotoLine = 51035;
}

class CTerminalDlg : public CEquipmentDlg, public IEditorScreen {
public:
    static constexpr int kCols = 80;
    static constexpr int kRows = 25;
    static constexpr int kMaxLine = CTextEditor::kMaxLine; // longest line the editor makes
    static constexpr int kMaxClipboard = CTextEditor::kMaxClipboard; // lines
    static constexpr int kTabWidth = CTextEditor::kTabWidth;

    using SCell = STerminalCell;
    using SScreen = CTerminalScreen::SCells;
    using SView = CTerminalScreen::SView;

    using SSelection = STextSelection;
    using SDocument = STextDocument;

    explicit CTerminalDlg(int identifier);
    ~CTerminalDlg() override;

    // ---- grid ----
    const SCell& Cell(int col, int row) const { return grid_.Cell(col, row); }
    // The grid as plain data.
    const CTerminalScreen& Screen() const { return grid_; }
    void PutCell(int col, int row, unsigned char ch, int attr) override;
    void PutStringAbs(int col, int row, const std::string& text, int attr);
    void PutCharRel(int col, int row, unsigned char ch, int attr) override;
    void PutStringRel(int col, int row, const std::string& text, int attr) override;
    void SetView(int left, int top, int right, int bottom) override;
    const SView& View() const { return grid_.View(); }
    void DrawFrame(int left, int top, int right, int bottom, const std::string* title) override;
    void SaveScreen();
    void RestoreScreen();
    int SavedScreens() const { return grid_.SavedCount(); }
    void ShowCaret() override;
    void HideCaret() override;
    void PlaceCaret(int col, int row) override;
    bool CaretShown() const { return caretShown_; }
    // Absolute cell of the caret; (-1, -1) while hidden.
    QPoint CaretCell() const { return caretShown_ ? caretCell_ : QPoint(-1, -1); }
    QPoint CaretPixel() const;
    // The cell geometry is in device pixels (the client's pixels at a ratio of 1).
    QSize CellSize() const { return {cellW_, cellH_}; }
    QPoint GridOrigin() const { return {xOrg_, yOrg_}; }
    // Rectangle of one cell in the window's device pixels.
    QRect CellRect(int col, int row) const;
    // The last rectangle invalidated by a cell write (for the tests of partial repaints).
    QRect LastInvalidated() const { return lastInvalid_; }
    // The cell rectangles invalidated since the last paint (cell writes and caret moves).
    const std::vector<QRect>& Invalidations() const { return invalidations_; }
    // The part of a byte's cell image that its glyph inks (normal look), in cell pixels.
    QRect GlyphInkRect(unsigned char ch);

    // ---- keys ----
    // Delivers a key code the way a key message does: to a waiting loop's queue, else to
    // OnTerminalKey when no popup is open, else nowhere.
    void DeliverKeyCode(std::uint32_t keyCode);
    void PostKey(std::uint32_t keyCode) override;
    void PostCommand(unsigned command);
    bool AltHeld() const { return altHeld_; }
    bool ShiftHeld() const { return editor_.ShiftHeld(); }

    // ---- menus ----
    bool LoadMenu(unsigned menuId);
    bool LoadMenuPath(const QString& path);
    const CTemplateMenu& Menu() const { return menu_; }
    void DrawMenuBar();
    bool MenuKeyHandling(std::uint32_t keyCode);
    bool HotKeyHandling(std::uint32_t keyCode);
    int SelectedTitle() const { return selectedTitle_; }
    int OpenTitle() const { return openTitle_; }
    bool PulldownOpen() const { return pulldownOpen_; }
    QRect LastPulldownRect() const { return lastPulldown_; }
    // Column of each bar title.
    std::vector<int> TitleColumns() const;

    // ---- template dialogs ----
    // A template dialog whose handlers read their typed data through slot: the slot points at
    // data while the dialog runs and at what it held before once it ends, so a dialog opened
    // inside another finds its own data and gives the outer one's back.
    template <class T> unsigned RunDialogWith(unsigned templateId, T*& slot, T& data) {
        struct SRestore {
            T*& slot;
            T* outer;
            ~SRestore() { slot = outer; }
        } restore{slot, slot};
        slot = &data;
        return RunTemplateDialog(templateId, nullptr);
    }
    unsigned RunTemplateDialog(unsigned templateId, void* data, int xOverride = -1,
                               int yOverride = -1);
    int DefaultTemplateHandling(int phase, std::uint32_t keyCode, CTemplateDlg& dlg);
    void SetTemplateFocus(int number, CTemplateDlg& dlg);
    int GetTemplateFocus(const CTemplateDlg& dlg) const;
    bool TemplateDialogOpen() const { return templateOpen_; }

    // ---- modal waits ----
    // The next key code, or 0 when the window goes away (or no key will come).
    std::uint32_t WaitKey();
    // Pumps for n seconds; ends early only when the terminal object is destroyed or the
    // program quits, not when its window goes away.
    void PauseSeconds(int seconds);
    bool WindowAlive() const { return alive_; }

    // ---- the base dialogs, typed ----
    // "MBYesNo2.dlg": three message lines, Yes (kTemplateOk) or No (kTemplateCancel).
    unsigned ShowMessage3(const std::string& a, const std::string& b, const std::string& c);
    // "MBYesNo1.dlg": one message line centred in the box, the box at (x, y) (-1 keeps the
    // file's place). Yes (kTemplateOk), No (kTemplateCancel) or 0 when the window went away.
    unsigned AskYesNo(const std::string& text, int x = -1, int y = -1);
    // "opentext.dlg" over the files a pattern names under filepath (empty: the terminal's own
    // pattern); the chosen file name, or none when cancelled or the list was empty.
    std::optional<std::string> ChooseFile(const QString& pattern = QString());
    // "FileSave.dlg" showing the current name; the name entered (the current one when the
    // field was left empty), or none when cancelled. Names that would leave the message
    // directory are refused inside the dialog.
    std::optional<std::string> AskFileName(const std::string& current);
    // "Gotoline.dlg": the number entered (0 without digits), or none when cancelled.
    std::optional<int> AskLineNumber();
    // A box drawn over the screen with the lines centred in it; any key closes it.
    void ShowTerminalMessage(const std::vector<std::string>& lines);

    // ---- editor ----
    void EditorKeyHandling(std::uint32_t keyCode) { editor_.KeyHandling(keyCode); }
    void ActivateDocument(int slot) { editor_.ActivateDocument(slot); }
    void CloseDocumentWindow() { editor_.CloseDocumentWindow(); }
    bool LoadDocument(const QString& fileName, int slot);
    bool SaveDocument(const QString& fullPath);
    void DisplayDocument() { editor_.DisplayDocument(); }
    void DrawStatusLine() { editor_.DrawStatusLine(); }
    int CurrentDocument() const { return editor_.CurrentDocument(); }
    SDocument& Document(int slot) { return editor_.Document(slot); }
    const SDocument& Document(int slot) const { return editor_.Document(slot); }
    const std::vector<std::pair<std::string, int>>& Clipboard() const {
        return editor_.Clipboard();
    }
    CTextEditor& Editor() { return editor_; }
    // The directory the message files live in: filepath + the message subdirectory.
    QString MessageDirectory() const;
    // Whether a name typed for a message file stays inside the message directory.
    static bool IsSafeFileName(const std::string& name);
    // Whether a message file may be opened or saved under this name: a safe name that does not
    // resolve (through a symbolic link) to a place outside the message directory.
    bool IsAllowedMessageFile(const std::string& name) const;
    // File-list lines of the files a pattern such as "\nbdp\*.MCR" names under filepath (and
    // the names they stand for); an empty pattern is the terminal's own file-list pattern.
    std::vector<std::string> FileListLines(std::vector<std::string>* names,
                                           const QString& pattern = QString()) const;

    // Runs a command (WM_COMMAND); returns true when handled.
    virtual bool OnCommand(unsigned command);

    // ---- the virtual operations of a terminal ----
    virtual void OnTerminalKey(std::uint32_t keyCode) = 0;
    void DrawStatusArea() override {}
    virtual int OnTemplateDialog(unsigned templateId, int phase, std::uint32_t keyCode,
                                 CTemplateDlg& dlg);

    // CEquipmentDlg
    void OnKeyCode(std::uint32_t keyCode) override;
    QStringList DumpScreen(bool attributes) const override;
    QStringList DescribeState() const override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnPaint(QPainter& painter, const QRect& dirty) override;
    void OnResize(QSize size) override;
    bool OnKeyPress(QKeyEvent& event) override;
    bool OnKeyRelease(QKeyEvent& event) override;
    void OnFocusChange(bool focused) override;
    bool CoversClient() const override { return true; }

    // Set by the derived terminal after construction.
    void SetMessageDirectory(const QString& subdir, const QString& pattern) {
        subdir_ = subdir;
        pattern_ = pattern;
    }
    void SetHotKeys(const SHotKey* table) { hotKeys_ = table; }
    void SetPlacementMode(int mode) { placement_ = mode; }
    void SetRulerAndStatus(bool on) { editor_.SetRulerAndStatus(on); }
    void SetDocumentWindow(int slot, int left, int top, int right, int bottom) {
        editor_.SetDocumentWindow(slot, left, top, right, bottom);
    }

    // Runs the commands the base answers.
    bool BaseCommand(unsigned command);

    // The standard key order every terminal's OnTerminalKey follows: the menu first, then F12
    // opens help and goes on, then the hot keys, then the editor when a document is current.
    void StandardKeyHandling(std::uint32_t keyCode);

private:
    static int Index(int col, int row) { return CTerminalScreen::Index(col, row); }
    void InvalidateCell(int col, int row);
    void LayOutCells(QSize logical, qreal ratio);
    int CaretHeight() const;
    int LineWidth() const;
    void BuildGlyphs();
    void PaintCells(QPainter& painter, const QRect& area);
    void CopyGlyphs(QImage& into, int y0, int row, const int* cols, int n) const;
    void InvalidateCaretCell();
    static QFont CellFont();
    void DrainPostedWork();
    void OpenTitle(int title);
    std::uint32_t RunPulldown(int x, int y, const std::string& caption, const CTemplateMenu& node);
    void LoadTemplateFile(CTemplateDlg& dlg, int xo, int yo);

    // file commands around the editor
    bool CommandNew();
    bool CommandOpen(unsigned command);
    bool CommandClose();
    bool CommandSave();
    void EditorBeep() override;

    CTerminalScreen grid_;
    int cellW_ = 0, cellH_ = 0, xOrg_ = 0, yOrg_ = 0; // device pixels
    qreal layoutRatio_ = 1.0;                         // the ratio the cells were laid out at
    QSize layoutSize_;                                // and the logical client size
    int logicalCellH_ = 0;                            // the cell's height at ratio 1
    static constexpr int kFontMeasurePixels = 64;     // the face's size before it is fitted
    static constexpr std::size_t kMaxInvalidationLog = 256;
    QImage glyphs_; // every byte drawn once at the current cell size, in its three looks
    QSize glyphSize_;
    QImage frame_;                     // the cells painted and unchanged since, for repaints
    QImage strip_;                     // one row of cells, composed for a row with new cells
    std::unique_ptr<SScreen> painted_; // the cells last painted on the window
    std::array<bool, kCols * kRows> inFrame_{}; // the frame holds the painted cell's pixels
    std::vector<QRect> invalidations_;
    QPoint caretCell_{-1, -1};
    bool caretShown_ = false;
    QRect lastInvalid_;

    CTemplateMenu menu_;
    int selectedTitle_ = -1;
    int openTitle_ = -1;
    bool pulldownOpen_ = false;
    QRect lastPulldown_;
    int placement_ = 0;
    const SHotKey* hotKeys_ = nullptr;
    bool altHeld_ = false;

    CTextEditor editor_{*this};
    QString subdir_;
    QString pattern_;
    bool alive_ = true;
    bool templateOpen_ = false;
    std::vector<std::string> fileListNames_; // names of the open file list, by line

    std::deque<std::uint32_t> input_; // keys for the waiting loop
    int waitDepth_ = 0;
    struct SPosted {
        bool isCommand;
        std::uint32_t value;
    };
    std::deque<SPosted> posted_;
    void Post(const SPosted& work);
    bool drainScheduled_ = false;
    std::shared_ptr<int> token_ = std::make_shared<int>(0); // posted work checks it
};

} // namespace torvan
