#include "sheets/csv.h"

#include "text/utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace sheets {

namespace {

bool endsLine(char c, int next) { return c == '\n' || (c == '\r' && next != '\n'); }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The offset of the first of the n bytes at p that is one of a, b, c and d,
// or n; high says whether any byte before it is not ASCII. Eight bytes at a
// time: a record is searched, not walked.
std::size_t findAny(const char* p, std::size_t n, char a, char b, char c, char d, bool& high)
{
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u, kTops = 0x8080808080808080u;
        // A byte's top bit for each byte of v that is zero; the lowest is exact.
        const auto zeros = [](std::uint64_t v) { return (v - kOnes) & ~v & kTops; };
        const auto each = [](char x) { return kOnes * static_cast<unsigned char>(x); };
        const std::uint64_t wa = each(a), wb = each(b), wc = each(c), wd = each(d);
        std::uint64_t tops = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (const std::uint64_t hit = zeros(w ^ wa) | zeros(w ^ wb) | zeros(w ^ wc) | zeros(w ^ wd)) {
                const int before = std::countr_zero(hit) / 8;
                if (before > 0) tops |= w & (~std::uint64_t{0} >> (64 - 8 * before));
                high = high || (tops & kTops) != 0;
                return i + static_cast<std::size_t>(before);
            }
            tops |= w;
        }
        high = high || (tops & kTops) != 0;
    }
    for (; i < n; ++i) {
        const char x = p[i];
        if (x == a || x == b || x == c || x == d) return i;
        high = high || static_cast<unsigned char>(x) >= 0x80;
    }
    return n;
}

} // namespace

// What was read ahead, then the rest of the stream, in chunks that the
// reader searches in place (the stream is the reader's alone: nothing reads
// it after it).
class Reader::Replay final : public std::streambuf {
public:
    Replay(std::string ahead, std::streambuf& rest) : m_ahead(std::move(ahead)), m_rest(rest)
    {
        setg(m_ahead.data(), m_ahead.data(), m_ahead.data() + m_ahead.size());
    }

    // What the chunk holds from the next character on; empty only at the end
    // of the input.
    std::string_view held()
    {
        if (gptr() == egptr() && sgetc() == traits_type::eof()) return {};
        return {gptr(), static_cast<std::size_t>(egptr() - gptr())};
    }
    void skip(std::size_t n) { gbump(static_cast<int>(n)); }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (!m_ahead.empty()) std::string().swap(m_ahead);
        const std::streamsize n = m_rest.sgetn(m_chunk, sizeof m_chunk);
        if (n <= 0) return traits_type::eof();
        setg(m_chunk, m_chunk, m_chunk + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string m_ahead;
    std::streambuf& m_rest;
    char m_chunk[16 * 1024];
};

char delimiterChar(Delimiter delimiter)
{
    switch (delimiter) {
    case Delimiter::Semicolon: return ';';
    case Delimiter::Tab: return '\t';
    case Delimiter::Comma:
    case Delimiter::Found: break;
    }
    return ',';
}

Reader::Reader(std::istream& in, Recovery recovery, Delimiter delimiter)
    : m_in(in), m_recovery(recovery), m_delimiter(delimiter), m_separator(delimiterChar(delimiter))
{
}

Reader::~Reader() = default;

void Reader::findDelimiter(std::streambuf& in)
{
    constexpr Delimiter kCandidates[] = {Delimiter::Comma, Delimiter::Semicolon, Delimiter::Tab};
    std::string ahead;
    std::optional<Delimiter> firstAny;
    std::size_t counts[3] = {};
    bool quoted = false;
    const auto best = [&] {
        std::size_t at = 0;
        for (std::size_t i = 1; i < 3; ++i) at = counts[i] > counts[at] ? i : at;
        return at;
    };
    m_delimiter = Delimiter::Comma;
    for (;;) {
        if (ahead.size() == kMaxRecordBytes) {  // a line beyond the bound decides nothing
            m_delimiter = firstAny.value_or(Delimiter::Comma);
            break;
        }
        const int c = in.sbumpc();
        const bool end = c == std::char_traits<char>::eof();
        if (!end) ahead.push_back(static_cast<char>(c));
        if (!end && c == '"') quoted = !quoted;
        if (!end && !quoted) {
            for (std::size_t i = 0; i < 3; ++i) counts[i] += c == delimiterChar(kCandidates[i]);
        }
        if (end || (!quoted && (c == '\n' || c == '\r'))) {
            const std::size_t at = best();
            if (counts[at] >= 2) {
                m_delimiter = kCandidates[at];
                break;
            }
            if (counts[at] == 1 && !firstAny) firstAny = kCandidates[at];
            counts[0] = counts[1] = counts[2] = 0;
            if (end) {
                m_delimiter = firstAny.value_or(Delimiter::Comma);
                break;
            }
        }
    }
    m_separator = delimiterChar(m_delimiter);
    m_replay = std::make_unique<Replay>(std::move(ahead), in);
}

std::size_t firstBadUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = text::utf8Length(text.substr(i));
        if (n == 0) return i;
        i += n;
    }
    return std::string_view::npos;
}

