// The editor on a bare character grid: no window, no application, no pump.

#include "terminal/TextEditor.h"
#include "terminal/TerminalScreen.h"

#include <gtest/gtest.h>

#include <deque>

namespace torvan {
namespace {

// The editor's screen over a plain grid; posted keys wait in a queue the test hands back.
class CGridScreen : public IEditorScreen {
public:
    void PutCharRel(int col, int row, unsigned char ch, int attr) override {
        grid.PutCharRel(col, row, ch, attr);
    }
    void PutStringRel(int col, int row, const std::string& text, int attr) override {
        grid.PutStringRel(col, row, text, attr);
    }
    void ShowCaret() override { caretShown = true; }
    void HideCaret() override { caretShown = false; }
    // The editor gives positions relative to the view, while caret holds absolute ones. With the
    // view at column 1, row 3, position (2, 1) is stored as (3, 4).
    void PlaceCaret(int col, int row) override {
        caret = {col + grid.View().left, row + grid.View().top};
    }
    void PutCell(int col, int row, unsigned char ch, int attr) override {
        grid.PutCell(col, row, ch, attr);
    }
    void SetView(int left, int top, int right, int bottom) override {
        grid.SetView(left, top, right, bottom);
    }
    void DrawFrame(int, int, int, int, const std::string*) override { ++frames; }
    void EditorBeep() override { ++beeps; }
    void PostKey(std::uint32_t keyCode) override { posted.push_back(keyCode); }
    void DrawStatusArea() override {}

    // Reads a whole screen row by absolute position, so text in a window starting at column 1
    // begins at index 1 of the result.
    std::string Row(int r) const {
        std::string s;
        for (int c = 0; c < CTerminalScreen::kCols; ++c)
            s += static_cast<char>(grid.Cell(c, r).ch);
        return s;
    }

    CTerminalScreen grid;
    bool caretShown = false;
    std::pair<int, int> caret{-1, -1};
    int frames = 0, beeps = 0;
    std::deque<std::uint32_t> posted;
};

struct TextEditorFixture : ::testing::Test {
    void SetUp() override {
        editor.SetDocumentWindow(1, 1, 3, 78, 20);
        editor.ActivateDocument(1);
    }
    // The cast keeps characters above 127 from turning into huge key codes by sign extension. Each
    // posted key is taken off the queue before it is handled, since handling it may post more.
    void Type(const std::string& text) {
        for (char c : text)
            editor.KeyHandling(static_cast<unsigned char>(c));
        while (!screen.posted.empty()) { // what the window's queue would deliver
            const std::uint32_t k = screen.posted.front();
            screen.posted.pop_front();
            editor.KeyHandling(k);
        }
    }
    // Must stand before editor, which takes a reference to it when constructed.
    CGridScreen screen;
    CTextEditor editor{screen};
};

TEST_F(TextEditorFixture, TypedTextWrapsAndShowsThroughTheWindow) {
    // 71 characters without a blank: the first 69 fill one line and "bc" goes to the next.
    Type(std::string(69, 'a') + "bc");
    ASSERT_EQ(editor.Document(1).lines.size(), 2u);
    EXPECT_EQ(screen.Row(3).substr(1, 69), std::string(69, 'a'));
    EXPECT_EQ(screen.Row(4).substr(1, 3), "bc ");
    EXPECT_EQ(screen.caret, std::make_pair(1 + 2, 4)); // column 2 of the second row
    EXPECT_TRUE(screen.caretShown);
    EXPECT_EQ(screen.frames, 1);
    // Tab: four spaces, posted and typed
    editor.KeyHandling(key::kHome);
    editor.KeyHandling(key::kTab);
    // Types nothing itself; it only delivers the blanks that Tab posted.
    Type("");
    EXPECT_EQ(editor.Document(1).lines[1], "    bc");
}

TEST_F(TextEditorFixture, TheLineLimitBeepsAndKeepsTheDocument) {
    STextDocument& d = editor.Document(1);
    // Both vectors are filled to the same length, one break entry for each line, and then redrawn
    // because the editor did not see the change.
    d.lines.assign(CTextEditor::kMaxLines, "x");
    d.breaks.assign(CTextEditor::kMaxLines, 1);
    editor.DisplayDocument();
    // Enter would need one line more than the limit, so the document keeps its size and the
    // refusal is heard as a single beep.
    editor.KeyHandling(key::kEnter);
    EXPECT_EQ(d.lines.size(), static_cast<std::size_t>(CTextEditor::kMaxLines));
    EXPECT_EQ(screen.beeps, 1);
    editor.CloseDocumentWindow();
    EXPECT_EQ(editor.CurrentDocument(), 0);
    EXPECT_FALSE(screen.caretShown);
    // Closing blanks the full width of the row, not just the text.
    EXPECT_EQ(screen.Row(3), std::string(80, ' '));
}

} // namespace
} // namespace torvan
