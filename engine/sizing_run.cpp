#include "engine/sizing_run.h"

#include "engine/formulas.h"
#include "engine/kv_series.h"
#include "engine/units.h"
#include "runtime/values.h"

namespace engine {

namespace {
bool isSet(const rt::OptionChoice& group, int index) { return group.selected() == index; }
} // namespace

void SizingRun::calc_method()
{
    const bool byFlow = isSet(m_c.optMethod, static_cast<int>(SizingMethod::ByFlow));
    const bool byLoad = isSet(m_c.optMethod, static_cast<int>(SizingMethod::ByLoad));
    const bool water = isSet(m_c.optMedium, static_cast<int>(Medium::Water));
    const bool steam = isSet(m_c.optMedium, static_cast<int>(Medium::Steam));

    if (byFlow && steam) {
        rt::TextField* const boxes[] = {&m_c.txtFlow, &m_c.txtDP};
        if (validate(boxes)) steamSizing();
    }
    if (byFlow && water) {
        rt::TextField* const boxes[] = {&m_c.txtFlow, &m_c.txtDP};
        if (validate(boxes)) calculatorKV();
    }
    if (byLoad && water) {
        rt::TextField* const boxes[] = {&m_c.txtLoad, &m_c.txtDT, &m_c.txtDP};
        if (validate(boxes)) {
            calculatorflow();
            calculatorKV();
        }
    }
}

template <std::size_t N>
bool SizingRun::validate(rt::TextField* const (&boxes)[N])
{
    bool rejected[N];
    for (std::size_t i = 0; i < N; ++i) texthandler(*boxes[i], rejected[i]);
    for (std::size_t i = 0; i < N; ++i) {
        if (rejected[i]) continue;
        const bool positive = rt::toDouble(boxes[i]->text()) > 0;
        boxes[i]->setBackColor(markColor(positive ? FieldMark::Normal : FieldMark::Red));
    }
    // The gate reads the marks back from the boxes.
    for (auto* box : boxes) {
        if (box->backColor() != markColor(FieldMark::Normal)) return false;
    }
    return true;
}

void SizingRun::texthandler(rt::TextField& text, bool& texterrflag)
{
    const bool numeric = rt::isNumeric(text.text());
    text.setBackColor(markColor(numeric ? FieldMark::Normal : FieldMark::Red));
    texterrflag = !numeric;
}

void SizingRun::calculatorKV()
{
    m_s.designFlow = flowCMH(rt::toSingle(m_c.txtFlow.text()), m_c.flowUnits.text());
    m_s.designPSI = pressurePSI(rt::toSingle(m_c.txtDP.text()), m_c.pressureUnits.text());
    const float kv = calc_KV(m_s.designPSI, m_s.designFlow);
    m_c.txtKv.setText(rt::formatFixed2(kv));
    select_Kv(m_s.kvLower, m_s.kvUpper);
    m_s.pressureLower = calc_DP(m_s.designFlow, m_s.kvLower);
    m_s.pressureUpper = calc_DP(m_s.designFlow, m_s.kvUpper);
    if (waterTakesUpper(m_s.pressureLower, m_s.designPSI)) {
        m_s.valveKv = m_s.kvUpper;
        m_s.actualPSI = m_s.pressureUpper;
    } else {
        m_s.valveKv = m_s.kvLower;
        m_s.actualPSI = m_s.pressureLower;
    }
    m_s.actualPressure = pressureother(m_s.actualPSI, m_c.pressureUnits.text());
    valveresult();
    m_result.display();
}

void SizingRun::calculatorflow()
{
    m_s.designLoadKW = loadKW(rt::toSingle(m_c.txtLoad.text()), m_c.loadUnits.text());
    const float dt = rt::toSingle(m_c.txtDT.text());
    m_s.designFlow = calc_flow(m_s.designLoadKW, dt);
    // The write runs txtFlow's change handler at once; calculatorKV then reads
    // the flow back as displayed, rounded to two decimals in the user's unit.
    m_c.txtFlow.setText(rt::formatFixed2(flowother(m_s.designFlow, m_c.flowUnits.text())));
}

void SizingRun::steamSizing()
{
    m_s.designFlow = zqflowLBH(rt::toSingle(m_c.txtFlow.text()), m_c.steamFlowUnits.text());
    m_s.designPSI = pressurePSI(rt::toSingle(m_c.txtDP.text()), m_c.pressureUnits.text());
    const float kv = zqcalc_KV(m_s.designPSI, m_s.designFlow);
    m_c.txtKv.setText(rt::formatFixed2(kv));
    select_Kv(m_s.kvLower, m_s.kvUpper);
    m_s.pressureLower = zqcalc_DP(m_s.designFlow, m_s.kvLower);
    m_s.pressureUpper = zqcalc_DP(m_s.designFlow, m_s.kvUpper);
    if (steamTakesUpper(m_s.pressureLower, m_s.designPSI)) {
        m_s.valveKv = m_s.kvUpper;
        m_s.actualPSI = steamDrop(m_s.pressureUpper);
    } else {
        m_s.valveKv = m_s.kvLower;
        m_s.actualPSI = steamDrop(m_s.pressureLower);
    }
    m_s.actualPressure = pressureother(m_s.actualPSI, m_c.pressureUnits.text());
    valveresult();
    m_result.display();
}

void SizingRun::select_Kv(float& kvtest1, float& kvtest2) { bracketKv(rt::toDouble(m_c.txtKv.text()), kvtest1, kvtest2); }

void SizingRun::valveresult() { nominalDiameter(m_s.valveKv, m_s.valveDN); }

} // namespace engine
