#pragma once
// The standard Kv series and the nominal diameter of each of its values.

#include <array>
#include <cstdint>

namespace vocab {

// Doubles nearest the decimals; they bound the bands. Stored values are these
// rounded to single, so 0.4, 0.63, 1.6 and 6.3 differ from the bounds.
inline constexpr std::array<double, 17> kKvSeries = {0.25, 0.4, 0.63, 1, 1.6, 2.5, 4, 6.3, 10,
                                                      16, 25, 40, 63, 100, 160, 250, 350};
inline constexpr std::array<std::int16_t, 17> kNominalDiameters = {15, 15, 15, 15, 15, 15, 15, 20, 25,
                                                                    32, 40, 50, 65, 80, 100, 125, 150};

} // namespace vocab
