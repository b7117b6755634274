#include "tools/csv.h"

namespace tools {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Length of the well-formed UTF-8 sequence at the start of s, or 0. Refuses
// overlong forms, surrogates and code points beyond U+10FFFF.
std::size_t utf8Length(std::string_view s)
{
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    if (b < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else return 0;
    if (s.size() < n || byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return n;
}

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    std::vector<CsvRecord> records()
    {
        std::vector<CsvRecord> out;
        while (m_pos < m_text.size()) {
            CsvRecord record{m_line, {}};
            bool more = true;
            while (more) {
                record.fields.push_back(field());
                more = !atEnd() && m_text[m_pos] == ',';
                if (more) ++m_pos;
            }
            endOfLine();
            const bool emptyLine = record.fields.size() == 1 && record.fields[0].empty() && !m_quoted;
            if (!emptyLine) out.push_back(std::move(record));
        }
        return out;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    bool atLineBreak() const { return !atEnd() && (m_text[m_pos] == '\n' || m_text[m_pos] == '\r'); }

    void endOfLine()
    {
        if (atEnd()) return;
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n') ++m_pos;
        ++m_pos;
        ++m_line;
    }

    std::string field()
    {
        m_quoted = !atEnd() && m_text[m_pos] == '"';
        return m_quoted ? quotedField() : plainField();
    }

    std::string plainField()
    {
        const std::size_t start = m_pos;
        while (!atEnd() && m_text[m_pos] != ',' && !atLineBreak()) {
            if (m_text[m_pos] == '"') {
                throw BadLine(m_line, "a quote inside a field that does not begin with one (write it as \"\" inside a quoted field)");
            }
            ++m_pos;
        }
        return std::string(m_text.substr(start, m_pos - start));
    }

    std::string quotedField()
    {
        const std::size_t openedOn = m_line;
        std::string value;
        ++m_pos;
        for (;;) {
            if (atEnd()) throw BadLine(openedOn, "a quoted field that is never closed");
            const char c = m_text[m_pos];
            if (c == '"') {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
                    value += '"';
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            if (c == '\n' || (c == '\r' && !(m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n'))) ++m_line;
            value += c;
            ++m_pos;
        }
        if (!atEnd() && m_text[m_pos] != ',' && !atLineBreak()) {
            throw BadLine(m_line, "text after the closing quote of a field");
        }
        return value;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
    bool m_quoted = false;  // whether the last field read was quoted
};

bool needsQuotes(std::string_view field)
{
    return field.empty() || field.find_first_of(",\"\r\n") != std::string_view::npos;
}

} // namespace

std::size_t firstBadUtf8Line(std::string_view text)
{
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text.substr(i));
        if (n == 0) return line;
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++line;
        i += n;
    }
    return 0;
}

std::vector<CsvRecord> parseCsv(std::string_view text)
{
    if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        throw BadLine(1, "the file is UTF-16 text; save it as CSV in UTF-8");
    }
    if (const std::size_t bad = firstBadUtf8Line(text)) {
        throw BadLine(bad, "not UTF-8 text; save the file as CSV in UTF-8");
    }
    return Parser(text).records();
}

std::string csvField(std::string_view field)
{
    if (!needsQuotes(field)) return std::string(field);
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csvLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + csvField(fields[i]);
    return line + '\n';
}

} // namespace tools
