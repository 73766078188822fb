// The Inmarsat-C data files: byte layouts, round trips, defaults, malformed files, the message
// log and the EGC pages, and the tables shipped with the tree.

#include "satc/SatcData.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace torvan;

namespace {

// Each test gets its own temporary folder, so a file is missing until the test writes it. The
// tests for defaults rely on that and load before saving anything.
struct SatcDataFixture : ::testing::Test {
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void Write(const QString& path, const QByteArray& bytes) const {
        QFile f(path);
        // A failed ASSERT leaves only this helper. The calling test runs on and then fails on what
        // it loads.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so tests that index into the bytes check the
    // size first.
    QByteArray Read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Uses the program's own CRecordWriter, so the expected bytes built with it pin the order and
// place of the fields, while the byte order rests on the writer.
QByteArray Le32(std::int32_t v) {
    CRecordWriter w;
    w.Int32(v);
    return w.Bytes();
}

std::int32_t Int32At(const QByteArray& b, int offset) {
    CRecordReader r(b.mid(offset, 4));
    return r.Int32();
}

// Builds a stored text field: the text, then NULs up to size. Field("Ridgeport", 16) is nine
// letters and seven NULs. The text must be shorter than size, because resize would also cut a
// longer one without a word.
QByteArray Field(const char* text, int size) {
    QByteArray f(text);
    f.resize(size, '\0');
    return f;
}

// The region is 1, so this record compares equal after a round trip only in block 1. A test that
// puts it in another block must change the region first.
SLesRecord SampleLes() {
    return {"Ridgeport", 104, 1, "Ridgeport LES, telex and e-mail"};
}
SStationRecord SampleStation() {
    return {"Harbour Master", 1, 4412345, 423456789, "port office"};
}

} // namespace

TEST_F(SatcDataFixture, MainSettingsKeepTheirFileOrder) {
    SSatcMainSettings s;
    s.terminal = {11, 12, 13, 14, 15, 16};
    s.editor = {21, 22, 23, 24};
    ASSERT_TRUE(SaveMainSettings(Path(kSatcMainFile), s));
    QByteArray golden;
    // The file does not follow the structs: the sixth terminal value comes third, then the four
    // editor values, then the third to fifth terminal values. Every value is different, so two
    // swapped fields cannot cancel out.
    for (int v : {11, 12, 16, 21, 22, 23, 24, 13, 14, 15})
        golden += Le32(v);
    EXPECT_EQ(Read(Path(kSatcMainFile)), golden);
    EXPECT_EQ(LoadMainSettings(Path(kSatcMainFile)), s);
}

TEST_F(SatcDataFixture, MainSettingsMissingOrShortGiveTheDefaults) {
    const SSatcMainSettings defaults{{0, 0, 0, 0, 0, 0}, {0, 1, 1, 1}};
    EXPECT_EQ(LoadMainSettings(Path(kSatcMainFile)), defaults);
    // Ten 32-bit integers need 40 bytes. At 39 the first nine are complete, yet none may be used:
    // a settings file loads whole or not at all, and any 7 taken from the filler would show.
    Write(Path(kSatcMainFile), QByteArray(39, '\x07'));
    EXPECT_EQ(LoadMainSettings(Path(kSatcMainFile)), defaults);
}

TEST_F(SatcDataFixture, SysSetupLayoutAndTheOceanRegionItSelects) {
    const SSysSetup s{3, 1, 1, 2, 0, 1, "GMT"};
    ASSERT_TRUE(SaveSysSetup(Path(kSatcSysSetupFile), s));
    QByteArray golden;
    for (int v : {3, 1, 1, 2, 0, 1})
        golden += Le32(v);
    // The text follows the six integers as a length byte and its characters, with no NUL after it.
    golden += QByteArray("\x03GMT");
    EXPECT_EQ(Read(Path(kSatcSysSetupFile)), golden);

    struct Row {
        std::int32_t stored;
        int region;
    };
    // The stored region counts from one and zero means none, so SelectedRegion() is one less than
    // the stored value: 3 selects region 2 and 4 selects region 3, the last.
    for (const Row& row : {Row{3, 2}, Row{0, kRegionNone}, Row{1, 0}, Row{4, 3}}) {
        SSysSetup w = s;
        w.oceanRegion = row.stored;
        ASSERT_TRUE(SaveSysSetup(Path(kSatcSysSetupFile), w));
        SSysSetup r;
        ASSERT_TRUE(LoadSysSetup(Path(kSatcSysSetupFile), r)) << row.stored;
        EXPECT_EQ(r, w);
        EXPECT_EQ(r.SelectedRegion(), row.region) << "stored " << row.stored;
    }
}

TEST_F(SatcDataFixture, MissingLesFileGivesEmptySlotsAndSavesEveryIdAsMinusOne) {
    const CLesTable table = LoadLesTable(Path(kSatcLesFile));
    for (int region = 0; region < kOceanRegions; ++region)
        for (const auto& les : table[region]) {
            EXPECT_EQ(les.name, "");
            EXPECT_EQ(les.id, -1);
            EXPECT_EQ(les.region, region);
        }
    ASSERT_TRUE(SaveLesTable(Path(kSatcLesFile), table));
    const QByteArray bytes = Read(Path(kSatcLesFile));
    // Four regions of 44 records, 56 bytes each: 4 * 44 * 56 = 9856. The size must hold before
    // Int32At reads inside the loop.
    ASSERT_EQ(bytes.size(), 9856);
    // In a record the id stands at offset 16, after the name, and the region at 20. Records are
    // grouped by region, so record 100 starts at byte 5600 and belongs to region 100 / 44 = 2.
    for (int i = 0; i < 176; ++i) {
        EXPECT_EQ(Int32At(bytes, i * 56 + 16), -1) << "record " << i;
        EXPECT_EQ(Int32At(bytes, i * 56 + 20), i / 44) << "record " << i;
    }
}

TEST_F(SatcDataFixture, LesRecordLayoutAndRoundTrip) {
    CLesTable table = DefaultLesTable();
    table[1][5] = SampleLes();
    table[3][43] = {"Eastbay", 305, 3, ""};
    ASSERT_TRUE(SaveLesTable(Path(kSatcLesFile), table));
    const QByteArray bytes = Read(Path(kSatcLesFile));
    // A region's block is 44 * 56 = 2464 bytes, so slot 5 of region 1 starts at 2464 + 280 = 2744.
    const int at = 2464 + 5 * 56;
    EXPECT_EQ(bytes.mid(at, 56), Field("Ridgeport", 16) + Le32(104) + Le32(1) +
                                     Field("Ridgeport LES, telex and e-mail", 32));
    // Slot 43 of region 3 is the last record of the file and starts at 9800.
    EXPECT_EQ(bytes.mid(9856 - 56, 16), Field("Eastbay", 16));
    EXPECT_EQ(LoadLesTable(Path(kSatcLesFile)), table);
}

TEST_F(SatcDataFixture, StationRecordLayoutAndRoundTrip) {
    CStationTable table{};
    table[0] = SampleStation();
    table[63] = {"Own ship", 6, 0, 1, ""};
    ASSERT_TRUE(SaveStationTable(Path(kSatcStationFile), table));
    const QByteArray bytes = Read(Path(kSatcStationFile));
    // 64 stations of 60 bytes each: name 16, three integers 12, text 32.
    ASSERT_EQ(bytes.size(), 3840);
    EXPECT_EQ(bytes.left(60), Field("Harbour Master", 16) + Le32(1) + Le32(4412345) +
                                  Le32(423456789) + Field("port office", 32));
    EXPECT_EQ(Int32At(bytes, 63 * 60 + 16), 6);
    EXPECT_EQ(LoadStationTable(Path(kSatcStationFile)), table);
}

TEST_F(SatcDataFixture, FixedFieldsAreCutToTheirSizeMinusOne) {
    CLesTable table = DefaultLesTable();
    // The 26-letter name goes into 16 bytes and the 40-letter text into 32. The last byte of each
    // field stays NUL, which leaves room for 15 and 31 characters.
    table[0][0] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 0, std::string(40, 'x')};
    ASSERT_TRUE(SaveLesTable(Path(kSatcLesFile), table));
    const QByteArray bytes = Read(Path(kSatcLesFile));
    EXPECT_EQ(bytes.left(16), QByteArray("ABCDEFGHIJKLMNO") + '\0');
    EXPECT_EQ(bytes.mid(24, 32), QByteArray(31, 'x') + '\0');
    const CLesTable back = LoadLesTable(Path(kSatcLesFile));
    EXPECT_EQ(back[0][0].name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(back[0][0].text, std::string(31, 'x'));
}

TEST_F(SatcDataFixture, RecordsOutsideTheirListsKeepTheirOtherFields) {
    CLesTable les = DefaultLesTable();
    les[1][0] = SampleLes();
    les[1][1] = les[1][0];
    QByteArray bytes = SerializeLesTable(les);
    // Offset 20 of the second record in block 1 is its region. The parser goes by the block, so
    // the record comes back unchanged and only the check tells of the damage, numbering the record
    // from one.
    bytes.replace(kLesBlockBytes + 56 + 20, 4, Le32(4)); // a fifth region
    SParseCheck check;
    const CLesTable lesBack = ParseLesTable(bytes, &check);
    EXPECT_EQ(lesBack[1][0], les[1][0]);
    EXPECT_EQ(lesBack[1][1], les[1][1]) << "the record takes its block's region";
    EXPECT_FALSE(check.whole);
    EXPECT_EQ(check.badRecords, 1);
    EXPECT_EQ(check.firstBadRecord, "AOR-E LES 2");

    CStationTable stations{};
    stations[0] = stations[1] = SampleStation();
    bytes = SerializeStationTable(stations);
    bytes.replace(60 + 16, 4, Le32(7)); // no eighth destination type
    // A fresh check, so that the LES table's result cannot pass for that of the stations.
    check = SParseCheck();
    const CStationTable stationsBack = ParseStationTable(bytes, &check);
    EXPECT_EQ(stationsBack[0], stations[0]);
    SStationRecord want = stations[1];
    want.destinationType = 0;
    EXPECT_EQ(stationsBack[1], want);
    EXPECT_EQ(check.firstBadRecord, "station 2");
}

// A table cut short keeps the records it holds whole and the whole fields of the one it cuts;
// a cut field keeps its default (a LES id -1, not 0).
TEST_F(SatcDataFixture, TablesCutShortKeepWhatTheyHold) {
    CLesTable les = DefaultLesTable();
    les[0][0] = SampleLes();
    // The region has to match block 0, since a parsed record takes its block's region and would
    // otherwise differ from les.
    les[0][0].region = 0;
    les[0][1] = les[0][0];
    const QByteArray lesBytes = SerializeLesTable(les);
    // One byte short still equals the full table, because the lost byte belongs to the empty text
    // of the last record. The check must report the cut all the same.
    struct SRow {
        const char* name;
        int bytes;
        std::function<bool(const CLesTable&)> holds;
    } const rows[] = {
        {"one byte short", kLesFileBytes - 1, [&](const CLesTable& t) { return t == les; }},
        {"into the second record's id", 56 + 18,
         [&](const CLesTable& t) {
             // 56 + 18 bytes hold the first record, the second one's 16-byte name and two of the
             // four bytes of its id. Half an id is not used, so it stays -1, and the record after
             // it is untouched.
             return t[0][0] == les[0][0] && t[0][1].name == les[0][1].name && t[0][1].id == -1 &&
                    t[0][2] == DefaultLesTable()[0][2];
         }},
        {"empty", 0, [](const CLesTable& t) { return t == DefaultLesTable(); }},
    };
    for (const SRow& row : rows) {
        SParseCheck check;
        EXPECT_TRUE(row.holds(ParseLesTable(lesBytes.left(row.bytes), &check))) << row.name;
        EXPECT_TRUE(check.cut) << row.name;
    }
    CStationTable stations{};
    stations[63] = SampleStation();
    SParseCheck check;
    const CStationTable back =
        ParseStationTable(SerializeStationTable(stations).left(kStationFileBytes - 30), &check);
    // With 30 bytes gone, two of the last text's 32 remain. They would read "po", but a partly
    // stored field is dropped whole, so the text is empty.
    SStationRecord want = SampleStation();
    want.text.clear();
    EXPECT_EQ(back[63], want);
    EXPECT_TRUE(check.cut);
}

TEST_F(SatcDataFixture, EgcSetupAndDistressTextsRoundTrip) {
    SEgcSetup egc;
    egc.texts = {"a", "bb", "", "NAVAREA I", "", "", "", "h"};
    egc.selection8 = 2;
    egc.text9 = "61N 005W";
    egc.selections = {1, 0, 1, 0, 1, 0, 1, 0, 3};
    ASSERT_TRUE(SaveEgcSetup(Path(kSatcEgcSetupFile), egc));
    // The literal is split because a hex escape would swallow the letters a and b as digits. The
    // size is given because the data holds a NUL: the six bytes are 1, a, 2, b, b, 0, and the
    // final 0 is the whole of the empty third text.
    EXPECT_EQ(Read(Path(kSatcEgcSetupFile)).left(6), QByteArray("\x01"
                                                                "a\x02"
                                                                "bb\x00\x09",
                                                                6));
    SEgcSetup egcBack;
    ASSERT_TRUE(LoadEgcSetup(Path(kSatcEgcSetupFile), egcBack));
    EXPECT_EQ(egcBack, egc);

    SDistressData d = DefaultDistressData();
    d.texts[14] = std::string(300, 'z'); // a three-byte length prefix
    ASSERT_TRUE(SaveDistressData(Path(kSatcDistressFile), d));
    // The first three default texts, "144", "0" and "0", each after its length byte: 4 + 2 + 2 = 8
    // bytes. The split keeps the digits out of the hex escapes.
    EXPECT_EQ(Read(Path(kSatcDistressFile)).left(8), QByteArray("\x03"
                                                                "144\x01"
                                                                "0\x01"
                                                                "0"));
    EXPECT_EQ(LoadDistressData(Path(kSatcDistressFile)), d);
}

TEST_F(SatcDataFixture, DistressTextsWithoutAFileAreTheDialogDefaults) {
    const SDistressData d = LoadDistressData(Path(kSatcDistressFile));
    const std::array<std::string, 15> expected{"144", "0", "0", "N", "0", "0", "E", "Unspecified",
                                               "0",   "0", "",  "",  "",  "",  ""};
    EXPECT_EQ(d.texts, expected);
    // The fifteen texts fill sixteen controls, and control 7 holds no text. Texts 0 to 6 keep
    // their number and later ones move up by one, so text 14 belongs to control 15.
    EXPECT_EQ(DistressTextControl(6), 6);
    EXPECT_EQ(DistressTextControl(7), 8);
    EXPECT_EQ(DistressTextControl(14), 15);
}

TEST_F(SatcDataFixture, MessageRecordLayout) {
    SMessageRecord m;
    m.type = 'R';
    m.fileName = "R181226.001";
    m.textPath = std::string(100, 'p'); // kept whole in memory, cut in the record
    m.chosenFromDirectory = 1;
    m.les = SampleLes();
    m.station = SampleStation();
    m.priority = 1;
    m.time = 1797552000;
    m.destinationType = 4;
    m.status = kMessageReceivedSaved;
    m.deliveryStatus = 2;
    m.copyReceived = 1;
    CRecordWriter w;
    WriteMessageRecord(w, m);
    const QByteArray b = w.Bytes();
    // The type takes 1 byte, the file name 64 and the path 67, which brings the first integer to
    // 132. The LES record follows at 136, the station record at 192 and seven integers from 252
    // on: 252 + 28 = 280.
    ASSERT_EQ(b.size(), 280);
    EXPECT_EQ(b[0], 'R');
    EXPECT_EQ(b.mid(1, 64), Field("R181226.001", 64));
    EXPECT_EQ(b.mid(65, 67), QByteArray(66, 'p') + '\0');
    EXPECT_EQ(Int32At(b, 132), 1);
    EXPECT_EQ(Int32At(b, 152), 104);       // LES id
    EXPECT_EQ(Int32At(b, 216), 423456789); // mobile number
    struct Row {
        int offset;
        std::int32_t value;
    };
    // Offset 268 holds a field this test leaves at its default, 0. The 4 at 264 is the stored
    // value of kMessageReceivedSaved.
    for (const Row& r : {Row{252, 1}, Row{256, 1797552000}, Row{260, 4}, Row{264, 4}, Row{268, 0},
                         Row{272, 2}, Row{276, 1}})
        EXPECT_EQ(Int32At(b, r.offset), r.value) << "offset " << r.offset;

    CRecordReader in(b);
    SMessageRecord back = ReadMessageRecord(in);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(back.textPath, std::string(66, 'p'));
    // The path is the one field the record shortens. With the full one put back, the comparison
    // covers all the others.
    back.textPath = m.textPath;
    EXPECT_EQ(back, m);
}

TEST_F(SatcDataFixture, MessageLogStartsAnewEachRunAndKeepsEveryRecordOfIt) {
    // The old log is longer than the three new records, so bytes left over from it would show in
    // the size.
    Write(Path(kSatcLogFile), QByteArray(1000, 'o')); // an older run's log
    CSatcMessageLog log(Path(kSatcLogFile));
    for (int i = 0; i < 3; ++i) {
        SMessageRecord m;
        m.fileName = "edit_msg.00" + std::to_string(i);
        ASSERT_TRUE(log.Append(m));
    }
    const QByteArray bytes = Read(Path(kSatcLogFile));
    ASSERT_EQ(bytes.size(), 840);
    // The third record starts at 2 * 280 = 560, and its file name follows the one-byte type.
    EXPECT_EQ(bytes.mid(2 * 280 + 1, 12), QByteArray("edit_msg.002"));

    // A write that fails keeps the record for the next one that succeeds.
    CSatcMessageLog blocked(dir.filePath("no-such-dir/sat-clog.dat"));
    // The folder does not exist, so the file cannot be created.
    EXPECT_FALSE(blocked.Append(SMessageRecord{}));
    EXPECT_EQ(blocked.Bytes().size(), 280);
}

TEST(SatcEgcPage, LinesAfterTheirCount) {
    struct Row {
        const char* name;
        QByteArray bytes;
        std::vector<std::string> lines;
    };
    const std::string longLine(100, 'L');
    const Row rows[] = {
        {"crlf", "2\r\nfirst\r\nsecond\r\nthird\r\n", {"first", "second"}},
        {"lf, no final newline", "3\nfirst\n\nthird", {"first", "", "third"}},
        {"count above the lines", "9\nonly\n", {"only"}},
        {"count zero", "0\nhidden\n", {}},
        {"not a number", "abc\nline\n", {}},
        {"negative count", "-4\nline\n", {}},
        {"huge count", "2147483647\nx\n", {"x"}},
        {"empty file", "", {}},
        {"long line cut to 79",
         QByteArray("1\n") + QByteArray::fromStdString(longLine),
         {std::string(79, 'L')}},
    };
    // The first line only limits how many lines are taken: 2 over three lines gives two,
    // 2147483647 over one line gives one. A count that is negative or no number gives none, and a
    // final newline adds no empty line.
    for (const Row& row : rows)
        EXPECT_EQ(ParseEgcPage(row.bytes), row.lines) << row.name;
}

TEST_F(SatcDataFixture, MalformedFilesLoadToDefaults) {
    const QByteArray hugeCount = Le32(0x7fffffff) + Le32(0x7fffffff);
    // A string prefix announcing 4 GB, then a few bytes.
    const QByteArray giantString = QByteArray("\xff\xff\xff\xff\xff\xff\x7f", 7) + "abc";
    // Longer than the 9856-byte LES table and the 3840-byte station table, so both find every
    // record complete.
    const QByteArray noNul(16000, 'A');
    struct Row {
        const char* name;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"empty", {}},
        {"short", QByteArray(13, '\x01')},
        {"huge counts", hugeCount},
        {"giant string length", giantString},
        {"six integers and a giant string", QByteArray(24, '\0') + giantString},
        {"no NUL anywhere", noNul},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const char* file : {kSatcMainFile, kSatcSysSetupFile, kSatcLesFile, kSatcStationFile,
                                 kSatcEgcSetupFile, kSatcDistressFile})
            Write(Path(file), row.bytes);
        // Only the file of 'A's is long enough to hold the settings: its integers are
        // plain numbers and its archive strings 65 'A's each, a valid file.
        const bool holdsSettings = row.bytes.size() > 1000;
        if (!holdsSettings) {
            EXPECT_EQ(LoadMainSettings(Path(kSatcMainFile)), SSatcMainSettings{});
        }
        SSysSetup sys;
        sys.text = "kept";
        // A region of 0x41414141 fails alone: the file of 'A's is otherwise a set-up.
        EXPECT_EQ(LoadSysSetup(Path(kSatcSysSetupFile), sys), holdsSettings);
        // A failed load must leave the caller's struct as it was; a successful one replaces the
        // text.
        EXPECT_EQ(sys.text == "kept", !holdsSettings);
        EXPECT_EQ(sys.oceanRegion, 0);
        if (!holdsSettings) {
            SEgcSetup egc;
            egc.text9 = "kept";
            EXPECT_FALSE(LoadEgcSetup(Path(kSatcEgcSetupFile), egc));
            EXPECT_EQ(egc.text9, "kept");
        }
        // 24 NULs are fifteen empty texts, a valid distress file.
        if (!holdsSettings && !row.bytes.startsWith('\0')) {
            EXPECT_EQ(LoadDistressData(Path(kSatcDistressFile)), DefaultDistressData());
        }

