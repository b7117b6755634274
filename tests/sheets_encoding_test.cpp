// Which encoding a CSV file is read in, found from all of its bytes: a
// character cut by the reading's chunks, and a fault far past the first
// chunk, each decide as they would in one piece.

#include "sheets/encoding.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using sheets::Encoding;

// 空调 in GBK, and in UTF-8.
const std::string kGbk = "\xBF\xD5\xB5\xF7";
const std::string kUtf8 = "\xE7\xA9\xBA\xE8\xB0\x83";

// `lead` bytes of ASCII before `tail`: a tail at 65535 is cut by a chunk of 64 KiB.
std::string after(std::size_t lead, const std::string& tail)
{
    return std::string(lead, 'a') + tail + "\r\n";
}

TEST(CsvEncoding, IsFoundFromEveryByteOfTheFile)
{
    struct Case {
        const char* what;
        std::string bytes;
        Encoding found;
    };
    const Case cases[] = {
        {"empty", "", Encoding::Utf8},
        {"ASCII", "tag,flow\r\nV-1,10\r\n", Encoding::Utf8},
        {"UTF-8", "编号,流量\r\n" + kUtf8 + ",10\r\n", Encoding::Utf8},
        {"UTF-8 with its mark", "\xEF\xBB\xBF编号\r\n" + kUtf8 + "\r\n", Encoding::Utf8},
        {"GBK", kGbk + ",10\r\n" + kGbk + ",20\r\n", Encoding::Gb18030},
        {"GB18030's four-byte sequence", "\x81\x30\x81\x30\r\n", Encoding::Gb18030},
        {"UTF-8 cut by a chunk", after(65535, kUtf8), Encoding::Utf8},
        {"UTF-8 cut by a chunk at its last byte", after(65534, kUtf8), Encoding::Utf8},
        {"GBK cut by a chunk", after(65535, kGbk), Encoding::Gb18030},
        {"GBK far past the first chunk", after(300000, kGbk), Encoding::Gb18030},
        {"neither, far past the first chunk", kGbk + after(300000, "\xFF"), Encoding::Utf8},
        {"neither: GBK cut at the end", kGbk + "\xBF", Encoding::Utf8},
        {"GBK after UTF-8's mark", "\xEF\xBB\xBF" + kGbk + "\r\n", Encoding::Utf8},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        EXPECT_EQ(sheets::csvEncodingOf(in), c.found) << c.what;
    }
}

} // namespace
