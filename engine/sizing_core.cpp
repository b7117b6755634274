#include "engine/sizing_core.h"

#include "engine/formulas.h"
#include "engine/kv_series.h"
#include "engine/units.h"
#include "runtime/values.h"

namespace engine {

namespace {

float unchanged(float pressure) { return pressure; }

// What water and steam do differently; the run's order is the same.
struct MediumRules {
    std::string_view SizingCase::*flowUnit;
    float (*toBaseFlow)(const float&, std::string_view);
    float (*requiredKv)(const float& pressure, const float& flow);
    float (*pressureWith)(const float& flow, const float& kv);
    bool (*takesUpper)(float pressureLower, float designPSI);
    float (*actualDrop)(float pressure);
};

constexpr MediumRules kWater{&SizingCase::flowUnit, flowCMH, calc_KV, calc_DP, waterTakesUpper, unchanged};
constexpr MediumRules kSteam{&SizingCase::steamFlowUnit, zqflowLBH, zqcalc_KV, zqcalc_DP, steamTakesUpper, steamDrop};

struct CaseBoxes {
    std::array<Box, 3> boxes;
    std::uint8_t count;
};
constexpr CaseBoxes kByFlowBoxes{{Box::Flow, Box::Dp}, 2};
constexpr CaseBoxes kByLoadBoxes{{Box::Load, Box::Dt, Box::Dp}, 3};

std::string_view boxText(const SizingCase& c, Box box)
{
    switch (box) {
    case Box::Flow: return c.flow;
    case Box::Dp: return c.dp;
    case Box::Load: return c.load;
    case Box::Dt: return c.dt;
    }
    return {};
}

// Red for a text that is no number, and for a number of 0 or less.
FieldMark validationMark(std::string_view text)
{
    const auto value = rt::parseNumber(text);
    return value && *value > 0 ? FieldMark::Normal : FieldMark::Red;
}

bool gatePasses(const SizingCase& c, const CaseBoxes& boxes, SizingOutcome& out)
{
    bool pass = true;
    for (std::uint8_t i = 0; i < boxes.count; ++i) {
        const FieldMark mark = validationMark(boxText(c, boxes.boxes[i]));
        out.marks[i] = {boxes.boxes[i], mark};
        pass = pass && mark == FieldMark::Normal;
    }
    out.markCount = boxes.count;
    return pass;
}

// The run proper; a run-time error leaves `out` as far as it got, with `step`
// naming where it was.
class Run {
public:
    Run(const SizingCase& c, SizingOutcome& out) : m_c(c), m_out(out), m_s(out.state) {}

    // The flow that carries the heat load, written into txtFlow as displayed.
    void deriveFlow()
    {
        m_out.step = Step::Load;
        m_s.designLoadKW = loadKW(rt::toSingle(m_c.load), m_c.loadUnit);
        const float dt = rt::toSingle(m_c.dt);
        m_out.step = Step::DerivedFlow;
        m_s.designFlow = calc_flow(m_s.designLoadKW, dt);
        m_out.derivedFlow = rt::formatFixed2(flowother(m_s.designFlow, m_c.flowUnit));
    }

    // The flow is read as the box holds it: by load, the derived text.
    void size(const MediumRules& rules, std::string_view flowText)
    {
        m_out.step = Step::Flow;
        m_s.designFlow = rules.toBaseFlow(rt::toSingle(flowText), m_c.*rules.flowUnit);
        m_out.step = Step::Pressure;
        m_s.designPSI = pressurePSI(rt::toSingle(m_c.dp), m_c.pressureUnit);
        m_out.step = Step::RequiredKv;
        m_out.kvText = rt::formatFixed2(rules.requiredKv(m_s.designPSI, m_s.designFlow));
        // The series is entered with the Kv as displayed.
        bracketKv(rt::toDouble(*m_out.kvText), m_s.kvLower, m_s.kvUpper);
        m_out.step = Step::Neighbours;
        m_s.pressureLower = rules.pressureWith(m_s.designFlow, m_s.kvLower);
        m_s.pressureUpper = rules.pressureWith(m_s.designFlow, m_s.kvUpper);
        const bool upper = rules.takesUpper(m_s.pressureLower, m_s.designPSI);
        m_s.valveKv = upper ? m_s.kvUpper : m_s.kvLower;
        m_out.step = Step::ActualDrop;
        m_s.actualPSI = rules.actualDrop(upper ? m_s.pressureUpper : m_s.pressureLower);
        m_s.actualPressure = pressureother(m_s.actualPSI, m_c.pressureUnit);
        nominalDiameter(m_s.valveKv, m_s.valveDN);
    }

private:
    const SizingCase& m_c;
    SizingOutcome& m_out;
    SizingState& m_s;
};

} // namespace

FieldMark textMark(std::string_view text) { return rt::isNumeric(text) ? FieldMark::Normal : FieldMark::Red; }

SizingOutcome size(const SizingCase& c, const SizingState& before)
{
    SizingOutcome out;
    out.state = before;
    const bool water = c.medium == static_cast<int>(Medium::Water);
    const bool steam = c.medium == static_cast<int>(Medium::Steam);
    const bool byFlow = c.method == static_cast<int>(SizingMethod::ByFlow);
    const bool byLoad = c.method == static_cast<int>(SizingMethod::ByLoad);
    if (!(byFlow && (water || steam)) && !(byLoad && water)) return out;

    out.end = SizingOutcome::End::Rejected;
    if (!gatePasses(c, byLoad ? kByLoadBoxes : kByFlowBoxes, out)) return out;

    Run run(c, out);
    try {
        if (byLoad) run.deriveFlow();
        run.size(steam ? kSteam : kWater, out.derivedFlow ? std::string_view(*out.derivedFlow) : c.flow);
    } catch (const rt::RuntimeError& e) {
        out.end = SizingOutcome::End::Failed;
        out.error = e.code();
        return out;
    }
    out.end = SizingOutcome::End::Finished;
    return out;
}

} // namespace engine
