#pragma once
// The units a schedule's rows take when their unit cell is empty or the
// schedule has no unit column: named on the command line, never assumed.

#include "batch/typed_input.h"

#include <optional>
#include <string>
#include <string_view>

namespace batch {

inline constexpr std::string_view kFlowUnitOption = "--flow-unit";
inline constexpr std::string_view kDpUnitOption = "--dp-unit";
inline constexpr std::string_view kLoadUnitOption = "--load-unit";

// A unit cell is the row's own statement and wins; these fill only an empty
// or missing one. The flow option names a water or a steam unit, so a
// schedule of both media may give it once for each.
struct UnitOptions {
    std::optional<UnitChoice> waterFlow, steamFlow, pressure, load;

    const std::optional<UnitChoice>& of(UnitList list) const;
};

// Sets the unit that `option` names from its value, spelled as a unit cell
// is; the message of a usage error for a unit the option's lists do not take
// or a list given twice.
std::optional<text::Message> setUnitOption(UnitOptions& units, std::string_view option, std::string_view value);

// The option that fills a list's unit, and the unit it is shown with in
// messages ("--dp-unit kPa").
std::string_view unitOptionOf(UnitList list);
std::string_view exampleUnit(UnitList list);

} // namespace batch
