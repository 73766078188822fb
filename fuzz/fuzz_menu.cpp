// Menu file parser: any bytes give a bounded tree.
#include "framework/TemplateMenu.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvan::CTemplateMenu root;
    torvan::ParseMenuText(
        root, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (int i = 0; i <= root.GetItemCount(); ++i) {
        (void)root.GetItemText(i);
        (void)root.GetSubMenu(i);
    }
    return 0;
}
