#include "engine/result_texts.h"

#include "runtime/values.h"

namespace engine {

ResultFigures resultFigures(const SizingState& state, const rt::ListText& pressureUnits)
{
    return {rt::int16ToText(state.valveDN), rt::singleToText(state.valveKv), rt::formatFixed2(state.actualPressure),
            pressureUnits.text()};
}

std::string valveTypeName(const rt::OptionChoice& optValvetype)
{
    // Independent tests in this order; the group has exactly one set.
    std::string name;
    if (optValvetype.selected() == static_cast<int>(ValveType::TwoWay)) name = kValveTypeNames[0];
    if (optValvetype.selected() == static_cast<int>(ValveType::ThreeWayMixing)) name = kValveTypeNames[1];
    if (optValvetype.selected() == static_cast<int>(ValveType::ThreeWayDiverting)) name = kValveTypeNames[2];
    return name;
}

catalogue::Models resultModels(const SizingState& state, const rt::OptionChoice& optValvetype,
                               catalogue::Catalogue& catalogue)
{
    return catalogue.lookupModels(valveTypeName(optValvetype), state.valveKv);
}

} // namespace engine
