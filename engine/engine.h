#pragma once
// The sizing engine: unit conversions, the water and steam formulas, the
// standard Kv series and the sizing run. It knows the window's controls only
// through the plain interfaces of runtime/controls.h and computes through the
// value services of runtime/values.h; it never touches Qt.

#include "engine/formulas.h"
#include "engine/kv_series.h"
#include "engine/sizing_run.h"
#include "engine/types.h"
#include "engine/units.h"
