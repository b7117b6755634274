#include "window/result_texts.h"

#include "runtime/values.h"

namespace window {

std::string valveTypeName(const rt::OptionChoice& optValvetype)
{
    // Independent tests in this order; the group has exactly one set.
    std::string name;
    if (optValvetype.selected() == static_cast<int>(engine::ValveType::TwoWay)) name = "二通阀";
    if (optValvetype.selected() == static_cast<int>(engine::ValveType::ThreeWayMixing)) name = "三通混合阀";
    if (optValvetype.selected() == static_cast<int>(engine::ValveType::ThreeWayDiverting)) name = "三通分流阀";
    return name;
}

ResultTexts resultTexts(const engine::SizingState& state, const rt::ListText& pressureUnits,
                        const rt::OptionChoice& optValvetype, catalogue::Catalogue& catalogue)
{
    ResultTexts t;
    t.nominalDiameter = rt::int16ToText(state.valveDN);
    t.standardKv = rt::singleToText(state.valveKv);
    t.actualPressure = rt::formatFixed2(state.actualPressure);
    t.pressureUnit = pressureUnits.text();
    t.models = catalogue.lookupModels(valveTypeName(optValvetype), state.valveKv);
    return t;
}

} // namespace window
