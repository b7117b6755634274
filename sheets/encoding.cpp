#include "sheets/encoding.h"

#include "sheets/csv.h"
#include "text/quoting.h"

#include <algorithm>
#include <cerrno>
#include <ios>

namespace sheets {

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// Converts as much of `in` as iconv can; `in` is left with what remains
// (an incomplete sequence, or the byte iconv refused). Returns errno.
int convert(iconv_t cd, std::string_view& in, std::string& out)
{
    char buffer[16 * 1024];
    while (!in.empty()) {
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        const int error = r == static_cast<std::size_t>(-1) ? errno : 0;
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        in.remove_prefix(in.size() - srcLeft);
        if (error != 0 && error != E2BIG) return error;
    }
    return 0;
}

} // namespace

std::optional<Encoding> encodingNamed(std::string_view name)
{
    const auto is = [name](std::string_view known) { return text::equalAsciiCase(name, known); };
    if (is("utf-8") || is("utf8")) return Encoding::Utf8;
    if (is("gb18030") || is("gbk") || is("gb2312")) return Encoding::Gb18030;
    return std::nullopt;
}

std::optional<std::string> foreignText(std::string_view start, Encoding asked)
{
    const auto at = [&](std::size_t i) { return i < start.size() ? static_cast<unsigned char>(start[i]) : -1; };
    const auto saveAsUtf8 = [](std::string_view what, std::string_view unmarked = "") {
        return "the file is " + std::string(what) + " text" + std::string(unmarked) + "; save it as CSV in UTF-8";
    };
    constexpr std::string_view kUnmarked = " without a byte-order mark";
    if (start.starts_with(std::string_view("\xFF\xFE\0\0", 4)) || start.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
        return saveAsUtf8("UTF-32");
    }
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return saveAsUtf8("UTF-16");
    // ASCII in UTF-16 or UTF-32 has a zero byte beside every character byte;
    // no text in UTF-8 or GB18030 begins so.
    if (at(0) > 0 && at(1) == 0 && at(2) == 0 && at(3) == 0) return saveAsUtf8("UTF-32", kUnmarked);
    if ((at(0) > 0 && at(1) == 0 && at(2) > 0 && at(3) == 0) || (at(0) == 0 && at(1) > 0 && at(2) == 0 && at(3) > 0)) {
        return saveAsUtf8("UTF-16", kUnmarked);
    }
    if (asked == Encoding::Gb18030 && start.starts_with("\xEF\xBB\xBF")) {
        return std::string("the file is UTF-8 text (it begins with UTF-8's byte-order mark), not GB18030: leave out "
                           "--encoding gb18030");
    }
    return std::nullopt;
}

bool decodesAsGb18030(std::string_view bytes, bool cutAtStart, bool cutAtEnd)
{
    if (cutAtStart) {
        const auto nl = bytes.find('\n');
        bytes = nl == std::string_view::npos ? std::string_view() : bytes.substr(nl + 1);
    }
    if (cutAtEnd) {
        const auto nl = bytes.rfind('\n');
        if (nl != std::string_view::npos) bytes = bytes.substr(0, nl + 1);
    }
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return false;
    }
    const iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == kNoIconv) return false;
    std::string ignored;
    const int error = convert(cd, bytes, ignored);
    iconv_close(cd);
    return error == 0 || (error == EINVAL && cutAtEnd);
}

Encoding csvEncodingOf(std::istream& in)
{
    constexpr std::size_t kChunk = 64 * 1024;
    std::string chunk(kChunk, '\0');
    in.read(chunk.data(), static_cast<std::streamsize>(kChunk));
    std::size_t got = static_cast<std::size_t>(in.gcount());
    bool utf8 = true;
    // A byte-order mark says UTF-8 whatever follows, as it does to the reader.
    bool gb18030 = !std::string_view(chunk.data(), got).starts_with("\xEF\xBB\xBF");
    const iconv_t cd = gb18030 ? iconv_open("UTF-8", "GB18030") : kNoIconv;
    if (cd == kNoIconv) gb18030 = false;
    // The bytes of a sequence cut by the chunk's end wait for the next chunk.
    std::string utf8Rest, gbRest, converted;
    for (;;) {
        const bool end = got < kChunk;
        const std::string_view bytes(chunk.data(), got);
        if (utf8) {
            utf8Rest.append(bytes);
            const std::size_t bad = firstBadUtf8(utf8Rest);
            if (bad == std::string_view::npos) {
                utf8Rest.clear();
            } else if (!end && utf8Rest.size() - bad < 4) {
                utf8Rest.erase(0, bad);
            } else {
                utf8 = false;
            }
        }
        if (gb18030) {
            gbRest.append(bytes);
            std::string_view rest = gbRest;
            converted.clear();
            const int error = convert(cd, rest, converted);
            if (error == 0 || (error == EINVAL && !end)) {
                gbRest.assign(rest);
            } else {
                gb18030 = false;
            }
        }
        if (end || !(utf8 || gb18030)) break;
        in.read(chunk.data(), static_cast<std::streamsize>(kChunk));
        got = static_cast<std::size_t>(in.gcount());
    }
    if (cd != kNoIconv) iconv_close(cd);
    return utf8 || !gb18030 ? Encoding::Utf8 : Encoding::Gb18030;
}

