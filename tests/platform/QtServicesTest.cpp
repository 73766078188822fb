// The Qt services the program runs on, on the offscreen platform: nothing may wait for a
// person who cannot see the screen, and the help window behaves as one window over the console.

#include "support/TestApp.h"

#include "platform/HelpFile.h"
#include "platform/Paths.h"
#include "platform/QtServices.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace torvan;

namespace {

// Captures what is written to standard error while it lives.
class CStderrCapture {
public:
    // Sends descriptor 2 itself to a temporary file, so text written past stdio's stderr is caught
    // as well.
    CStderrCapture() {
        // Text still buffered from before must leave through the old descriptor, or it would turn
        // up in the capture.
        std::fflush(stderr);
        // The copy keeps the real standard error open while dup2 puts the file in its place.
        saved_ = ::dup(2);
        file_ = std::tmpfile();
        ::dup2(::fileno(file_), 2);
    }
    ~CStderrCapture() { Restore(); }
    // Ends the capture before reading: Restore() flushes the last output into the file, and
    // whatever is written afterwards goes to the real standard error again.
    QByteArray Text() {
        Restore();
        // Descriptor 2 shared its file offset with file_, so after the writes the offset stands at
        // the end of the text.
        std::rewind(file_);
        QByteArray text;
        char buf[512];
        while (const std::size_t n = std::fread(buf, 1, sizeof buf, file_))
            text.append(buf, static_cast<qsizetype>(n));
        return text;
    }

private:
    // Runs from Text() and again from the destructor; a negative saved_ makes the second run do
    // nothing. The flush comes before dup2, while descriptor 2 is still the file.
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

// Hidden windows are in the list too, so this counts the help windows that exist, not those on
// view.
QList<QWidget*> HelpWindows() {
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HelpWin")) found << w;
    return found;
}

} // namespace

TEST(QtServices, AMessageBoxOffscreenGoesToStandardErrorAndAnswersAtOnce) {
    // Stops here on any other platform, where the boxes below could wait for an answer.
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    CQtServices services;
    CStderrCapture capture;
    const int ok = services.Box().Show("Could not load fonts");
    const int yes = services.Box().Show("Save file ?", "NBDP", BoxButtons::YesNo);
    const QByteArray text = capture.Text();
    EXPECT_EQ(ok, kBoxOk);
    EXPECT_EQ(yes, kBoxYes);
    // Without a title the text stands alone; with one, the title and a colon come first.
    EXPECT_EQ(text, "Could not load fonts\nNBDP: Save file ?\n");
    // The save dialog cannot be answered either: it counts as cancelled.
    EXPECT_TRUE(
        services.Modal().SaveFileName(nullptr, "Save", "/tmp/x.csv", "CSV (*.csv)").isEmpty());
}

TEST(QtServices, HelpIsOneWindowCentredOverTheConsoleThatEscapeCloses) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Torvan.hlp");
    ASSERT_TRUE(SaveFileAtomically(file, "@topic 25004 HF SSB\nUse the keys.\n"
                                         "@topic 25009 NAVTEX\nPaper.\n"
                                         "@topic 25005 DSC\n1. \"Freq?<No information>\"\n"
                                         "2. \"* Call *\" then \"* Wait *\"\n"));
    QWidget console;
    // The console's centre is near (700, 450). The centring check adds the distances across and
    // down, so 4 and 6 pixels off would just pass.
    console.setGeometry(100, 50, 1200, 800);
    console.show();
    console.activateWindow();
    {
        // The services end with this block, and the help window must go with them: the list is
        // checked to be empty after it.
        CQtServices services;
        services.Help().ShowTopic(file, 25004);
        // Must stop the test on failure, since front() needs a list that is not empty.
        ASSERT_EQ(HelpWindows().size(), 1);
        QWidget* help = HelpWindows().front();
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->windowTitle(), "HF SSB - Help");
        // Centred to within the window frame, which is not known before the first show.
        EXPECT_LE(
            (help->frameGeometry().center() - console.frameGeometry().center()).manhattanLength(),
            10);
        services.Help().ShowTopic(file, 25009); // the same window shows the next topic
        EXPECT_EQ(HelpWindows().size(), 1);
        EXPECT_EQ(help->windowTitle(), "NAVTEX - Help");
        // The window shows the system's texts literally, as the help conversion promises.
        services.Help().ShowTopic(file, 25005);
        // Reads the text as rendered: taken as HTML, <No information> would vanish as an unknown
        // tag.
        const QString shown = help->findChild<QTextBrowser*>()->toPlainText();
        EXPECT_TRUE(shown.contains("\"Freq?<No information>\"")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("\"* Call *\" then \"* Wait *\"")) << shown.toStdString();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key goes to the text browser, not to the window, so Escape has to work from the
        // child widget. sendEvent delivers before it returns and leaves the event with the caller.
        QApplication::sendEvent(help->findChild<QTextBrowser*>(), &esc);
        EXPECT_FALSE(help->isVisible());
        services.Help().ShowTopic(file, 25000); // a topic the file lacks says so
        // The old pointer still serves: Escape hid the window without destroying it.
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->findChild<QTextBrowser*>()->toPlainText(),
                  "The topic 25000 is not in the help file " + file + ".");
    }
    EXPECT_TRUE(HelpWindows().isEmpty());
}

