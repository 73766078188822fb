#pragma once
// The activity log: operator actions with time and equipment, kept in memory for the run.

#include <QString>

#include <array>
#include <ctime>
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

QString EquipmentName(int identifier);
// "%H:%M:%S" in local time.
QString FormatLogTime(std::time_t time);
// The log as text: time, a tab, the equipment name, a tab, the text; one entry a line.
QString FormatLogLine(const SLogEntry& entry);

} // namespace torvan
