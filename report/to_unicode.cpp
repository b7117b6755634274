#include "to_unicode.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace report {

std::uint16_t drawnCode(char32_t c) { return c <= 0xFFFF ? static_cast<std::uint16_t>(c) : std::uint16_t{0x20}; }

namespace {

std::string hex(std::uint16_t code)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "<%04X>", static_cast<unsigned>(code));
    return buf;
}

// A CMap section holds at most 100 entries.
void section(std::string& out, const char* op, const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); i += 100) {
        const std::size_t n = std::min<std::size_t>(100, lines.size() - i);
        out += std::to_string(n) + " begin" + op + "\n";
        for (std::size_t k = i; k < i + n; ++k) out += lines[k];
        out += std::string("end") + op + "\n";
    }
}

} // namespace

std::string toUnicodeCMap(const std::set<std::uint16_t>& codes)
{
    std::vector<std::string> chars, ranges;
    for (auto it = codes.begin(); it != codes.end();) {
        const std::uint16_t first = *it;
        std::uint16_t last = first;
        // A bfrange may only step the last byte.
        while (++it != codes.end() && *it == last + 1 && (*it >> 8) == (first >> 8)) last = *it;
        if (last == first) chars.push_back(hex(first) + " " + hex(first) + "\n");
        else ranges.push_back(hex(first) + " " + hex(last) + " " + hex(first) + "\n");
    }
    std::string out = "/CIDInit /ProcSet findresource begin\n"
                      "12 dict begin\n"
                      "begincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n"
                      "/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    section(out, "bfchar", chars);
    section(out, "bfrange", ranges);
    out += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return out;
}

} // namespace report
