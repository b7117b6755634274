#include "engine/result_texts.h"

#include "runtime/values.h"
#include "vocabulary/options.h"

namespace engine {

ResultFigures resultFigures(const SizingState& state, std::string_view pressureUnit)
{
    return {rt::int16Text(state.valveDN), rt::singleText(state.valveKv), rt::fixed2Text(state.actualPressure),
            pressureUnit};
}

std::string_view valveTypeName(int valveType)
{
    if (valveType < 0 || valveType >= static_cast<int>(vocab::kValveTypeNames.size())) return {};
    return vocab::kValveTypeNames[static_cast<std::size_t>(valveType)];
}

} // namespace engine
