// The Windows side of what the tests ask of the system, as far as the suites
// cross-built for Windows need it: a temporary folder of their own and the
// process's environment. Running
// programs stays with the tools' tests, which drive the .exe files from Linux.

#include "test_platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>

#include <set>
#include <stdexcept>
#include <string>

namespace testplatform {

TempFolder::TempFolder()
{
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // A name no other test has now: the process and a counter of tries.
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path candidate =
            base / ("kelbrin-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) +
                    "-" + std::to_string(attempt));
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("CreateDirectoryW failed");
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempFolder::listing() const
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
        const std::u8string name = entry.path().filename().u8string();
        names.insert(std::string(name.begin(), name.end()));
    }
    std::string all;
    for (const std::string& n : names) all += (all.empty() ? "" : " ") + n;
    return all;
}

void setEnvironment(const std::string& name, const std::optional<std::string>& value)
{
    // The C runtime's copy, which getenv reads; an empty value removes it.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
}

} // namespace testplatform
