#pragma once
// The activity log: operator actions with time and equipment, kept in memory for the run.

#include <QString>

#include <array>
#include <ctime>
#include <functional>
#include <string_view>
#include <vector>

namespace torvan {

struct SLogEntry {
    std::time_t time = 0;
    int identifier = 0;
    QString text;
};

// Names shown in the Logs window's Name column, by equipment identifier.
struct SEquipmentName {
    int identifier;
    std::string_view name;
};
inline constexpr std::array<SEquipmentName, 13> kEquipmentNames = {{
    {3, "VHF"},
    {4, "HFSSB"},
    {5, "HFDSC"},
    {6, "VHFDSC"},
    {7, "SART"},
    {8, "EPIRB"},
    {9, "NAVTEX"},
    {10, "SATABDU"},
    {11, "SATATLX"},
    {12, "SATAPH"},
    {13, "SATCBDU"},
    {14, "SATCTLX"},
    {15, "NBDP"},
}};

// The sets in words, as the Logs window names them and the CSV adds beside the code.
inline constexpr std::array<SEquipmentName, 14> kEquipmentReadableNames = {{
    {3, "VHF radiotelephone"},
    {4, "HF SSB radiotelephone"},
    {5, "MF/HF DSC terminal"},
    {6, "2182 kHz receiver"},
    {7, "SART"},
    {8, "EPIRB"},
    {9, "NAVTEX receiver"},
    {10, "SAT-A below-deck unit"},
    {11, "Inmarsat-B terminal"},
    {12, "Inmarsat-C distress alert unit"},
    {13, "Inmarsat-C communication unit"},
    {14, "Inmarsat-C terminal"},
    {15, "NBDP terminal"},
    {16, "DSC watch receiver"},
}};

QString EquipmentName(int identifier);
QString EquipmentReadableName(int identifier);
// "%H:%M:%S" in local time.
QString FormatLogTime(std::time_t time);
// The log as text: time, a tab, the equipment name, a tab, the text; one entry a line.
QString FormatLogLine(const SLogEntry& entry);
// A row of the Logs window: time, a tab, the set's readable name, a tab, the text.
QString FormatLogRow(const SLogEntry& entry);

// One CSV field: quoted when it holds a comma, a quote or a line break, quotes doubled.
QString CsvField(const QString& text);
// The log as CSV (UTF-8, CRLF line ends): a heading line "Time,Equipment,Text,Name", then one
// line an entry with the local date and time ("yyyy-MM-dd HH:mm:ss"), the equipment's code
// name, the text and the set's readable name (last, so the first three columns keep their
// places). at(i) gives the i-th entry of count.
QByteArray FormatLogCsv(std::size_t count, const std::function<const SLogEntry&(std::size_t)>& at);
QByteArray FormatLogCsv(const std::vector<SLogEntry>& log);

} // namespace torvan
