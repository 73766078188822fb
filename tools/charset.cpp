// Converts a UTF-8 dialog or menu source to the terminal's byte charset.
//
// Usage: charset IN OUT. ASCII passes unchanged and the 40 box-drawing characters of the
// line-drawing set become their bytes; any other character stops the build with its place.

#include "terminal/Cp437.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Decodes one UTF-8 sequence at pos; -1 for a malformed one.
long Decode(const std::string& s, std::size_t& pos) {
    const auto b = static_cast<unsigned char>(s[pos++]);
    if (b < 0x80) return b;
    int more = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : -1;
    if (more < 0 || b >= 0xf8) return -1;
    long c = b & (0x3f >> more);
    for (; more > 0; --more) {
        if (pos >= s.size()) return -1;
        const auto n = static_cast<unsigned char>(s[pos++]);
        if ((n & 0xc0) != 0x80) return -1;
        c = (c << 6) | (n & 0x3f);
    }
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: charset IN OUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    int line = 1, col = 1;
    for (std::size_t pos = 0; pos < text.size();) {
        const long c = Decode(text, pos);
        const int b = c < 0 ? -1 : torvan::cp437::FileByteOf(static_cast<char32_t>(c));
        if (b < 0) {
            std::fprintf(stderr,
                         "%s:%d:%d: error: character U+%04lX is not ASCII or a box-drawing "
                         "character of the terminal font\n",
                         argv[1], line, col, c < 0 ? 0xfffdL : c);
            return 1;
        }
        if (b == '\r') continue; // line ends are written as single line feeds
        out += static_cast<char>(b);
        if (b == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
    o.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!o) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
