#pragma once
// What a sized row's figures were worked from, beside its result texts: the
// choices, the entries as sized with their units, and the run's stored
// figures, so that a calculation sheet can show the method with the row's
// own numbers put in. A later check (IEC 60534-2-1) adds its own part here.

#include "engine/types.h"

#include <optional>
#include <string>
#include <string_view>

namespace batch {

struct RowWorking {
    engine::Medium medium = engine::Medium::Water;
    engine::ValveType type = engine::ValveType::TwoWay;
    engine::SizingMethod method = engine::SizingMethod::ByFlow;
    // The texts sized (a typed MPa figure as the kPa text it was sized as)
    // and the list texts of their units, which the vocabulary holds for the
    // whole run: a copy of the working views no row's text.
    std::string flow, dp, load, dt;
    std::string_view flowUnit, dpUnit, loadUnit;
    // The circuit's drop in the dp unit, when the row gives it.
    std::optional<float> dpCircuit;
    // How a figure in a unit the window has no entry for was sized; empty otherwise.
    std::string sizedAs;
    engine::SizingState state;  // base units: m3/h or lb/h, psi, kW
};

} // namespace batch
