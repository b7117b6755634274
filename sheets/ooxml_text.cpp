// Escaping a cell's text for OOXML.

#include "sheets/ooxml_text.h"

#include <algorithm>

namespace sheets {

namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

constexpr std::string_view kNonCharacters[] = {"\xEF\xBF\xBE", "\xEF\xBF\xBF"};  // U+FFFE, U+FFFF

// Whether what follows "_xHHHH" is written beginning with a "_": a "_", or
// a character written as an escape (U+FFFE, U+FFFF, a C0 control the writer
// escapes), which would close "_xHHHH_" as an escape a reader decodes.
bool closesAnEscape(std::string_view after)
{
    if (after.empty()) return false;
    const char c = after.front();
    if (c == '_' || after.starts_with(kNonCharacters[0]) || after.starts_with(kNonCharacters[1])) return true;
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n';
}

} // namespace

std::string ooxmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Every escape begins at a "_" or at the lead byte of U+FFFE or U+FFFF:
    // the text between them is copied whole.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t next = std::min(text.find_first_of("_\xEF", i), text.size());
        out.append(text.substr(i, next - i));
        if (next == text.size()) break;
        const std::string_view rest = text.substr(next);
        if (rest.size() >= 7 && rest[0] == '_' && rest[1] == 'x' && std::all_of(rest.begin() + 2, rest.begin() + 6, isHex) &&
            closesAnEscape(rest.substr(6))) {
            out += "_x005F_";
            i = next + 1;
        } else if (rest.starts_with(kNonCharacters[0]) || rest.starts_with(kNonCharacters[1])) {
            out += rest.starts_with(kNonCharacters[0]) ? "_xFFFE_" : "_xFFFF_";
            i = next + 3;
        } else {
            out.push_back(rest[0]);
            i = next + 1;
        }
    }
    return out;
}

} // namespace sheets
