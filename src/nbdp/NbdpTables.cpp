/*
 * Converts the terminal's tables and system settings between raw file bytes and structs, and its
 * decimal entries between text and fixed-point integers. Parsing and serializing go through the
 * same Fields overloads, table by table in one fixed order, since the file carries no tags to tell
 * the tables apart. Each record passes its Repair overload, where it has one, before it joins a
 * table. ParseNbdpTables then checks the links between timer programs and stations, which needs
 * both tables read.
 */
#include "nbdp/NbdpTables.h"

#include "framework/RecordFile.h"

#include <algorithm>
#include <concepts>
#include <limits>
#include <type_traits>

namespace torvan::nbdp {

namespace {

// Each record's layout is stated once, in Fields: a load fills the record through SFieldsIn
// and a save writes it through SFieldsOut, so reading and writing cannot drift apart.
struct SFieldsIn {
    // Fields reads a whole record without checking for errors; ReadTable asks the reader's Ok
    // afterwards and throws away the record if it failed.
    CRecordReader& r;
    void Int(std::int32_t& v) { v = r.Int32(); }
    void Text(std::string& s, int bytes) { s = r.FixedChars(bytes); }
};

struct SFieldsOut {
    CRecordWriter& w;
    void Int(std::int32_t v) { w.Int32(v); }
    void Text(const std::string& s, int bytes) { w.FixedChars(s, bytes); }
};

// A record of type R, as the load fills it or the save reads it.
template <class T, class R>
concept RecordOf = std::same_as<std::remove_const_t<T>, R>;

// A is deduced as const when saving and as mutable when loading, so one loop serves both
// directions.
template <class Io, class A> void Ints(Io& io, A& values) {
    for (auto& v : values)
        io.Int(v);
}

// The order of the calls is the file layout, here and in the overloads below: changing it makes
// existing files unreadable. Three int32 fields give the 12 bytes of kUserChannelBytes.
template <class Io, RecordOf<SUserChannel> T> void Fields(Io& io, T& c) {
    io.Int(c.number);
    io.Int(c.transmit_10Hz);
    io.Int(c.receive_10Hz);
}

// 16 name bytes, two int32, two arrays of 20 int32 and two more int32: 16 + 8 + 160 + 8 = 192,
// kScanEntryBytes.
template <class Io, RecordOf<SScanEntry> T> void Fields(Io& io, T& e) {
    io.Text(e.name, kScanNameBytes);
    io.Int(e.dwell_100ms);
    io.Int(e.choice);
    Ints(io, e.channels);
    Ints(io, e.channelChoices);
    io.Int(e.channelCount);
    io.Int(e.selected);
}

template <class Io, RecordOf<SStation> T> void Fields(Io& io, T& s) {
    io.Text(s.name, kStationNameBytes);
    io.Int(s.identifier);
    io.Int(s.mode);
    io.Int(s.kind);
    io.Int(s.channel);
}

// 32 + 4 + 36 + 36 + 4 + 20 + 4 = 136, kTimerProgramBytes; all nine time fields are stored, the
// reserved ones too.
template <class Io, RecordOf<STimerProgram> T> void Fields(Io& io, T& p) {
    io.Text(p.name, kProgramNameBytes);
    io.Int(p.station);
    Ints(io, p.start);
    Ints(io, p.stop);
    io.Int(p.onOff);
    io.Text(p.text, kProgramTextBytes);
    io.Int(p.active);
}

// Reads one table: its count, then whole records only. A count outside the capacity fails
// the reader before anything is read; a record cut short ends the load, and the whole records
// before it are kept. Every record but a user channel is brought into range as it is read.
template <class T> bool ReadTable(CRecordReader& r, std::vector<T>& table, int capacity) {
    table.clear();
    const int n = r.Count(capacity, 0);
    if (!r.Ok()) return false;
    table.reserve(static_cast<std::size_t>(n));
    SFieldsIn in{r};
    for (int i = 0; i < n; ++i) {
        T record;
        Fields(in, record);
        if (!r.Ok()) return false;
        // SUserChannel has no Repair overload, so the requires test is false for it and the call
        // is compiled out.
        if constexpr (requires { Repair(record); }) Repair(record);
        table.push_back(std::move(record));
    }
    return true;
}

// Writes one table: its count, at most the capacity, and that many records.
template <class T> void WriteTable(CRecordWriter& w, const std::vector<T>& table, int capacity) {
    // The count written is the limited one, so it agrees with the records that follow and
    // ReadTable accepts it.
    const std::size_t n = std::min(table.size(), static_cast<std::size_t>(capacity));
    w.Int32(static_cast<std::int32_t>(n));
    SFieldsOut out{w};
    for (std::size_t i = 0; i < n; ++i)
        Fields(out, table[i]);
}

std::int32_t Bool01(std::int32_t v) {
    return v == 0 || v == 1 ? v : 0;
}

} // namespace

std::int32_t CountChannels(const SScanEntry& entry) {
    return static_cast<std::int32_t>(
        std::count_if(entry.channels.begin(), entry.channels.end(), [](auto c) { return c != 0; }));
}

// Empty slots may lie between used ones and are skipped. With channels 0, 401, 0, 405 and
// channelCount 2, i = 1 passes 401 and returns 405.
std::int32_t NthChannel(const SScanEntry& entry, int i) {
    // channelCount is a plain field that may not match the slots before Repair has run, so it is
    // clamped before use.
    const int limit = std::clamp<int>(entry.channelCount, 0, kScanSlots);
    if (i < 0 || i >= limit) return 0;
    int seen = 0;
    for (std::int32_t c : entry.channels) {
        if (c == 0) continue;
        if (seen == i) return c;
        ++seen;
    }
    return 0;
}

void Repair(SScanEntry& entry) {
    // A dwell outside the range becomes the default, not the nearest limit: 0 and 7000 both give
    // 27.
    if (entry.dwell_100ms < kMinDwell_100ms || entry.dwell_100ms > kMaxDwell_100ms)
        entry.dwell_100ms = kDefaultDwell_100ms;
    entry.channelCount = CountChannels(entry);
    entry.selected = Bool01(entry.selected);
    // One byte stays free for the terminating NUL, so a name filling all 16 bytes is cut to 15.
    if (entry.name.size() >= kScanNameBytes) entry.name.resize(kScanNameBytes - 1);
}

void Repair(SStation& station) {
    station.mode = Bool01(station.mode);
    station.kind = Bool01(station.kind);
    // Depends on kind being repaired first. Only a scan entry index is limited; for the other kind
    // the field is a channel number and is left alone.
    if (station.kind == kKindScanEntry &&
        (station.channel < 0 || station.channel >= kScanEntryCapacity))
        station.channel = 0;
    if (station.name.size() >= kStationNameBytes) station.name.resize(kStationNameBytes - 1);
}

void Repair(STimerProgram& program) {
    // Only the capacity can be tested here, as the record does not know how many stations exist;
    // ParseNbdpTables narrows this to the real table size.
    if (program.station < -1 || program.station >= kStationCapacity) program.station = -1;
    program.active = Bool01(program.active);
    if (program.name.size() >= kProgramNameBytes) program.name.resize(kProgramNameBytes - 1);
    if (program.text.size() >= kProgramTextBytes) program.text.resize(kProgramTextBytes - 1);
}

ELoad ParseNbdpTables(const QByteArray& bytes, SNbdpTables& tables) {
    tables = SNbdpTables{};
    if (bytes.isEmpty()) return ELoad::Missing;
    CRecordReader r(bytes);
    // The && chain stops at the first failing table, because the start of the next one is then
    // unknown; the later tables stay empty.
    const bool ok = ReadTable(r, tables.userChannels, kUserChannelCapacity) &&
                    ReadTable(r, tables.scanEntries, kScanEntryCapacity) &&
                    ReadTable(r, tables.stations, kStationCapacity) &&
                    ReadTable(r, tables.timerPrograms, kTimerProgramCapacity);
    // Station indexes of the timer programs are only meaningful within the station table.
    for (auto& p : tables.timerPrograms)
        if (p.station >= static_cast<int>(tables.stations.size())) p.station = -1;
    // Bytes left over after the fourth table also count as damage, though all the tables read are
    // kept.
    return ok && r.Remaining() == 0 ? ELoad::Loaded : ELoad::Damaged;
}

QByteArray SerializeNbdpTables(const SNbdpTables& t) {
    CRecordWriter w;
    WriteTable(w, t.userChannels, kUserChannelCapacity);
    WriteTable(w, t.scanEntries, kScanEntryCapacity);
    WriteTable(w, t.stations, kStationCapacity);
    WriteTable(w, t.timerPrograms, kTimerProgramCapacity);
    return w.Bytes();
}

bool ParseSystemSettings(const QByteArray& bytes, SSystemSettings& values) {
    // Bytes beyond the 36 needed are ignored, unlike in ParseNbdpTables.
    if (bytes.size() < kSystemFileBytes) return false;
    CRecordReader r(bytes.left(kSystemFileBytes));
    SSystemSettings read{};
    for (auto& v : read)
        v = r.Int32();
    if (!r.Ok()) return false;
    values = read;
    return true;
}

QByteArray SerializeSystemSettings(const SSystemSettings& values) {
    CRecordWriter w;
    for (auto v : values)
        w.Int32(v);
    return w.Bytes();
}

// Shifts each accepted digit into one integer, so the point only decides how many more digits
// count. "-1.5" with 2 goes 1, 15, then a padding 0 makes 150, returned as -150.
std::int32_t ParseFixed(const std::string& text, int fractionDigits) {
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t v = 0;
    // Capping at kLimit + 1 keeps v * 10 within int64 however long the input is, and still lets
    // the lowest int32, -2147483648, be reached.
    const auto push = [&v](int digit) { v = std::min<std::int64_t>(v * 10 + digit, kLimit + 1); };
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        push(text[i++] - '0');
    int taken = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (taken < fractionDigits) {
                push(text[i] - '0');
                ++taken;
            }
            ++i;
        }
    }
    for (; taken < fractionDigits; ++taken)
        push(0);
    if (negative) return static_cast<std::int32_t>(std::max(-v, -kLimit - 1));
    return static_cast<std::int32_t>(std::min(v, kLimit));
}

std::string FormatHundredths(std::int32_t value, int width) {
    // Widened so that negating the lowest int32 does not overflow.
    const std::int64_t v = value;
    const std::int64_t whole = v / 100;
    const std::int64_t frac = (v < 0 ? -v : v) % 100;
    std::string w = std::to_string(whole);
    // Integer division loses the sign between -99 and -1: -5 gives whole 0 and frac 5, so "-0" is
    // set by hand to get "-0.05". This comes before the padding, so the sign counts towards the
    // width.
    if (v < 0 && whole == 0) w = "-0";
    if (static_cast<int>(w.size()) < width)
        w.insert(0, static_cast<std::size_t>(width) - w.size(), ' ');
    const char hh[3] = {static_cast<char>('0' + frac / 10), static_cast<char>('0' + frac % 10), 0};
    return w + "." + hh;
}

} // namespace torvan::nbdp
