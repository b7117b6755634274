#pragma once
// What the result panel shows for a finished run, as texts: shared by the
// window's result panel and by the batch front end, so both show the same figures.

#include "engine/types.h"
#include "runtime/values.h"

#include <string>
#include <string_view>

namespace engine {

struct ResultFigures {
    rt::FigureText nominalDiameter;
    rt::FigureText standardKv;
    rt::FigureText actualPressure;
    std::string_view pressureUnit;  // of the actual pressure
};

// pressureUnit: the pressure list's current text, which the figures view.
ResultFigures resultFigures(const SizingState& state, std::string_view pressureUnit);

// The catalogue's name of the valve type whose button is set (vocab::kValveTypeNames),
// or empty when none is.
std::string_view valveTypeName(int valveType);

} // namespace engine
