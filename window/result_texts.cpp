#include "window/result_texts.h"

#include "runtime/values.h"

namespace window {

ResultFigures resultFigures(const engine::SizingState& state, const rt::ListText& pressureUnits)
{
    return {rt::int16ToText(state.valveDN), rt::singleToText(state.valveKv), rt::formatFixed2(state.actualPressure),
            pressureUnits.text()};
}

std::string valveTypeName(const rt::OptionChoice& optValvetype)
{
    // Independent tests in this order; the group has exactly one set.
    std::string name;
    if (optValvetype.selected() == static_cast<int>(engine::ValveType::TwoWay)) name = "二通阀";
    if (optValvetype.selected() == static_cast<int>(engine::ValveType::ThreeWayMixing)) name = "三通混合阀";
    if (optValvetype.selected() == static_cast<int>(engine::ValveType::ThreeWayDiverting)) name = "三通分流阀";
    return name;
}

catalogue::Models resultModels(const engine::SizingState& state, const rt::OptionChoice& optValvetype,
                               catalogue::Catalogue& catalogue)
{
    return catalogue.lookupModels(valveTypeName(optValvetype), state.valveKv);
}

} // namespace window