std::string replacedBadUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = text::utf8Length(text.substr(i));
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

std::string limitText(Fault fault)
{
    if (fault == Fault::RecordTooLong) return "line longer than " + std::string(kMaxRecordText);
    if (fault == Fault::TooManyFields) return "more than " + std::to_string(kMaxFields) + " fields";
    return {};
}

bool Reader::fail(long line, Fault fault)
{
    m_error = Error{line, fault};
    return false;
}

bool Reader::spoilRecord(Replay& in, long line, Fault fault, std::size_t& bytes)
{
    if (!m_rowFault) m_rowFault = Error{line, fault};
    for (;;) {
        const std::string_view chunk = in.held();
        if (chunk.empty()) return true;
        bool high = false;
        const std::size_t most = std::min(chunk.size(), kMaxRecordBytes - bytes);
        const std::size_t at = findAny(chunk.data(), most, '\n', '\r', '\n', '\r', high);
        bytes += at;
        in.skip(at);
        if (at < chunk.size() && (chunk[at] == '\n' || chunk[at] == '\r')) return true;
        if (at == most && at < chunk.size()) return fail(m_recordLine, Fault::RecordTooLong);
    }
}

bool Reader::next()
{
    if (m_error) return false;
    m_rowFault.reset();
    m_quoted.clear();
    m_record.clear();
    m_spans.clear();
    m_fields.clear();
    std::streambuf* in = m_replay ? m_replay.get() : m_in.rdbuf();
    if (!in) return false;
    if (!m_replay && m_delimiter != Delimiter::Found) m_replay = std::make_unique<Replay>(std::string(), *in);
    // Characters are taken from the stream's buffer itself: a formatted read
    // of each would cost more than the rest of the record's reading.
    bool ok = false;
    try {
        if (m_delimiter == Delimiter::Found) findDelimiter(*in);
        ok = readRecord(*m_replay);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // What the stream would have told as a bad read.
        ok = fail(m_line, Fault::ReadError);
    }
    // The views once the record is whole: its buffer may move while it grows.
    if (m_fields.empty()) {
        for (const auto& [at, size] : m_spans) m_fields.emplace_back(m_record.data() + at, size);
    }
    return ok;
}

bool Reader::next(std::vector<std::string>& fields)
{
    const bool ok = next();
    fields.resize(m_fields.size());
    for (std::size_t i = 0; i < m_fields.size(); ++i) fields[i].assign(m_fields[i]);
    return ok;
}

