// The terminal's data file and message file readers, and the number readers of its dialogs.

#include "satb/SatbData.h"
#include "framework/RecordFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>

namespace torvan::satb {
namespace {

// Pins down the byte layout of the terminal's data file and how its readers behave on damaged
// input. The small helpers here read and write the raw bytes themselves, so the offsets are
// checked independently of the serializer and the parser. One sample data set is the base: it is
// written, checked place by place and read back, then damaged in one spot at a time to see which
// fields survive and what the parser reports. The message file reader and the readers for typed
// numbers and rates are tested with tables of input and expected result.
std::int32_t Int32At(const QByteArray& b, int offset) {
    std::uint32_t v = 0;
    // Least significant byte first. The cast to unsigned char keeps a byte of 0x80 or more from
    // being sign-extended over the higher bytes.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[offset + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
}
// Shifting the unsigned form keeps negative values well defined: -7 is stored as f9 ff ff ff. The
// four bytes must already exist, as nothing is appended.
void PutInt32(QByteArray& b, int offset, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        b[offset + i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xff);
}
// Reads up to the first NUL, so it shows where a text starts and ends but not what fills the rest
// of its field.
std::string CharsAt(const QByteArray& b, int offset) {
    return std::string(b.constData() + offset);
}

// A data set with a distinct value in every place the layout names.
SSatbData Sample() {
    SSatbData d;
    // Takes the highest choice of each setting, so the sample sits on the upper edge. A setting
    // with a single choice gets 0.
    for (int i = 0; i < kSettingCount; ++i)
        d.settings[i] = kSettingChoices[i] - 1;
    // Filling the first and the last station shows the size of a record as well as the start of
    // the table; the LES records below do the same.
    d.stations[0] = {"Falmouth", "51945210", "945210 FAL G", "Harbour"};
    d.stations[63] = {"Last", "7", "third", "fourth"};
    d.les[0] = {102,
                "Falmouth",
                {4.8f, "USD/min", "Telex to shore", 6.1f, "SDR", "Ship-ship"},
                "Atlantic East"};
    d.les[263] = {335, "Jeddah", {}, "end of the list"};
    d.satellite = 4;
    // The two sets of flags differ from each other and are not symmetric, so a swapped or reversed
    // table would show.
    d.operability = {1, 0, 0, 0, 0, 1};
    d.keyLock = {0, 1, 0, 0, 1, 0};
    d.nature = 3;
    // The highest course and speed the parser accepts; 360 and 100 are refused further down.
    d.course = 359;
    d.speed = 99;
    return d;
}

TEST(SatbData, RoundTripKeepsEveryFieldAtItsOffset) {
    const SSatbData d = Sample();
    const QByteArray b = SerializeSatbMain(d);
    // The parts add up: 56 bytes of settings, 64 stations of 80 bytes to 5176, 264 LES records of
    // 128 bytes to 38968, the satellite to 38972, two sets of six flags to 39020, then nature,
    // course and speed to 39032.
    ASSERT_EQ(b.size(), 39032);
    EXPECT_EQ(Int32At(b, 0), 2);  // date display form
    EXPECT_EQ(Int32At(b, 16), 5); // special character set
    EXPECT_EQ(Int32At(b, 44), 0); // column width: one choice only
    EXPECT_EQ(Int32At(b, 52), 1); // scroll
    EXPECT_EQ(CharsAt(b, 56), "Falmouth");
    EXPECT_EQ(CharsAt(b, 56 + 20), "51945210");
    // A station is four texts of 20 bytes each, so the fourth text of the last one starts at 56 +
    // 5040 + 60 = 5156.
    EXPECT_EQ(CharsAt(b, 56 + 63 * 80 + 60), "fourth");
    EXPECT_EQ(Int32At(b, 5176), 102);
    EXPECT_EQ(CharsAt(b, 5176 + 4), "Falmouth");
    float rate = 0;
    // The rate is copied out byte by byte, because the buffer gives no promise that a float may be
    // read in place.
    std::memcpy(&rate, b.constData() + 5176 + 24, 4);
    EXPECT_FLOAT_EQ(rate, 4.8f);
    EXPECT_EQ(CharsAt(b, 5176 + 28), "USD/min");
    EXPECT_EQ(CharsAt(b, 5176 + 38), "Telex to shore");
    std::memcpy(&rate, b.constData() + 5176 + 56, 4);
    EXPECT_FLOAT_EQ(rate, 6.1f);
    EXPECT_EQ(CharsAt(b, 5176 + 60), "SDR");
    EXPECT_EQ(CharsAt(b, 5176 + 70), "Ship-ship");
    EXPECT_EQ(CharsAt(b, 5176 + 88), "Atlantic East");
    // The last remarks start at 5176 + 33664 + 88 = 38928, and their 40 bytes end at 38968, just
    // where the satellite begins.
    EXPECT_EQ(CharsAt(b, 5176 + 263 * 128 + 88), "end of the list");
    EXPECT_EQ(Int32At(b, 38968), 4);
    EXPECT_EQ(Int32At(b, 38972), 1);
    EXPECT_EQ(Int32At(b, 38972 + 20), 1);
    EXPECT_EQ(Int32At(b, 38996 + 4), 1);
    EXPECT_EQ(Int32At(b, 39020), 3);
    EXPECT_EQ(Int32At(b, 39024), 359);
    EXPECT_EQ(Int32At(b, 39028), 99);
    EXPECT_EQ(ParseSatbMain(b), d);
}

// Every case names what the reader reports: "" for a file that parsed whole, "cut" for one
// shorter or longer than the layout, otherwise the record that failed its checks.
TEST(SatbData, MalformedFilesKeepEveryFieldThatPassedAndSayWhatFailed) {
    const QByteArray good = SerializeSatbMain(Sample());
    struct SCase {
        // Damage edits a copy of the good file, holds judges the data read from it, and failed is
        // the report expected from the parser.
        const char* name;
        std::function<void(QByteArray&)> damage;
        std::function<bool(const SSatbData&)> holds;
        const char* failed;
    };
    // What a parser must give when it has nothing to read; nature starts at 8 and not at 0, which
    // is out of its range.
    const SSatbData defaults;
    // The numeric cases lie mostly one step outside the accepted range, and their checks often
    // look at a neighbouring field too, to show that one bad value does not take the others with
    // it. A text with no NUL loses its last byte to the terminator: 20 letters are read as 19.
    const SCase cases[] = {
        {"empty file", [](QByteArray& b) { b.clear(); },
         [&](const SSatbData& d) { return d == defaults && d.nature == 8; }, "cut"},
        {"one byte short", [](QByteArray& b) { b.chop(1); },
         [](const SSatbData& d) {
             // The lost byte is the last one of speed. A number that is only partly there is not
             // used, so speed falls back to 0 and everything before it is kept.
             SSatbData whole = Sample();
             whole.speed = 0;
             return d == whole;
         },
         "cut"},
        {"trailing bytes ignored", [](QByteArray& b) { b.append(1000, '\x7f'); },
         [](const SSatbData& d) { return d == Sample(); }, "cut"},
        {"date form 3", [](QByteArray& b) { PutInt32(b, 0, 3); },
         [](const SSatbData& d) { return d.settings[0] == 0 && d.settings[1] == 1; },
         "the terminal settings"},
        {"negative tab width", [](QByteArray& b) { PutInt32(b, 40, -1); },
         [](const SSatbData& d) { return d.settings[kTabWidth] == 0; }, "the terminal settings"},
        {"satellite 5", [](QByteArray& b) { PutInt32(b, 38968, 5); },
         [](const SSatbData& d) { return d.satellite == 0 && d.nature == 3; },
         "the below-deck unit settings"},
        {"operability 2", [](QByteArray& b) { PutInt32(b, 38972, 2); },
         [](const SSatbData& d) { return d.operability[0] == 0 && d.operability[5] == 1; },
         "the below-deck unit settings"},
        {"key lock -7", [](QByteArray& b) { PutInt32(b, 38996 + 4, -7); },
         [](const SSatbData& d) { return d.keyLock[1] == 0 && d.keyLock[4] == 1; },
         "the below-deck unit settings"},
        {"nature 0", [](QByteArray& b) { PutInt32(b, 39020, 0); },
         [](const SSatbData& d) { return d.nature == 8; }, "the below-deck unit settings"},
        {"nature 10", [](QByteArray& b) { PutInt32(b, 39020, 10); },
         [](const SSatbData& d) { return d.nature == 8; }, "the below-deck unit settings"},
        {"course 360", [](QByteArray& b) { PutInt32(b, 39024, 360); },
         [](const SSatbData& d) { return d.course == 0 && d.speed == 99; },
         "the below-deck unit settings"},
        {"speed 100", [](QByteArray& b) { PutInt32(b, 39028, 100); },
         [](const SSatbData& d) { return d.speed == 0; }, "the below-deck unit settings"},
        {"name without NUL", [](QByteArray& b) { b.replace(56, 20, QByteArray(20, 'A')); },
         [](const SSatbData& d) { return d.stations[0].name == std::string(19, 'A'); }, ""},
        {"bytes after the NUL",
         [](QByteArray& b) { b.replace(56, 20, QByteArray("Ab\0garbage garbage!", 20)); },
         [](const SSatbData& d) {
             // The text stops at the NUL and the rest of its 20 bytes is ignored, while the number
             // in the next field is still read from its own place.
             return d.stations[0].name == "Ab" && d.stations[0].number == "51945210";
         },
         ""},
        {"remarks without NUL",
         [](QByteArray& b) { b.replace(5176 + 88, 40, QByteArray(40, 'r')); },
         [](const SSatbData& d) { return d.les[0].remarks == std::string(39, 'r'); }, ""},
        {"rate not a number", [](QByteArray& b) { PutInt32(b, 5176 + 24, 0x7fc00000); },
         [](const SSatbData& d) { return d.les[0].charge.rate1 == 0.0f; }, "LES record 1"},
        {"rate infinite", [](QByteArray& b) { PutInt32(b, 5176 + 56, 0x7f800000); },
         [](const SSatbData& d) {
             // Exact comparison is right here: the first rate is stored and read back bit for bit,
             // and only the second was spoilt.
             return d.les[0].charge.rate2 == 0.0f && d.les[0].charge.rate1 == 4.8f;
         },
         "LES record 1"},
    };
    for (const SCase& c : cases) {
        QByteArray b = good;
        c.damage(b);
        SParseCheck check;
        const SSatbData d = ParseSatbMain(b, &check);
        EXPECT_TRUE(c.holds(d)) << c.name;
        // A wrong length takes precedence over a bad record in this comparison, so a case can
        // expect only one of the two.
        const std::string failed = check.cut ? "cut" : check.firstBadRecord;
        EXPECT_EQ(failed, c.failed) << c.name;
        // The whole flag has to agree with the other two: set exactly when the length was right
        // and no record failed.
        EXPECT_EQ(check.whole, failed.empty()) << c.name;
        // What was read saves back to the exact layout.
        EXPECT_EQ(SerializeSatbMain(d).size(), 39032) << c.name;
    }
}

// A count of -1 means the real number of lines; any other count from 0 up is written as given, so
// that a file can claim more lines than it holds.
QByteArray Message(std::initializer_list<std::pair<const char*, int>> lines, int count = -1) {
    CRecordWriter w;
    w.Int32(count >= 0 ? count : static_cast<int>(lines.size()));
    for (const auto& [text, flag] : lines) {
        w.ArchiveString(text);
        w.Int32(flag);
    }
    return w.Bytes();
}

TEST(SatbData, MessageFilesSendUpToWhereTheyStopMakingSense) {
    struct SCase {
        const char* name;
        QByteArray bytes;
        std::vector<std::pair<std::string, bool>> pieces;
    };
    const QByteArray two = Message({{"DEAR SIR", 1}, {"PLEASE ", 0}});
    QByteArray cutString = two;
    // Eight bytes are the four of the flag and the last four characters of the text, leaving
    // "PLE". The reader drops the whole line rather than send a part of it.
    cutString.chop(8); // inside "PLEASE " (and its flag)
    QByteArray cutFlag = two;
    // Here the text is complete and only half of its flag is gone, so the line is kept and counts
    // as having no line end.
    cutFlag.chop(2);
    QByteArray hugeLength = Message({{"OK", 1}});
    hugeLength.append("\xff\xff\xff\xff\xff\xff\x7f", 7); // a 32-bit length far beyond the file
    // Whatever was read before the damage is still expected. A count of 1000000 over a single line
    // gives that one line, and three bytes are too few even for the count.
    const SCase cases[] = {
        {"two lines", two, {{"DEAR SIR", true}, {"PLEASE ", false}}},
        {"count above the lines", Message({{"ONE", 1}}, 1000000), {{"ONE", true}}},
        {"string cut short", cutString, {{"DEAR SIR", true}}},
        {"flag cut short", cutFlag, {{"DEAR SIR", true}, {"PLEASE ", false}}},
        {"length beyond the file", hugeLength, {{"OK", true}}},
        {"empty file", QByteArray(), {}},
        {"count only", QByteArray("\x05\x00\x00", 3), {}},
    };
    for (const SCase& c : cases) {
        std::vector<std::pair<std::string, bool>> got;
        for (const SMessagePiece& p : ReadMessageFile(c.bytes))
            got.emplace_back(p.text, p.lineEnd);
        EXPECT_EQ(got, c.pieces) << c.name;
    }
    // Written by hand because Message takes a negative count as a request for the real one. A
    // count below zero gives no lines, although a good one follows.
    CRecordWriter negative;
    negative.Int32(-3);
    negative.ArchiveString("X");
    negative.Int32(1);
    EXPECT_TRUE(ReadMessageFile(negative.Bytes()).empty());
}

TEST(SatbData, NumbersReadAsTypedWithin32Bits) {
    struct SCase {
        const char* text;
        std::optional<std::int32_t> decimal;
        std::optional<std::int32_t> digits;
    };
    // The two readers part at the first character. ParseDecimal skips blanks and takes a sign, so
    // "  42" is 42, and it gives no value without digits; LeadingDigits stops at once and gives 0
    // for both. Digits beyond 32 bits give no value in either.
    const SCase cases[] = {
        {"12345", 12345, 12345},
        {"  42", 42, 0},
        {"-7", -7, 0},
        {"+8", 8, 0},
        {"12ab", 12, 12},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483648", std::numeric_limits<std::int32_t>::min(), 0},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {"E", std::nullopt, 0},
        {"", std::nullopt, 0},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.decimal) << c.text;
        EXPECT_EQ(LeadingDigits(c.text), c.digits) << c.text;
    }
}

TEST(SatbData, RatesReadAndPrintWithAPointWhateverTheLocale) {
    // A locale with a decimal comma, when the machine has one.
    const char* found = nullptr;
    // setlocale returns null for a locale the machine does not have, so the loop stops at the
    // first one it could set.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nb_NO.UTF-8"})
        if ((found = std::setlocale(LC_NUMERIC, name))) break;
    struct SCase {
        const char* text;
        float rate;
    };
    // In "3,75" the comma ends the number and leaves 3, even where the locale uses a decimal
    // comma. Text that starts with no number gives 0, and so do "nan" and "inf", which the C
    // library's own readers would accept.
    const SCase cases[] = {{"3.25", 3.25f}, {" 12.5", 12.5f}, {"7", 7.0f},   {"3,75", 3.0f},
                           {"abc", 0.0f},   {"nan", 0.0f},    {"inf", 0.0f}, {"", 0.0f},
                           {"-1.5", -1.5f}, {".5", 0.5f}};
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(ParseRate(c.text), c.rate) << c.text;
    EXPECT_EQ(FormatRate(4.8f), "4.80");
    EXPECT_EQ(FormatRate(0.0f), "0.00");
    // Rounded to two decimals and with no separator for the thousands.
    EXPECT_EQ(FormatRate(1234.567f), "1234.57");
    // The locale belongs to the whole process, so it is set back for the tests that run after this
    // one. The EXPECT checks above do not leave the function on failure, so this line is still
    // reached.
    std::setlocale(LC_NUMERIC, "C");
    (void)found; // without such a locale the checks still hold in the C locale
}

} // namespace
} // namespace torvan::satb
