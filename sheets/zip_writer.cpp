// Writing a zip archive: local headers, deflated data, the central directory.

#include "zip_writer.h"

#include "text/path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sheets {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kLocator64Signature = 0x07064b50;
constexpr std::uint16_t kZip64Extra = 0x0001;
// The extra field that holds nothing (Android's zipalign pads with it): room
// kept in a streamed part's header for ZIP64 sizes that turned out not needed.
constexpr std::uint16_t kPaddingExtra = 0xD935;
constexpr std::size_t kZip64Room = 4 + 16;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the earliest: a workbook's bytes need no date
constexpr std::size_t kStoredBlock = 65535;
constexpr std::size_t kBuffer = 256 * 1024;

void put16(std::string& to, std::uint32_t v)
{
    to.push_back(static_cast<char>(v & 0xFF));
    to.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& to, std::uint32_t v)
{
    put16(to, v & 0xFFFF);
    put16(to, v >> 16);
}
void put64(std::string& to, std::uint64_t v)
{
    put32(to, static_cast<std::uint32_t>(v));
    put32(to, static_cast<std::uint32_t>(v >> 32));
}

std::uint32_t crcOf(std::uint32_t crc, std::string_view data)
{
    // zlib counts in uInt.
    while (!data.empty()) {
        const std::size_t n = std::min<std::size_t>(data.size(), 1u << 30);
        crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(n)));
        data.remove_prefix(n);
    }
    return crc;
}

} // namespace

ZipWriter::ZipWriter(const std::filesystem::path& path, int level, std::uint64_t zip64From)
    : m_level(level), m_zip64From(zip64From), m_buffer(kBuffer)
{
    errno = 0;
    m_file.open(path, std::ios::binary | std::ios::trunc);
    if (!m_file) m_error = text::Message(std::strerror(errno ? errno : EIO));
}

ZipWriter::~ZipWriter()
{
    if (m_streaming) deflateEnd(&m_stream);
}

void ZipWriter::write(const void* data, std::size_t size)
{
    if (m_error || size == 0) return;
    errno = 0;
    m_file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!m_file) m_error = text::Message(std::strerror(errno ? errno : EIO));
    m_offset += size;
}

void ZipWriter::writeAt(std::uint64_t offset, const std::string& bytes)
{
    if (m_error) return;
    const std::uint64_t end = m_offset;
    m_file.seekp(static_cast<std::streamoff>(offset));
    write(bytes.data(), bytes.size());
    m_file.seekp(static_cast<std::streamoff>(end));
    if (!m_file && !m_error) m_error = text::Message(std::strerror(errno ? errno : EIO));
    m_offset = end;
}

void ZipWriter::deflateInto(z_stream& stream, std::string_view data, int flush, std::string* to)
{
    std::size_t left = data.size();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    for (;;) {
        const std::size_t chunk = std::min<std::size_t>(left, 1u << 30);
        stream.avail_in = static_cast<uInt>(chunk);
        const int now = chunk == left ? flush : Z_NO_FLUSH;
        int done = Z_OK;
        do {
            stream.next_out = m_buffer.data();
            stream.avail_out = static_cast<uInt>(m_buffer.size());
            done = deflate(&stream, now);
            const std::size_t out = m_buffer.size() - stream.avail_out;
            if (to) to->append(reinterpret_cast<const char*>(m_buffer.data()), out);
            else {
                write(m_buffer.data(), out);
                m_bodyPacked += out;
            }
        } while (stream.avail_out == 0 || (now == Z_FINISH && done != Z_STREAM_END));
        left -= chunk;
        if (left == 0) return;
    }
}

void ZipWriter::putShared(std::string& to, const Part& part, bool zip64, bool packedInExtra, bool sizeInExtra)
{
    put16(to, zip64 ? 45 : 20);  // the version needed
    put16(to, 0);
    put16(to, kDeflated);
    put16(to, 0);
    put16(to, kDosDate);
    put32(to, part.crc);
    put32(to, packedInExtra ? 0xFFFFFFFF : static_cast<std::uint32_t>(part.packed));
    put32(to, sizeInExtra ? 0xFFFFFFFF : static_cast<std::uint32_t>(part.size));
}

std::string ZipWriter::localHeader(const Part& part, std::size_t extraRoom) const
{
    const bool zip64 = part.size >= m_zip64From || part.packed >= m_zip64From;
    std::string h;
    put32(h, kLocalSignature);
    // A local ZIP64 field holds both sizes.
    putShared(h, part, zip64, zip64, zip64);
    put16(h, static_cast<std::uint32_t>(part.name.size()));
    put16(h, static_cast<std::uint32_t>(zip64 ? std::max(extraRoom, kZip64Room) : extraRoom));
    h += part.name;
    if (zip64) {
        put16(h, kZip64Extra);
        put16(h, 16);
        put64(h, part.size);
        put64(h, part.packed);
    } else if (extraRoom > 0) {
        put16(h, kPaddingExtra);
        put16(h, static_cast<std::uint32_t>(extraRoom - 4));
        h.append(extraRoom - 4, '\0');
    }
    return h;
}

