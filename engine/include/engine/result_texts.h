#pragma once
// What the result panel shows for a finished run, as texts: shared by the
// window's display and by the batch front end, so both show the same figures.

#include "catalogue/catalogue.h"
#include "engine/types.h"
#include "engine/window_facts.h"
#include "runtime/controls.h"

#include <string>

namespace engine {

struct ResultFigures {
    std::string nominalDiameter;  // Label6(4)
    std::string standardKv;       // Label6(5)
    std::string actualPressure;   // Label6(6)
    std::string pressureUnit;     // Label6(8)
};

ResultFigures resultFigures(const SizingState& state, const rt::ListText& pressureUnits);

// The catalogue's name of the selected valve type (kValveTypeNames), or
// empty when no button is set.
std::string valveTypeName(const rt::OptionChoice& optValvetype);

// The models for the chosen type and standard Kv (Label8(1), Label8(3)).
catalogue::Models resultModels(const SizingState& state, const rt::OptionChoice& optValvetype,
                               catalogue::Catalogue& catalogue);

} // namespace engine
