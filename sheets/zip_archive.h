#pragma once
// A zip archive from outside, read with libzip under fixed limits: entries are
// looked up by name only (a name is never used as a path), each is read as a
// stream that stops at its size limit, and an entry that unpacks far beyond
// its packed size is refused as a zip bomb before it is read.

#include "text/messages.h"

#include <zip.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sheets {

// What makes an archive unreadable, worded for the user.
class ArchiveFault : public std::runtime_error {
public:
    explicit ArchiveFault(text::Message message) : std::runtime_error(message.english()), m_message(std::move(message)) {}
    const text::Message& message() const { return m_message; }

private:
    text::Message m_message;
};

// A fault of the workbook's own making, as against one of its size or kind.
text::Message damaged(text::Message what);

class ZipArchive;

// One entry, read front to back.
class ZipEntry {
public:
    ZipEntry(ZipEntry&& other) noexcept;
    ~ZipEntry();
    ZipEntry(const ZipEntry&) = delete;
    ZipEntry& operator=(const ZipEntry&) = delete;
    ZipEntry& operator=(ZipEntry&&) = delete;

    // Up to `size` bytes into `buffer`; 0 at the end. Throws ArchiveFault when
    // the entry is damaged or grows beyond its limit.
    std::size_t read(char* buffer, std::size_t size);
    // What the entry unpacks to, by its header (which read() holds it to).
    std::uint64_t size() const { return m_declared; }

private:
    friend class ZipArchive;
    struct Inflating;
    ZipEntry(zip_file_t* file, std::string name, std::uint64_t limit, std::uint64_t declared,
             std::unique_ptr<Inflating> raw = nullptr);
    std::size_t inflated(char* buffer, std::size_t size);

    zip_file_t* m_file;
    std::unique_ptr<Inflating> m_raw;  // the packed bytes, unpacked here without their checksum
    std::string m_name;
    std::uint64_t m_limit;     // the most it may unpack to
    std::uint64_t m_declared;  // what its header says it unpacks to
    std::uint64_t m_read = 0;
};

class ZipArchive {
public:
    // Throw ArchiveFault when the file is no zip archive or cannot be read.
    static ZipArchive openFile(const std::string& path);
    static ZipArchive openBytes(std::string bytes);

    ZipArchive(ZipArchive&&) noexcept;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ZipArchive& operator=(ZipArchive&&) = delete;

    bool has(const std::string& name) const;
    // The entry named `name`, to be unpacked to at most `limit` bytes.
    ZipEntry open(const std::string& name, std::uint64_t limit) const;
    // The same entry for a look over it whose faults a reading by open()
    // tells: unpacked by zlib straight from its packed bytes, its checksum
    // not computed (a sheet is read twice, and the checksum costs as much as
    // a tenth of the look).
    ZipEntry look(const std::string& name, std::uint64_t limit) const;

private:
    ZipArchive(zip_t* zip, std::unique_ptr<std::string> bytes);
    ZipEntry opened(const std::string& name, std::uint64_t limit, bool checked) const;
    void check() const;

    zip_t* m_zip;
    std::unique_ptr<std::string> m_bytes;  // the archive itself, when read from memory
};

} // namespace sheets
