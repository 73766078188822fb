// make_nbdp ITU.csv OUT.dat: builds the NBDP terminal's default tables (data/nbdp.dat).
//
// The tables are a small set of coast stations, each named after its place, with an invented
// selective call identifier and a paired NBDP channel of the ITU table, a few user channels on
// paired frequencies, one scan entry over them and one timer program, so that a trainee can
// call a station at once. Every ITU channel named here must be in the ITU table the build
// ships (share/data/itu.csv); a missing one fails the build.

#include "common/WriteAtomically.h"
#include "nbdp/NbdpTables.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace {

using namespace torvan::nbdp;

struct SStationRow {
    const char* name;
    int identifier;
    int mode; // 0 ARQ, 1 FEC
    int kind; // 0 channel, 1 scan entry
    int channel;
};

constexpr SStationRow kStations[] = {
    {"Lyngby Radio", 1101, 0, kKindChannel, 8005},
    {"Rogaland Radio", 1102, 0, kKindChannel, 12010},
    {"Singapore Radio", 1203, 0, kKindChannel, 16012},
    {"Perth Radio", 1304, 0, kKindChannel, 22005},
    {"Nagasaki Radio", 1405, 1, kKindChannel, 4005},
    {"Cape Town Radio", 1506, 0, kKindScanEntry, 0},
    {"Halifax Radio", 1607, 0, kKindChannel, 1},
};

// User channels on paired NBDP frequencies (ITU 4005, 8012, 12040, 16060), in 10 Hz.
constexpr SUserChannel kUserChannels[] = {
    {1, 838200, 842200},
    {2, 1249650, 1259900},
    {3, 1671300, 1683600},
    {4, 417450, 421250},
};

std::set<int> ItuChannels(const char* path) {
    std::set<int> channels;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        char* end = nullptr;
        const long c = std::strtol(line.c_str(), &end, 10);
        if (end != line.c_str() && *end == ',') channels.insert(static_cast<int>(c));
    }
    return channels;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_nbdp ITU.csv OUT.dat\n");
        return 2;
    }
    const std::set<int> itu = ItuChannels(argv[1]);
    SNbdpTables t;
    for (const SUserChannel& c : kUserChannels)
        t.userChannels.push_back(c);

    SScanEntry watch;
    watch.name = "HF Watch";
    watch.dwell_100ms = kDefaultDwell_100ms;
    watch.channels[0] = 4;
    watch.channels[1] = 1;
    watch.channels[2] = 2;
    watch.channels[3] = 3;
    watch.channelCount = CountChannels(watch);
    t.scanEntries.push_back(watch);

    for (const SStationRow& row : kStations) {
        if (row.kind == kKindChannel && row.channel >= kFirstItuChannel &&
            !itu.count(row.channel)) {
            std::fprintf(stderr, "make_nbdp: channel %d of %s is not in %s\n", row.channel,
                         row.name, argv[1]);
            return 1;
        }
        t.stations.push_back({row.name, row.identifier, row.mode, row.kind, row.channel});
    }

    STimerProgram morning;
    morning.name = "Morning Traffic";
    morning.station = 0;
    morning.start[kHour] = 8;
    morning.stop[kHour] = 8;
    morning.stop[kMinute] = 30;
    morning.onOff = 1;
    morning.text = "Daily position";
    t.timerPrograms.push_back(morning);

    const QByteArray bytes = SerializeNbdpTables(t);
    return WriteAtomically("make_nbdp", argv[2], std::string(bytes.constData(), bytes.size()));
}
