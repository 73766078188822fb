// make_itu IN.csv OUT.dat: builds the ITU channel table of the installation tree.
//
// Each data line of the table is "channel,first_khz,second_khz"; lines starting with '#', the
// header line and lines that do not parse are skipped. Every record is written as three
// little-endian signed 32-bit integers: channel, first frequency, second frequency, the
// frequencies in 0.1 kHz. The output is written to a temporary file and renamed into place.

#include "common/WriteAtomically.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Record {
    std::int32_t channel, first, second;
};

bool ParseKhz(const std::string& text, std::int32_t& tenths) {
    char* end = nullptr;
    const double khz = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(khz) || khz <= 0 || khz > 1e6) return false;
    tenths = static_cast<std::int32_t>(std::lround(khz * 10.0));
    return true;
}

bool ParseLine(const std::string& line, Record& r) {
    std::stringstream in(line);
    std::string a, b, c;
    if (!std::getline(in, a, ',') || !std::getline(in, b, ',') || !std::getline(in, c, ','))
        return false;
    char* end = nullptr;
    const long channel = std::strtol(a.c_str(), &end, 10);
    if (end == a.c_str() || channel <= 0 || channel > 1000000) return false;
    r.channel = static_cast<std::int32_t>(channel);
    return ParseKhz(b, r.first) && ParseKhz(c, r.second);
}

void Put32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_itu IN.csv OUT.dat\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "make_itu: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string bytes, line;
    int records = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Record r{};
        if (!ParseLine(line, r)) continue;
        Put32(bytes, r.channel);
        Put32(bytes, r.first);
        Put32(bytes, r.second);
        ++records;
    }
    if (records == 0) {
        std::fprintf(stderr, "make_itu: no channel records in %s\n", argv[1]);
        return 1;
    }
    return WriteAtomically("make_itu", argv[2], bytes);
}
