#include "catalogue/catalogue.h"

#include <system_error>

namespace catalogue {

std::filesystem::path Catalogue::defaultPath()
{
#ifdef _WIN32
    return std::filesystem::path(L"C:\\valve\\Valve.mdb");
#else
    // Beside the executable's folder, so that the build tree (bin/, share/) and
    // an installed copy (<prefix>/bin, <prefix>/share) each find their own.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // No path means no catalogue: every lookup then answers "无".
    if (error || exe.empty()) return {};
    return exe.parent_path().parent_path() / "share" / "valve" / "Valve.mdb";
#endif
}

} // namespace catalogue
