// Every dialog file of the installation parses, its frame lines join, and it holds the
// controls its handler uses.

#include "TestTerminal.h"

#include <QDir>
#include <QFile>

#include <map>

namespace torvan::test {
namespace {

// The controls each handler uses, by number and type word. Later terminals add theirs.
const std::map<std::string, std::vector<std::string>> kControls = {
    {"MBYesNo1.dlg", {"Button", "Button"}},
    {"MBYesNo2.dlg", {"Button", "Button"}},
    {"FileSave.dlg", {"Edit"}},
    {"opentext.dlg", {"List"}},
    {"Gotoline.dlg", {"Edit"}},
};

// Which neighbours a box character reaches: left, right, up, down.
struct SArms {
    bool l, r, u, d;
};
// Covers the eleven single-line frame characters of code page 437 and returns false for every
// other byte, leaving a as it was. 0xda, the top-left corner, gives {0, 1, 0, 1}: it reaches right
// and down.
bool Arms(unsigned char c, SArms& a) {
    switch (c) {
    case 0xc4:
        a = {1, 1, 0, 0};
        return true;
    case 0xb3:
        a = {0, 0, 1, 1};
        return true;
    case 0xda:
        a = {0, 1, 0, 1};
        return true;
    case 0xbf:
        a = {1, 0, 0, 1};
        return true;
    case 0xc0:
        a = {0, 1, 1, 0};
        return true;
    case 0xd9:
        a = {1, 0, 1, 0};
        return true;
    case 0xc3:
        a = {0, 1, 1, 1};
        return true;
    case 0xb4:
        a = {1, 0, 1, 1};
        return true;
    case 0xc2:
        a = {1, 1, 0, 1};
        return true;
    case 0xc1:
        a = {1, 1, 1, 0};
        return true;
    case 0xc5:
        a = {1, 1, 1, 1};
        return true;
    default:
        return false;
    }
}

TEST(DialogFiles, ParseJoinAndHoldTheirControls) {
    const QDir data(TreePath() + QStringLiteral("/data"));
    const QStringList files = data.entryList({QStringLiteral("*.dlg"), QStringLiteral("*.Dlg")});
    // A wrong data path gives an empty list, and the loop would then pass without checking a
    // single dialog.
    ASSERT_GE(files.size(), 5);
    for (const QString& name : files) {
        QFile f(data.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const STemplateFile file = ParseTemplateFile(f.readAll());
        const std::string n = name.toStdString();
        ASSERT_TRUE(file.ok) << n;
        EXPECT_TRUE(file.badLines.empty()) << n;
        // Fatal, because at() below indexes body by any row under h.
        ASSERT_EQ(static_cast<int>(file.body.size()), file.h) << n;
        EXPECT_LE(file.x + file.w, 80) << n;
        EXPECT_LE(file.y + file.h, 25) << n;
        // Rows may be shorter than w, so a cell outside the text reads as a blank. The cast
        // matters: where char is signed, 0xc4 would be negative and match no case in Arms.
        auto at = [&](int c, int r) -> unsigned char {
            if (r < 0 || r >= file.h || c < 0 || c >= static_cast<int>(file.body[r].size()))
                return ' ';
            return static_cast<unsigned char>(file.body[r][c]);
        };
        for (int r = 0; r < file.h; ++r)
            for (int c = 0; c < file.w; ++c) {
                // b is shared by the four checks below. Arms leaves it stale when it returns
                // false, so its fields may be read only after the && that tests the result.
                SArms a{}, b{};
                if (!Arms(at(c, r), a)) continue;
                const std::string where =
                    n + " row " + std::to_string(r) + " col " + std::to_string(c);
                // A title in the top border interrupts its line with a blank.
                auto titleGap = [&](int cc) { return r == 0 && at(cc, r) == ' '; };
                // An arm is joined when the neighbour has the opposite arm: 0xda at column 0, row
                // 0 needs a left arm at column 1, row 0 and an up arm at column 0, row 1. A
                // missing arm asks for nothing, so a mismatch is reported from the cell that
                // reaches out.
                const bool right = !a.r || (Arms(at(c + 1, r), b) && b.l) || titleGap(c + 1);
                const bool down = !a.d || (Arms(at(c, r + 1), b) && b.u);
                const bool left = !a.l || (Arms(at(c - 1, r), b) && b.r) || titleGap(c - 1);
                const bool up = !a.u || (Arms(at(c, r - 1), b) && b.d);
                EXPECT_TRUE(right && down && left && up) << where;
            }
        const auto expected = kControls.find(n);
        if (expected == kControls.end()) continue;
        // Extra controls are allowed; the listed ones must come first and in this order. Fatal
        // because the loop indexes controls by the expected count.
        ASSERT_GE(file.controls.size(), expected->second.size()) << n;
        for (std::size_t i = 0; i < expected->second.size(); ++i) {
            EXPECT_EQ(file.controls[i].type, expected->second[i]) << n << " control " << i;
            const auto& c = file.controls[i];
            // The frame takes the outermost cells. With w = 20, a control at cx 1 may be 18 wide
            // (1 + 18 = 19), while 19 would cover the right border.
            EXPECT_TRUE(c.cx >= 1 && c.cx + c.cw <= file.w - 1 && c.cy >= 1 &&
                        c.cy + c.ch <= file.h - 1)
                << n << " control " << i << " inside the frame";
        }
    }
}

TEST(DialogFiles, ConverterRefusesCharactersOutsideTheSet) {
    QTemporaryDir dir;
    QFile in(dir.filePath(QStringLiteral("bad.dlg")));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write("1 1 3 1\n\xe2\x95\x94\xe2\x96\x88\n"); // a double corner is fine, a block is not
    in.close();
    const QString tool = QStringLiteral(TORVAN_CHARSET);
    // The shell redirection hides the error message this run should produce. Only zero or nonzero
    // counts, since system() returns a status in the platform's own encoding.
    const int rc =
        std::system((tool + QLatin1Char(' ') + in.fileName() + QLatin1Char(' ') +
                     dir.filePath(QStringLiteral("out")) + QStringLiteral(" 2>/dev/null"))
                        .toLocal8Bit()
                        .constData());
    EXPECT_NE(rc, 0);
    QFile good(dir.filePath(QStringLiteral("good.dlg")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    // Three box characters of three UTF-8 bytes each must shrink to one byte each, the ASCII text
    // stays, and the CR before the line feed is dropped.
    good.write("\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90 ok\r\n");
    good.close();
    const QString out = dir.filePath(QStringLiteral("good.out"));
    ASSERT_EQ(std::system((tool + QLatin1Char(' ') + good.fileName() + QLatin1Char(' ') + out)
                              .toLocal8Bit()
                              .constData()),
              0);
    QFile o(out);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    EXPECT_EQ(o.readAll(), QByteArray("\xda\xc4\xbf ok\n"));
}

} // namespace
} // namespace torvan::test
