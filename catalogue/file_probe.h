#pragma once
// What a path names, told without ever blocking: a FIFO, a device or a socket
// is never opened for reading, and a regular file only with O_NONBLOCK. The
// format is told by the first bytes, not by the name. The catalogue's own:
// other layers ask formatOfFile (catalogue/source.h).

#include "catalogue/source.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace catalogue {

// What changes when a file is replaced or written: a catalogue read once is
// kept while its path still gives the same stamp.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

struct Probe {
    ProbeFault fault = ProbeFault::None;
    int error = 0;  // errno for Unreadable
    FileStamp stamp;
    FileFormat format = FileFormat::Unknown;
    unsigned jetVersion = 0;  // byte 0x14 of an Access file
    bool walMode = false;     // an SQLite file in write-ahead-log mode
};

// The stamp of what the path names now, without opening it; nothing when it
// cannot be told.
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

Probe probe(const std::filesystem::path& file);

// A regular file open for reading (without blocking), closed when it goes.
class OpenFile {
public:
    explicit OpenFile(int fd = -1) : m_fd(fd) {}
    ~OpenFile();
    OpenFile(OpenFile&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    OpenFile& operator=(OpenFile&&) = delete;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The stamp of the open file now, to tell a file written while it was read.
    std::optional<FileStamp> stamp() const;

private:
    int m_fd;
};

// Opens the file after checking that it is a regular one; the probe says why
// not when it is not open, and holds its stamp when it is.
OpenFile openRegular(const std::filesystem::path& file, Probe& probe);

// The format told by the first bytes of a file.
FileFormat formatOf(const unsigned char* head, std::size_t size, unsigned* jetVersion = nullptr);

// A sentence for a fault ("is a folder", "permission denied").
std::string describe(const Probe& probe);

// Why the file the probe looked at cannot be read, for the lookup.
LoadError fileError(const Probe& probe);
// The file the probe looked at was written while it was read: it is read
// again at the next lookup.
LoadError changedError(const Probe& probe);

} // namespace catalogue
