#pragma once
// The Inmarsat-B terminal's data file and message files, as plain data.
//
// Satbmain.dat holds the terminal and editor settings, the station and LES lists and the
// below-deck unit settings in one fixed 39032-byte little-endian layout. ParseSatbMain never
// trusts a value it reads: an enumerated value or a number outside its range keeps its default,
// a text field is read up to its first NUL and cut to leave room for one, and a file shorter
// than the layout keeps the fields it holds whole. The message reader takes the editor's message
// files as the telex line sends them: up to where the file ends or stops making sense. Nothing
// here draws or depends on widgets, so the readers can be built and fuzzed alone.

#include "framework/RecordFile.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvan::satb {

// The 14 terminal and editor settings, in file order; each is the index of its chosen item.
enum ESetting : int {
    kDateForm = 0,
    kScreenSaver,
    kCommTime,
    kInCallAlarm,
    kSpecialChar,
    kDisplayMode,
    kTextMode,
    kEditMode,
    kWordWrap,
    kLineNumbers,
    kTabWidth,
    kColumnWidth,
    kCursorType,
    kScroll,
    kSettingCount
};

// How many items each setting's choice dialog offers, in setting order.
inline constexpr std::array<int, kSettingCount> kSettingChoices = {3, 2, 2, 2, 6, 2, 2,
                                                                   2, 2, 2, 3, 1, 2, 2};

inline constexpr int kStations = 64;
inline constexpr int kLesRecords = 264;
inline constexpr int kTelLines = 6;
inline constexpr int kTextField = 20; // station fields and the LES name, with their NUL
inline constexpr int kChargeText1 = 10;
inline constexpr int kChargeText2 = 18;
inline constexpr int kRemarks = 40;

// Offsets and sizes of the file layout.
inline constexpr int kStationBytes = 80;
inline constexpr int kLesBytes = 128;
inline constexpr int kStationsOffset = 56;
inline constexpr int kLesOffset = kStationsOffset + kStations * kStationBytes; // 5176
inline constexpr int kSatelliteOffset = kLesOffset + kLesRecords * kLesBytes;  // 38968
inline constexpr int kOperabilityOffset = kSatelliteOffset + 4;                // 38972
inline constexpr int kKeyLockOffset = kOperabilityOffset + 4 * kTelLines;      // 38996
inline constexpr int kNatureOffset = kKeyLockOffset + 4 * kTelLines;           // 39020
inline constexpr int kCourseOffset = kNatureOffset + 4;                        // 39024
inline constexpr int kSpeedOffset = kCourseOffset + 4;                         // 39028
inline constexpr int kFileBytes = kSpeedOffset + 4;                            // 39032
static_assert(kFileBytes == 39032);

inline constexpr int kDefaultNature = 8;

struct SStation {
    std::string name;
    std::string number; // the subscriber number as decimal text: the number dialled
    std::string third;
    std::string fourth;
    bool operator==(const SStation&) const = default;
};

// The two charges of an LES, each a rate and two texts.
struct SCharge {
    float rate1 = 0;
    std::string text1a, text1b;
    float rate2 = 0;
    std::string text2a, text2b;
    bool operator==(const SCharge&) const = default;
};

struct SLes {
    std::int32_t code = 0;
    std::string name; // an empty name marks a free record
    SCharge charge;
    std::string remarks;
    bool operator==(const SLes&) const = default;
};

struct SSatbData {
    std::array<std::int32_t, kSettingCount> settings{};
    std::array<SStation, kStations> stations;
    std::array<SLes, kLesRecords> les;
    std::int32_t satellite = 0; // 0 automatic, 1 AOR-E, 2 POR, 3 IOR, 4 AOR-W
    std::array<std::int32_t, kTelLines> operability{}; // 0 normal, 1 incoming
    std::array<std::int32_t, kTelLines> keyLock{};     // 0 ignore, 1 valid
    std::int32_t nature = kDefaultNature;              // 1 to 9
    std::int32_t course = 0;                           // degrees, 0 to 359
    std::int32_t speed = 0;                            // knots, 0 to 99
    bool operator==(const SSatbData&) const = default;
};

// Reads Satbmain.dat. A value outside its range keeps its default and fails its record in
// check; a file cut short keeps every field it holds whole and is marked cut, as is a longer
// one. Empty bytes (no file) give the defaults throughout.
SSatbData ParseSatbMain(const QByteArray& bytes, SParseCheck* check = nullptr);
// The 39032 bytes of the layout.
QByteArray SerializeSatbMain(const SSatbData& data);

// One line of a message file as the telex line sends it: its text, then a line end when its
// break flag is set. A file that ends inside a line's flag still sends the line's text.
struct SMessagePiece {
    std::string text;
    bool lineEnd = false;
};
// Largest message file the terminal reads.
inline constexpr qint64 kMaxMessageFile = 1 << 20;
std::vector<SMessagePiece> ReadMessageFile(const QByteArray& bytes);

// A decimal number as the operator types it or a record holds it: leading blanks, an optional
// sign, then digits up to the first other character. Empty when there are no digits or the
// value does not fit in 32 bits.
std::optional<std::int32_t> ParseDecimal(const std::string& text);
// Only leading digits (no blanks, no sign), as the below-deck unit menu reads a job number;
// 0 when the text starts with no digit, empty on overflow.
std::optional<std::int32_t> LeadingDigits(const std::string& text);
// A charge rate: leading blanks, a decimal number with a point, whatever the locale says; 0
// when the text does not read as a finite number.
float ParseRate(const std::string& text);
// A charge rate printed with two decimals and a point ("%.2f" in the C locale).
std::string FormatRate(float rate);
// A text cut to fit a field of size bytes with its NUL.
std::string FitField(const std::string& text, int size);

} // namespace torvan::satb
