/*
 * Pins down the byte layout of stored documents: a 32-bit line count, then for each line a
 * length-prefixed string and a 32-bit break flag. Files are put together by hand from these pieces
 * or by SerializeDocument, and ParseDocument reads them back. The tests cover the prefix sizes, a
 * full round trip, and input that must be refused without touching the caller's document.
 */
#include "terminal/DocumentFile.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

namespace torvan {
namespace {

using test::Le32;

TEST(DocumentFile, LengthPrefixesOfOneThreeAndSevenBytes) {
    struct Case {
        std::size_t length;
        // The explicit sizes keep prefixes with zero bytes whole, as QByteArray would otherwise
        // stop at the first one. 70000 is 0x00011170, stored low byte first as 70 11 01 00 after
        // the three 0xff bytes. 65534 already needs this long form because ff fe ff marks a wide
        // string.
        QByteArray prefix;
    } cases[] = {
        {0, QByteArray("\x00", 1)},
        {254, QByteArray("\xfe")},
        {255, QByteArray("\xff\xff\x00", 3)},
        {65533, QByteArray("\xff\xfd\xff")},
        {65534, QByteArray("\xff\xff\xff\xfe\xff\x00\x00", 7)},
        {70000, QByteArray("\xff\xff\xff\x70\x11\x01\x00", 7)},
    };
    for (const auto& c : cases) {
        QByteArray out;
        AppendArchiveString(out, std::string(c.length, 'x'));
        EXPECT_EQ(out.left(c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(static_cast<std::size_t>(out.size()), c.prefix.size() + c.length) << c.length;
        // The string becomes a complete one-line file, so the parser is checked against the same
        // prefix as the writer.
        const QByteArray file = Le32(1) + out + Le32(1);
        SDocumentText doc;
        ASSERT_TRUE(ParseDocument(file, doc));
        ASSERT_EQ(doc.lines.size(), 1u);
        EXPECT_EQ(doc.lines[0].size(), c.length);
        EXPECT_EQ(doc.breaks[0], 1);
    }
}

TEST(DocumentFile, RoundTripKeepsTextAndBreaks) {
    // The empty line and the 300-character one, which needs the three-byte prefix, sit beside a
    // soft break (0) and hard ones (1).
    const std::vector<std::string> lines = {"first", "", std::string(300, 'y')};
    const std::vector<int> breaks = {0, 1, 1};
    SDocumentText doc;
    ASSERT_TRUE(ParseDocument(SerializeDocument(lines, breaks), doc));
    EXPECT_EQ(doc.lines, lines);
    EXPECT_EQ(doc.breaks, breaks);
}

// Takes any flag value, so a case can also build a line with an invalid one such as 7.
QByteArray Line(const char* text, std::uint32_t flag) {
    QByteArray b;
    AppendArchiveString(b, text);
    return b + Le32(flag);
}

// A file that is not one whole document is refused whole: no shorter document is opened under
// its name (and later saved over it).
TEST(DocumentFile, OnlyAWholeDocumentIsRead) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"one line", Le32(1) + Line("a", 1), true},
        {"count 0", Le32(0), true},
        {"empty file", QByteArray(), false},
        {"count cut short", QByteArray("\x01\x00", 2), false},
        {"negative count", Le32(0x80000000u) + Line("a", 1), false},
        {"huge count, one line", Le32(0x7fffffff) + Line("a", 1), false},
        {"count beyond the lines there", Le32(3) + Line("a", 1) + Line("b", 1), false},
        {"length past the end", Le32(1) + QByteArray("\xff\xff\xff\xff\xff\xff\x7f", 7), false},
        {"wide string marker", Le32(1) + QByteArray("\xff\xfe\xff\x01", 4), false},
        {"flag missing",
         Le32(2) + Line("a", 1) +
             QByteArray("\x01"
                        "b",
                        2),
         false},
        {"flag neither 0 nor 1", Le32(1) + Line("a", 7), false},
        {"bytes after the last line", Le32(1) + Line("a", 1) + QByteArray("junk"), false},
        {"foreign file", QByteArray("%PDF-1.4 some other file of the same size...."), false},
    };
    for (const auto& c : cases) {
        SDocumentText doc;
        // Old content makes a partial write visible when the parse is refused.
        doc.lines = {"before"};
        EXPECT_EQ(ParseDocument(c.bytes, doc), c.whole) << c.name;
        if (c.whole) {
            // Holds for count 0 too: a file with no lines gives a document with one line and one
            // break.
            EXPECT_EQ(doc.lines.size(), 1u) << c.name;
            EXPECT_EQ(doc.breaks.size(), 1u) << c.name;
        } else {
            EXPECT_EQ(doc.lines, std::vector<std::string>{"before"}) << c.name; // untouched
        }
    }
    // the editor's line limit is the file's: 500 lines read, 501 refused
    SDocumentText doc;
    EXPECT_TRUE(ParseDocument(
        SerializeDocument(std::vector<std::string>(500, "l"), std::vector<int>(500, 1)), doc));
    EXPECT_EQ(doc.lines.size(), 500u);
    // These bytes are well formed; the line count alone gets them refused.
    EXPECT_FALSE(ParseDocument(
        SerializeDocument(std::vector<std::string>(501, "l"), std::vector<int>(501, 1)), doc));
}

} // namespace
} // namespace torvan
