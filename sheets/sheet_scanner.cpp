#include "sheet_scanner.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace sheets {

namespace {

// The bytes that may be in an XML name: ASCII letters, digits and ". - _ :",
// and any byte of a character beyond ASCII (no name of a workbook's parts
// holds one, so their finer classes are not told apart).
constexpr std::array<bool, 256> kNameByte = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == '_' || c == ':' || c >= 0x80;
    }
    return t;
}();

// The bytes that end plain text, or that make it need more than a copy.
constexpr std::array<bool, 256> kTextStop = [] {
    std::array<bool, 256> t{};
    t['<'] = t['&'] = t['\r'] = t[']'] = true;
    t[0] = true;  // the end of the buffer (std::string's own NUL), or a NUL that is no character
    return t;
}();

// The same for an attribute's value: its quotes, and what it is normalised for.
constexpr std::array<bool, 256> kValueStop = [] {
    std::array<bool, 256> t{};
    t['"'] = t['\''] = t['<'] = t['&'] = t['\t'] = t['\n'] = t['\r'] = true;
    t[0] = true;
    return t;
}();

// A name's bytes but its colon, which gives it a prefix.
constexpr std::array<bool, 256> kPlainName = [] {
    std::array<bool, 256> t = kNameByte;
    t[':'] = false;
    return t;
}();

constexpr std::array<bool, 256> kNameStart = [] {
    std::array<bool, 256> t = kNameByte;
    for (int c = '0'; c <= '9'; ++c) t[c] = false;
    t['.'] = t['-'] = false;
    return t;
}();

bool nameStart(unsigned char c) { return kNameStart[c]; }

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where [p, p + n) first holds a byte that is no UTF-8, or a character XML
// does not allow (controls but tab and line ends, U+FFFE, U+FFFF); n if none.
// Counts the line ends before it into `lines`.
std::size_t firstBadChar(const unsigned char* p, std::size_t n, unsigned long& lines)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            // No byte below 0x20 nor above 0x7F (a borrow only ever sends a
            // word to the byte-wise path).
            if ((((w - kOnes * 0x20) | w) & kHighs) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned c = p[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return i;
            lines += c == '\n' || (c == '\r' && p[i + 1] != '\n');
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c == 0xE0) length = 3, low = 0xA0;
        else if (c == 0xED) length = 3, high = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF) length = 3;
        else if (c == 0xF0) length = 4, low = 0x90;
        else if (c >= 0xF1 && c <= 0xF3) length = 4;
        else if (c == 0xF4) length = 4, high = 0x8F;
        else return i;
        if (i + length > n || p[i + 1] < low || p[i + 1] > high) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return i;
        }
        if (c == 0xEF && p[i + 1] == 0xBF && (p[i + 2] == 0xBE || p[i + 2] == 0xBF)) return i;
        i += length;
    }
    return n;
}

bool xmlCharacter(unsigned long code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

std::size_t putUtf8(char* out, unsigned long code)
{
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (code >> 18));
    out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (code & 0x3F));
    return 4;
}

std::string_view local(std::string_view name)
{
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A reference longer than this is not held back at the end of a piece.
constexpr std::size_t kLongestReference = 64;

} // namespace

SheetScanner::SheetScanner(XmlHandler& handler) : m_handler(handler) {}

bool SheetScanner::fail(int code, std::size_t at)
{
    if (m_code == 0 && m_refusal == XmlRefusal::None) {
        m_code = code;
        m_errorLine = lineAt(at);
    }
    return false;
}

bool SheetScanner::refuse(XmlRefusal why, std::size_t at)
{
    if (m_code == 0 && m_refusal == XmlRefusal::None) {
        m_refusal = why;
        m_errorLine = lineAt(at);
    }
    return false;
}

unsigned long SheetScanner::lineEnds(std::size_t from, std::size_t to) const
{
    // "\r\n", "\r" and "\n" each end a line. The buffer holds the bytes as
    // they came (what is decoded goes elsewhere), and one past `to` is there
    // to see: the next byte, or std::string's closing NUL.
    const char* b = m_buffer.data();
    unsigned long n = 0;
    for (std::size_t i = from; i < to; ++i) n += b[i] == '\n' || (b[i] == '\r' && b[i + 1] != '\n');
    return n;
}

unsigned long SheetScanner::lineAt(std::size_t at) const
{
    return m_lines + lineEnds(0, std::min(at, m_buffer.size())) + 1;
}

