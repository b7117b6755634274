#include "batch/output.h"

#include "sheets/csv.h"
#include "sheets/formula_guard.h"
#include "text/messages.h"
#include "text/quoting.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace batch {

std::string jsonString(std::string_view text)
{
    std::string out;
    appendJsonString(out, text);
    return out;
}

namespace {

// A JSON string literal added to out: a std::string, or the writer's lines.
template <typename Out>
void putJsonString(Out& out, std::string_view text)
{
    out.push_back('"');
    // The runs between the characters that are escaped go in whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u >= 0x20 && u != '"' && u != '\\') continue;
        out.append(text.substr(run, i - run));
        run = i + 1;
        switch (u) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += std::string_view(buf);
        }
        }
    }
    out.append(text.substr(run));
    out.push_back('"');
}

} // namespace

void appendJsonString(std::string& out, std::string_view text) { putJsonString(out, text); }

void ResultWriter::Lines::grow(std::size_t n)
{
    // Room for a write's worth of lines at least, so that the room is
    // made once; a line longer than that gets room of its own.
    const std::size_t capacity = std::max({2 * m_capacity, m_size + n, 2 * kWriteSize});
    auto data = std::make_unique<char[]>(capacity);
    if (m_size) std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}

void ResultWriter::begin(const ScheduleColumns& columns)
{
    m_own = columns.own;
    m_iec = columns.iec;
    m_ownNames.clear();
    m_ownKeys.clear();
    m_language = m_headers.value_or(headerLanguageOf(columns));
    m_catalogueDn = columns.catalogueDn;
    m_ownSource.clear();
    for (const std::size_t i : m_own) {
        m_ownSource.push_back(columns.names[i]);
        // JSON keeps them apart in "schedule": only CSV needs another name.
        const std::string name(text::trimmed(columns.names[i]));
        std::string key = name;
        for (int n = 2; std::find(m_ownKeys.begin(), m_ownKeys.end(), key) != m_ownKeys.end(); ++n) {
            key = name + " (" + std::to_string(n) + ")";
        }
        m_ownNames.push_back(ownColumnName(name, m_language));
        m_ownKeys.push_back(std::move(key));
    }
    header(m_language);
}

std::string ResultWriter::renamed() const
{
    if (m_format != Format::Csv) return {};
    return renamedColumns(m_ownSource, m_ownNames);
}

void ResultWriter::header(HeaderLanguage language)
{
    if (m_format != Format::Csv) return;
    if (m_bom) m_line += "\xEF\xBB\xBF";
    const auto& names = outputHeaders(language);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) m_line.push_back(',');
        m_line += names[i];
        if (m_catalogueDn && kOutputColumns[i] == "dn") {
            m_line.push_back(',');
            m_line += language == HeaderLanguage::Chinese ? kCatalogueDnChinese : kCatalogueDnColumn;
        }
    }
    if (m_iec) {
        for (const auto name : iecHeaders(language)) {
            m_line.push_back(',');
            m_line += name;
        }
    }
    for (const auto& name : m_ownNames) {
        m_line.push_back(',');
        appendCell(name);
    }
    m_line.push_back('\n');
    put();
}

namespace {

// The characters that make a CSV cell quoted, as a table: a cell is scanned
// once, a byte at a time, with one look-up for each.
constexpr std::array<bool, 256> kQuoted = [] {
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>(',')] = t[static_cast<unsigned char>('"')] = true;
    t[static_cast<unsigned char>('\r')] = t[static_cast<unsigned char>('\n')] = true;
    return t;
}();

// Whether a byte of the word is b: the zero-byte test on w ^ b in each byte.
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;
constexpr std::uint64_t hasByte(std::uint64_t w, unsigned char b)
{
    const std::uint64_t x = w ^ (kOnes * b);
    return (x - kOnes) & ~x & kHighs;
}

// Where the first character that makes a cell quoted is, or size: eight
// bytes at a time, as a line's cells are scanned once each.
std::size_t firstQuoted(std::string_view value)
{
    std::size_t i = 0;
    for (; i + 8 <= value.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, value.data() + i, 8);
        if (hasByte(w, ',') | hasByte(w, '"') | hasByte(w, '\r') | hasByte(w, '\n')) break;
    }
    while (i < value.size() && !kQuoted[static_cast<unsigned char>(value[i])]) ++i;
    return i;
}

