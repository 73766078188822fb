#include "TestTerminal.h"

#include "terminal/DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace torvan::test {
namespace {

class EditorTest : public TerminalTest {
protected:
    void SetUp() override {
        TerminalTest::SetUp();
        term->OnCommand(cmd::kNew);
    }
    std::vector<std::string>& Lines() { return Doc().lines; }
    std::vector<int>& Breaks() { return Doc().breaks; }
    void SetText(std::vector<std::string> lines, std::vector<int> breaks) {
        Doc().lines = std::move(lines);
        Doc().breaks = std::move(breaks);
        term->DisplayDocument();
    }
    void Caret(int col, int line) {
        Doc().caretCol = col;
        Doc().firstVisible = 0;
        Doc().caretRow = line;
    }
    std::pair<int, int> CaretPos() { return {Doc().caretCol, Doc().firstVisible + Doc().caretRow}; }
};

TEST_F(EditorTest, TypingWrapsAtSixtyNineColumns) {
    Type(std::string(69, 'a'));
    EXPECT_EQ(Lines().size(), 1u);
    Type("b"); // the 70th character moves to a new line, the caret follows to column 1
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1], "b");
    EXPECT_EQ(CaretPos(), std::make_pair(1, 1));
    // typing in the middle of a full line pushes its last character on while the caret stays
    Caret(10, 0);
    Type("X");
    EXPECT_EQ(Lines()[0].size(), 69u);
    EXPECT_EQ(Lines()[0][10], 'X');
    EXPECT_EQ(Lines()[1], "ab");
    EXPECT_EQ(CaretPos(), std::make_pair(11, 0));
    EXPECT_EQ(Row(3).substr(1, 12), "aaaaaaaaaaXa");
}

TEST_F(EditorTest, EnterBackspaceDeleteAndTab) {
    Type("hello");
    Caret(2, 0);
    Key(key::kEnter);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"he", "llo"}));
    EXPECT_EQ(Breaks(), (std::vector<int>{1, 0}));
    EXPECT_EQ(CaretPos(), std::make_pair(0, 1));
    Key(key::kBackspace); // column 0: pulls this line up onto the previous
    EXPECT_EQ(Lines(), (std::vector<std::string>{"hello"}));
    EXPECT_EQ(CaretPos(), std::make_pair(2, 0));
    Caret(0, 0);
    Key(key::kBackspace); // first line: nothing
    EXPECT_EQ(Lines(), (std::vector<std::string>{"hello"}));
    Caret(9, 0);
    Key(key::kBackspace); // past the end only the caret moves
    EXPECT_EQ(Lines()[0], "hello");
    EXPECT_EQ(CaretPos(), std::make_pair(8, 0));
    SetText({"abc", std::string(68, 'x')}, {1, 1});
    Caret(3, 0);
    Key(key::kDelete); // at the end: joins the next line, up to 69 characters
    EXPECT_EQ(Lines()[0], "abc" + std::string(66, 'x'));
    EXPECT_EQ(Lines()[1], "xx");
    SetText({"ab"}, {0});
    Caret(1, 0);
    Key(key::kTab);
    EXPECT_EQ(Lines()[0], "a    b");
    SetText({""}, {0});
    Caret(0, 0);
    Key(key::kBackspace); // the only, empty line
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(EditorTest, PageKeysStopAtTheEnds) {
    std::vector<std::string> lines(60, "l");
    SetText(lines, std::vector<int>(60, 1));
    Caret(0, 0);
    Key(key::kPageUp);
    EXPECT_EQ(CaretPos().second, 0);
    for (int i = 0; i < 10; ++i)
        Key(key::kPageDown);
    EXPECT_EQ(CaretPos().second, 59);
    EXPECT_EQ(Doc().caretRow, 17); // on the window's last row
    Key(key::kPageUp);
    EXPECT_EQ(CaretPos().second, 59 - 16);
    term->OnCommand(cmd::kTop);
    EXPECT_EQ(CaretPos(), std::make_pair(0, 0));
    term->OnCommand(cmd::kEndOfDoc);
    EXPECT_EQ(CaretPos(), std::make_pair(1, 59));
    EXPECT_EQ(Doc().firstVisible, 60 - 18);
}

