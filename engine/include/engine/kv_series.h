#pragma once
// The standard Kv series, the bracket of a required Kv in it and the nominal
// diameter of each standard value.

#include <array>
#include <cstdint>

namespace engine {

// Doubles nearest the decimals; they bound the bands. Stored values are these
// rounded to single, so 0.4, 0.63, 1.6 and 6.3 differ from the bounds.
inline constexpr std::array<double, 17> kKvSeries = {0.25, 0.4, 0.63, 1, 1.6, 2.5, 4, 6.3, 10,
                                                      16, 25, 40, 63, 100, 160, 250, 350};
inline constexpr std::array<std::int16_t, 17> kNominalDiameters = {15, 15, 15, 15, 15, 15, 15, 20, 25,
                                                                    32, 40, 50, 65, 80, 100, 125, 150};

// Stores the band's two standard values for v (the required Kv as displayed);
// for a negative v stores nothing.
void bracketKv(double v, float& kvtest1, float& kvtest2);

// Sets dn for a standard value; any other kv leaves dn as it was.
void nominalDiameter(float kv, std::int16_t& dn);

} // namespace engine