TEST(HelpFile, ReaderTreatsAnythingButARegularFileAsMissing) {
    QTemporaryDir dir;
    // A plain open for reading on a FIFO with no writer blocks, so a reader that tried it would
    // hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder")));
    ASSERT_TRUE(SaveFileAtomically(dir.filePath("real"), "@topic 1 One\nbody\n"));
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("link")));
    struct Row {
        const char* name;
        const char* file;
        bool loads;
    } rows[] = {
        {"FIFO (must not block)", "fifo", false},
        {"directory", "folder", false},
        {"missing", "none", false},
        {"symbolic link to a help file", "link", true},
    };
    for (const Row& r : rows) {
        CHelpFile help;
        EXPECT_EQ(help.Load(dir.filePath(r.file)), r.loads) << r.name;
        // A failed load must also leave no topics behind.
        EXPECT_EQ(help.Topics().size(), r.loads ? 1u : 0u) << r.name;
    }
}

TEST(HelpFile, BodiesAndBoundsOfWhatAFileCanMakeItHold) {
    struct Row {
        const char* name;
        QByteArray file;
        const char* body; // of topic 1
    } rows[] = {
        {"blank lines before the next topic are dropped", "@topic 1 A\nx\n\n\n@topic 2 B\n", "x\n"},
        {"CRLF line ends", "@topic 1 A\r\nx\r\ny\r\n", "x\ny\n"},
        {"a last line without its end", "@topic 1 A\nx\ny", "x\ny\n"},
        {"an empty body", "@topic 1 A\n\n\n", ""},
        {"a carriage return inside a line stays", "@topic 1 A\na\rb\n", "a\rb\n"},
        {"a later topic of the same number wins", "@topic 1 A\nold\n@topic 1 A\nnew\n", "new\n"},
    };
    for (const Row& r : rows) {
        CHelpFile help;
        help.Parse(r.file);
        // An empty body still counts as a topic: Find gives an entry whose body is "", not null.
        ASSERT_NE(help.Find(1), nullptr) << r.name;
        EXPECT_EQ(help.Find(1)->body, r.body) << r.name;
    }
    QByteArray many;
    // Numbers 0 to 4999 arrive in order and the first ones are kept: 4095 is the last to fit and
    // 4096 the first to be turned away.
    for (int i = 0; i < 5000; ++i)
        many += "@topic " + QByteArray::number(i) + " T\nb\n";
    // Comes when the table is already full, and its long title tests the title bound at the same
    // time.
    many += "@topic 7 " + QByteArray(4000, 'x') + "\nlast\n";
    CHelpFile help;
    help.Parse(many);
    EXPECT_EQ(help.Topics().size(), CHelpFile::kMaxTopics);
    EXPECT_EQ(help.Find(4095)->body, "b\n");
    EXPECT_EQ(help.Find(4096), nullptr);
    EXPECT_EQ(help.Find(7)->body, "last\n"); // a topic already held is still replaced
    EXPECT_LE(help.Find(7)->title.size(), CHelpFile::kMaxTitleBytes);
}