TEST_F(EditorTest, ShiftSelectionCutCopyPaste) {
    SetText({"hello world", "second", "third"}, {1, 1, 1});
    Caret(6, 0);
    Key(key::kShift);
    EXPECT_TRUE(Doc().sel.active);
    EXPECT_EQ(Doc().sel.endCol, 6); // the end starts at the anchor
    EXPECT_EQ(Doc().sel.endLine, 0);
    Keys({key::kDown, key::kLeft, key::kLeft, key::kShiftReleased}); // to (4, 1)
    EXPECT_EQ(Attrs(3).substr(7, 5), "11111");
    EXPECT_EQ(Attrs(4).substr(1, 6), "111110");
    term->OnCommand(cmd::kCopy);
    EXPECT_EQ(term->Clipboard(),
              (std::vector<std::pair<std::string, int>>{{"world", 1}, {"secon", 0}}));
    term->OnCommand(cmd::kCut); // the rest of the last line stays
    EXPECT_EQ(Lines(), (std::vector<std::string>{"hello d", "third"}));
    EXPECT_FALSE(Doc().sel.active);
    // a one-line clipboard pasted mid-line joins both halves after re-flow
    SetText({"abcdef"}, {1});
    Caret(2, 0);
    Key(key::kShift);
    Keys({key::kRight, key::kRight, key::kShiftReleased});
    term->OnCommand(cmd::kCopy);
    EXPECT_EQ(term->Clipboard(), (std::vector<std::pair<std::string, int>>{{"cde", 0}}));
    Caret(1, 0);
    Key(key::kInsert);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"acdebcdef"}));
    EXPECT_EQ(Breaks(), (std::vector<int>{1}));
    // copy of two lines after a copy of five leaves two
    SetText({"1", "2", "3", "4", "5"}, {1, 1, 1, 1, 1});
    term->OnCommand(cmd::kSelectAll);
    term->OnCommand(cmd::kCopy);
    EXPECT_EQ(term->Clipboard().size(), 5u);
    Doc().sel = {0, 0, 0, 1, true};
    term->OnCommand(cmd::kCopy);
    EXPECT_EQ(term->Clipboard().size(), 2u);
    // cut of every line leaves one empty line
    term->OnCommand(cmd::kSelectAll);
    term->OnCommand(cmd::kCut);
    EXPECT_EQ(Lines(), (std::vector<std::string>{""}));
    EXPECT_EQ(CaretPos().second, 0);
}

TEST_F(EditorTest, LimitsBeepAndLoseNothing) {
    std::vector<std::string> lines(500, "x");
    SetText(lines, std::vector<int>(500, 1));
    Caret(0, 0);
    int beeps = Beeps();
    Key(key::kEnter);
    EXPECT_EQ(Lines().size(), 500u);
    EXPECT_EQ(Beeps(), ++beeps);
    term->OnCommand(cmd::kSelectAll);
    const auto clip = term->Clipboard();
    term->OnCommand(cmd::kCopy); // more than 50 lines
    EXPECT_EQ(term->Clipboard(), clip);
    EXPECT_EQ(Beeps(), ++beeps);
    term->OnCommand(cmd::kCut);
    EXPECT_EQ(Lines().size(), 500u);
    Doc().sel = {0, 0, 0, 1, true};
    term->OnCommand(cmd::kCopy);
    Doc().sel.active = false;
    beeps = Beeps();
    term->OnCommand(cmd::kPaste);
    EXPECT_EQ(Lines().size(), 500u);
    EXPECT_EQ(Beeps(), beeps + 1);
}

TEST_F(EditorTest, GotoLineWithAndWithoutDigits) {
    SetText(std::vector<std::string>(40, "l"), std::vector<int>(40, 1));
    Caret(0, 10);
    Queue({key::kEnter}); // no digits: line 1
    term->OnCommand(cmd::kGotoLine);
    EXPECT_EQ(CaretPos().second, 0);
    Queue({'3', '0', key::kEnter});
    term->OnCommand(cmd::kGotoLine);
    EXPECT_EQ(CaretPos().second, 29);
    EXPECT_EQ(Doc().caretRow, 17);
    Queue({'9', '9', key::kEnter});
    term->OnCommand(cmd::kGotoLine);
    EXPECT_EQ(CaretPos().second, 39);
}

