/*
 * Exercises dialogs described by text files at three levels: parsing the file text, driving single
 * controls on a plain character grid, and running whole dialogs on the test terminal. A dialog
 * passes through numbered phases: 0 gives the first control the focus, 1 delivers a key, 2 takes
 * the highlight off. A handler set on the terminal sees each call first in the runner tests and
 * returns -1 to leave it to the default handling. Keys come from a queue, so a test must fill it
 * before calling RunTemplateDialog, which does not return until a result is set or the wait for a
 * key ends.
 */
#include "TestTerminal.h"

#include <QDir>
#include <QFile>

namespace torvan::test {
namespace {

// A character screen for the controls alone: view-relative writes into a plain grid.
class CScreen : public ITemplateTerminal {
public:
    // Neither array has an initializer, so both are filled here; tests compare cells that no
    // control has written to.
    CScreen() {
        for (auto& row : ch)
            row.fill(' ');
        for (auto& row : attr)
            row.fill(0);
    }
    void PutCharRel(int c, int r, unsigned char x, int a) override {
        // Writes off the 80 by 25 grid are dropped cell by cell, so a string that crosses an edge
        // keeps the part that fits.
        if (c < 0 || c >= 80 || r < 0 || r >= 25) return;
        ch[r][c] = static_cast<char>(x);
        attr[r][c] = a;
    }
    void PutStringRel(int c, int r, const std::string& s, int a) override {
        for (std::size_t i = 0; i < s.size(); ++i)
            PutCharRel(c + static_cast<int>(i), r, s[i], a);
    }
    void ShowCaret() override { caretShown = true; }
    void HideCaret() override { caretShown = false; }
    void PlaceCaret(int c, int r) override { caret = {c, r}; }
    // There is no bounds check here: from + n must not exceed 80.
    std::string Text(int r, int from, int n) const { return std::string(&ch[r][from], n); }
    std::string Attr(int r, int from, int n) const {
        std::string s;
        // One digit stands for one cell, which is readable for attributes 0 to 9 only.
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + attr[r][from + i]);
        return s;
    }
    std::array<std::array<char, 80>, 25> ch;
    std::array<std::array<int, 80>, 25> attr;
    bool caretShown = false;
    std::pair<int, int> caret{-1, -1};
};

TEST(TemplateFile, FirstLineBodyAndControls) {
    // The fourth number, 8, says how many of the following lines are the body. They are taken as
    // they stand, and control lines begin after them.
    const STemplateFile f =
        ParseTemplateFile("10 5 40 8 a comment\n"
                          "line0\nline1\nline2\nline3\nline4\nline5\nline6\nline7\n"
                          "1 2 10 1 Button OK\n"
                          "1 3 10 1 Edit    text  \n"
                          "1 4 30 1 Frob whatever\n"
                          "1 5 20 3 List ignored\n"
                          "1 6 20 1 Radio 1 ON OFF AUTO\n"
                          "\n");
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.x, 10);
    EXPECT_EQ(f.y, 5);
    EXPECT_EQ(f.w, 40);
    EXPECT_EQ(f.h, 8);
    ASSERT_EQ(f.body.size(), 8u);
    EXPECT_EQ(f.body[7], "line7");
    ASSERT_EQ(f.controls.size(), 4u); // the bad line and the empty last line make none
    // Blanks between the type word and the text are dropped, while trailing ones are kept.
    EXPECT_EQ(f.controls[1].text, "text  ");
    ASSERT_EQ(f.badLines.size(), 1u);
    // What is kept of a bad line is the text after its type word, without the position or the word
    // "Frob".
    EXPECT_EQ(f.badLines[0], "whatever");
    auto button = CreateTemplateControl(f.controls[0], 0);
    // The cast is valid because the type word of control 0 is Button. The caption is padded to the
    // control's width: 2 letters and 8 blanks make 10.
    EXPECT_EQ(static_cast<CTemplateButton&>(*button).caption, "OK        ");
    EXPECT_EQ(button->Describe(), "1 2 10 1 Button OK        ");
}

