#include "text/quoting.h"

#include "text/utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace text {

namespace {

enum class Kind { Plain, Control, Invisible, Bidi };

Kind kindOf(char32_t c)
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return Kind::Control;
    if (c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
        return Kind::Bidi;
    }
    const auto in = [c](char32_t lo, char32_t hi) { return c >= lo && c <= hi; };
    if (c == 0x00A0 || c == 0x00AD || c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x1680 || c == 0x17B4 ||
        c == 0x17B5 || in(0x180B, 0x180F) || in(0x2000, 0x200D) || in(0x2028, 0x2029) || c == 0x202F ||
        in(0x205F, 0x2065) || in(0x206A, 0x206F) || c == 0x3000 || c == 0x3164 || in(0xFE00, 0xFE0F) ||
        c == 0xFEFF || c == 0xFFA0 || in(0xFFF0, 0xFFFB) || in(0xE0000, 0xE0FFF)) {
        return Kind::Invisible;
    }
    return Kind::Plain;
}

std::string escapeOf(char32_t c)
{
    switch (c) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    default: break;
    }
    char buf[16];
    if (c < 0x80) std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
    else if (c <= 0xFFFF) std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
    else std::snprintf(buf, sizeof buf, "\\U%08X", static_cast<unsigned>(c));
    return buf;
}

// Calls f(bytes, code point or nothing for a byte that is not UTF-8) for each
// character; stops when f returns false.
template <typename F>
void forEachCharacter(std::string_view s, F f)
{
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = text::utf8Length(s.substr(i));
        const std::string_view bytes = s.substr(i, n ? n : 1);
        if (!f(bytes, n ? std::optional<char32_t>(text::codePoint(bytes, n)) : std::nullopt)) return;
        i += bytes.size();
    }
}

std::string badByte(std::string_view bytes)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(bytes[0])));
    return buf;
}

std::string escapedText(std::string_view s, std::size_t maxChars, bool inQuotes)
{
    std::string out;
    std::size_t count = 0;
    forEachCharacter(s, [&](std::string_view bytes, std::optional<char32_t> c) {
        if (count++ == maxChars) {
            out += "…";
            return false;
        }
        if (!c) out += badByte(bytes);
        else if (kindOf(*c) != Kind::Plain) out += escapeOf(*c);
        else if (inQuotes && (*c == '"' || *c == '\\')) out += {'\\', static_cast<char>(*c)};
        else out += bytes;
        return true;
    });
    return out;
}

} // namespace

std::string quoted(std::string_view s, std::size_t maxChars) { return '"' + escapedText(s, maxChars, true) + '"'; }

std::string escaped(std::string_view s) { return escapedText(s, std::string_view::npos, false); }

std::string insideDoubledQuotes(std::string_view name, char quote)
{
    std::string s(1, quote);
    for (const char c : name) {
        if (c == quote) s += quote;
        s += c;
    }
    return s + quote;
}

std::string forTerminal(std::string_view s, EscapeStyle style)
{
    std::string out;
    forEachCharacter(s, [&](std::string_view bytes, std::optional<char32_t> c) {
        const bool json = style == EscapeStyle::Json;
        if (!c) {
            out += json ? "\\uFFFD" : badByte(bytes);
        } else if (const Kind k = kindOf(*c); k == Kind::Control || k == Kind::Bidi) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(*c));
            out += json ? std::string(buf) : escapeOf(*c);
        } else {
            out += bytes;
        }
        return true;
    });
    return out;
}

std::string visible(std::string_view s)
{
    std::string out;
    forEachCharacter(s, [&](std::string_view bytes, std::optional<char32_t> c) {
        if (!c || kindOf(*c) == Kind::Plain) out += bytes;
        return true;
    });
    return out;
}

std::optional<std::string_view> nearMatch(std::string_view value, std::span<const std::string_view> known,
                                          bool ignoreAsciiCase)
{
    const auto same = [ignoreAsciiCase](std::string_view a, std::string_view b) {
        return ignoreAsciiCase ? equalAsciiCase(a, b) : a == b;
    };
    const std::string seen = visible(value);
    for (const std::string_view name : known) {
        if (same(value, name)) return std::nullopt;
    }
    for (const std::string_view name : known) {
        if (same(text::trimmed(seen), name)) return name;
    }
    return std::nullopt;
}

std::string substituted(std::string_view text, std::span<const std::string_view> args)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '0');
            if (n < args.size()) {
                out += args[n];
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::size_t characterCount(std::string_view utf8)
{
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

namespace {

// The wide and full-width blocks of Unicode's East Asian Width.
bool wide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

} // namespace

std::size_t displayColumns(std::string_view utf8)
{
    std::size_t columns = 0;
    while (!utf8.empty()) {
        const std::size_t n = utf8Length(utf8);
        columns += n && wide(codePoint(utf8, n)) ? 2 : 1;
        utf8.remove_prefix(n ? n : 1);
    }
    return columns;
}

std::string counted(std::size_t n, std::string_view singular, std::string_view plural)
{
    return std::to_string(n) + ' ' + std::string(n == 1 ? singular : plural);
}

std::string listed(std::span<const std::string_view> names, std::string_view separator,
                   std::optional<std::string_view> last)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) list += i + 1 == names.size() ? last.value_or(separator) : separator;
        list += names[i];
    }
    return list;
}

bool equalAsciiCase(std::string_view a, std::string_view b)
{
    // Only A-Z fold, whatever the locale: names and symbols are ASCII.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool endsWithAsciiCase(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && equalAsciiCase(s.substr(s.size() - tail.size()), tail);
}

std::string shortest(double value)
{
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}

} // namespace text
