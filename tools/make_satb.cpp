// make_satb OUT.dat: the default data file of the Inmarsat-B terminal (data/Satbmain.dat).
//
// All settings start at their first choice, the distress message at "Undesignated". The LES
// list holds land earth stations of the four ocean regions, coded region x 100 + station
// (0xx AOR-W, 1xx AOR-E, 2xx POR, 3xx IOR), named after their places; the station list holds a
// few shore telex subscribers. The file is written through the terminal's own writer, so it has
// exactly the layout the terminal reads.

#include "platform/Paths.h"
#include "satb/SatbData.h"

#include <QString>

#include <array>
#include <cstdio>

namespace {

struct SLesRow {
    int code;
    const char* name;
    float shoreRate; // USD a minute, telex to a shore subscriber
    float shipRate;  // USD a minute, telex to another ship
    const char* remarks;
};

constexpr std::array<SLesRow, 22> kLesTable = {{
    // AOR-W
    {1, "Southbury AOR-W", 4.90f, 6.20f, "Atlantic West, 24 h operator"},
    {2, "Santa Paula AOR-W", 5.10f, 6.40f, "Atlantic West, automatic service"},
    {14, "Tangua AOR-W", 5.60f, 6.90f, "Atlantic West, South America"},
    // AOR-E
    {102, "Falmouth AOR-E", 4.80f, 6.10f, "Atlantic East, 24 h operator"},
    {104, "Eik AOR-E", 4.95f, 6.25f, "Atlantic East, North Sea traffic"},
    {105, "Fucino AOR-E", 5.20f, 6.50f, "Atlantic East, Mediterranean"},
    {112, "Burum AOR-E", 4.85f, 6.15f, "Atlantic East, automatic service"},
    {120, "Thermopylae AOR-E", 5.30f, 6.60f, "Atlantic East, Eastern Med."},
    // POR
    {201, "Santa Paula POR", 5.10f, 6.40f, "Pacific, automatic service"},
    {203, "Yamaguchi POR", 5.40f, 6.70f, "Pacific, 24 h operator"},
    {210, "Sentosa POR", 5.25f, 6.55f, "Pacific, South China Sea"},
    {211, "Beijing POR", 5.50f, 6.80f, "Pacific, automatic service"},
    {212, "Perth POR", 5.35f, 6.65f, "Pacific, Australian waters"},
    {217, "Nakhodka POR", 5.70f, 7.00f, "Pacific, Sea of Japan"},
    // IOR
    {302, "Falmouth IOR", 4.80f, 6.10f, "Indian Ocean, 24 h operator"},
    {304, "Eik IOR", 4.95f, 6.25f, "Indian Ocean, automatic service"},
    {305, "Fucino IOR", 5.20f, 6.50f, "Indian Ocean, Red Sea traffic"},
    {306, "Ata IOR", 5.45f, 6.75f, "Indian Ocean, Black Sea link"},
    {310, "Sentosa IOR", 5.25f, 6.55f, "Indian Ocean, Malacca Strait"},
    {312, "Perth IOR", 5.35f, 6.65f, "Indian Ocean, Australian waters"},
    {328, "Pune IOR", 5.60f, 6.90f, "Indian Ocean, Arabian Sea"},
    {335, "Jeddah IOR", 5.55f, 6.85f, "Indian Ocean, Persian Gulf"},
}};

// Shore telex subscribers: name, the number dialled (country telex code and subscriber), the
// answerback and a remark.
struct SStationRow {
    const char* name;
    const char* number;
    const char* answerback;
    const char* remarks;
};

constexpr std::array<SStationRow, 8> kStationTable = {{
    {"Falmouth Harbour", "51945210", "945210 FALHM G", "Harbour master"},
    {"Rotterdam Agent", "44281735", "281735 RTMAG NL", "Ship's agent"},
    {"Bergen Pilots", "56428913", "428913 BGPIL N", "Pilot ordering"},
    {"Hamburg Owners", "41217364", "217364 HBOWN D", "Owners' office"},
    {"Singapore Agent", "87552190", "552190 SGAGT RS", "Ship's agent"},
    {"Yokohama Port", "72374621", "374621 YKPRT J", "Port control"},
    {"Fremantle Chandler", "71936458", "936458 FRCHA AA", "Provisions, stores"},
    {"Piraeus Repairs", "60213587", "213587 PIREP GR", "Repair yard"},
}};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_satb OUT.dat\n");
        return 2;
    }
    torvan::satb::SSatbData data;
    for (std::size_t i = 0; i < kLesTable.size(); ++i) {
        const SLesRow& row = kLesTable[i];
        torvan::satb::SLes& les = data.les[i];
        les.code = row.code;
        les.name = row.name;
        les.charge = {row.shoreRate, "USD/min", "Telex to shore",
                      row.shipRate,  "USD/min", "Telex ship-ship"};
        les.remarks = row.remarks;
    }
    for (std::size_t i = 0; i < kStationTable.size(); ++i) {
        const SStationRow& row = kStationTable[i];
        data.stations[i] = {row.name, row.number, row.answerback, row.remarks};
    }
    if (!torvan::SaveFileAtomically(QString::fromLocal8Bit(argv[1]),
                                    torvan::satb::SerializeSatbMain(data))) {
        std::fprintf(stderr, "make_satb: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