TEST(TemplateFile, UnreadableOrHugeNumbersAreBounded) {
    EXPECT_FALSE(ParseTemplateFile("").ok);
    EXPECT_FALSE(ParseTemplateFile("x y\n").ok);
    // The height asks for far more lines than there are, so the Edit line is swallowed by the body
    // and no control is left.
    const STemplateFile f = ParseTemplateFile("0 0 99999999 99999999\n1 1 99999999 99999 Edit\n");
    ASSERT_TRUE(f.ok);
    EXPECT_LE(f.w, 80);
    EXPECT_LE(f.h, 25);
    EXPECT_TRUE(f.controls.empty()); // consumed as the body
}

TEST(TemplateControls, RadioChoicesAndHighlight) {
    CScreen s;
    // The leading number is the zero-based starting choice and is cut from the choices, so 1
    // selects OFF.
    CTemplateRadio radio(0, 0, 20, 1, 0, "1 ON OFF AUTO");
    EXPECT_EQ(radio.choices, "ON OFF AUTO");
    EXPECT_EQ(radio.selected, 1);
    radio.Draw(s);
    EXPECT_EQ(s.Text(0, 0, 11), "ON OFF AUTO");
    // OFF starts after "ON " and fills cells 3 to 5. Attribute 2 marks the choice while the
    // control has no focus.
    EXPECT_EQ(s.Attr(0, 0, 11), "00022200000");
    // Right goes from 1 to 2 and then wraps to 0; Left wraps back from 0 to 2.
    radio.HandleKey(key::kRight);
    radio.HandleKey(key::kRight);
    EXPECT_EQ(radio.selected, 0); // ON
    radio.HandleKey(key::kLeft);
    EXPECT_EQ(radio.selected, 2); // AUTO
    // Up returns 0, not handled, which leaves the key free to move the focus between controls.
    EXPECT_EQ(radio.HandleKey(key::kUp), 0);

    CScreen t;
    CTemplateRadio line(0, 0, 20, 1, 0, "0 ON-LINE OFF");
    // With the focus the mark is attribute 1 instead of 2.
    line.SetFocus(true, t);
    EXPECT_EQ(t.Attr(0, 0, 8), "11000000"); // only the letters before the hyphen
}

TEST(TemplateControls, EditInsertsWhileShortAndReplacesWhenFull) {
    struct Case {
        const char* text;
        int caret;
        std::uint32_t key;
        const char* after;
        int caretAfter;
    } cases[] = {
        {"ABCDE", 2, 'X', "ABXDE", 3}, // full field: the character at the caret is replaced
        {"ABC", 2, 'X', "ABXC", 3},    // shorter: inserted
        {"ABCD", 4, 'X', "ABCDX", 4},  // the caret stops at W - 1
        {"ABC", 1, key::kBackspace, "BC", 0}, {"ABC", 0, key::kBackspace, "ABC", 0},
        {"ABC", 1, key::kDelete, "AC", 1},    {"ABC", 3, key::kDelete, "ABC", 3},
        {"ABC", 3, key::kRight, "ABC", 3}, // at most F - 1 = L
        {"ABC", 0, key::kLeft, "ABC", 0},
    };
    // Every case gets a fresh field 5 wide, so no case depends on the one before it.
    for (const auto& c : cases) {
        CTemplateEdit edit(0, 0, 5, 1, 0, c.text);
        edit.caret = c.caret;
        // Editing keys count as handled even when they change nothing. Otherwise Left at caret 0
        // would move the focus out of the field.
        EXPECT_EQ(edit.HandleKey(c.key), 1) << c.text << " " << c.key;
        EXPECT_EQ(edit.text, c.after) << c.text << " " << c.key;
        EXPECT_EQ(edit.caret, c.caretAfter) << c.text << " " << c.key;
    }
    CTemplateEdit edit(0, 0, 5, 1, 0, "");
    // These keys belong to the dialog, so the field must report them as not handled.
    for (std::uint32_t k : {key::kEnter, key::kTab, key::kUp, key::kDown, key::kF1})
        EXPECT_EQ(edit.HandleKey(k), 0) << k;
    CScreen s;
    edit.SetText("AB", s);
    edit.SetFocus(true, s);
    EXPECT_TRUE(s.caretShown);
    // The text is padded and highlighted over the full width of 5, not just over its two letters.
    EXPECT_EQ(s.Text(0, 0, 5), "AB   ");
    EXPECT_EQ(s.Attr(0, 0, 5), "11111");
    edit.SetFocus(false, s);
    EXPECT_FALSE(s.caretShown);
}

