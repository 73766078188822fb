// The NBDP tables file and the decimal entries: any bytes load within capacity, the byte
// layout round-trips, and fixed-point entries never go through floating point.

#include "nbdp/NbdpTables.h"
#include "framework/RecordFile.h"

#include <gtest/gtest.h>

#include <limits>

using namespace torvan;
using namespace torvan::nbdp;

namespace {

// Checks how the tables are written to bytes and read back, and how scan slots and decimal entries
// are worked out. Sample builds tables whose counts and indexes already agree, so they survive a
// round trip unchanged; File builds raw bytes from four counts, which may be impossible ones. The
// tests then cut, overfill or corrupt such input and check how much the parser keeps and what it
// corrects. The last ones cover the system settings, the choice of a channel by position and the
// fixed-point conversions.
SNbdpTables Sample() {
    SNbdpTables t;
    t.userChannels = {{1, 838200, 842200}, {2, 1249650, 1259900}};
    SScanEntry e;
    e.name = "HF Watch";
    e.channels[0] = 1;
    e.channels[3] = 2;
    e.channelChoices[3] = 1;
    e.channelCount = 2;
    e.selected = 1;
    t.scanEntries = {e};
    t.stations = {{"Lyngby Radio", 1101, 0, kKindChannel, 8005},
                  {"Cape Town Radio", 1506, 1, kKindScanEntry, 0}};
    STimerProgram p;
    p.name = "Morning";
    p.station = 1;
    p.start[kHour] = 10;
    p.start[kMinute] = 15;
    p.onOff = 1;
    p.text = "report";
    t.timerPrograms = {p};
    return t;
}

// The four counts of a file, each followed by that many zero records; a count beyond what
// any table holds is written with no records after it.
QByteArray File(int users, int scans, int stations, int programs) {
    // Counts just over a table's capacity, such as 101 or 21, still get their records, so only the
    // count can be at fault. One like 0x7fffffff gets none, which keeps the test from building a
    // gigantic buffer.
    auto records = [](int count) { return count < 0 || count > 1000 ? 0 : count; };
    CRecordWriter w;
    w.Int32(users);
    w.Zeros(records(users) * kUserChannelBytes);
    w.Int32(scans);
    for (int i = 0; i < records(scans); ++i) {
        w.Zeros(16);
        w.Int32(27);
        // The 16 and 4 bytes already written make up the 20 taken off here, so each entry is
        // exactly kScanEntryBytes long.
        w.Zeros(kScanEntryBytes - 20);
    }
    w.Int32(stations);
    w.Zeros(records(stations) * kStationBytes);
    w.Int32(programs);
    for (int i = 0; i < records(programs); ++i) {
        w.Zeros(32);
        w.Int32(-1);
        w.Zeros(kTimerProgramBytes - 36);
    }
    return w.Bytes();
}

} // namespace

TEST(NbdpTables, RecordsKeepTheirByteLayout) {
    const SNbdpTables t = Sample();
    const QByteArray bytes = SerializeNbdpTables(t);
    // Four 4-byte counts make the 16; with two user channels, one scan entry, two stations and one
    // program the file comes to 464 bytes.
    EXPECT_EQ(bytes.size(), 16 + 2 * 12 + 192 + 2 * 48 + 136);
    // Offsets of the layout: the second user channel's receive field, the scan entry's count,
    // the second station's kind and the program's text.
    CRecordReader r(bytes);
    // Passes the first count, the whole first channel and two 4-byte fields of the second, which
    // lands on byte 24. Reading at fixed offsets catches a layout change that the writer and
    // parser share, which the round trip at the end would not notice.
    r.Skip(4 + 12 + 8);
    EXPECT_EQ(r.Int32(), 1259900);
    // Starts at the end of the user channels: 4 bytes for the scan count, then 184 into the entry,
    // where the channel count and the selected index lie side by side.
    r.Skip(4 + 184);
    EXPECT_EQ(r.Int32(), 2);
    EXPECT_EQ(r.Int32(), 1);
    r.Skip(4 + 48 + 32 + 8);
    EXPECT_EQ(r.Int32(), kKindScanEntry);
    // Passes the station's last field and the program count, then goes 112 bytes into the program,
    // where its text begins.
    r.Skip(4 + 4 + 112);
    EXPECT_EQ(r.FixedChars(20), "report");
    SNbdpTables back;
    EXPECT_EQ(ParseNbdpTables(bytes, back), ELoad::Loaded);
    EXPECT_EQ(back, t);
}

