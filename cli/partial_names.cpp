// The partial files' names, made and read back the same way on every system.

#include "partial_names.h"

#include <charconv>
#include <random>
#include <string_view>
#include <system_error>

namespace cli {

namespace fs = std::filesystem;

namespace {

// ".NAME.partial-" in the system's own characters (UTF-16 on Windows), so
// that any name compares as the directory lists it.
fs::path::string_type prefixFor(const fs::path& target)
{
    fs::path prefix(".");
    prefix += target.filename();
    prefix += ".partial-";
    return prefix.native();
}

} // namespace

fs::path partialPath(const fs::path& target, unsigned long pid, std::string_view suffix)
{
    fs::path name(prefixFor(target));
    name += std::to_string(pid) + "-" + std::string(suffix);
    return target.parent_path() / name;
}

std::string randomSuffix()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
    return suffix;
}

void removeStalePartials(const fs::path& target, bool (*runs)(unsigned long pid))
{
    const auto prefix = prefixFor(target);
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path file = it->path().filename();
        const auto& name = file.native();
        if (!name.starts_with(prefix)) continue;
        const auto rest = std::basic_string_view<fs::path::value_type>(name).substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == rest.npos || dash == 0 || rest.size() != dash + 7) continue;
        std::string digits;
        for (const auto c : rest.substr(0, dash)) {
            if (c < '0' || c > '9') break;
            digits.push_back(static_cast<char>(c));
        }
        if (digits.size() != dash) continue;
        unsigned long pid = 0;
        const auto [last, err] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (err != std::errc() || last != digits.data() + digits.size() || pid == 0 || runs(pid)) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

} // namespace cli