        // The tables: a short file's cut fields keep their defaults; a file of 'A's is whole
        // records whose enumerated fields are out of range and take their defaults alone.
        const CLesTable les = LoadLesTable(Path(kSatcLesFile));
        const CStationTable stations = LoadStationTable(Path(kSatcStationFile));
        if (!holdsSettings) {
            // The longest of the short files has 34 bytes, less than one record, so record 1 of
            // either table lies wholly past its end.
            EXPECT_EQ(les[0][1], DefaultLesTable()[0][1]);
            EXPECT_EQ(stations[1], SStationRecord{});
        } else {
            // All 16 bytes of the name are letters, yet 15 come back: the last byte of a field is
            // not part of its text.
            EXPECT_EQ(les[2][5].name, std::string(15, 'A'));
            EXPECT_EQ(les[2][5].region, 2);
            EXPECT_EQ(stations[7].name, std::string(15, 'A'));
            EXPECT_EQ(stations[7].destinationType, 0);
        }
    }
}

TEST(SatcShippedData, EgcPagesAndTablesOfTheTree) {
    // The pages are installed under the base path, where the terminal reads them.
    for (int page = 1; page <= kEgcPages; ++page) {
        const QString path = EgcPagePath(test::TreePath(), page);
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> raw = f.readAll().split('\n');
        const std::vector<std::string> lines = LoadEgcPage(path);
        EXPECT_GT(lines.size(), 13u) << "page " << page << " scrolls";
        // The count on the first line covers every line of the file.
        EXPECT_EQ(raw.first().trimmed().toInt(), static_cast<int>(lines.size()));
        // Splitting at newlines yields the count line first and an empty piece after the final
        // newline. Neither is a page line, hence the 2, so each page must end in exactly one
        // newline.
        EXPECT_EQ(static_cast<int>(raw.size()) - 2, static_cast<int>(lines.size()))
            << "page " << page;
    }
    const CLesTable les = LoadLesTable(test::TreePath() + "/data/les.dat");
    for (int region = 0; region < kOceanRegions; ++region) {
        int stations = 0;
        for (const auto& l : les[region])
            stations += l.id != -1;
        // An id of -1 marks an empty slot. A missing les.dat would load as empty slots throughout
        // and fail here with 0.
        EXPECT_GE(stations, 3) << "region " << region;
    }
}
