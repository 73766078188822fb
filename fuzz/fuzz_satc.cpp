// Inmarsat-C data files: any bytes parse as one of the terminal's files (the first byte picks
// which) without reading out of bounds, every field comes back within its bounds, and what
// parses saves and parses again to the same values.
#include "satc/SatcData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace torvan;

namespace {

// Unlike assert, this still stops the run in a build with NDEBUG defined.
void Check(bool ok) {
    if (!ok) std::abort();
}

// The text limits are strict: a name of exactly kLesNameSize characters fails. Regions run from 0
// to kOceanRegions - 1.
bool LesInBounds(const SLesRecord& les) {
    return les.name.size() < kLesNameSize && les.text.size() < kLesTextSize && les.region >= 0 &&
           les.region < kOceanRegions;
}

bool StationInBounds(const SStationRecord& s) {
    return s.name.size() < kStationNameSize && s.text.size() < kStationTextSize &&
           s.destinationType >= 0 && s.destinationType < kDestinationTypes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Empty input has no selector byte to read, and size - 1 would wrap round to a huge length.
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1,
                           static_cast<qsizetype>(size - 1));
    // The remainder spreads all byte values over the eight readers: 0 to 6 have their own case and
    // 7 falls to the default, so a first byte of 15 reads an EGC page.
    switch (data[0] % 8) {
    case 0: {
        const SSatcMainSettings s = ParseMainSettings(bytes);
        Check(ParseMainSettings(SerializeMainSettings(s)) == s);
        break;
    }
    case 1: {
        SSysSetup s;
        if (!ParseSysSetup(bytes, s)) break;
        // The setup's region may equal kOceanRegions, one more than LesInBounds allows for a
        // station's region.
        Check(s.oceanRegion >= 0 && s.oceanRegion <= kOceanRegions);
        Check(s.SelectedRegion() >= 0 && s.SelectedRegion() <= kRegionNone);
        SSysSetup again;
        // The parse must stand left of the &&, since it fills again before the comparison reads
        // it.
        Check(ParseSysSetup(SerializeSysSetup(s), again) && again == s);
        break;
    }
    case 2: {
        const CLesTable table = ParseLesTable(bytes);
        for (const auto& block : table)
            for (const auto& les : block)
                Check(LesInBounds(les));
        Check(ParseLesTable(SerializeLesTable(table)) == table);
        break;
    }
    case 3: {
        const CStationTable table = ParseStationTable(bytes);
        for (const auto& s : table)
            Check(StationInBounds(s));
        Check(ParseStationTable(SerializeStationTable(table)) == table);
        break;
    }
    case 4: {
        SEgcSetup s;
        if (!ParseEgcSetup(bytes, s)) break;
        SEgcSetup again;
        Check(ParseEgcSetup(SerializeEgcSetup(s), again) && again == s);
        break;
    }
    case 5: {
        SDistressData d;
        if (!ParseDistressData(bytes, d)) break;
        SDistressData again;
        Check(ParseDistressData(SerializeDistressData(d), again) && again == d);
        break;
    }
    case 6: {
        CRecordReader in(bytes);
        const SMessageRecord m = ReadMessageRecord(in);
        // These two limits are checked before Ok, so they must hold even when the input is too
        // short for a whole record.
        Check(m.fileName.size() < kMessageFileNameSize);
        Check(m.textPath.size() < kMessageTextPathSize);
        if (!in.Ok()) break;
        // A complete record has a fixed length, so the reader must stop exactly at its end even if
        // more bytes follow.
        Check(in.Position() == kMessageRecordBytes);
        Check(LesInBounds(m.les) && StationInBounds(m.station));
        CRecordWriter out;
        WriteMessageRecord(out, m);
        Check(out.Bytes().size() == kMessageRecordBytes);
        CRecordReader back(out.Bytes());
        // The record is read first and Ok asked afterwards, because Ok tells about the reads made
        // so far. The other order would test a reader that has read nothing.
        Check(ReadMessageRecord(back) == m && back.Ok());
        break;
    }
    default: {
        // The page has no writer to check against, so only the number of lines and their lengths
        // are tested.
        const std::vector<std::string> lines = ParseEgcPage(bytes);
        Check(lines.size() <= static_cast<std::size_t>(kEgcMaxLines));
        for (const auto& line : lines)
            Check(line.size() <= static_cast<std::size_t>(kEgcLineChars));
        break;
    }
    }
    return 0;
}
