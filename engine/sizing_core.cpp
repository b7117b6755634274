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
    float (*toBaseFlow)(float, std::string_view);
    float (*requiredKv)(float pressure, float flow);
    float (*pressureWith)(float flow, float kv);
    bool (*takesUpper)(float pressureLower, float designPSI);
    float (*actualDrop)(float pressure);
};

constexpr MediumRules kWater{&SizingCase::flowUnit, flowCMH, waterRequiredKv, waterPressureDrop, waterTakesUpper,
                             unchanged};
constexpr MediumRules kSteam{&SizingCase::steamFlowUnit, steamFlowLbPerHour, steamRequiredKv, steamInletPressure,
                             steamTakesUpper, steamDrop};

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

// Each box's text as the gate read it, so that the run converts what the
// gate accepted without reading the text again. A bit per box says which
// were read (an array of optionals was zeroed whole on every run).
struct Entries {
    std::array<rt::Number, 4> numbers;
    unsigned read = 0;
};

// Red for a text that is no number, and for a number of 0 or less.
bool gatePasses(const SizingCase& c, std::span<const Box> boxes, SizingOutcome& out, Entries& entries)
{
    bool pass = true;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box box = boxes[i];
        const auto entry = rt::readNumber(boxText(c, box));
        if (entry) {
            entries.numbers[static_cast<std::size_t>(box)] = *entry;
            entries.read |= 1u << static_cast<unsigned>(box);
        }
        const FieldMark mark = entry && entry->value > 0 ? FieldMark::Normal : FieldMark::Red;
        out.marks[i] = {box, mark};
        pass = pass && mark == FieldMark::Normal;
    }
    out.markCount = static_cast<std::uint8_t>(boxes.size());
    return pass;
}

// The run proper; a run-time error leaves `out` as far as it got, with `step`
// naming where it was.
class Run {
public:
    Run(const SizingCase& c, const Entries& entries, SizingOutcome& out)
        : m_c(c), m_entries(entries), m_out(out), m_s(out.state)
    {
    }

    // The flow that carries the heat load, written into txtFlow as displayed.
    void deriveFlow()
    {
        m_out.step = Step::Load;
        m_s.designLoadKW = loadKW(rt::toSingle(entry(Box::Load)), m_c.loadUnit);
        const float dt = rt::toSingle(entry(Box::Dt));
        m_out.step = Step::DerivedFlow;
        m_s.designFlow = waterFlowForLoad(m_s.designLoadKW, dt);
        m_derivedFlow = flowInUnit(m_s.designFlow, m_c.flowUnit);
        m_out.derivedFlow = rt::fixed2Text(*m_derivedFlow);
    }

    // The flow is read as the box holds it: by load, the derived text.
    void size(const MediumRules& rules)
    {
        m_out.step = Step::Flow;
        const float flow = m_derivedFlow ? rt::fixed2Single(*m_derivedFlow) : rt::toSingle(entry(Box::Flow));
        m_s.designFlow = rules.toBaseFlow(flow, m_c.*rules.flowUnit);
        m_out.step = Step::Pressure;
        m_s.designPSI = pressurePSI(rt::toSingle(entry(Box::Dp)), m_c.pressureUnit);
        m_out.step = Step::RequiredKv;
        const float kv = rules.requiredKv(m_s.designPSI, m_s.designFlow);
        m_out.kvText = rt::fixed2Text(kv);
        // The series is entered with the Kv as displayed, read back from its text.
        const auto band = kvBand(rt::fixed2Value(kv));
        if (band) {
            m_s.kvLower = standardKv(band->lower);
            m_s.kvUpper = standardKv(band->upper);
        }
        m_out.step = Step::Neighbours;
        m_s.pressureLower = rules.pressureWith(m_s.designFlow, m_s.kvLower);
        m_s.pressureUpper = rules.pressureWith(m_s.designFlow, m_s.kvUpper);
        const bool upper = rules.takesUpper(m_s.pressureLower, m_s.designPSI);
        m_s.valveKv = upper ? m_s.kvUpper : m_s.kvLower;
        m_out.step = Step::ActualDrop;
        m_s.actualPSI = rules.actualDrop(upper ? m_s.pressureUpper : m_s.pressureLower);
        m_s.actualPressure = pressureInUnit(m_s.actualPSI, m_c.pressureUnit);
        // The chosen value is the series value at its place in the band, the
        // one row of the diameter table it equals.
        if (band) {
            m_s.valveDN = vocab::kNominalDiameters[upper ? band->upper : band->lower];
        } else {
            nominalDiameter(m_s.valveKv, m_s.valveDN);
        }
    }

private:
    // A box the gate accepted; only a case that did not validate it has none.
    const rt::Number& entry(Box box) const
    {
        if (!(m_entries.read & (1u << static_cast<unsigned>(box)))) throw rt::RuntimeError(rt::ErrorCode::TypeMismatch);
        return m_entries.numbers[static_cast<std::size_t>(box)];
    }

    const SizingCase& m_c;
    const Entries& m_entries;
    SizingOutcome& m_out;
    SizingState& m_s;
    std::optional<float> m_derivedFlow;  // by load: the flow its text shows, before the rounding
};

} // namespace

std::span<const Box> caseBoxes(Medium medium, SizingMethod method)
{
    const auto boxes = [](const CaseBoxes& c) { return std::span<const Box>(c.boxes.data(), c.count); };
    if (method == SizingMethod::ByFlow && (medium == Medium::Water || medium == Medium::Steam)) return boxes(kByFlowBoxes);
    if (method == SizingMethod::ByLoad && medium == Medium::Water) return boxes(kByLoadBoxes);
    return {};
}

FieldMark textMark(std::string_view text) { return rt::isNumeric(text) ? FieldMark::Normal : FieldMark::Red; }

SizingOutcome size(const SizingCase& c, const SizingState& before)
{
    SizingOutcome out;
    out.state = before;
    const bool steam = c.medium == static_cast<int>(Medium::Steam);
    const bool byLoad = c.method == static_cast<int>(SizingMethod::ByLoad);
    // A button index of no button (-1 when none is set) has no case.
    const bool known = (steam || c.medium == static_cast<int>(Medium::Water)) &&
                       (byLoad || c.method == static_cast<int>(SizingMethod::ByFlow));
    const auto boxes = known ? caseBoxes(static_cast<Medium>(c.medium), static_cast<SizingMethod>(c.method))
                             : std::span<const Box>();
    if (boxes.empty()) return out;

    out.end = SizingOutcome::End::Rejected;
    Entries entries;
    if (!gatePasses(c, boxes, out, entries)) return out;

    Run run(c, entries, out);
    try {
        if (byLoad) run.deriveFlow();
        run.size(steam ? kSteam : kWater);
    } catch (const rt::RuntimeError& e) {
        out.end = SizingOutcome::End::Failed;
        out.error = e.code();
        return out;
    }
    out.end = SizingOutcome::End::Finished;
    return out;
}

} // namespace engine