std::string SheetScanner::error() const
{
    if (m_refusal != XmlRefusal::None) return refusalMessage(m_refusal, m_errorLine);
    return std::string(XML_ErrorString(static_cast<XML_Error>(m_code))) + " at XML line " + std::to_string(m_errorLine);
}

XmlPush::Status SheetScanner::feed(std::string_view data, bool last)
{
    if (m_aborted || m_code || m_refusal != XmlRefusal::None) return Status::Failed;
    if (m_pos > 0) {
        // The line ends looked over, less those in what is kept (a token's worth).
        m_lines = m_linesLooked - lineEnds(m_pos, m_validTo);
        m_buffer.erase(0, m_pos);
        m_dropped += m_pos;
        m_waitFrom -= std::min(m_waitFrom, m_pos);
        m_validTo -= m_pos;
        if (m_badAt != std::string_view::npos) m_badAt -= m_pos;
        m_pos = 0;
    }
    m_buffer.append(data);
    m_last = last;
    validate();
    return run();
}

XmlPush::Status SheetScanner::resume() { return run(); }

XmlPush::Status SheetScanner::run()
{
    for (;;) {
        if (m_aborted || m_code || m_refusal != XmlRefusal::None) return Status::Failed;
        if (m_pauseAsked) {
            m_pauseAsked = false;
            return Status::Paused;
        }
        const std::size_t size = m_buffer.size();
        if (m_pos == size) break;
        // The tokens a sheet is made of go straight to their readers.
        const char* b = m_buffer.data();
        Step s;
        if (!m_started || m_inCdata) {
            s = step();
        } else if (b[m_pos] != '<') {
            s = text();
        } else if (m_pos + 1 < size && m_waitFrom <= m_pos && b[m_pos + 1] != '?' && b[m_pos + 1] != '!') {
            s = b[m_pos + 1] == '/' ? endTag() : startTag();
            if (s == Step::More) m_waitFrom = size;
        } else {
            s = markup();
        }
        if (s == Step::Failed) return Status::Failed;
        if (s == Step::More) break;
    }
    if (m_last) return finish();
    // What is held is the start of a token not yet complete: refused once
    // beyond the bound, unless what there is of it is wrong already.
    if (m_buffer.size() - m_pos > XmlParser::kMaxToken) {
        const Step s = retry();
        if (s == Step::Failed) return Status::Failed;
        if (s == Step::Went) return run();
        refuse(XmlRefusal::TokenTooLong, m_pos);
        return Status::Failed;
    }
    return Status::Done;
}

SheetScanner::Step SheetScanner::retry()
{
    // A token waits for a '>' before it is read again; what there is of it
    // may be wrong all the same, as it would be found in one piece.
    if (m_pos == m_buffer.size() || m_inCdata || m_buffer[m_pos] != '<') return Step::More;
    m_waitFrom = 0;
    return step();
}

XmlPush::Status SheetScanner::finish()
{
    if (const Step s = retry(); s != Step::More) return s == Step::Failed ? Status::Failed : run();
    if (m_inCdata) fail(XML_ERROR_UNCLOSED_CDATA_SECTION, m_pos);
    else if (m_pos < m_buffer.size()) fail(m_buffer[m_pos] == '<' ? XML_ERROR_UNCLOSED_TOKEN : XML_ERROR_INVALID_TOKEN, m_pos);
    else if (!m_rootSeen || !m_openAt.empty()) fail(XML_ERROR_NO_ELEMENTS, m_pos);
    return m_code ? Status::Failed : Status::Done;
}

SheetScanner::Step SheetScanner::step()
{
    if (!m_started) {
        // A byte order mark, in UTF-8.
        static constexpr std::string_view kMark = "\xEF\xBB\xBF";
        const std::string_view head = std::string_view(m_buffer).substr(m_pos, kMark.size());
        if (kMark.starts_with(head) && head.size() < kMark.size() && !m_last) return Step::More;
        if (head == kMark) m_pos += kMark.size();
        m_docStart = m_dropped + m_pos;
        m_started = true;
        return Step::Went;
    }
    if (m_inCdata) return cdata();
    if (m_buffer[m_pos] != '<') return text();
    return markup();
}