void ZipWriter::add(std::string_view name, std::string_view data)
{
    Part part{std::string(name), crcOf(0, data), 0, data.size(), m_offset};
    z_stream stream{};
    std::string packed;
    if (deflateInit2(&stream, m_level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        if (!m_error) m_error = text::Message(std::strerror(ENOMEM));
        return;
    }
    deflateInto(stream, data, Z_FINISH, &packed);
    deflateEnd(&stream);
    part.packed = packed.size();
    const std::string header = localHeader(part, 0);
    write(header.data(), header.size());
    write(packed.data(), packed.size());
    m_parts.push_back(std::move(part));
}

std::size_t ZipWriter::storedSize(std::size_t size) { return size + 5 * ((size + kStoredBlock - 1) / kStoredBlock); }

void ZipWriter::beginStream(std::string_view name, std::size_t headRoom)
{
    m_parts.push_back(Part{std::string(name), 0, 0, 0, m_offset});
    if (deflateInit2(&m_stream, m_level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        if (!m_error) m_error = text::Message(std::strerror(ENOMEM));
        return;
    }
    m_streaming = true;
    m_headRoom = headRoom;
    m_bodyCrc = 0;
    m_bodySize = 0;
    m_bodyPacked = 0;
    // The header and the head, written again at the end.
    const std::string room(30 + name.size() + kZip64Room + storedSize(headRoom), '\0');
    write(room.data(), room.size());
}

void ZipWriter::stream(std::string_view data)
{
    if (!m_streaming || m_error) return;
    m_bodyCrc = crcOf(m_bodyCrc, data);
    m_bodySize += data.size();
    deflateInto(m_stream, data, Z_NO_FLUSH, nullptr);
}

void ZipWriter::endStream(std::string_view head)
{
    if (!m_streaming) return;
    deflateInto(m_stream, {}, Z_FINISH, nullptr);
    deflateEnd(&m_stream);
    m_streaming = false;
    Part& part = m_parts.back();
    // Blocks that are not the last: the body's own deflate stream follows them.
    std::string stored;
    for (std::size_t at = 0; at < head.size(); at += kStoredBlock) {
        const std::size_t n = std::min(kStoredBlock, head.size() - at);
        stored.push_back('\0');
        put16(stored, static_cast<std::uint32_t>(n));
        put16(stored, static_cast<std::uint32_t>(~n & 0xFFFF));
        stored.append(head.substr(at, n));
    }
    part.crc = static_cast<std::uint32_t>(crc32_combine(crcOf(0, head), m_bodyCrc, static_cast<z_off_t>(m_bodySize)));
    part.size = head.size() + m_bodySize;
    part.packed = stored.size() + m_bodyPacked;
    if (head.size() != m_headRoom && !m_error) m_error = text::Message(std::strerror(EINVAL));
    writeAt(part.offset, localHeader(part, kZip64Room) + stored);
}

bool ZipWriter::close()
{
    if (!m_file.is_open()) return !m_error;
    const std::uint64_t start = m_offset;
    std::string directory;
    for (const Part& part : m_parts) {
        std::string extra;
        if (part.size >= m_zip64From) put64(extra, part.size);
        if (part.packed >= m_zip64From) put64(extra, part.packed);
        if (part.offset >= m_zip64From) put64(extra, part.offset);
        const bool zip64 = !extra.empty();
        put32(directory, kCentralSignature);
        put16(directory, zip64 ? 45 : 20);  // made by
        putShared(directory, part, zip64, part.packed >= m_zip64From, part.size >= m_zip64From);
        put16(directory, static_cast<std::uint32_t>(part.name.size()));
        put16(directory, zip64 ? static_cast<std::uint32_t>(4 + extra.size()) : 0);
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, part.offset >= m_zip64From ? 0xFFFFFFFF : static_cast<std::uint32_t>(part.offset));
        directory += part.name;
        if (zip64) {
            put16(directory, kZip64Extra);
            put16(directory, static_cast<std::uint32_t>(extra.size()));
            directory += extra;
        }
    }
    const std::uint64_t count = m_parts.size();
    const std::uint64_t size = directory.size();
    const bool zip64 = count >= 0xFFFF || size >= m_zip64From || start >= m_zip64From;
    if (zip64) {
        const std::uint64_t end64 = start + size;
        put32(directory, kEnd64Signature);
        put64(directory, 44);
        put16(directory, 45);
        put16(directory, 45);
        put32(directory, 0);
        put32(directory, 0);
        put64(directory, count);
        put64(directory, count);
        put64(directory, size);
        put64(directory, start);
        put32(directory, kLocator64Signature);
        put32(directory, 0);
        put64(directory, end64);
        put32(directory, 1);
    }
    put32(directory, kEndSignature);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, count >= 0xFFFF ? 0xFFFF : static_cast<std::uint32_t>(count));
    put16(directory, count >= 0xFFFF ? 0xFFFF : static_cast<std::uint32_t>(count));
    put32(directory, size >= m_zip64From ? 0xFFFFFFFF : static_cast<std::uint32_t>(size));
    put32(directory, start >= m_zip64From ? 0xFFFFFFFF : static_cast<std::uint32_t>(start));
    put16(directory, 0);
    write(directory.data(), directory.size());
    errno = 0;
    m_file.close();
    if (!m_file && !m_error) m_error = text::Message(std::strerror(errno ? errno : EIO));
    return !m_error;
}

void ZipWriter::abandon()
{
    if (m_file.is_open()) m_file.close();
}

} // namespace sheets
