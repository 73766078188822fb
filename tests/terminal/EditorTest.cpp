#include "TestTerminal.h"

#include "terminal/DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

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

// Re-flow moves text up to the next hard break and no further: a paragraph never joins the
// one after it.
TEST_F(EditorTest, ReflowStopsAtAHardBreak) {
    const std::string a60(60, 'a'), b20(20, 'b');
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        std::vector<int> breaks;
        int col;           // the caret on line 0
        std::uint32_t key; // the edit that re-flows line 0
        std::vector<std::string> expected;
        std::vector<int> expectedBreaks;
    } rows[] = {
        {"soft line used up, then a hard one",
         {"aaa", "bbb", "ccc"},
         {0, 1, 1},
         3,
         key::kDelete,
         {"aaabbb", "ccc"},
         {1, 1}},
        {"soft line left over, hard line after it",
         {a60, b20, "ccccc", "d"},
         {0, 0, 1, 1},
         1,
         key::kBackspace,
         {std::string(59, 'a') + std::string(10, 'b'), std::string(10, 'b') + "ccccc", "d"},
         {0, 1, 1}},
        {"a hard line re-flows nothing", {"x", "y"}, {1, 1}, 1, key::kBackspace, {"", "y"}, {1, 1}},
    };
    for (const Row& r : rows) {
        SetText(r.lines, r.breaks);
        Caret(r.col, 0);
        Key(r.key);
        EXPECT_EQ(Lines(), r.expected) << r.name;
        EXPECT_EQ(Breaks(), r.expectedBreaks) << r.name;
    }
}

TEST_F(EditorTest, StatusLineCountsEachHardBreakAsALineEnd) {
    // "ab" + line end, then "c" continuing softly: 2 + 2 + 1 characters.
    SetText({"ab", "c"}, {1, 0});
    Caret(1, 1);
    term->DrawStatusLine();
    const std::string status = "5 Char. [ Line    2/    2  Col.  2 ]";
    EXPECT_EQ(Row(22).substr(1 + (78 - static_cast<int>(status.size())) / 2, status.size()),
              status);
}

// The last piece of a cut keeps its line's break flag only when the selection reaches that
// line's end; the first line of a multi-line cut is left soft.
TEST_F(EditorTest, BreakFlagOfTheLastPieceOfACut) {
    struct Row {
        const char* name;
        CTerminalDlg::SSelection sel;
        std::vector<std::pair<std::string, int>> clipboard;
        std::vector<std::string> lines;
        std::vector<int> breaks;
    } rows[] = {
        {"ends inside the last line",
         {1, 0, 1, 1, true},
         {{"bc", 1}, {"de", 0}},
         {"af", "ghi"},
         {1, 1}},
        {"ends on the last line's last character",
         {1, 0, 2, 1, true},
         {{"bc", 1}, {"def", 1}},
         {"aghi"},
         {1}},
        {"one line, to its end", {1, 1, 2, 1, true}, {{"ef", 1}}, {"abc", "d", "ghi"}, {1, 1, 1}},
        {"one line, inside it", {0, 1, 1, 1, true}, {{"de", 0}}, {"abc", "f", "ghi"}, {1, 1, 1}},
        {"backwards selection ending mid-line",
         {1, 1, 1, 0, true},
         {{"bc", 1}, {"de", 0}},
         {"af", "ghi"},
         {1, 1}},
    };
    for (const Row& r : rows) {
        SetText({"abc", "def", "ghi"}, {1, 1, 1});
        Caret(0, 0);
        Doc().sel = r.sel;
        term->OnCommand(cmd::kCut);
        EXPECT_EQ(term->Clipboard(), r.clipboard) << r.name;
        EXPECT_EQ(Lines(), r.lines) << r.name;
        EXPECT_EQ(Breaks(), r.breaks) << r.name;
    }
}

TEST_F(EditorTest, TypingPastTheEndOfAFullLine) {
    // The caret may stand past the end of a line; a character typed there goes to the end, and
    // on a full line it moves to a new line with the caret at column 1 of it. The paragraph
    // after it stays apart.
    SetText({std::string(69, 'a'), "next"}, {1, 1});
    Caret(69, 0);
    Keys({key::kRight, key::kRight, key::kRight});
    EXPECT_EQ(CaretPos(), std::make_pair(72, 0));
    Type("x");
    EXPECT_EQ(Lines(), (std::vector<std::string>{std::string(69, 'a'), "x", "next"}));
    EXPECT_EQ(Breaks(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(CaretPos(), std::make_pair(1, 1));
    // the same at the end itself (not past it)
    SetText({std::string(69, 'a')}, {0});
    Caret(69, 0);
    Type("y");
    EXPECT_EQ(Lines(), (std::vector<std::string>{std::string(69, 'a'), "y"}));
    EXPECT_EQ(CaretPos(), std::make_pair(1, 1));
}

class EditorFileTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(files.path() + QStringLiteral("/testterm")));
        ASSERT_TRUE(outside.isValid());
    }
    // Opens the file of the list's first line into slot 2 (slot 1 holds the fresh document).
    void OpenFirst() {
        Queue({key::kEnter});
        term->OnCommand(cmd::kOpen);
    }
    QTemporaryDir outside;
};

