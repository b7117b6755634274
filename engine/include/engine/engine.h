#pragma once
// The sizing engine: unit conversions, the water and steam formulas, the
// standard Kv series, the sizing run and the texts of its result. It knows the
// window's controls only through the plain interfaces of runtime/controls.h,
// computes through the value services of runtime/values.h, and asks the
// catalogue for the models of a result; it never touches Qt.

#include "engine/formulas.h"
#include "engine/kv_series.h"
#include "engine/sizing_run.h"
#include "engine/types.h"
#include "engine/units.h"
