#pragma once
// The NBDP terminal's persistent tables and system settings, and the decimal entries of its
// dialogs.
//
// data/nbdp.dat holds four tables (user channels, scan entries, stations, timer programs),
// each an int32 count followed by that many fixed records, little-endian, no header;
// data/nbdpsystem.dat holds the nine choice values of the system setup. The readers here take
// any bytes: a count outside the table's capacity, a short record or a short file ends the
// load with the whole records read so far and reports the file as damaged; indexes and
// counts inside records are brought into range. Nothing here depends on the widgets, so the
// readers can be built and fuzzed alone.

#include <QByteArray>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace torvan::nbdp {

// Capacities of the four tables and the slots of a scan entry.
constexpr int kUserChannelCapacity = 100;
constexpr int kScanEntryCapacity = 20;
constexpr int kStationCapacity = 50;
constexpr int kTimerProgramCapacity = 50;
constexpr int kScanSlots = 20;

// Record sizes in the file.
constexpr int kUserChannelBytes = 12;
constexpr int kScanEntryBytes = 192;
constexpr int kStationBytes = 48;
constexpr int kTimerProgramBytes = 136;

// Fixed text fields (bytes, including the terminating NUL).
constexpr int kScanNameBytes = 16;
constexpr int kStationNameBytes = 32;
constexpr int kProgramNameBytes = 32;
constexpr int kProgramTextBytes = 20;

// Dwell time per channel in tenths of a second: the default, and the range a scan runs with.
constexpr std::int32_t kDefaultDwell_100ms = 27;
constexpr std::int32_t kMinDwell_100ms = 1;
constexpr std::int32_t kMaxDwell_100ms = 6000;

// Channel numbers below this are user channels, the others ITU channels.
constexpr std::int32_t kFirstItuChannel = 100;

struct SUserChannel {
    std::int32_t number = 0;
    std::int32_t transmit_10Hz = 0;
    std::int32_t receive_10Hz = 0;
    bool operator==(const SUserChannel&) const = default;
};

struct SScanEntry {
    std::string name;
    std::int32_t dwell_100ms = kDefaultDwell_100ms;
    std::int32_t choice = 0;
    std::array<std::int32_t, kScanSlots> channels{};
    std::array<std::int32_t, kScanSlots> channelChoices{};
    std::int32_t channelCount = 0; // non-empty channel slots
    std::int32_t selected = 0;     // selected for scanning
    bool operator==(const SScanEntry&) const = default;
};

// Station channel kinds.
constexpr std::int32_t kKindChannel = 0;
constexpr std::int32_t kKindScanEntry = 1;

struct SStation {
    std::string name;
    std::int32_t identifier = 0;
    std::int32_t mode = 0; // 0 ARQ, 1 FEC
    std::int32_t kind = kKindChannel;
    std::int32_t channel = 0; // channel number (kind 0) or scan entry index (kind 1)
    bool operator==(const SStation&) const = default;
};

// Times of a timer program: second, minute, hour, then six reserved fields.
constexpr int kTimeFields = 9;
constexpr int kSecond = 0, kMinute = 1, kHour = 2;

struct STimerProgram {
    std::string name;
    std::int32_t station = -1; // station index, -1 none
    std::array<std::int32_t, kTimeFields> start{};
    std::array<std::int32_t, kTimeFields> stop{};
    std::int32_t onOff = 0; // the program runs only when not 0
    std::string text;
    std::int32_t active = 0; // marked for timer operation
    bool operator==(const STimerProgram&) const = default;
};

struct SNbdpTables {
    std::vector<SUserChannel> userChannels;
    std::vector<SScanEntry> scanEntries;
    std::vector<SStation> stations;
    std::vector<STimerProgram> timerPrograms;
    bool operator==(const SNbdpTables&) const = default;
};

// How a load went.
enum class ELoad {
    Missing, // no file: four empty tables
    Loaded,  // every byte of the file was understood
    Damaged, // the file was cut short or held an impossible count; what came before is kept
};

// Reads nbdp.dat. Always leaves tables within their capacities.
ELoad ParseNbdpTables(const QByteArray& bytes, SNbdpTables& tables);
QByteArray SerializeNbdpTables(const SNbdpTables& tables);

// The largest nbdp.dat the format can hold: four counts and every table full.
constexpr int kMaxNbdpFileBytes =
    16 + kUserChannelCapacity * kUserChannelBytes + kScanEntryCapacity * kScanEntryBytes +
    kStationCapacity * kStationBytes + kTimerProgramCapacity * kTimerProgramBytes;

// The system setup: choice values of the dialog's controls 0 to 7 and 10, in that order.
constexpr int kSystemValues = 9;
constexpr int kSystemFileBytes = kSystemValues * 4;
constexpr std::array<int, kSystemValues> kSystemControls = {0, 1, 2, 3, 4, 5, 6, 7, 10};
using SSystemSettings = std::array<std::int32_t, kSystemValues>;

// Reads nbdpsystem.dat; false (values untouched) unless the file holds all nine values.
bool ParseSystemSettings(const QByteArray& bytes, SSystemSettings& values);
QByteArray SerializeSystemSettings(const SSystemSettings& values);

// Brings the indexes and counts of a record into range (on load and before use): the mode
// and kind choices 0 or 1, a scan entry index within the scan table's capacity, a station
// index within the station table or -1, the channel count equal to the non-empty slots, the
// dwell within its range.
void Repair(SScanEntry& entry);
void Repair(SStation& station);
void Repair(STimerProgram& program);

// Number of non-empty channel slots of an entry.
std::int32_t CountChannels(const SScanEntry& entry);
// Channel number of the i-th non-empty slot of an entry, i below min(channel count, 20);
// 0 when there is none.
std::int32_t NthChannel(const SScanEntry& entry, int i);

// A decimal entry as fixed-point digits: an optional sign, digits, and after a point at most
// fractionDigits digits (further digits dropped, missing ones 0), so "8414.05" with 2 gives
// 841405, ".5" with 1 gives 5 and "2.3" with 1 gives 23. Leading blanks are skipped; the
// number ends at the first other character. Saturates at the int32 range on long input.
std::int32_t ParseFixed(const std::string& text, int fractionDigits);
// Whole number "%d" of a decimal entry (ParseFixed with no fraction).
inline std::int32_t ParseDecimal(const std::string& text) {
    return ParseFixed(text, 0);
}
// A value in hundredths as "whole.hh" (05 stays 05); with width 5 the whole part is
// right-aligned in five positions.
std::string FormatHundredths(std::int32_t value, int width = 0);

} // namespace torvan::nbdp
