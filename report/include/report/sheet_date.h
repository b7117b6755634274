#pragma once
// The sheet's date: --date YYYY-MM-DD, else SOURCE_DATE_EPOCH (seconds since
// 1970, UTC), else today (UTC), so that a build or a test can make the same
// bytes twice.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace report {

// A real calendar date from 1970-01-01 to 9999-12-31 in exactly that form.
bool isDate(std::string_view text);
// The date of a count of seconds since 1970 in UTC.
std::string dateOf(std::int64_t seconds);
// SOURCE_DATE_EPOCH's text as seconds: plain digits, at most 9999-12-31.
std::optional<std::int64_t> epochSeconds(std::string_view text);
// The date a sheet is given: `given` (checked by isDate), else the day of
// SOURCE_DATE_EPOCH, else today. A SOURCE_DATE_EPOCH that is no count of
// seconds is passed over, as reproducible builds do.
std::string sheetDate(const std::optional<std::string>& given = std::nullopt);

} // namespace report
