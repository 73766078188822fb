// Document loader: any bytes load within the line limit, and what loads saves and reloads.
#include "terminal/DocumentFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvan::SDocumentText doc;
    if (!torvan::ParseDocument(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), doc))
        return 0;
    if (doc.lines.empty() || doc.lines.size() > 500 || doc.lines.size() != doc.breaks.size())
        std::abort();
    torvan::SDocumentText again;
    torvan::ParseDocument(torvan::SerializeDocument(doc.lines, doc.breaks), again);
    if (again.lines != doc.lines) std::abort();
    return 0;
}
