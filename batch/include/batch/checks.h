#pragma once
// The engineering checks on a sized row: a required Kv outside the standard
// series, the water velocity at the nominal diameter and the valve authority.
// They judge the figures the row shows, from the same stored values, and never
// change one.

#include "batch/output.h"
#include "batch/schedule.h"
#include "engine/types.h"

#include <optional>
#include <string>
#include <string_view>

namespace batch {

struct CheckLimits {
    double maxVelocity = 3.0;   // m/s
    double minAuthority = 0.5;  // ratio
};

struct CheckResult {
    std::string checks;     // failed checks, "code: figures", joined by ';'
    std::string authority;  // two decimals, or empty
};

// `shown` is the row's result with the texts filled in; `state` what the run
// stored. Only for rows whose status is ok. chinese: the checks in Chinese
// words ("流速 3.65 m/s > 3 m/s（DN50）"), for an output with a Chinese header;
// else in English ("velocity: 3.65 m/s > 3 m/s at DN50").
CheckResult checkRow(const Entries& entries, const engine::SizingState& state, const RowResult& shown,
                     const CheckLimits& limits, bool chinese = false);
// The same added to the end of checks (after a ';' when it holds some), and
// the authority into authority, for a sizer that keeps its texts' room from
// row to row. Neither may be a text of shown that the checks read.
void checkRow(const Entries& entries, const engine::SizingState& state, const RowResult& shown,
              const CheckLimits& limits, bool chinese, std::string& checks, std::string& authority);

// The unit cells that override their headers (Entries::unitDiffers), each a
// check joined by ';', in the checks' language: "unit: 压差单位 "MPa" is not
// the unit "kPa" of the column "压差(kPa)"; sized in "MPa"" or its Chinese.
std::string unitDiffersText(const Entries& entries, bool chinese);
// The same added to the end of checks, each after a ';' when it holds some.
void appendUnitDiffers(std::string& checks, const Entries& entries, bool chinese);

// The options that set the limits.
inline constexpr std::string_view kMaxVelocityOption = "--max-velocity";
inline constexpr std::string_view kMinAuthorityOption = "--min-authority";

// Sets the limit that `option` names from its value; the message of a usage
// error when the value is not a limit it takes (velocity above 0, authority
// from 0 to 1, both plain finite decimals).
std::optional<std::string> setLimit(CheckLimits& limits, std::string_view option, std::string_view value);

} // namespace batch
