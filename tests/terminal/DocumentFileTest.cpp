#include "terminal/DocumentFile.h"

#include <gtest/gtest.h>

namespace torvan {
namespace {

QByteArray U32(std::uint32_t v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xff));
    return b;
}

TEST(DocumentFile, LengthPrefixesOfOneThreeAndSevenBytes) {
    struct Case {
        std::size_t length;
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
        const QByteArray file = U32(1) + out + U32(1);
        SDocumentText doc;
        ASSERT_TRUE(ParseDocument(file, doc));
        ASSERT_EQ(doc.lines.size(), 1u);
        EXPECT_EQ(doc.lines[0].size(), c.length);
        EXPECT_EQ(doc.breaks[0], 1);
    }
}

TEST(DocumentFile, RoundTripKeepsTextAndBreaks) {
    const std::vector<std::string> lines = {"first", "", std::string(300, 'y')};
    const std::vector<int> breaks = {0, 1, 1};
    SDocumentText doc;
    ASSERT_TRUE(ParseDocument(SerializeDocument(lines, breaks), doc));
    EXPECT_EQ(doc.lines, lines);
    EXPECT_EQ(doc.breaks, breaks);
    EXPECT_FALSE(doc.truncated);
}

TEST(DocumentFile, HostileCountsAndLengthsAreBounded) {
    SDocumentText doc;
    EXPECT_FALSE(ParseDocument(QByteArray("\x01\x00", 2), doc));
    struct Case {
        const char* name;
        QByteArray bytes;
        std::size_t lines;
    } cases[] = {
        {"count 0", U32(0), 1},
        {"negative count", U32(0x80000000u), 1},
        {"huge count, one line",
         U32(0x7fffffff) +
             QByteArray("\x01"
                        "a",
                        2) +
             U32(1),
         1},
        {"length past the end", U32(1) + QByteArray("\xff\xff\xff\xff\xff\xff\x7f", 7), 1},
        {"wide string marker", U32(1) + QByteArray("\xff\xfe\xff\x01", 4), 1},
        {"flag missing",
         U32(2) +
             QByteArray("\x01"
                        "a",
                        2) +
             U32(1) +
             QByteArray("\x01"
                        "b",
                        2),
         1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(ParseDocument(c.bytes, doc)) << c.name;
        EXPECT_EQ(doc.lines.size(), c.lines) << c.name;
        EXPECT_EQ(doc.lines.size(), doc.breaks.size()) << c.name;
    }
    EXPECT_EQ(ParseDocument(cases[2].bytes, doc) ? doc.lines[0] : "", "a");
    // more than the limit: the first 500 lines are kept
    std::vector<std::string> many(600, "l");
    ASSERT_TRUE(ParseDocument(SerializeDocument(many, std::vector<int>(600, 1)), doc));
    EXPECT_EQ(doc.lines.size(), 500u);
    EXPECT_TRUE(doc.truncated);
}

} // namespace
} // namespace torvan