std::size_t SheetScanner::safeEnd(std::size_t from, std::size_t end, bool cdata) const
{
    const char* b = m_buffer.data();
    // A character cut short.
    std::size_t cut = end, back = 0;
    while (cut > from && back < 3 && (static_cast<unsigned char>(b[cut - 1]) & 0xC0) == 0x80) --cut, ++back;
    if (cut > from) {
        const auto lead = static_cast<unsigned char>(b[cut - 1]);
        const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (need > 1 && end - (cut - 1) < need) end = cut - 1;
    }
    // A line end that may be "\r\n", and the start of a "]]>".
    while (end > from && (b[end - 1] == '\r' || b[end - 1] == ']')) --end;
    if (!cdata) {
        // A reference not yet ended.
        const std::string_view tail(b + end - std::min(end - from, kLongestReference), std::min(end - from, kLongestReference));
        if (const auto amp = tail.rfind('&'); amp != std::string_view::npos && tail.find(';', amp) == std::string_view::npos) {
            end -= tail.size() - amp;
        }
    }
    return end;
}

bool SheetScanner::checkChars(std::size_t from, std::size_t to)
{
    if (m_badAt >= to) return true;
    return fail(XML_ERROR_INVALID_TOKEN, std::max(from, m_badAt));
}

void SheetScanner::validate()
{
    if (m_badAt != std::string_view::npos) return;
    const auto* b = reinterpret_cast<const unsigned char*>(m_buffer.data());
    std::size_t end = m_buffer.size();
    if (!m_last) {
        // A character the next piece ends.
        std::size_t cut = end, back = 0;
        while (cut > m_validTo && back < 3 && (b[cut - 1] & 0xC0) == 0x80) --cut, ++back;
        if (cut > m_validTo && b[cut - 1] >= 0xC0) {
            const std::size_t need = b[cut - 1] >= 0xF0 ? 4 : b[cut - 1] >= 0xE0 ? 3 : 2;
            if (end - (cut - 1) < need) end = cut - 1;
        }
        // A "\r" whose "\n" may come next.
        if (end > m_validTo && b[end - 1] == '\r') --end;
    }
    if (end <= m_validTo) return;
    const std::size_t bad = firstBadChar(b + m_validTo, end - m_validTo, m_linesLooked);
    // Looked over up to the first fault: the line ends beyond it are not counted.
    if (bad < end - m_validTo) m_badAt = end = m_validTo + bad;
    m_validTo = end;
}

SheetScanner::Step SheetScanner::text()
{
    const char* b = m_buffer.data();
    const std::size_t size = m_buffer.size();
    // A cell's text is a few bytes: a loop over them, memchr past the first mark.
    std::size_t i = m_pos;
    // The buffer ends in a NUL (std::string keeps one), where every loop here stops.
    while (!kTextStop[static_cast<unsigned char>(b[i])]) ++i;
    const bool plain = i == size || b[i] == '<';
    if (!plain) {
        const void* lt = std::memchr(b + i, '<', size - i);
        i = lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - b) : size;
    }
    const bool whole = i < size;
    std::size_t end = i;
    if (!whole && !m_last) end = safeEnd(m_pos, end, false);
    if (end == m_pos) return Step::More;
    if (!deliver(m_pos, end, false, plain)) return Step::Failed;
    m_pos = end;
    return Step::Went;
}

bool SheetScanner::deliver(std::size_t from, std::size_t to, bool raw, bool plain)
{
    char* b = m_buffer.data();
    if (m_openAt.empty()) {
        // Outside the root element only blanks, which are no one's text.
        for (std::size_t i = from; i < to; ++i) {
            if (blank(b[i])) continue;
            return fail(m_rootClosed && m_badAt != i ? XML_ERROR_JUNK_AFTER_DOC_ELEMENT
                                                                           : XML_ERROR_INVALID_TOKEN,
                        i);
        }
        return true;
    }
    // Faults are told in the order they stand, however the text is cut:
    // what is wrong before a byte that is no character comes first.
    const std::size_t bad = std::min(std::max(m_badAt, from), to);
    if (bad < to) {
        if (bad > from && !deliver(from, bad, raw, plain)) return false;
        return fail(XML_ERROR_INVALID_TOKEN, bad);
    }
    if (raw) {
        if (std::memchr(b + from, '\r', to - from)) {
            m_scratch.clear();
            for (std::size_t i = from; i < to; ++i) {
                if (b[i] == '\r') {
                    m_scratch.push_back('\n');
                    if (i + 1 < to && b[i + 1] == '\n') ++i;
                } else {
                    m_scratch.push_back(b[i]);
                }
            }
            m_handler.text(m_scratch);
            return true;
        }
    } else if (!plain) {
        if (const auto close = std::string_view(b + from, to - from).find("]]>"); close != std::string_view::npos) {
            if (close > 0 && !deliver(from, from + close, false, false)) return false;
            return fail(XML_ERROR_INVALID_TOKEN, from + close);
        }
        if (std::memchr(b + from, '&', to - from) || std::memchr(b + from, '\r', to - from)) {
            m_scratch.clear();
            const bool decoded = decode(from, to, false, m_scratch);
            // The text before a fault too, as it would have come in pieces.
            if (!m_scratch.empty()) m_handler.text(m_scratch);
            return decoded;
        }
    }
    m_handler.text(std::string_view(b + from, to - from));
    return true;
}