TEST(TemplateControls, ListScrollsDeletesAndDraws) {
    CScreen s;
    CTemplateList list(1, 1, 6, 2, 0);
    for (const char* item : {"a", "b", "c", "d"})
        list.AddString(item);
    list.HandleKey(key::kUp);
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(list.firstVisible, 0);
    // Five steps down on four items stop at index 3. With two rows visible, the first one shown is
    // then 3 - 2 + 1 = 2.
    for (int i = 0; i < 5; ++i)
        list.HandleKey(key::kDown);
    EXPECT_EQ(list.selected, 3);
    EXPECT_EQ(list.firstVisible, 2);
    list.Draw(s);
    EXPECT_EQ(s.Text(1, 1, 6), "c     ");
    EXPECT_EQ(s.Attr(2, 1, 6), "222222"); // selected, not focused
    // Deleting the last item moves the selection to the new last one, "c" at index 2.
    list.DeleteSelected();
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetSelectedText(), "c");
    // Selecting an item above the visible rows scrolls the list back to it.
    list.SetSelection(0, nullptr, s);
    EXPECT_EQ(list.firstVisible, 0);
    std::string buffer = "x";
    EXPECT_EQ(list.GetSelection(&buffer), 0);
    EXPECT_EQ(buffer, "a");
    EXPECT_EQ(list.HandleKey(key::kLeft), 0);
    CTemplateList empty(0, 0, 5, 2, 0);
    empty.DeleteSelected();
    // An empty list also answers 0, so the index alone does not tell it from a list whose first
    // item is selected; the emptied buffer shows the difference here.
    EXPECT_EQ(empty.GetSelection(&buffer), 0);
    EXPECT_EQ(buffer, "");
}

TEST(TemplateControls, DefaultHandlingMovesFocusOnSpecialKeysOnly) {
    CScreen s;
    CTemplateDlg dlg;
    for (int i = 0; i < 3; ++i)
        dlg.controls.push_back(std::make_unique<CTemplateButton>(0, i, 4, 1, i, "B"));
    EXPECT_EQ(DefaultTemplateHandling(0, 0, dlg, s), 1);
    EXPECT_EQ(GetTemplateFocus(dlg), 0);
    // The steps run in order on one dialog, so each focus is where the next step starts: Up wraps
    // from 0 to 2, then Tab wraps from 2 to 0.
    struct Step {
        std::uint32_t key;
        int handled;
        int focus;
    } steps[] = {
        {key::kUp, 1, 2},
        {key::kTab, 1, 0},
        {key::kRight, 1, 1},
        {key::kDown, 1, 2},
        {key::kTab, 1, 0},
        {key::kLeft, 1, 2},
        // typed characters that share codes with Tab and the arrows' virtual keys
        {'%', 0, 2},
        {'&', 0, 2},
        {'\'', 0, 2},
        {'(', 0, 2},
        {9, 0, 2},
        {13, 0, 2},
        {key::F(5), 0, 2},
    };
    // Special keys and characters have separate code ranges: the terminal sends 9472 for Left,
    // which is 37 * 256, while '%' is plain 37.
    for (const auto& st : steps) {
        EXPECT_EQ(DefaultTemplateHandling(1, st.key, dlg, s), st.handled) << st.key;
        EXPECT_EQ(GetTemplateFocus(dlg), st.focus) << st.key;
    }
    // A result of 0 means that the dialog is still open; the typed 13 above did not act as Enter.
    EXPECT_EQ(dlg.result, 0u);
    DefaultTemplateHandling(1, key::kEsc, dlg, s);
    EXPECT_EQ(dlg.result, kTemplateCancel);
    DefaultTemplateHandling(1, key::kEnter, dlg, s);
    EXPECT_EQ(dlg.result, kTemplateOk);
    EXPECT_EQ(s.Attr(2, 0, 4), "1111");
    // Phase 2 redraws the focused button without its highlight.
    EXPECT_EQ(DefaultTemplateHandling(2, 0, dlg, s), 1);
    EXPECT_EQ(s.Attr(2, 0, 4), "0000");
    EXPECT_EQ(DefaultTemplateHandling(4, 0, dlg, s), 4);
    EXPECT_EQ(DefaultTemplateHandling(6, 0, dlg, s), 0);
    CTemplateDlg none;
    // Without controls there is nothing to focus, and the calls report 0. GetTemplateFocus still
    // gives 0, so a caller can't take that as proof that control 0 exists.
    EXPECT_EQ(DefaultTemplateHandling(0, 0, none, s), 0);
    EXPECT_EQ(DefaultTemplateHandling(1, key::kTab, none, s), 0);
    EXPECT_EQ(GetTemplateFocus(none), 0);
}

