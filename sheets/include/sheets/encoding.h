#pragma once
// The text encodings a CSV export arrives in: UTF-8, and GB18030 (which
// covers GBK and GB2312, what Excel on a Chinese Windows writes as "CSV").
// A stream buffer hands the bytes on as UTF-8, one chunk at a time, through
// the C library's iconv; memory stays that of two chunks.

#include "text/messages.h"

#include <iconv.h>

#include <istream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace sheets {

enum class Encoding { Utf8, Gb18030 };

// Whether the encoding was asked for (--encoding) or found from the text's
// own bytes (csvEncodingOf): a text found in neither gets no advice to ask.
enum class EncodingFrom { Asked, Found };

// The encoding a CSV text reads cleanly in: UTF-8 (with or without its
// byte-order mark) when all of it is well-formed UTF-8, else GB18030 when all
// of it decodes as GB18030, else UTF-8, whose reader then shows where it
// fails. A fault anywhere counts, so `in` is read to its end, a chunk at a
// time; the caller rewinds it.
Encoding csvEncodingOf(std::istream& in);
// What the user is told of an encoding found so: "read as GB18030 (GBK)
// text"; nothing for UTF-8, which needs no word.
std::optional<text::Message> foundNote(Encoding found);

// "utf-8" / "utf8" / "gb18030" in any letter case; GBK and GB2312 are taken as
// GB18030, which holds them both.
std::optional<Encoding> encodingNamed(std::string_view name);

// Why a text cannot be read in the encoding asked for, by its first bytes
// (four are enough): UTF-16 or UTF-32, with a byte-order mark or, when its
// first characters are ASCII, without one; or UTF-8 by its byte-order mark
// when GB18030 is asked for. Nothing when the first bytes allow the encoding.
std::optional<std::string> foreignText(std::string_view start, Encoding asked);

class DecodingBuffer;

// What a user is told when a text did not decode: "not GB18030 text", or
// `utf8Fault` for UTF-8, and the encoding the input looks like when another.
text::Message notDecoded(const DecodingBuffer& buffer, Encoding asked, std::string_view utf8Fault);

// Whether the text decodes as GB18030 and holds something beyond ASCII. A
// sequence cut off at either end is not held against it.
bool decodesAsGb18030(std::string_view bytes, bool cutAtStart, bool cutAtEnd);

// Reads `in` in the given encoding and gives UTF-8. A byte that is not part of
// a GB18030 sequence comes out as 0xFF, which no UTF-8 text holds, so the CSV
// reader's check stops on the line it stands on.
class DecodingBuffer : public std::streambuf {
public:
    DecodingBuffer(std::istream& in, Encoding encoding, EncodingFrom from = EncodingFrom::Asked);
    ~DecodingBuffer() override;
    DecodingBuffer(const DecodingBuffer&) = delete;
    DecodingBuffer& operator=(const DecodingBuffer&) = delete;

    // For input that turned out not to be in the encoding asked for: the
    // other one, when the bytes read last (the chunk being read and the one
    // before, about 128 KiB) hold text beyond ASCII and read well in it.
    std::optional<Encoding> recentLooksLike() const;
    // Set when the input's first bytes say it is in another encoding than the
    // one asked for (foreignText); the reader is then given nothing.
    const std::optional<std::string>& refusal() const { return m_refusal; }
    EncodingFrom from() const { return m_from; }

protected:
    int_type underflow() override;

private:
    bool fill();

    static constexpr std::size_t kChunk = 64 * 1024;
    std::istream& m_in;
    Encoding m_encoding;
    EncodingFrom m_from;
    iconv_t m_iconv = reinterpret_cast<iconv_t>(-1);
    std::string m_raw;       // GB18030 bytes not yet converted
    std::string m_out;       // what the reader is given
    std::string m_previous;  // the chunk before m_out, for recentLooksLike
    std::string m_rawRecent;  // GB18030 input: the bytes of the last two chunks as read
    bool m_atStart = true;   // m_previous is empty because nothing came before
    bool m_eof = false;
    std::optional<std::string> m_refusal;
};

} // namespace sheets