bool SheetScanner::decode(std::size_t from, std::size_t to, bool attribute, std::string& out)
{
    const char* b = m_buffer.data();
    for (std::size_t i = from; i < to;) {
        const char c = b[i];
        if (c == '\r') {
            out.push_back(attribute ? ' ' : '\n');
            i += i + 1 < to && b[i + 1] == '\n' ? 2 : 1;
        } else if (attribute && (c == '\t' || c == '\n')) {
            out.push_back(' ');
            ++i;
        } else if (c != '&') {
            out.push_back(c);
            ++i;
        } else {
            std::size_t e = i + 1;
            if (e < to && b[e] == '#') {
                const bool hex = e + 1 < to && b[e + 1] == 'x';
                e += hex ? 2 : 1;
                const std::size_t digits = e;
                unsigned long code = 0;
                for (; e < to; ++e) {
                    const char d = b[e];
                    unsigned v;
                    if (d >= '0' && d <= '9') v = static_cast<unsigned>(d - '0');
                    else if (hex && d >= 'a' && d <= 'f') v = static_cast<unsigned>(d - 'a' + 10);
                    else if (hex && d >= 'A' && d <= 'F') v = static_cast<unsigned>(d - 'A' + 10);
                    else break;
                    code = std::min(code * (hex ? 16 : 10) + v, 0x110000ul);
                }
                if (e == digits || e == to || b[e] != ';') {
                    fail(XML_ERROR_INVALID_TOKEN, i);
                return false;
                }
                if (!xmlCharacter(code)) {
                    fail(XML_ERROR_BAD_CHAR_REF, i);
                return false;
                }
                char utf8[4];
                out.append(utf8, putUtf8(utf8, code));
                i = e + 1;
                continue;
            }
            while (e < to && kNameByte[static_cast<unsigned char>(b[e])]) ++e;
            if (e == i + 1 || e == to || b[e] != ';' || !nameStart(static_cast<unsigned char>(b[i + 1]))) {
                fail(XML_ERROR_INVALID_TOKEN, i);
                return false;
            }
            const std::string_view name(b + i + 1, e - i - 1);
            char ch;
            if (name == "lt") ch = '<';
            else if (name == "gt") ch = '>';
            else if (name == "amp") ch = '&';
            else if (name == "quot") ch = '"';
            else if (name == "apos") ch = '\'';
            else {
                fail(XML_ERROR_UNDEFINED_ENTITY, i);
                return false;
            }
            out.push_back(ch);
            i = e + 1;
        }
    }
    return true;
}

SheetScanner::Step SheetScanner::cdata()
{
    const std::string_view rest = std::string_view(m_buffer).substr(m_pos);
    const auto close = rest.find("]]>");
    std::size_t end = close == std::string_view::npos ? m_buffer.size() : m_pos + close;
    if (close == std::string_view::npos) {
        if (m_last) return Step::More;  // finish() tells it
        end = safeEnd(m_pos, end, true);
    }
    if (end > m_pos && !deliver(m_pos, end, true, false)) return Step::Failed;
    if (close == std::string_view::npos) {
        m_pos = end;
        return Step::More;
    }
    m_pos = end + 3;
    m_inCdata = false;
    return Step::Went;
}

