// Document loader: any bytes either load whole within the line limit or are refused, and what
// loads saves to the same bytes.
#include "terminal/DocumentFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    torvan::SDocumentText doc;
    if (!torvan::ParseDocument(bytes, doc)) {
        if (!doc.lines.empty()) std::abort(); // a refused file changes nothing
        return 0;
    }
    if (doc.lines.empty() || doc.lines.size() > 500 || doc.lines.size() != doc.breaks.size())
        std::abort();
    torvan::SDocumentText again;
    const QByteArray saved = torvan::SerializeDocument(doc.lines, doc.breaks);
    if (!torvan::ParseDocument(saved, again) || again.lines != doc.lines ||
        again.breaks != doc.breaks)
        std::abort();
    return 0;
}
