// Inmarsat-B data file and message file readers: any bytes give bounded values, the data file
// saves back to its exact layout and reads back the same, and a message never yields more
// lines than its bytes can hold.
#include "satb/SatbData.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void CheckData(const torvan::satb::SSatbData& d) {
    using namespace torvan::satb;
    for (int i = 0; i < kSettingCount; ++i)
        if (d.settings[i] < 0 || d.settings[i] >= kSettingChoices[i]) std::abort();
    if (d.satellite < 0 || d.satellite > 4 || d.nature < 1 || d.nature > 9 || d.course < 0 ||
        d.course > 359 || d.speed < 0 || d.speed > 99)
        std::abort();
    for (int i = 0; i < kTelLines; ++i)
        if (d.operability[i] < 0 || d.operability[i] > 1 || d.keyLock[i] < 0 || d.keyLock[i] > 1)
            std::abort();
    for (const SStation& s : d.stations)
        if (s.name.size() >= kTextField || s.number.size() >= kTextField) std::abort();
    for (const SLes& l : d.les)
        if (l.name.size() >= kTextField || l.remarks.size() >= kRemarks ||
            !std::isfinite(l.charge.rate1) || !std::isfinite(l.charge.rate2))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The same bytes as a data file (padded to its size so that the fields are reached) ...
    QByteArray padded = bytes;
    if (padded.size() < torvan::satb::kFileBytes)
        padded.append(torvan::satb::kFileBytes - padded.size(), '\0');
    const torvan::satb::SSatbData d = torvan::satb::ParseSatbMain(padded);
    CheckData(d);
    const QByteArray saved = torvan::satb::SerializeSatbMain(d);
    if (saved.size() != torvan::satb::kFileBytes) std::abort();
    if (!(torvan::satb::ParseSatbMain(saved) == d)) std::abort();
    CheckData(torvan::satb::ParseSatbMain(bytes));
    // ... and as a message file.
    const auto pieces = torvan::satb::ReadMessageFile(bytes);
    std::size_t text = 0;
    for (const auto& p : pieces)
        text += p.text.size() + 5;
    if (text > size) std::abort();
    return 0;
}
