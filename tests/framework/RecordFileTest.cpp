#include "framework/RecordFile.h"
#include "support/FileBytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvan {
namespace {

using test::Le32;

// A record as the data files hold them: a count, then records of an int32 and a fixed field
// of 8 characters, then an archive string.
struct SRecords {
    int count = 0;
    std::vector<std::pair<std::int32_t, std::string>> records;
    std::string note;
};

SRecords ReadRecords(CRecordReader& in) {
    SRecords r;
    r.count = in.Count(10, 12);
    for (int i = 0; i < r.count && in.Ok(); ++i) {
        const std::int32_t v = in.Int32();
        r.records.emplace_back(v, in.FixedChars(8));
    }
    r.note = in.ArchiveString(64);
    return r;
}

// Malformed files: every read stays inside the bytes, a failed field gives its default and
// marks the reader failed, and nothing is allocated from a count or a length.
TEST(RecordFile, MalformedFilesGiveDefaultsAndFail) {
    const QByteArray rec = Le32(7) + QByteArray("ABCDEFGH");
    struct Row {
        const char* name;
        QByteArray bytes;
        bool ok;
        int count;
        std::string firstText;
        std::string note;
    } rows[] = {
        {"whole", Le32(1) + rec + QByteArray("\x02hi"), true, 1, "ABCDEFGH", "hi"},
        {"empty file", QByteArray(), false, 0, "", ""},
        {"short count", QByteArray("\x01\x00", 2), false, 0, "", ""},
        {"short record", Le32(1) + rec.left(6), false, 0, "", ""},
        {"huge count", Le32(0x7fffffff) + rec, false, 0, "", ""},
        {"count above capacity", Le32(11) + rec.repeated(11), false, 0, "", ""},
        {"negative count", Le32(0xffffffffu) + rec, false, 0, "", ""},
        {"more records than bytes", Le32(3) + rec + rec, false, 0, "", ""},
        {"giant string length", Le32(0) + QByteArray("\xff\xff\xff\xff\xff\xff\x7f", 7), false, 0,
         "", ""},
        {"string beyond its bound", Le32(0) + QByteArray("\x41") + QByteArray(65, 'x'), false, 0,
         "", ""},
        {"string beyond the bytes",
         Le32(0) + QByteArray("\x05"
                              "ab"),
         false, 0, "", ""},
        {"wide string marker", Le32(0) + QByteArray("\xff\xfe\xff\x01\x00", 5), false, 0, "", ""},
        {"no NUL in the fixed field",
         Le32(1) + Le32(7) + QByteArray("12345678") + QByteArray(1, '\0'), true, 1, "12345678", ""},
        {"NUL inside the fixed field",
         Le32(1) + Le32(7) + QByteArray("ab\0cdefg", 8) + QByteArray(1, '\0'), true, 1, "ab", ""},
    };
    for (const Row& r : rows) {
        CRecordReader in(r.bytes);
        const SRecords got = ReadRecords(in);
        EXPECT_EQ(in.Ok(), r.ok) << r.name;
        EXPECT_EQ(got.count, r.count) << r.name;
        EXPECT_EQ(got.records.empty() ? std::string() : got.records[0].second, r.firstText)
            << r.name;
        EXPECT_EQ(got.note, r.note) << r.name;
        EXPECT_LE(in.Position(), r.bytes.size()) << r.name;
        EXPECT_GE(in.Remaining(), 0) << r.name;
    }
}

TEST(RecordFile, ValuesOutsideTheirBoundsFailAndGiveTheLowBound) {
    CRecordReader in(Le32(5) + Le32(static_cast<std::uint32_t>(-3)) + Le32(2));
    EXPECT_EQ(in.Int32In(0, 9), 5);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Int32In(0, 9), 0);
    EXPECT_FALSE(in.Ok());
    // a reader that failed goes on reading what is there (later fields of a short record
    // still default)
    EXPECT_EQ(in.Int32(), 2);
    EXPECT_EQ(in.Int32(), 0);
}

TEST(RecordFile, WriterMatchesTheReaderAndCutsFixedFields) {
    CRecordWriter w;
    w.Int32(-2);
    w.Int16(-3);
    w.Byte(200);
    w.Double(2.5);
    w.FixedChars("a name longer than its field", 8); // cut to 7 and a NUL
    w.ArchiveString(std::string(300, 'z'));          // the three-byte prefix
    w.ArchiveString("");
    w.Zeros(3);
    EXPECT_EQ(w.Bytes().size(), 4 + 2 + 1 + 8 + 8 + 3 + 300 + 1 + 3);
    CRecordReader in(w.Bytes());
    EXPECT_EQ(in.Int32(), -2);
    EXPECT_EQ(in.Int16(), -3);
    EXPECT_EQ(in.Byte(), 200);
    EXPECT_EQ(in.Double(), 2.5);
    EXPECT_EQ(in.FixedChars(8), "a name ");
    EXPECT_EQ(in.ArchiveString(), std::string(300, 'z'));
    EXPECT_EQ(in.ArchiveString(), "");
    in.Skip(3);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Remaining(), 0);
    in.Skip(1);
    EXPECT_FALSE(in.Ok());
}

TEST(RecordFile, SaveIsAtomicAndLoadIsBounded) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.dat"));
    CRecordWriter w;
    w.Int32(42);
    ASSERT_TRUE(SaveRecordFile(path, w));
    EXPECT_EQ(LoadRecordFile(path, 1 << 20), w.Bytes());
    EXPECT_EQ(LoadRecordFile(path, 2).size(), 2);
    // a directory in the file's place: the save fails and says so, the load is empty
    const QString busy = dir.filePath(QStringLiteral("busy"));
    ASSERT_TRUE(QDir().mkpath(busy));
    EXPECT_FALSE(SaveRecordFile(busy, w));
    EXPECT_TRUE(LoadRecordFile(busy, 1 << 20).isEmpty());
    EXPECT_TRUE(LoadRecordFile(dir.filePath(QStringLiteral("missing")), 1 << 20).isEmpty());
}

} // namespace
} // namespace torvan