TEST_F(EditorTest, SaveOpenAndTheFileList) {
    Type("hi there");
    Queue({'n', 'o', 't', 'e', ' ', '1', key::kEnter});
    term->OnCommand(cmd::kSave); // the message directory is made on the first save
    ASSERT_TRUE(QFileInfo::exists(MessageFile(QStringLiteral("note 1"))));
    EXPECT_NE(Row(2).find("<[1] NOTE 1>"), std::string::npos);
    QFile f(MessageFile(QStringLiteral("note 1")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    SDocumentText text;
    ASSERT_TRUE(ParseDocument(f.readAll(), text));
    EXPECT_EQ(text.lines, (std::vector<std::string>{"hi there"}));
    // a name that would leave the directory is refused; Esc then cancels
    for (const char* bad : {"../x", "a/b", "a\\b", ".hidden"}) {
        for (const char* c = bad; *c; ++c)
            app->Pump().QueueKey(static_cast<unsigned char>(*c));
        const int beeps = Beeps();
        Queue({key::kEnter, key::kEsc});
        term->OnCommand(cmd::kSave);
        EXPECT_EQ(Beeps(), beeps + 1) << bad;
        EXPECT_EQ(Doc().name, "note 1") << bad;
    }
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files).size(), 0);
    // a second file and the list; the one with a blank opens by its index
    QFile other(MessageFile(QStringLiteral("aaa")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(SerializeDocument({"other"}, {1}));
    other.close();
    std::vector<std::string> names;
    const auto list = term->FileListLines(&names);
    ASSERT_EQ(names, (std::vector<std::string>{"aaa", "note 1"}));
    EXPECT_EQ(list[1].substr(0, 19), "note 1             ");
    EXPECT_EQ(list[1].substr(19, 5), "   17");
    Queue({key::kDown, key::kEnter});
    term->OnCommand(cmd::kOpen); // into slot 2
    EXPECT_EQ(term->CurrentDocument(), 2);
    EXPECT_EQ(Doc().name, "note 1");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"hi there"}));
    term->OnCommand(cmd::kSwitch);
    EXPECT_EQ(term->CurrentDocument(), 1);
    Queue({key::kEnter});
    term->OnCommand(cmd::kDeleteFile);
    EXPECT_FALSE(QFileInfo::exists(MessageFile(QStringLiteral("aaa"))));
}

TEST_F(EditorTest, FileListLineFormat) {
    QDir().mkpath(files.path() + QStringLiteral("/testterm"));
    QFile f(MessageFile(QStringLiteral("abcdefgh")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1234, 'x'));
    f.close();
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.setFileTime(QDateTime(QDate(1997, 4, 3), QTime(14, 5, 9)), QFileDevice::FileModificationTime);
    f.close();
    const auto lines = term->FileListLines(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "abcdefgh            1234   97-04-03 14-05-09");
    // the list follows the pattern the caller gives, its filter ignoring case
    QFile macro(MessageFile(QStringLiteral("keys.mcr")));
    ASSERT_TRUE(macro.open(QIODevice::WriteOnly));
    macro.close();
    std::vector<std::string> names;
    term->FileListLines(&names, QStringLiteral("\\testterm\\*.MCR"));
    EXPECT_EQ(names, (std::vector<std::string>{"keys.mcr"}));
    int rows = -1;
    term->handler = [&](unsigned id, int phase, std::uint32_t, CTemplateDlg& dlg) {
        if (id == tpl::kOpenText && phase == 2) rows = dlg.ControlAs<CTemplateList>(0)->GetCount();
        return -1;
    };
    Queue({key::kEnter});
    EXPECT_EQ(term->ChooseFile(QStringLiteral("\\testterm\\*.MCR")), "keys.mcr");
    EXPECT_EQ(rows, 1);
}

TEST_F(EditorTest, CloseAsksToSaveAndCancellingKeepsTheDocument) {
    Type("keep me");
    Queue({key::kEnter, key::kEsc}); // Yes, then cancel the file name
    term->OnCommand(cmd::kClose);
    EXPECT_EQ(term->CurrentDocument(), 1);
    EXPECT_EQ(Lines()[0], "keep me");
    Queue({key::kTab, key::kEnter}); // No
    term->OnCommand(cmd::kClose);
    EXPECT_EQ(term->CurrentDocument(), 0);
    EXPECT_FALSE(term->Document(1).open);
    EXPECT_EQ(Row(2), std::string(80, ' '));
    // a third document asks to save the current one and replaces it
    term->OnCommand(cmd::kNew);
    Type("one");
    term->OnCommand(cmd::kNew);
    Type("two");
    EXPECT_EQ(term->CurrentDocument(), 2);
    Queue({key::kTab, key::kEnter}); // No
    term->OnCommand(cmd::kNew);
    EXPECT_EQ(term->CurrentDocument(), 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{""}));
    EXPECT_EQ(term->Document(1).lines[0], "one");
    // the question left unanswered (the window went away) keeps the text too
    Type("x");
    term->OnCommand(cmd::kClose);
    EXPECT_EQ(term->Document(2).lines[0], "x");
}

} // namespace
} // namespace torvan::test
