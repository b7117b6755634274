#include "report/sheet_date.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace report {

namespace {

constexpr std::int64_t kLastDay = 2932896;  // 9999-12-31

} // namespace

bool isDate(std::string_view t)
{
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (std::size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            parts[p] = parts[p] * 10 + (t[i] - '0');
        }
    }
    const int y = parts[0], m = parts[1], d = parts[2];
    if (y < 1970 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::string dateOf(std::int64_t seconds)
{
    const std::int64_t z = seconds / 86400 + 719468;
    const std::int64_t era = z / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(y), m, d);
    return text;
}

std::optional<std::int64_t> epochSeconds(std::string_view text)
{
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::int64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n / 86400 > kLastDay) return std::nullopt;
    return n;
}

std::string sheetDate(const std::optional<std::string>& given)
{
    if (given) return *given;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        if (const auto seconds = epochSeconds(epoch)) return dateOf(*seconds);
    }
    return dateOf(static_cast<std::int64_t>(std::time(nullptr)));
}

} // namespace report
