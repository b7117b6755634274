#pragma once
// The sizing engine: unit conversions, the water and steam formulas, the
// standard Kv series, the sizing run and the texts of its result. It knows no
// control: a front end gives it what a case reads and applies what it gives
// back. It computes through the value services of runtime/values.h and never
// touches Qt or the catalogue.

#include "engine/formulas.h"
#include "engine/kv_series.h"
#include "engine/sizing_core.h"
#include "engine/types.h"
#include "engine/units.h"
