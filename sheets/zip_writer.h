#pragma once
// A zip archive written front to back as its parts come, each deflated by
// zlib at a fast level. One part may be streamed, with room kept at its start
// for a head known only once the rest is written (a worksheet's column
// widths come before its rows): the head goes there afterwards as stored
// deflate blocks, which need no knowledge of the compressed data after them.
// ZIP64 records where a part or the archive passes what the classic ones hold.

#include "text/messages.h"

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sheets {

class ZipWriter {
public:
    // ZIP64 records for the sizes and offsets from zip64From (0xFFFFFFFF, the
    // most the classic ones hold, but in tests).
    ZipWriter(const std::filesystem::path& path, int level, std::uint64_t zip64From);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(std::string_view name, std::string_view data);

    // A part written as it comes: headRoom bytes are kept for the head that
    // endStream gives, which must be exactly that long.
    void beginStream(std::string_view name, std::size_t headRoom);
    void stream(std::string_view data);
    void endStream(std::string_view head);

    // Writes the central directory and closes the file: false when any write failed.
    bool close();
    // Closes the file as it is, for an archive given up.
    void abandon();
    // The system's reason for the first write that failed.
    const std::optional<text::Message>& error() const { return m_error; }

private:
    struct Part {
        std::string name;
        std::uint32_t crc = 0;
        std::uint64_t packed = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
    };

    void write(const void* data, std::size_t size);
    void writeAt(std::uint64_t offset, const std::string& bytes);
    std::string localHeader(const Part& part, std::size_t extraRoom) const;
    // From the version needed to the sizes: the fields a local header and its
    // directory entry share; a size in the ZIP64 field is 0xFFFFFFFF here.
    static void putShared(std::string& to, const Part& part, bool zip64, bool packedInExtra, bool sizeInExtra);
    void deflateInto(z_stream& stream, std::string_view data, int flush, std::string* to);
    static std::size_t storedSize(std::size_t size);

    std::ofstream m_file;
    int m_level;
    std::uint64_t m_zip64From;
    std::uint64_t m_offset = 0;
    std::vector<Part> m_parts;
    std::vector<unsigned char> m_buffer;
    std::optional<text::Message> m_error;
    // The part being streamed.
    bool m_streaming = false;
    z_stream m_stream{};
    std::size_t m_headRoom = 0;
    std::uint32_t m_bodyCrc = 0;
    std::uint64_t m_bodySize = 0;
    std::uint64_t m_bodyPacked = 0;
};

} // namespace sheets