bool Reader::readPlainLine(Replay& in)
{
    const std::string_view chunk = in.held();
    if (chunk.empty()) return false;
    const char* lf = static_cast<const char*>(std::memchr(chunk.data(), '\n', chunk.size()));
    if (!lf) return false;
    std::string_view line(chunk.data(), static_cast<std::size_t>(lf - chunk.data()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.size() > kMaxRecordBytes) return false;
    bool high = false;
    if (findAny(line.data(), line.size(), '"', '\r', '"', '\r', high) != line.size()) return false;
    if (high && line.starts_with(kByteOrderMark)) return false;
    for (std::size_t from = 0;;) {
        const auto* end = static_cast<const char*>(std::memchr(line.data() + from, m_separator, line.size() - from));
        const std::size_t to = end ? static_cast<std::size_t>(end - line.data()) : line.size();
        const std::string_view field = line.substr(from, to - from);
        if (m_fields.size() == kMaxFields || (high && firstBadUtf8(field) != std::string_view::npos)) {
            m_fields.clear();
            return false;
        }
        m_fields.push_back(field);
        if (!end) break;
        from = to + 1;
    }
    in.skip(static_cast<std::size_t>(lf - chunk.data()) + 1);
    m_recordLine = m_line++;
    return true;
}

bool Reader::readRecord(Replay& in)
{
    if (!m_started) {
        m_started = true;
        if (in.sgetc() == 0xEF) {
            char bom[3] = {};
            if (in.sgetn(bom, 3) != 3 || static_cast<unsigned char>(bom[1]) != 0xBB ||
                static_cast<unsigned char>(bom[2]) != 0xBF) {
                return fail(1, Fault::InvalidUtf8);
            }
        }
    }

    if (readPlainLine(in)) return true;

    std::size_t fieldStart = 0;  // where the current field begins in m_record
    long fieldLine = m_line;     // where the current field began
    bool high = false;           // the current field has a byte that is not ASCII
    bool quoted = false;         // inside a quoted field
    bool wasQuoted = false;      // the current field was quoted and has closed
    bool any = false;            // the record has at least one character
    std::size_t bytes = 0;       // of the record, quotes and line breaks included
    m_recordLine = m_line;

    // Only a field with a byte that is not ASCII can be other than UTF-8.
    const auto endField = [&]() -> bool {
        const std::string_view field(m_record.data() + fieldStart, m_record.size() - fieldStart);
        if (const std::size_t bad = high ? firstBadUtf8(field) : std::string_view::npos; bad != std::string_view::npos) {
            long line = fieldLine;
            for (std::size_t i = 0; i < bad; ++i) line += endsLine(field[i], i + 1 < field.size() ? field[i + 1] : -1);
            if (m_recovery == Recovery::StopAtFault) return fail(line, Fault::InvalidUtf8);
            if (!m_rowFault) m_rowFault = Error{line, Fault::InvalidUtf8};
            std::string replaced = replacedBadUtf8(field);
            m_record.replace(fieldStart, std::string::npos, replaced);
        }
        if (m_spans.size() == kMaxFields) return fail(m_recordLine, Fault::TooManyFields);
        m_quoted.push_back(wasQuoted);
        m_spans.emplace_back(fieldStart, m_record.size() - fieldStart);
        fieldStart = m_record.size();
        wasQuoted = false;
        high = false;
        fieldLine = m_line;
        return true;
    };

    for (;;) {
        const std::string_view chunk = in.held();
        if (chunk.empty()) {
            if (quoted) return fail(fieldLine, Fault::UnclosedQuote);
            if (!any) return false;
            return endField();
        }
        // Every byte of the record counts towards its bound but the line
        // break that ends it: the first byte past the bound fails.
        const std::size_t most = std::min(chunk.size(), kMaxRecordBytes - bytes);
        if (quoted) {
            const std::size_t at = findAny(chunk.data(), most, '"', '"', '\r', '\n', high);
            m_record.append(chunk.data(), at);
            bytes += at;
            in.skip(at);
            if (at == chunk.size()) continue;
            if (++bytes > kMaxRecordBytes) return fail(m_recordLine, Fault::RecordTooLong);
            const char c = chunk[at];
            in.skip(1);
            if (c == '"') {
                if (in.sgetc() == '"') {
                    in.skip(1);
                    m_record.push_back('"');
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                if (endsLine(c, in.sgetc())) ++m_line;
                m_record.push_back(c);
            }
            continue;
        }
        const char first = chunk[0];
        if (first == '\r' || first == '\n') {
            in.skip(1);
            if (first == '\r' && in.sgetc() == '\n') in.skip(1);
            if (!any) {  // an empty line holds no record
                m_recordLine = fieldLine = ++m_line;
                bytes = 0;
                continue;
            }
            const bool ok = endField();
            ++m_line;
            return ok;
        }
        // The line break that ends a record is not part of it.
        if (bytes == kMaxRecordBytes) return fail(m_recordLine, Fault::RecordTooLong);
        any = true;
        if (first == m_separator) {
            ++bytes;
            in.skip(1);
            if (!endField()) return false;
            continue;
        }
        const bool empty = m_record.size() == fieldStart;
        if (wasQuoted || (first == '"' && !empty)) {
            const Fault fault = wasQuoted ? Fault::TextAfterClosingQuote : Fault::QuoteInPlainField;
            if (m_recovery == Recovery::StopAtFault) return fail(m_line, fault);
            ++bytes;
            in.skip(1);
            if (!spoilRecord(in, m_line, fault, bytes)) return false;
            continue;  // the line break, or the end, then ends the record
        }
        if (first == '"') {
            ++bytes;
            in.skip(1);
            quoted = true;
            continue;
        }
        // A run of the field's characters, up to what ends it or the bound.
        const std::size_t at = findAny(chunk.data(), most, m_separator, '"', '\r', '\n', high);
        m_record.append(chunk.data(), at);
        bytes += at;
        in.skip(at);
        // Two files joined end to end leave the second's byte-order mark at
        // the start of a line, before the first field's text.
        while (m_spans.empty() && std::string_view(m_record).starts_with(kByteOrderMark)) {
            m_record.erase(0, kByteOrderMark.size());
            any = !m_record.empty();
        }
    }
}

std::string field(std::string_view text, bool quoteEmpty)
{
    std::string out;
    appendField(out, text, quoteEmpty);
    return out;
}

void appendField(std::string& out, std::string_view text, bool quoteEmpty)
{
    // One pass over the text: find_first_of would search the four characters
    // for each of its characters.
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (plain && !(quoteEmpty && text.empty())) {
        out += text;
        return;
    }
    out.push_back('"');
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

} // namespace sheets
