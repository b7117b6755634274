// What the catalogue asks of the operating system, for POSIX systems: which
// file a path names, and where the program's own catalogue lives. A Windows
// port supplies these two with _wstat64 and the fixed C:\valve\Valve.mdb.

#include "catalogue/catalogue.h"
#include "catalogue/connection.h"

#include <sys/stat.h>

#include <system_error>

namespace catalogue {

std::optional<FileIdentity> identify(const std::filesystem::path& file)
{
    struct stat info;
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::filesystem::path Catalogue::defaultPath()
{
    // Beside the executable's folder, so that the build tree (bin/, share/) and
    // an installed copy (<prefix>/bin, <prefix>/share) each find their own.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // No path means no catalogue: every lookup then answers "无".
    if (error || exe.empty()) return {};
    return exe.parent_path().parent_path() / "share" / "valve" / "Valve.mdb";
}

} // namespace catalogue
