#include "batch/csv.h"

#include <cstdio>

namespace batch {

bool CsvReader::fail(long line, std::string message)
{
    m_error = CsvError{line, std::move(message)};
    return false;
}

bool CsvReader::next(std::vector<std::string>& fields)
{
    if (m_error) return false;
    fields.clear();
    if (!m_started) {
        m_started = true;
        if (m_in.peek() == 0xEF) {
            char bom[3] = {};
            m_in.read(bom, 3);
            if (m_in.gcount() != 3 || static_cast<unsigned char>(bom[1]) != 0xBB ||
                static_cast<unsigned char>(bom[2]) != 0xBF) {
                return fail(1, "invalid UTF-8");
            }
        }
    }

    std::string field;
    bool quoted = false;      // inside a quoted field
    bool wasQuoted = false;   // the current field was quoted and has closed
    bool any = false;         // the record has at least one character
    m_recordLine = m_line;

    const auto endField = [&]() -> bool {
        if (!isValidUtf8(field)) return fail(m_line, "invalid UTF-8");
        fields.push_back(std::move(field));
        field.clear();
        wasQuoted = false;
        return true;
    };

    for (;;) {
        const int c = m_in.get();
        if (c == std::char_traits<char>::eof()) {
            if (m_in.bad()) return fail(m_line, "read error");
            if (quoted) return fail(m_recordLine, "a quoted field is not closed");
            if (!any) return false;
            return endField();
        }
        if (quoted) {
            if (c == '"') {
                if (m_in.peek() == '"') {
                    m_in.get();
                    field.push_back('"');
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                if (c == '\n') ++m_line;
                field.push_back(static_cast<char>(c));
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && m_in.peek() == '\n') m_in.get();
            if (!any) {  // an empty line holds no record
                m_recordLine = ++m_line;
                continue;
            }
            const bool ok = endField();
            ++m_line;
            return ok;
        }
        any = true;
        if (c == ',') {
            if (!endField()) return false;
            continue;
        }
        if (wasQuoted) return fail(m_line, "text after a closing quote");
        if (c == '"') {
            if (!field.empty()) return fail(m_line, "a quote inside an unquoted field");
            quoted = true;
            continue;
        }
        field.push_back(static_cast<char>(c));
    }
}

bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

std::string csvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", u);
                out += buf;
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
    return out;
}

} // namespace batch