SheetScanner::Step SheetScanner::markup()
{
    const char* b = m_buffer.data();
    const std::size_t size = m_buffer.size();
    // A token seen incomplete is tried again only once a '>' has come.
    if (m_waitFrom > m_pos) {
        if (!std::memchr(b + m_waitFrom, '>', size - m_waitFrom)) {
            m_waitFrom = size;
            return Step::More;
        }
    }
    Step s;
    if (size - m_pos < 2) {
        return Step::More;
    } else if (b[m_pos + 1] == '/') {
        s = endTag();
    } else if (b[m_pos + 1] == '?') {
        s = instruction();
    } else if (b[m_pos + 1] != '!') {
        s = startTag();
    } else {
        const std::string_view head = std::string_view(m_buffer).substr(m_pos, 9);
        static constexpr std::string_view kComment = "<!--", kCdata = "<![CDATA[", kDoctype = "<!DOCTYPE";
        if (head.starts_with(kComment)) {
            s = comment();
        } else if (head == kCdata) {
            if (m_openAt.empty()) return fail(XML_ERROR_SYNTAX, m_pos), Step::Failed;
            m_inCdata = true;
            m_pos += kCdata.size();
            return Step::Went;
        } else if (head == kDoctype) {
            if (m_rootSeen) return fail(XML_ERROR_INVALID_TOKEN, m_pos), Step::Failed;
            return refuse(XmlRefusal::Doctype, m_pos), Step::Failed;
        } else if (kComment.starts_with(head) || kCdata.starts_with(head) || kDoctype.starts_with(head)) {
            // Too short to tell (a CDATA section's start needs no '>').
            return Step::More;
        } else {
            return fail(XML_ERROR_INVALID_TOKEN, m_pos), Step::Failed;
        }
    }
    if (s == Step::More) m_waitFrom = size;
    return s;
}

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

// A name with a prefix has one colon, with a part on each side.
bool qualifiedName(std::string_view name)
{
    const auto colon = name.find(':');
    return colon == std::string_view::npos ||
           (colon > 0 && colon + 1 < name.size() && name.find(':', colon + 1) == std::string_view::npos &&
            nameStart(static_cast<unsigned char>(name[colon + 1])));
}

} // namespace

std::string_view SheetScanner::uriOf(std::string_view prefix) const
{
    if (prefix == "xml") return kXmlNamespace;
    for (auto p = m_prefixes.rbegin(); p != m_prefixes.rend(); ++p) {
        if (p->prefix == prefix) return p->uri;
    }
    return {};
}

std::string_view SheetScanner::valueOf(const Attribute& a) const
{
    if (m_copied) return std::string_view(m_scratch).substr(a.copiedValue, a.copiedValueEnd - a.copiedValue);
    return std::string_view(m_buffer).substr(a.value, a.valueEnd - a.value);
}

int SheetScanner::declare(std::string_view element, std::size_t depth)
{
    const char* b = m_buffer.data();
    if (!qualifiedName(element)) return XML_ERROR_INVALID_TOKEN;
    for (const auto& a : m_attributes) {
        const std::string_view name(b + a.name, a.nameEnd - a.name), uri = valueOf(a);
        if (!qualifiedName(name)) return XML_ERROR_INVALID_TOKEN;
        if (!name.starts_with("xmlns:")) continue;
        const std::string_view prefix = name.substr(6);
        if (prefix == "xml") {
            if (uri != kXmlNamespace) return XML_ERROR_RESERVED_PREFIX_XML;
            continue;
        }
        if (prefix == "xmlns") return XML_ERROR_RESERVED_PREFIX_XMLNS;
        if (uri.empty()) return XML_ERROR_UNDECLARING_PREFIX;
        if (uri == kXmlNamespace || uri == kXmlnsNamespace) return XML_ERROR_RESERVED_NAMESPACE_URI;
        m_prefixBytes += prefix.size() + uri.size();
        m_prefixes.push_back({std::string(prefix), std::string(uri), depth});
    }
    const auto bound = [&](std::string_view name) {
        const auto colon = name.find(':');
        return colon == std::string_view::npos || !uriOf(name.substr(0, colon)).empty();
    };
    if (!bound(element)) return XML_ERROR_UNBOUND_PREFIX;
    for (const auto& a : m_attributes) {
        const std::string_view name(b + a.name, a.nameEnd - a.name);
        if (!name.starts_with("xmlns:") && !bound(name)) return XML_ERROR_UNBOUND_PREFIX;
    }
    return 0;
}