TEST(NbdpTables, MalformedFilesLoadWithinCapacity) {
    struct SRow {
        const char* name;
        QByteArray bytes;
        ELoad result;
        int users, scans, stations, programs;
    };
    QByteArray shortRecord = File(2, 0, 0, 0);
    // Leaves 10 of 40 bytes: the count and half of the first 12-byte channel, so no record is
    // whole.
    shortRecord.chop(30); // into the first user channel
    QByteArray shortLater = File(1, 1, 3, 0);
    // Cuts 62 of 364 bytes. The remaining 302 end 38 bytes into the second station, so one user
    // channel, one scan entry and one station are kept.
    shortLater.chop(kStationBytes + 4 + 10); // into the second station, no program count
    // A count out of range and a file that is too short are treated differently. A count of 101
    // takes none of its records, although they are all there, while a count of 3 with bytes for
    // two and a bit keeps two. Either way the tables read before the damage stay, and trailing
    // bytes mark the file as damaged without losing anything.
    const SRow rows[] = {
        {"empty tables", File(0, 0, 0, 0), ELoad::Loaded, 0, 0, 0, 0},
        {"missing", QByteArray(), ELoad::Missing, 0, 0, 0, 0},
        {"negative count", File(-1, 0, 0, 0), ELoad::Damaged, 0, 0, 0, 0},
        {"count over capacity", File(101, 0, 0, 0), ELoad::Damaged, 0, 0, 0, 0},
        {"scan count over capacity", File(1, 21, 0, 0), ELoad::Damaged, 1, 0, 0, 0},
        {"station count huge", File(0, 0, 0x7fffffff, 0), ELoad::Damaged, 0, 0, 0, 0},
        {"short record ends the load", shortRecord, ELoad::Damaged, 0, 0, 0, 0},
        {"whole records before a cut are kept", shortLater, ELoad::Damaged, 1, 1, 1, 0},
        {"count beyond the bytes keeps the whole records", File(3, 0, 0, 0).left(4 + 2 * 12 + 5),
         ELoad::Damaged, 2, 0, 0, 0},
        {"three bytes", QByteArray("\x01\x00\x00", 3), ELoad::Damaged, 0, 0, 0, 0},
        {"trailing bytes", File(1, 0, 0, 0) + QByteArray(3, 'x'), ELoad::Damaged, 1, 0, 0, 0},
        {"full tables", File(100, 20, 50, 50), ELoad::Loaded, 100, 20, 50, 50},
    };
    for (const SRow& row : rows) {
        // Starts from filled tables, so records left over from before the load would show up in
        // the counts.
        SNbdpTables t = Sample();
        EXPECT_EQ(ParseNbdpTables(row.bytes, t), row.result) << row.name;
        EXPECT_EQ(static_cast<int>(t.userChannels.size()), row.users) << row.name;
        EXPECT_EQ(static_cast<int>(t.scanEntries.size()), row.scans) << row.name;
        EXPECT_EQ(static_cast<int>(t.stations.size()), row.stations) << row.name;
        EXPECT_EQ(static_cast<int>(t.timerPrograms.size()), row.programs) << row.name;
    }
}

TEST(NbdpTables, IndexesInsideRecordsAreBroughtIntoRange) {
    SNbdpTables t;
    SScanEntry e;
    e.name = "x";
    e.dwell_100ms = 0;
    // With one filled slot, the stored count of 20 must come back as 1, and the selection of 9,
    // now past the end, as 0.
    e.channels[5] = 7;
    e.channelCount = 20; // only one slot holds a channel
    e.selected = 9;
    t.scanEntries = {e};
    t.stations = {{"a", 1, 7, 5, 3}, {"b", 2, 1, kKindScanEntry, 99}};
    STimerProgram p;
    // Valid indexes here are 0 and 1, so 2 is the first one out of range. Both it and -7 must come
    // back as -1.
    p.station = 2; // beyond the two stations
    t.timerPrograms = {p, p};
    t.timerPrograms[1].station = -7;
    SNbdpTables back;
    ParseNbdpTables(SerializeNbdpTables(t), back);
    EXPECT_EQ(back.scanEntries[0].dwell_100ms, kDefaultDwell_100ms);
    EXPECT_EQ(back.scanEntries[0].channelCount, 1);
    EXPECT_EQ(back.scanEntries[0].selected, 0);
    EXPECT_EQ(back.stations[0].mode, 0);
    EXPECT_EQ(back.stations[0].kind, kKindChannel);
    EXPECT_EQ(back.stations[0].channel, 3) << "a channel number is not an index";
    EXPECT_EQ(back.stations[1].channel, 0) << "scan entry index beyond the table";
    EXPECT_EQ(back.timerPrograms[0].station, -1);
    EXPECT_EQ(back.timerPrograms[1].station, -1);
}

