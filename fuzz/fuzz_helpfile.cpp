// libFuzzer target: the help file reader takes any bytes.

#include "platform/HelpFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvan::CHelpFile help;
    help.Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const auto& [number, topic] : help.Topics())
        (void)help.Find(number);
    return 0;
}