void SheetScanner::undeclareAt(std::size_t depth)
{
    while (!m_prefixes.empty() && m_prefixes.back().depth == depth) {
        m_prefixBytes -= m_prefixes.back().prefix.size() + m_prefixes.back().uri.size();
        m_prefixes.pop_back();
    }
}

SheetScanner::Step SheetScanner::startTag()
{
    char* b = m_buffer.data();
    const std::size_t size = m_buffer.size();
    // Whether any name in the tag has a prefix: most have none, and need no look-up.
    bool prefixed = false;
    const auto scanName = [&](std::size_t i) {
        if (i < size && !nameStart(static_cast<unsigned char>(b[i]))) return i;
        while (kPlainName[static_cast<unsigned char>(b[i])]) ++i;
        if (b[i] == ':') {
            prefixed = true;
            while (kNameByte[static_cast<unsigned char>(b[i])]) ++i;
        }
        return i;
    };
    const std::size_t nameEnd = scanName(m_pos + 1);
    if (nameEnd == size) return Step::More;
    if (nameEnd == m_pos + 1) return fail(XML_ERROR_INVALID_TOKEN, m_pos), Step::Failed;
    m_attributes.clear();
    std::size_t i = nameEnd;
    bool empty = false;
    for (;;) {
        const std::size_t blanks = i;
        while (blank(b[i])) ++i;
        if (i == size) return Step::More;
        if (b[i] == '>') break;
        if (b[i] == '/') {
            if (i + 1 == size) return Step::More;
            if (b[i + 1] != '>') return fail(XML_ERROR_INVALID_TOKEN, i), Step::Failed;
            empty = true;
            ++i;
            break;
        }
        if (i == blanks) return fail(XML_ERROR_INVALID_TOKEN, i), Step::Failed;
        const std::size_t name = i;
        i = scanName(i);
        if (i == size) return Step::More;
        if (i == name) return fail(XML_ERROR_INVALID_TOKEN, i), Step::Failed;
        const std::size_t attributeNameEnd = i;
        while (blank(b[i])) ++i;
        if (i == size) return Step::More;
        if (b[i] != '=') return fail(XML_ERROR_INVALID_TOKEN, i), Step::Failed;
        ++i;
        while (blank(b[i])) ++i;
        if (i == size) return Step::More;
        const char quote = b[i];
        if (quote != '"' && quote != '\'') return fail(XML_ERROR_INVALID_TOKEN, i), Step::Failed;
        std::size_t valueEnd = i + 1;
        bool decoded = false;
        for (;; ++valueEnd) {
            while (!kValueStop[static_cast<unsigned char>(b[valueEnd])]) ++valueEnd;
            if (valueEnd == size) return Step::More;
            const char c = b[valueEnd];
            if (c == quote) break;
            if (c == '<') return fail(XML_ERROR_INVALID_TOKEN, valueEnd), Step::Failed;
            if (c != '"' && c != '\'') decoded = true;
        }
        // Written field by field where it is kept: a whole one built aside and
        // copied in is read back before its stores are done, a stall a tag.
        Attribute& a = m_attributes.emplace_back();
        a.name = name;
        a.nameEnd = attributeNameEnd;
        a.value = i + 1;
        a.valueEnd = valueEnd;
        a.decoded = decoded;
        i = valueEnd + 1;
    }
    const std::size_t tagEnd = i + 1;
    if (tagEnd - m_pos > XmlParser::kMaxToken) return refuse(XmlRefusal::TokenTooLong, m_pos), Step::Failed;
    if (!checkChars(m_pos, tagEnd)) return Step::Failed;
    if (m_rootClosed) return fail(XML_ERROR_JUNK_AFTER_DOC_ELEMENT, m_pos), Step::Failed;
    const std::string_view qualified(b + m_pos + 1, nameEnd - m_pos - 1);
    const auto nameOf = [&](const Attribute& a) { return std::string_view(b + a.name, a.nameEnd - a.name); };
    // The values as they stand, or when one needs decoding or a NUL would
    // take the place of a line end, all of them copied out, decoded: the
    // buffer keeps the bytes as they came, for the lines of what follows.
    m_copied = false;
    for (const auto& a : m_attributes) m_copied |= a.decoded || b[a.nameEnd] == '\n' || b[a.nameEnd] == '\r';
    if (m_copied) {
        m_scratch.clear();
        for (auto& a : m_attributes) {
            a.copiedName = m_scratch.size();
            m_scratch.append(b + a.name, a.nameEnd - a.name);
            m_scratch.push_back('\0');
            a.copiedValue = m_scratch.size();
            if (!a.decoded) m_scratch.append(b + a.value, a.valueEnd - a.value);
            else if (!decode(a.value, a.valueEnd, true, m_scratch)) return Step::Failed;
            a.copiedValueEnd = m_scratch.size();
            m_scratch.push_back('\0');
        }
    }
    const std::size_t depth = m_openAt.size() + 1;
    if (depth > XmlParser::kMaxDepth) return refuse(XmlRefusal::TooDeep, m_pos), Step::Failed;
    if (prefixed) {
        if (const int fault = declare(qualified, depth)) return fail(fault, m_pos), Step::Failed;
    }

    // The same attribute twice (by its namespace, when prefixed): pair by pair
    // for the few a tag has, sorted beyond.
    const std::size_t n = m_attributes.size();
    bool twice = false;
    if (n < 2) {
    } else if (prefixed) {
        std::vector<std::string> keys;
        for (const auto& a : m_attributes) {
            const std::string_view name = nameOf(a);
            const auto colon = name.find(':');
            if (colon == std::string_view::npos || name.starts_with("xmlns:")) keys.emplace_back(name);
            else keys.push_back(std::string(uriOf(name.substr(0, colon))) + '\x01' + std::string(name.substr(colon + 1)));
        }
        std::sort(keys.begin(), keys.end());
        twice = std::adjacent_find(keys.begin(), keys.end()) != keys.end();
    } else if (n <= 8) {
        for (std::size_t x = 0; x < n && !twice; ++x) {
            const std::string_view one = nameOf(m_attributes[x]);
            for (std::size_t y = x + 1; y < n && !twice; ++y) {
                const std::string_view other = nameOf(m_attributes[y]);
                twice = one.size() == other.size();
                for (std::size_t k = 0; twice && k < one.size(); ++k) twice = one[k] == other[k];
            }
        }
    } else {
        std::vector<std::string_view> names;
        names.reserve(n);
        for (const auto& a : m_attributes) names.push_back(nameOf(a));
        std::sort(names.begin(), names.end());
        twice = std::adjacent_find(names.begin(), names.end()) != names.end();
    }
    if (twice) return fail(XML_ERROR_DUPLICATE_ATTRIBUTE, m_pos), Step::Failed;
    if (m_open.size() + qualified.size() + m_prefixBytes > XmlParser::kMaxMemory) {
        return refuse(XmlRefusal::TooMuchMemory, m_pos), Step::Failed;
    }

    // The names and values in place, each ended by a NUL, as expat gives them.
    // Grown once to the most a tag has had, then written in place.
    if (m_given.size() < 2 * m_attributes.size() + 1) m_given.resize(2 * m_attributes.size() + 1);
    std::size_t given = 0;
    for (const auto& a : m_attributes) {
        const std::string_view name = nameOf(a);
        if (prefixed ? name == "xmlns" || name.starts_with("xmlns:") : name.size() == 5 && std::memcmp(name.data(), "xmlns", 5) == 0) {
            continue;
        }
        const std::size_t prefix = prefixed ? name.size() - local(name).size() : 0;
        if (m_copied) {
            m_given[given++] = m_scratch.data() + a.copiedName + prefix;
            m_given[given++] = m_scratch.data() + a.copiedValue;
        } else {
            // In place of a closing quote and of the '=' or the blank after the name.
            b[a.valueEnd] = '\0';
            b[a.nameEnd] = '\0';
            m_given[given++] = b + a.name + prefix;
            m_given[given++] = b + a.value;
        }
    }
    m_given[given] = nullptr;
    const std::string_view element = prefixed ? local(qualified) : qualified;
    m_rootSeen = true;
    m_pos = tagEnd;
    m_waitFrom = 0;
    m_handler.start(element, m_given.data());
    if (!empty) {
        m_openAt.push_back(m_open.size());
        for (const char c : qualified) m_open.push_back(c);
        return Step::Went;
    }
    if (!m_aborted) m_handler.end(element);
    undeclare(depth);
    if (depth == 1) m_rootClosed = true;
    return Step::Went;
}