// The runner on a base path of its own, holding the dialogs each test writes.
class TemplateRunTest : public TerminalTest {
protected:
    // Replaces the base fixture's set-up without calling it. The data files are copied so that
    // tests can overwrite dialogs without changing the source tree, and both paths go into the
    // profile before Start.
    void SetUp() override {
        QDir(base.path()).mkpath(QStringLiteral("data"));
        for (const QString& name :
             QDir(TreePath() + QStringLiteral("/data")).entryList(QDir::Files))
            QFile::copy(TreePath() + QStringLiteral("/data/") + name,
                        base.path() + QStringLiteral("/data/") + name);
        app = std::make_unique<CTestApp>(TestTerminalFactory(), false);
        auto& profile = app->Fakes().FakeProfile();
        profile.WriteString(QStringLiteral("TORVAN"), QStringLiteral("filepath"), files.path());
        profile.WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"), base.path());
        app->Start();
        term = &app->Show<CTestTerminalDlg>(kTestTerminalId);
    }
    void WriteDialog(const char* name, const QByteArray& text) {
        // Opening for writing truncates a copied file of the same name. The file is closed when f
        // goes out of scope, so the text is on disk before a dialog reads it.
        QFile f(base.path() + QStringLiteral("/data/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir base;
};

// "Test.dlg" is template 50000; "Search.dlg" 51036.
const QByteArray kBox = "10 5 20 4 comment\n"
                        "\xda\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
                        "\xc4\xbf\n"
                        "\xb3 A                \xb3\n"
                        "\xb3                  \xb3\n"
                        "\xc0\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4"
                        "\xc4\xd9\n"
                        "2 2 4 1 Button Ok\n"
                        "8 2 4 1 Button No\n";

TEST_F(TemplateRunTest, DrawsTheBoxRunsThePhasesAndRestoresEverything) {
    WriteDialog("Test.dlg", kBox);
    // This cell lies under the box, so the screen matches again only if the covered text is put
    // back.
    term->PutCell(12, 6, 'Z', 1);
    term->ShowCaret();
    term->PlaceCaret(3, 4);
    const auto before = term->DumpScreen(false);
    std::vector<std::pair<int, std::uint32_t>> calls;
    term->handler = [&](unsigned id, int phase, std::uint32_t k, CTemplateDlg& dlg) {
        if (id != 50000) return -1;
        calls.emplace_back(phase, k);
        if (phase == 1 && k == 'q') {
            EXPECT_EQ(Row(5).substr(10, 20)[0], '\xda');
            EXPECT_EQ(dlg.left, 10);
            EXPECT_EQ(dlg.bottom, 8);
            EXPECT_EQ(Row(6).substr(10, 4), "\xb3 A ");
            // The button's position is relative to the box: column 10 + 2 = 12, row 5 + 2 = 7.
            EXPECT_EQ(Attrs(7).substr(12, 4), "1111"); // control 0 focused
            EXPECT_FALSE(term->CaretShown());
            // A nonzero result ends the dialog and is handed to the caller unchanged, so a handler
            // can return values other than OK and Cancel.
            dlg.result = 3;
            return 1;
        }
        return -1;
    };
    Queue({key::F(5), 'q'});
    const int beeps = Beeps();
    EXPECT_EQ(term->RunTemplateDialog(50000, nullptr), 3u);
    EXPECT_EQ(Beeps(), beeps + 1); // F5 was not handled
    // The four calls are the start, F5, 'q' and the end.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].first, 0);
    EXPECT_EQ(calls[3].first, 2);
    EXPECT_EQ(term->DumpScreen(false), before);
    EXPECT_EQ(term->CaretCell(), QPoint(3, 4));
    EXPECT_EQ(term->View().width, 80);
    EXPECT_FALSE(term->TemplateDialogOpen());
    EXPECT_EQ(term->statusDraws, 1);
}

TEST_F(TemplateRunTest, PositionOverrideNestingAndTheBadTypeWord) {
    // The Knob line has an unknown type; it is reported, but the dialog still opens with its two
    // good buttons.
    WriteDialog("Test.dlg", kBox + "1 1 5 1 Knob x y\n");
    WriteDialog("Search.dlg", "0 0 6 2\nINNER\nINNER\n");
    int innerResult = -1;
    term->handler = [&](unsigned id, int phase, std::uint32_t k, CTemplateDlg& dlg) {
        if (id == 50000 && phase == 0) {
            EXPECT_EQ(dlg.left, 56);
            EXPECT_EQ(dlg.top, 5);
            EXPECT_EQ(dlg.controls.size(), 2u);
        }
        if (id == 50000 && phase == 1 && k == 'n') {
            // Taken with the outer box on screen, since the inner dialog must restore that picture
            // and not the empty screen.
            const auto outer = term->DumpScreen(false);
            innerResult = static_cast<int>(term->RunTemplateDialog(51036, nullptr));
            EXPECT_EQ(term->DumpScreen(false), outer);
            EXPECT_TRUE(term->TemplateDialogOpen());
            return 1;
        }
        return -1;
    };
    // Both dialogs draw on one queue: 'n' opens the inner one, Esc ends it, and Enter ends the
    // outer one.
    Queue({'n', key::kEsc, key::kEnter});
    EXPECT_EQ(term->RunTemplateDialog(50000, nullptr, 56, 5), kTemplateOk);
    EXPECT_EQ(innerResult, static_cast<int>(kTemplateCancel));
    EXPECT_EQ(term->statusDraws, 1); // only after the outermost
    ASSERT_FALSE(app->Fakes().FakeBox().texts.isEmpty());
    EXPECT_EQ(app->Fakes().FakeBox().texts.last(),
              QStringLiteral("Error in template file - Test.dlg\nx y"));
    EXPECT_EQ(Row(5), std::string(80, ' '));
}

TEST_F(TemplateRunTest, UnknownOrBrokenFilesStillEndAndNeverLoop) {
    WriteDialog("Test.dlg", "not numbers\n");
    Queue({key::kEnter});
    // A file that can't be parsed still gives a dialog that waits for a key, so the caller gets a
    // normal answer.
    EXPECT_EQ(term->RunTemplateDialog(50000, nullptr), kTemplateOk);
    Queue({key::kEsc});
    EXPECT_EQ(term->RunTemplateDialog(12345, nullptr), kTemplateCancel); // no string
    EXPECT_EQ(term->RunTemplateDialog(12345, nullptr), 0u);              // no keys left
}

TEST_F(TemplateRunTest, WindowGoingAwayEndsTheDialogWithZeroAndRestoresTheScreen) {
    WriteDialog("Test.dlg", kBox);
    const auto before = term->DumpScreen(false);
    bool closing = false;
    term->handler = [&](unsigned, int phase, std::uint32_t, CTemplateDlg&) {
        if (phase == 2) closing = true;
        return -1;
    };
    // The operator shows another equipment; a key typed then goes to that window.
    app->Pump().Queue([this] { app->App().ShowEquipment(9); });
    // Queued after the window change, so the window is already gone when this key's turn comes.
    Queue({key::kEnter});
    EXPECT_EQ(term->RunTemplateDialog(50000, nullptr), 0u);
    // Phase 2 is not delivered when the window goes away, so a handler must not count on it for
    // its own clean-up.
    EXPECT_FALSE(closing);
    EXPECT_EQ(term->DumpScreen(false), before);
    EXPECT_EQ(term->SavedScreens(), 0);
    EXPECT_FALSE(term->TemplateDialogOpen());
    EXPECT_TRUE(app->Pump().HasScript()); // the Enter was not taken
    // Shown again, the terminal waits for keys as before.
    app->Pump().ClearScript();
    app->App().ShowEquipment(kTestTerminalId);
    Queue({key::kEnter});
    EXPECT_EQ(term->RunTemplateDialog(50000, nullptr), kTemplateOk);
}

} // namespace
} // namespace torvan::test
