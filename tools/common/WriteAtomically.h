#pragma once
// Writes a generated file of the installation tree the way the program saves its files: to a
// temporary file beside the target, then renamed over it, so an interrupted build never
// leaves a truncated file behind. Returns 0, or 1 after a message naming the tool.

#include <cstdio>
#include <fstream>
#include <string>

inline int WriteAtomically(const char* tool, const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot rename %s\n", tool, tmp.c_str());
        return 1;
    }
    return 0;
}