// Copies n bytes from p to at when none of them makes a cell quoted: a
// word at a time where the cell has eight bytes, the last word overlapping
// the one before, so that the cell is read once and a short one costs no
// call of memcpy. False, with part of it copied, when one does. Writes at
// most n + 8 bytes from at.
bool copyPlain(char* at, const char* p, std::size_t n)
{
    // The four are below '-' (0x2D), and the digits, the point, the minus,
    // letters and UTF-8 are not: the four are looked for only in a word
    // with a byte below it (a space, a parenthesis).
    const auto quotes = [](std::uint64_t w) {
        const bool low = ((w - kOnes * 0x2D) & ~w & kHighs) != 0;
        return low && (hasByte(w, ',') | hasByte(w, '"') | hasByte(w, '\r') | hasByte(w, '\n')) != 0;
    };
    std::uint64_t w;
    if (n >= 8) {
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::memcpy(&w, p + i, 8);
            if (quotes(w)) return false;
            std::memcpy(at + i, &w, 8);
        }
        if (i < n) {
            std::memcpy(&w, p + n - 8, 8);
            if (quotes(w)) return false;
            std::memcpy(at + n - 8, &w, 8);
        }
        return true;
    }
    if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        if (quotes(head | std::uint64_t{tail} << 32)) return false;
        std::memcpy(at, &head, 4);
        std::memcpy(at + n - 4, &tail, 4);
        return true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (kQuoted[static_cast<unsigned char>(p[i])]) return false;
        at[i] = p[i];
    }
    return true;
}

// The room putGuarded may write in for a cell of n bytes.
constexpr std::size_t guardedRoom(std::size_t n) { return 2 * n + 12; }

// The first characters the guard looks at (sheets/formula_guard.h), and the
// apostrophe, which a guarded text may begin with: one look-up for each cell.
constexpr std::array<bool, 256> kFormulaStart = [] {
    std::array<bool, 256> t{};
    for (const char c : {'=', '+', '-', '@', '\t', '\r', '\''}) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

// A cell that is guarded or quoted: few are, and apart from the others'
// path they leave it short enough to be made in place.
char* putRare(char* at, std::string_view value, bool guard)
{
    char* const start = at;
    if (guard) {
        *at++ = '\'';
        if (copyPlain(at, value.data(), value.size())) return at + value.size();
        at = start;
    }
    const std::size_t i = firstQuoted(value);
    *at++ = '"';
    if (guard) *at++ = '\'';
    std::memcpy(at, value.data(), i);
    at += i;
    for (const char c : value.substr(i)) {
        if (c == '"') *at++ = '"';
        *at++ = c;
    }
    *at++ = '"';
    return at;
}

// A cell as sheets::appendField writes sheets::guardedCell(value), from at
// on: the apostrophe is no character that quotes, so the guard goes in
// before the text without a copy of it. Takes guardedRoom(size) bytes of room.
char* putGuarded(char* at, std::string_view value)
{
    if (!value.empty() && kFormulaStart[static_cast<unsigned char>(value.front())] && sheets::needsGuard(value)) {
        return putRare(at, value, true);
    }
    if (copyPlain(at, value.data(), value.size())) return at + value.size();
    return putRare(at, value, false);
}

} // namespace

void ResultWriter::appendCell(std::string_view value)
{
    if (!m_terminal) {
        m_line.setEnd(putGuarded(m_line.room(guardedRoom(value.size())), value));
        return;
    }
    m_cell.clear();
    sheets::appendField(m_cell, text::forTerminal(sheets::guardedCell(value)));
    m_line += m_cell;
}

void ResultWriter::appendJson(std::string_view value)
{
    if (m_terminal) {
        m_line += text::forTerminal(jsonString(value), text::EscapeStyle::Json);
    } else {
        putJsonString(m_line, value);
    }
}