SheetScanner::Step SheetScanner::endTag()
{
    const char* b = m_buffer.data();
    const std::size_t size = m_buffer.size();
    std::size_t i = m_pos + 2;
    if (i < size && !nameStart(static_cast<unsigned char>(b[i]))) return fail(XML_ERROR_INVALID_TOKEN, m_pos), Step::Failed;
    while (kNameByte[static_cast<unsigned char>(b[i])]) ++i;
    if (i == size) return Step::More;
    const std::string_view qualified(b + m_pos + 2, i - m_pos - 2);
    while (blank(b[i])) ++i;
    if (i == size) return Step::More;
    if (b[i] != '>') return fail(XML_ERROR_INVALID_TOKEN, i), Step::Failed;
    const std::size_t tagEnd = i + 1;
    if (tagEnd - m_pos > XmlParser::kMaxToken) return refuse(XmlRefusal::TokenTooLong, m_pos), Step::Failed;
    if (!checkChars(m_pos, tagEnd)) return Step::Failed;
    if (m_openAt.empty()) return fail(XML_ERROR_INVALID_TOKEN, m_pos), Step::Failed;
    // Names are a few bytes: compared in a loop, not by a call.
    const std::string_view open = std::string_view(m_open).substr(m_openAt.back());
    bool same = open.size() == qualified.size();
    for (std::size_t k = 0; same && k < open.size(); ++k) same = open[k] == qualified[k];
    if (!same) return fail(XML_ERROR_TAG_MISMATCH, m_pos), Step::Failed;
    const std::size_t depth = m_openAt.size();
    m_open.resize(m_openAt.back());
    m_openAt.pop_back();
    undeclare(depth);
    if (depth == 1) m_rootClosed = true;
    m_pos = tagEnd;
    m_waitFrom = 0;
    m_handler.end(local(qualified));
    return Step::Went;
}

