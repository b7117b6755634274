#pragma once
// The file a build writes before it is complete. Where the system can, it is
// created without a name (O_TMPFILE) and linked to its name only when
// complete, so that nothing is left even when the build is killed. Elsewhere
// it is named .NAME.partial-PID-XXXXXX beside the target, and the next build
// into that folder removes those whose build no longer runs.

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace tools {

class PartialFile {
public:
    // Beside target (in its folder). Throws BuildError.
    explicit PartialFile(const std::filesystem::path& target);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // The name the file can be opened by while it is written, and the SQLite
    // VFS to open it with (nullptr for the default one).
    const std::string& openName() const { return m_openName; }
    const char* vfs() const { return m_vfsRegistered ? m_vfs.zName : nullptr; }
    bool unnamed() const { return m_named.empty(); }

    // Gives the file the target's name; without replace an existing target is
    // refused (BuildError) and left as it is.
    void moveTo(const std::filesystem::path& target, bool replace);
    // Writes its bytes to standard output, from the start.
    void copyToStandardOutput() const;

private:
    std::filesystem::path partialName(const std::filesystem::path& target) const;
    void removeNamed();

    void registerVfs();

    int m_fd = -1;
    // SQLite's own VFS but for full path names: it resolves links, and
    // /proc/self/fd/N would then become the name of a deleted file.
    sqlite3_vfs m_vfs{};
    std::string m_vfsName;
    bool m_vfsRegistered = false;
    std::string m_openName;
    std::filesystem::path m_named;  // empty while it has no name
};

} // namespace tools
