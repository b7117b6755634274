#pragma once
// The standard Kv series, the bracket of a required Kv in it and the nominal
// diameter of each standard value.

// The series and its diameters: vocabulary/kv_series.h.

#include "vocabulary/kv_series.h"

#include <cstdint>

namespace engine {

// Stores the band's two standard values for v (the required Kv as displayed);
// for a negative v stores nothing.
void bracketKv(double v, float& kvtest1, float& kvtest2);

// Sets dn for a standard value; any other kv leaves dn as it was.
void nominalDiameter(float kv, std::int16_t& dn);

} // namespace engine