std::optional<text::Message> foundNote(Encoding found)
{
    if (found == Encoding::Gb18030) return text::msg("read as GB18030 (GBK) text");
    return std::nullopt;
}

DecodingBuffer::DecodingBuffer(std::istream& in, Encoding encoding, EncodingFrom from)
    : m_in(in), m_encoding(encoding), m_from(from)
{
    if (m_encoding == Encoding::Gb18030) m_iconv = iconv_open("UTF-8", "GB18030");
    setg(nullptr, nullptr, nullptr);
}

DecodingBuffer::~DecodingBuffer()
{
    if (m_iconv != kNoIconv) iconv_close(m_iconv);
}

std::optional<Encoding> DecodingBuffer::recentLooksLike() const
{
    if (m_encoding == Encoding::Utf8) {
        if (decodesAsGb18030(m_previous + m_out, !m_atStart, !m_eof)) return Encoding::Gb18030;
        return std::nullopt;
    }
    std::string_view bytes = m_rawRecent;
    // A character cut at either end of what is kept is not held against it.
    while (!bytes.empty() && (static_cast<unsigned char>(bytes.front()) & 0xC0) == 0x80) bytes.remove_prefix(1);
    const std::size_t bad = firstBadUtf8(bytes);
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && (bad == std::string_view::npos || (!m_eof && bytes.size() - bad < 4))) return Encoding::Utf8;
    return std::nullopt;
}

text::Message notDecoded(const DecodingBuffer& buffer, Encoding asked, std::string_view utf8Fault)
{
    // A text found to be in neither encoding: no option can help.
    if (buffer.from() == EncodingFrom::Found && asked == Encoding::Utf8) {
        return text::msg("{0}; the file is neither UTF-8 nor GBK (GB18030) text", {std::string(utf8Fault)});
    }
    const Encoding looksLike = buffer.recentLooksLike().value_or(asked);
    if (asked == Encoding::Gb18030) {
        if (looksLike == Encoding::Utf8) return text::msg("not GB18030 text; this looks like UTF-8: leave out --encoding gb18030");
        return text::msg("not GB18030 text");
    }
    // The UTF-8 fault is a text of the catalogue itself, said in the user's language.
    if (looksLike == Encoding::Gb18030) return text::msg("{0}; this looks like GBK: try --encoding gb18030", {std::string(utf8Fault)});
    return text::Message{std::string(utf8Fault), {}};
}

std::streambuf::int_type DecodingBuffer::underflow()
{
    if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
    if (!fill()) return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

bool DecodingBuffer::fill()
{
    if (!m_out.empty()) {
        if (!m_previous.empty()) m_atStart = false;
        m_previous.swap(m_out);
    }
    m_out.clear();
    while (m_out.empty() && !m_eof) {
        // UTF-8 goes to the reader as it is; GB18030 joins what waits for iconv.
        std::string& to = m_encoding == Encoding::Utf8 ? m_out : m_raw;
        const std::size_t before = to.size();
        to.resize(before + kChunk);
        m_in.read(to.data() + before, static_cast<std::streamsize>(kChunk));
        const auto got = static_cast<std::size_t>(m_in.gcount());
        to.resize(before + got);
        if (m_atStart && m_previous.empty() && before == 0) {
            if ((m_refusal = foreignText(to, m_encoding))) {
                to.clear();
                m_eof = true;
                return false;
            }
        }
        if (got < kChunk) {
            m_eof = true;
            // The reader's stream then fails as the underlying one did.
            if (m_in.bad()) throw std::ios_base::failure("the input cannot be read");
        }
        if (m_encoding == Encoding::Utf8) continue;
        if (m_rawRecent.size() > kChunk) m_rawRecent.erase(0, m_rawRecent.size() - kChunk);
        m_rawRecent.append(to, before, got);
        std::string_view rest = m_raw;
        if (m_iconv == kNoIconv) {
            m_out.append(rest.size(), '\xFF');
            rest = {};
        }
        for (;;) {
            const int error = convert(m_iconv, rest, m_out);
            if (error == EILSEQ || (error == EINVAL && m_eof)) {
                m_out.push_back('\xFF');
                rest.remove_prefix(1);
                iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
                continue;
            }
            break;  // done, or an incomplete sequence waits for the next chunk
        }
        m_raw.assign(rest);
    }
    if (m_out.empty()) return false;
    setg(m_out.data(), m_out.data(), m_out.data() + m_out.size());
    return true;
}

} // namespace sheets