TEST(NbdpTables, TextFieldsEndAtTheirFirstNulWithinTheirSize) {
    CRecordWriter w;
    w.Int32(0);
    w.Int32(1);
    // Fills all 16 bytes of the field. The loaded name keeps 15 letters, and the file still counts
    // as Loaded, not Damaged.
    const QByteArray name16("ABCDEFGHIJKLMNOP", 16); // no NUL in the field
    QByteArray bytes = w.Bytes() + name16;
    CRecordWriter rest;
    rest.Int32(27);
    rest.Zeros(kScanEntryBytes - 20);
    rest.Int32(1);
    bytes += rest.Bytes();
    CRecordWriter station;
    // Twelve bytes of text and 20 zeros fill the 32-byte name, and 16 more complete the 48-byte
    // station; the zero after them is the program count.
    station.FixedChars("Nagasaki", 12);
    station.Zeros(20);
    station.Zeros(16);
    station.Int32(0);
    bytes += station.Bytes();
    SNbdpTables t;
    EXPECT_EQ(ParseNbdpTables(bytes, t), ELoad::Loaded);
    ASSERT_EQ(t.scanEntries.size(), 1u);
    EXPECT_EQ(t.scanEntries[0].name, "ABCDEFGHIJKLMNO") << "cut to fit the field with its NUL";
    ASSERT_EQ(t.stations.size(), 1u);
    EXPECT_EQ(t.stations[0].name, "Nagasaki");
}

TEST(NbdpTables, SystemSettingsNeedAllNineValues) {
    SSystemSettings v{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const QByteArray bytes = SerializeSystemSettings(v);
    EXPECT_EQ(bytes.size(), 36);
    SSystemSettings back{};
    EXPECT_TRUE(ParseSystemSettings(bytes, back));
    EXPECT_EQ(back, v);
    SSystemSettings untouched{};
    // One byte short of nine 4-byte values must fail as a whole. The first eight values are
    // complete and not zero, so a partial copy into the output would be seen.
    EXPECT_FALSE(ParseSystemSettings(bytes.left(35), untouched));
    EXPECT_EQ(untouched, SSystemSettings{});
}

TEST(NbdpTables, ScanCallsUseTheNthNonEmptySlot) {
    SScanEntry e;
    e.channels[2] = 11;
    e.channels[7] = 12;
    e.channels[19] = 13;
    e.channelCount = 3;
    // The index counts filled slots, not positions: slots 2, 7 and 19 answer to 0, 1 and 2. An
    // index outside that range gives 0, which is also what an empty slot holds.
    EXPECT_EQ(NthChannel(e, 0), 11);
    EXPECT_EQ(NthChannel(e, 1), 12);
    EXPECT_EQ(NthChannel(e, 2), 13);
    EXPECT_EQ(NthChannel(e, 3), 0);
    EXPECT_EQ(NthChannel(e, -1), 0);
    e.channelCount = 2; // the stored count bounds the slots a call uses
    EXPECT_EQ(NthChannel(e, 2), 0);
    // A stored count above the number of filled slots does no harm; the third channel is still
    // found.
    e.channelCount = 40;
    EXPECT_EQ(NthChannel(e, 2), 13);
}

TEST(NbdpTables, DecimalEntriesAreFixedPointDigits) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // The value is the number scaled by ten to the power of digits, with surplus decimals cut, not
    // rounded: "2.39" with one digit gives 23. "0.29" must give 29, where multiplying a double by
    // 100 and truncating gives 28. Results too large for 32 bits stop at the limit: "21474836.47"
    // reaches the maximum exactly and "21474836.48" stays there.
    struct SRow {
        const char* text;
        int digits;
        std::int32_t value;
    } rows[] = {
        {"8414.05", 2, 841405},
        {"8414.5", 2, 841450},
        {".5", 1, 5},
        {"2.3", 1, 23},
        {"2.39", 1, 23},
        {"16804.5", 1, 168045},
        {"8414", 2, 841400},
        {"", 1, 0},
        {"abc", 0, 0},
        {"  42x", 0, 42},
        {"-3.2", 1, -32},
        {"0.29", 2, 29},
        {"99999999999999999999", 0, kMax},
        {"21474836.47", 2, kMax},
        {"21474836.48", 2, kMax},
        {"-99999999999", 0, kMin},
        {"1.999999999999999999", 2, 199},
    };
    for (const SRow& r : rows)
        EXPECT_EQ(ParseFixed(r.text, r.digits), r.value) << r.text;
    EXPECT_EQ(FormatHundredths(841405), "8414.05");
    // The width applies to the whole part alone, so 5 gives eight characters with the point and
    // two decimals, and 8414 gets one leading space.
    EXPECT_EQ(FormatHundredths(841405, 5), " 8414.05");
    EXPECT_EQ(FormatHundredths(5, 5), "    0.05");
    EXPECT_EQ(FormatHundredths(1683600, 5), "16836.00");
}
