// make_satc les IN.csv OUT.dat | make_satc stations IN.csv OUT.dat: builds the Inmarsat-C
// terminal's LES table (data/les.dat) and station table (data/station.dat).
//
// les lines are "region,id,name,text"; each region's slots fill in the order given and the
// rest of its 44 slots stay empty with id -1. stations lines are "type,code,mobile,name,text";
// the rest of the 64 stations stay empty. The text is the rest of the line and may hold
// commas. Lines starting with '#' and empty lines are skipped; any other line that does not
// fit its table fails the build, so a shipped table is never silently cut.
//
// Records are written in the terminal's layout: fixed text fields NUL-padded (16 and 32
// bytes), integers 32-bit little-endian; the LES file holds 4 blocks of 44 records of 56
// bytes, the station file 64 records of 60 bytes.

#include "common/WriteAtomically.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRegions = 4;
constexpr int kLesPerRegion = 44;
constexpr int kStations = 64;
constexpr int kDestinationTypes = 7;

struct Les {
    std::int32_t id = -1;
    std::string name, text;
};

struct Station {
    std::int32_t type = 0, code = 0, mobile = 0;
    std::string name, text;
};

void Put32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

void PutText(std::string& out, const std::string& text, std::size_t size) {
    out += text;
    out.append(size - text.size(), '\0');
}

// Splits off `fields` comma-separated fields; the last one takes the rest of the line.
bool Split(const std::string& line, std::size_t fields, std::vector<std::string>& out) {
    out.clear();
    std::size_t pos = 0;
    for (std::size_t i = 0; i + 1 < fields; ++i) {
        const std::size_t comma = line.find(',', pos);
        if (comma == std::string::npos) return false;
        out.push_back(line.substr(pos, comma - pos));
        pos = comma + 1;
    }
    std::string last = line.substr(pos);
    if (!last.empty() && last.back() == '\r') last.pop_back();
    out.push_back(last);
    return true;
}

bool Number(const std::string& text, long low, long high, std::int32_t& value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || v < low || v > high) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool Fits(const std::string& name, const std::string& text) {
    return !name.empty() && name.size() <= 15 && text.size() <= 31;
}

int Fail(const char* file, int line, const char* why) {
    std::fprintf(stderr, "make_satc: %s:%d: %s\n", file, line, why);
    return 1;
}

int MakeLes(const char* inPath, const char* outPath, std::ifstream& in) {
    std::array<std::vector<Les>, kRegions> regions;
    std::string line;
    std::vector<std::string> f;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#' || line == "\r") continue;
        std::int32_t region = 0;
        Les les;
        if (!Split(line, 4, f) || !Number(f[0], 0, kRegions - 1, region) ||
            !Number(f[1], 1, 999, les.id))
            return Fail(inPath, n, "expected region,id,name,text");
        les.name = f[2];
        les.text = f[3];
        if (!Fits(les.name, les.text)) return Fail(inPath, n, "name or text too long");
        if (regions[region].size() == kLesPerRegion) return Fail(inPath, n, "region full");
        regions[region].push_back(les);
    }
    std::string bytes;
    for (int region = 0; region < kRegions; ++region) {
        regions[region].resize(kLesPerRegion);
        for (const Les& les : regions[region]) {
            PutText(bytes, les.name, 16);
            Put32(bytes, les.id);
            Put32(bytes, region);
            PutText(bytes, les.text, 32);
        }
    }
    return WriteAtomically("make_satc", outPath, bytes);
}

int MakeStations(const char* inPath, const char* outPath, std::ifstream& in) {
    std::vector<Station> stations;
    std::string line;
    std::vector<std::string> f;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.empty() || line[0] == '#' || line == "\r") continue;
        Station s;
        if (!Split(line, 5, f) || !Number(f[0], 0, kDestinationTypes - 1, s.type) ||
            !Number(f[1], 0, 2147483647L, s.code) || !Number(f[2], 0, 999999999L, s.mobile))
            return Fail(inPath, n, "expected type,code,mobile,name,text");
        s.name = f[3];
        s.text = f[4];
        if (!Fits(s.name, s.text)) return Fail(inPath, n, "name or text too long");
        if (stations.size() == kStations) return Fail(inPath, n, "more than 64 stations");
        stations.push_back(s);
    }
    stations.resize(kStations);
    std::string bytes;
    for (const Station& s : stations) {
        PutText(bytes, s.name, 16);
        Put32(bytes, s.type);
        Put32(bytes, s.code);
        Put32(bytes, s.mobile);
        PutText(bytes, s.text, 32);
    }
    return WriteAtomically("make_satc", outPath, bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_satc les|stations IN.csv OUT.dat\n");
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "make_satc: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::string kind = argv[1];
    if (kind == "les") return MakeLes(argv[2], argv[3], in);
    if (kind == "stations") return MakeStations(argv[2], argv[3], in);
    std::fprintf(stderr, "make_satc: unknown table %s\n", argv[1]);
    return 2;
}