// Damaged, foreign and special files in the message folder: none opens as a document, the
// slot stays empty with a beep, the file itself is left as it was, and nothing blocks.
TEST_F(EditorFileTest, FilesThatAreNotWholeDocumentsStayClosed) {
    alarm(30); // a reader that blocks on a FIFO fails the test instead of hanging it
    const QByteArray whole =
        SerializeDocument(std::vector<std::string>(600, "line"), std::vector<int>(600, 1));
    struct Row {
        const char* name;
        std::function<void(const QString&)> make;
    } rows[] = {
        {"600 lines, more than the editor holds", [&](const QString& p) { WriteFile(p, whole); }},
        {"cut short", [&](const QString& p) { WriteFile(p, whole.left(whole.size() / 2)); }},
        {"foreign", [&](const QString& p) { WriteFile(p, "GIF89a this is not a message file"); }},
        {"FIFO",
         [](const QString& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"directory", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"link to a file outside the folder",
         [&](const QString& p) {
             WriteFile(outside.filePath(QStringLiteral("doc")), SerializeDocument({"x"}, {1}));
             ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("doc")), p));
         }},
    };
    for (const Row& r : rows) {
        const QString path = MessageFile(QStringLiteral("msg"));
        QFile::remove(path);
        QDir(path).removeRecursively();
        r.make(path);
        const QByteArray before = QFileInfo(path).isFile() ? ReadFile(path) : QByteArray();
        std::vector<std::string> names;
        term->FileListLines(&names);
        if (names.empty()) {
            // The list leaves out what is not a file; a terminal may still name it.
            EXPECT_FALSE(term->LoadDocument(QStringLiteral("msg"), 2)) << r.name;
            continue;
        }
        const int beeps = Beeps();
        OpenFirst();
        EXPECT_EQ(term->CurrentDocument(), 2) << r.name;
        EXPECT_FALSE(term->Document(2).open) << r.name;
        EXPECT_EQ(term->Document(2).lines, std::vector<std::string>{""}) << r.name;
        EXPECT_EQ(Beeps(), beeps + 1) << r.name;
        // "Save file ?" Yes on closing the empty slot: its name is not the file's
        Queue({key::kEnter, key::kEnter});
        term->OnCommand(cmd::kClose);
        EXPECT_EQ(ReadFile(path), before) << r.name;
        QFile::remove(MessageFile(QStringLiteral("Untitled2")));
        term->ActivateDocument(1);
    }
    alarm(0);
}

TEST_F(EditorFileTest, AFailedSaveBeepsSaysSoAndKeepsTheOldName) {
    Type("text");
    // a directory in the file's place: the save cannot replace it
    ASSERT_TRUE(QDir().mkpath(MessageFile(QStringLiteral("busy"))));
    const int beeps = Beeps();
    QueueText("busy");
    Queue({key::kEnter});
    bool boxShown = false;
    app->Pump().Queue([&] {
        // the message box on the terminal waits for this key
        for (int r = 0; r < CTerminalDlg::kRows; ++r)
            boxShown = boxShown || Row(r).find("Cannot save file") != std::string::npos;
        term->OnKeyCode(key::kEnter);
    });
    term->OnCommand(cmd::kSave);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(Doc().name, "Untitled1");
    EXPECT_NE(Row(2).find("<[1] UNTITLED1>"), std::string::npos);
    for (int r = 0; r < CTerminalDlg::kRows; ++r) // the box is gone
        EXPECT_EQ(Row(r).find("Cannot save file"), std::string::npos) << r;
    EXPECT_TRUE(QFileInfo(MessageFile(QStringLiteral("busy"))).isDir());
}

TEST_F(EditorFileTest, LinksLeadingOutOfTheFolderAreNamesNotAllowed) {
    const QString outsideFile = outside.filePath(QStringLiteral("victim"));
    WriteFile(outsideFile, "keep");
    ASSERT_TRUE(QFile::link(outsideFile, MessageFile(QStringLiteral("out"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("none")),
                            MessageFile(QStringLiteral("dangling"))));
    WriteFile(MessageFile(QStringLiteral("real")), SerializeDocument({"inside"}, {1}));
    ASSERT_TRUE(
        QFile::link(MessageFile(QStringLiteral("real")), MessageFile(QStringLiteral("alias"))));
    EXPECT_FALSE(term->IsAllowedMessageFile("out"));
    EXPECT_FALSE(term->IsAllowedMessageFile("dangling"));
    EXPECT_TRUE(term->IsAllowedMessageFile("alias"));
    EXPECT_TRUE(term->IsAllowedMessageFile("new name"));
    // saving under such a name is refused in the dialog (a beep), Esc then cancels
    Type("overwrite?");
    for (const char* name : {"out", "dangling"}) {
        const int beeps = Beeps();
        QueueText(name);
        Queue({key::kEnter, key::kEsc});
        term->OnCommand(cmd::kSave);
        EXPECT_EQ(Beeps(), beeps + 1) << name;
    }
    EXPECT_EQ(ReadFile(outsideFile), "keep");
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("none"))));
    // a link to a file inside the folder opens
    EXPECT_TRUE(term->LoadDocument(QStringLiteral("alias"), 2));
    EXPECT_EQ(term->Document(2).lines, std::vector<std::string>{"inside"});
}

} // namespace
} // namespace torvan::test