SheetScanner::Step SheetScanner::comment()
{
    const std::string_view rest = std::string_view(m_buffer).substr(m_pos);
    const auto dashes = rest.find("--", 4);
    if (dashes == std::string_view::npos || dashes + 2 >= rest.size()) return Step::More;
    // "--" ends a comment, and nothing else in it.
    if (rest[dashes + 2] != '>') return fail(XML_ERROR_INVALID_TOKEN, m_pos + dashes), Step::Failed;
    const std::size_t end = m_pos + dashes + 3;
    if (end - m_pos > XmlParser::kMaxToken) return refuse(XmlRefusal::TokenTooLong, m_pos), Step::Failed;
    if (!checkChars(m_pos, end)) return Step::Failed;
    m_pos = end;
    m_waitFrom = 0;
    return Step::Went;
}

SheetScanner::Step SheetScanner::instruction()
{
    const std::string_view rest = std::string_view(m_buffer).substr(m_pos);
    const auto close = rest.find("?>", 2);
    if (close == std::string_view::npos) return Step::More;
    std::size_t target = 2;
    if (target < close && nameStart(static_cast<unsigned char>(rest[target]))) {
        while (target < close && kNameByte[static_cast<unsigned char>(rest[target])]) ++target;
    }
    if (target == 2 || (target < close && !blank(rest[target]))) return fail(XML_ERROR_INVALID_TOKEN, m_pos), Step::Failed;
    const std::size_t end = m_pos + close + 2;
    if (end - m_pos > XmlParser::kMaxToken) return refuse(XmlRefusal::TokenTooLong, m_pos), Step::Failed;
    if (!checkChars(m_pos, end)) return Step::Failed;
    // The XML declaration, only where the document starts.
    if (rest.substr(2, target - 2) == "xml" && m_rootClosed) return fail(XML_ERROR_JUNK_AFTER_DOC_ELEMENT, m_pos), Step::Failed;
    if (rest.substr(2, target - 2) == "xml" && m_dropped + m_pos != m_docStart) {
        return fail(XML_ERROR_MISPLACED_XML_PI, m_pos), Step::Failed;
    }
    m_pos = end;
    m_waitFrom = 0;
    return Step::Went;
}

std::unique_ptr<XmlPush> sheetParser(XmlHandler& handler, std::string_view first)
{
    // UTF-16 by its byte order mark, or by the zero byte beside the '<' it starts with.
    const bool utf16 = first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF") ||
                       (first.size() >= 2 && (first[0] == '\0' || first[1] == '\0'));
    if (utf16) return std::make_unique<XmlParser>(handler);
    return std::make_unique<SheetScanner>(handler);
}

} // namespace sheets