void ResultWriter::write(const RowResult& r, const std::vector<std::string>& input)
{
    const auto values = columnValues(r);
    // A line read short of the header has none of its last columns.
    const auto own = [&](std::size_t i) {
        return m_own[i] < input.size() ? std::string_view(input[m_own[i]]) : std::string_view();
    };
    if (m_format == Format::Csv) {
        // Each cell is followed by a ',', the last one's made the line's end.
        const auto cell = [&](std::string_view value) {
            if (m_terminal) {
                appendCell(value);
                m_line.push_back(',');
                return;
            }
            char* at = putGuarded(m_line.room(guardedRoom(value.size())), value);
            *at++ = ',';
            m_line.setEnd(at);
        };
        for (std::size_t i = 0; i < values.size(); ++i) {
            cell(values[i] == &r.status ? statusWord(r.status, m_language) : std::string_view(*values[i]));
            if (m_catalogueDn && values[i] == &r.dn) cell(r.catalogue_dn);
        }
        if (m_iec) {
            for (const std::string* v : iecValues(r)) cell(*v);
        }
        for (std::size_t i = 0; i < m_own.size(); ++i) cell(own(i));
        m_line.back() = '\n';
    } else {
        if (m_refusal) return;
        const auto notUtf8 = [](std::string_view text) { return sheets::firstBadUtf8(text) != std::string_view::npos; };
        bool refused = std::any_of(values.begin(), values.end(), [&](const std::string* v) { return notUtf8(*v); }) ||
                       notUtf8(r.catalogue_dn);
        for (std::size_t i = 0; i < m_own.size() && !refused; ++i) refused = notUtf8(own(i));
        if (refused) {
            m_refusal = text::msg("line {0}: a text that is not UTF-8 (a catalogue model?) cannot be written as JSON; "
                                  "write CSV instead",
                                  {std::to_string(m_written + 1)});
            flush();  // the lines before it are written
            return;
        }
        m_line.push_back('{');
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) m_line.push_back(',');
            // The keys are plain ASCII names: nothing in them to escape.
            m_line.push_back('"');
            m_line += kOutputColumns[i];
            m_line += "\":";
            appendJson(*values[i]);
            if (m_catalogueDn && values[i] == &r.dn) {
                m_line += ",\"";
                m_line += kCatalogueDnColumn;
                m_line += "\":";
                appendJson(r.catalogue_dn);
            }
        }
        if (m_iec) {
            const auto iec = iecValues(r);
            for (std::size_t i = 0; i < iec.size(); ++i) {
                m_line += ",\"";
                m_line += kIecOutputColumns[i];
                m_line += "\":";
                appendJson(*iec[i]);
            }
            // Made of the check's own keys and shortest numbers: nothing to escape.
            m_line += ",\"";
            m_line += kIecInputsKey;
            m_line += "\":";
            if (r.iec_inputs.empty()) {
                m_line += "null";
            } else {
                const auto& in = r.iec_inputs;
                for (std::size_t i = 0; i < in.count; ++i) {
                    m_line += i ? ",\"" : "{\"";
                    m_line += in.figures[i].first;
                    m_line += "\":";
                    m_line += std::string_view(text::shortest(in.figures[i].second));
                }
                if (in.saturated) m_line += *in.saturated ? ",\"saturated\":true" : ",\"saturated\":false";
                m_line.push_back('}');
            }
        }
        if (!m_own.empty()) {
            m_line += ",\"schedule\":{";
            for (std::size_t i = 0; i < m_own.size(); ++i) {
                if (i) m_line.push_back(',');
                appendJson(m_ownKeys[i]);
                m_line.push_back(':');
                appendJson(own(i));
            }
            m_line.push_back('}');
        }
        m_line.push_back('}');
        m_line.push_back('\n');
    }
    put();
    ++m_written;
}

// errno is cleared before each write, so that the reason kept is the one of
// the write that failed, never one left over from an earlier call (a
// conversion, a file looked at), and a failure that sets none is said so.
void ResultWriter::put()
{
    if (m_line.size() >= kWriteSize) flush();
}

void ResultWriter::flush()
{
    if (m_line.empty()) return;
    errno = 0;
    m_out.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
    if (!m_out && !m_errno) m_errno = errno;
    m_line.clear();
}

bool ResultWriter::finish()
{
    flush();
    errno = 0;
    if (!m_out.flush() && !m_errno) m_errno = errno;
    return good();
}

text::Message cannotWrite(const std::string& name, int error)
{
    return text::msg("cannot write {0}: {1}", {name, error != 0 ? std::strerror(error) : vocab::N_("a write failed")});
}

text::Message ResultWriter::fault() const
{
    if (m_refusal) return text::msg("cannot write {0}: {1}", {m_name, *m_refusal});
    return cannotWrite(m_name, m_errno);
}

} // namespace batch
