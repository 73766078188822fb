// libFuzzer target: the panel picture reader takes any bytes without reading outside them.

#include "framework/PanelPicture.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvan::CPanelPicture picture;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (picture.LoadFromBytes(bytes) == torvan::CPanelPicture::LoadResult::Loaded) {
        // A picture that loads has the size it claims.
        if (picture.Image().width() != picture.GetWidth()) __builtin_trap();
    }
    return 0;
}
