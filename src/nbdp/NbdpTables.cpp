#include "nbdp/NbdpTables.h"

#include "framework/RecordFile.h"

#include <algorithm>
#include <limits>

namespace torvan::nbdp {

namespace {

SUserChannel ReadUserChannel(CRecordReader& r) {
    SUserChannel c;
    c.number = r.Int32();
    c.transmit_10Hz = r.Int32();
    c.receive_10Hz = r.Int32();
    return c;
}

SScanEntry ReadScanEntry(CRecordReader& r) {
    SScanEntry e;
    e.name = r.FixedChars(kScanNameBytes);
    e.dwell_100ms = r.Int32();
    e.choice = r.Int32();
    for (auto& c : e.channels)
        c = r.Int32();
    for (auto& c : e.channelChoices)
        c = r.Int32();
    e.channelCount = r.Int32();
    e.selected = r.Int32();
    Repair(e);
    return e;
}

SStation ReadStation(CRecordReader& r) {
    SStation s;
    s.name = r.FixedChars(kStationNameBytes);
    s.identifier = r.Int32();
    s.mode = r.Int32();
    s.kind = r.Int32();
    s.channel = r.Int32();
    Repair(s);
    return s;
}

STimerProgram ReadTimerProgram(CRecordReader& r) {
    STimerProgram p;
    p.name = r.FixedChars(kProgramNameBytes);
    p.station = r.Int32();
    for (auto& v : p.start)
        v = r.Int32();
    for (auto& v : p.stop)
        v = r.Int32();
    p.onOff = r.Int32();
    p.text = r.FixedChars(kProgramTextBytes);
    p.active = r.Int32();
    Repair(p);
    return p;
}

// Reads one table: its count, then whole records only. A count outside the capacity fails
// the reader before anything is read; a record cut short ends the load, and the whole records
// before it are kept.
template <class T, class Read>
bool ReadTable(CRecordReader& r, std::vector<T>& table, int capacity, Read read) {
    table.clear();
    const int n = r.Count(capacity, 0);
    if (!r.Ok()) return false;
    table.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        T record = read(r);
        if (!r.Ok()) return false;
        table.push_back(std::move(record));
    }
    return true;
}

std::int32_t Bool01(std::int32_t v) {
    return v == 0 || v == 1 ? v : 0;
}

} // namespace

std::int32_t CountChannels(const SScanEntry& entry) {
    return static_cast<std::int32_t>(
        std::count_if(entry.channels.begin(), entry.channels.end(), [](auto c) { return c != 0; }));
}

std::int32_t NthChannel(const SScanEntry& entry, int i) {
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
    if (entry.dwell_100ms < kMinDwell_100ms || entry.dwell_100ms > kMaxDwell_100ms)
        entry.dwell_100ms = kDefaultDwell_100ms;
    entry.channelCount = CountChannels(entry);
    entry.selected = Bool01(entry.selected);
    if (entry.name.size() >= kScanNameBytes) entry.name.resize(kScanNameBytes - 1);
}

void Repair(SStation& station) {
    station.mode = Bool01(station.mode);
    station.kind = Bool01(station.kind);
    if (station.kind == kKindScanEntry &&
        (station.channel < 0 || station.channel >= kScanEntryCapacity))
        station.channel = 0;
    if (station.name.size() >= kStationNameBytes) station.name.resize(kStationNameBytes - 1);
}

void Repair(STimerProgram& program) {
    if (program.station < -1 || program.station >= kStationCapacity) program.station = -1;
    program.active = Bool01(program.active);
    if (program.name.size() >= kProgramNameBytes) program.name.resize(kProgramNameBytes - 1);
    if (program.text.size() >= kProgramTextBytes) program.text.resize(kProgramTextBytes - 1);
}

ELoad ParseNbdpTables(const QByteArray& bytes, SNbdpTables& tables) {
    tables = SNbdpTables{};
    if (bytes.isEmpty()) return ELoad::Missing;
    CRecordReader r(bytes);
    const bool ok = ReadTable(r, tables.userChannels, kUserChannelCapacity, ReadUserChannel) &&
                    ReadTable(r, tables.scanEntries, kScanEntryCapacity, ReadScanEntry) &&
                    ReadTable(r, tables.stations, kStationCapacity, ReadStation) &&
                    ReadTable(r, tables.timerPrograms, kTimerProgramCapacity, ReadTimerProgram);
    // Station indexes of the timer programs are only meaningful within the station table.
    for (auto& p : tables.timerPrograms)
        if (p.station >= static_cast<int>(tables.stations.size())) p.station = -1;
    return ok && r.Remaining() == 0 ? ELoad::Loaded : ELoad::Damaged;
}

QByteArray SerializeNbdpTables(const SNbdpTables& t) {
    CRecordWriter w;
    const auto count = [&w](std::size_t n, int capacity) {
        const int c =
            static_cast<int>(std::min<std::size_t>(n, static_cast<std::size_t>(capacity)));
        w.Int32(c);
        return static_cast<std::size_t>(c);
    };
    const std::size_t nu = count(t.userChannels.size(), kUserChannelCapacity);
    for (std::size_t i = 0; i < nu; ++i) {
        const auto& c = t.userChannels[i];
        w.Int32(c.number);
        w.Int32(c.transmit_10Hz);
        w.Int32(c.receive_10Hz);
    }
    const std::size_t ns = count(t.scanEntries.size(), kScanEntryCapacity);
    for (std::size_t i = 0; i < ns; ++i) {
        const auto& e = t.scanEntries[i];
        w.FixedChars(e.name, kScanNameBytes);
        w.Int32(e.dwell_100ms);
        w.Int32(e.choice);
        for (auto c : e.channels)
            w.Int32(c);
        for (auto c : e.channelChoices)
            w.Int32(c);
        w.Int32(e.channelCount);
        w.Int32(e.selected);
    }
    const std::size_t nt = count(t.stations.size(), kStationCapacity);
    for (std::size_t i = 0; i < nt; ++i) {
        const auto& s = t.stations[i];
        w.FixedChars(s.name, kStationNameBytes);
        w.Int32(s.identifier);
        w.Int32(s.mode);
        w.Int32(s.kind);
        w.Int32(s.channel);
    }
    const std::size_t np = count(t.timerPrograms.size(), kTimerProgramCapacity);
    for (std::size_t i = 0; i < np; ++i) {
        const auto& p = t.timerPrograms[i];
        w.FixedChars(p.name, kProgramNameBytes);
        w.Int32(p.station);
        for (auto v : p.start)
            w.Int32(v);
        for (auto v : p.stop)
            w.Int32(v);
        w.Int32(p.onOff);
        w.FixedChars(p.text, kProgramTextBytes);
        w.Int32(p.active);
    }
    return w.Bytes();
}

bool ParseSystemSettings(const QByteArray& bytes, SSystemSettings& values) {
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

std::int32_t ParseFixed(const std::string& text, int fractionDigits) {
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t v = 0;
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
    const std::int64_t v = value;
    const std::int64_t whole = v / 100;
    const std::int64_t frac = (v < 0 ? -v : v) % 100;
    std::string w = std::to_string(whole);
    if (v < 0 && whole == 0) w = "-0";
    if (static_cast<int>(w.size()) < width)
        w.insert(0, static_cast<std::size_t>(width) - w.size(), ' ');
    const char hh[3] = {static_cast<char>('0' + frac / 10), static_cast<char>('0' + frac % 10), 0};
    return w + "." + hh;
}

} // namespace torvan::nbdp
