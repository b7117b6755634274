// The handlers of the input panel: start-up, the three option groups, the
// re-marking of the input boxes as their text changes, select-all on focus,
// Calculate and Cancel. They compute nothing; the panel's state lives in the
// controls.

#include "window/form2.h"

#include "window/form2_layout.h"

namespace window {

namespace {
constexpr int kWater = static_cast<int>(engine::Medium::Water);
constexpr int kSteam = static_cast<int>(engine::Medium::Steam);
constexpr int kByFlow = static_cast<int>(engine::SizingMethod::ByFlow);
constexpr int kByLoad = static_cast<int>(engine::SizingMethod::ByLoad);
constexpr int kByAirVolume = static_cast<int>(engine::SizingMethod::ByAirVolume);
constexpr int kTwoWay = static_cast<int>(engine::ValveType::TwoWay);
constexpr int kMixing = static_cast<int>(engine::ValveType::ThreeWayMixing);
constexpr int kDiverting = static_cast<int>(engine::ValveType::ThreeWayDiverting);
} // namespace

Form2::Form2(rt::Controls& controls, catalogue::Catalogue& catalogue)
    : m_controls(controls),
      m_catalogue(catalogue),
      m_Frame1(controls.frame("Frame1")),
      m_Frame2(controls.frame("Frame2")),
      m_fraFormula(controls.frame("fraFormula")),
      m_fraData1(controls.frame("fraData1")),
      m_fraData2(controls.frame("fraData2")),
      m_fraRuslt(controls.frame("fraRuslt")),
      m_optMedium(controls.optionGroup("optMedium")),
      m_optValvetype(controls.optionGroup("optValvetype")),
      m_optMethod(controls.optionGroup("optMethod")),
      m_Label1(controls.label("Label1")),
      m_Label2(controls.label("Label2")),
      m_Label3(controls.label("Label3")),
      m_Label4(controls.label("Label4")),
      m_Label5(controls.label("Label5")),
      m_Label7(controls.label("Label7")),
      m_txtFlow(controls.textBox("txtFlow")),
      m_txtDP(controls.textBox("txtDP")),
      m_txtLoad(controls.textBox("txtLoad")),
      m_txtDT(controls.textBox("txtDT")),
      m_txtKv(controls.textBox("txtKv")),
      m_cboUnits{&controls.pickList("cboUnits", 0), &controls.pickList("cboUnits", 1),
                 &controls.pickList("cboUnits", 2), &controls.pickList("cboUnits", 3)},
      m_Label6_4(controls.label("Label6", 4)),
      m_Label6_5(controls.label("Label6", 5)),
      m_Label6_6(controls.label("Label6", 6)),
      m_Label6_8(controls.label("Label6", 8)),
      m_Label8_1(controls.label("Label8", 1)),
      m_Label8_3(controls.label("Label8", 3)),
      m_Command1(controls.commandButton("Command1")),
      m_Command2(controls.commandButton("Command2"))
{
    connectHandlers();
}

void Form2::connectHandlers()
{
    m_optMedium.onClick([this](int index) { optMedium_Click(index); });
    m_optMethod.onClick([this](int index) { optMethod_Click(index); });
    m_optValvetype.onClick([this](int index) { optValvetype_Click(index); });
    m_txtFlow.onChange([this] { txtFlow_change(); });
    m_txtDP.onChange([this] { txtDP_change(); });
    m_txtLoad.onChange([this] { txtload_change(); });
    m_txtDT.onChange([this] { txtdt_change(); });
    m_txtFlow.onGotFocus([this] { txtflow_GotFocus(); });
    m_txtDP.onGotFocus([this] { txtDp_GotFocus(); });
    m_txtLoad.onGotFocus([this] { txtLoad_GotFocus(); });
    m_txtDT.onGotFocus([this] { txtDT_GotFocus(); });
    m_Command1.onClick([this] { Command1_Click(); });
    m_Command2.onClick([this] { Command2_Click(); });
}

void Form2::Form_Load()
{
    // The steam flow list goes exactly over the water flow list: top, then left.
    rt::PickList& water = cboUnits(0);
    rt::PickList& steam = cboUnits(3);
    steam.move(steam.left(), water.top());
    steam.move(water.left(), steam.top());
    optMedium_Click(kWater);
    optMethod_Click(kByFlow);
    for (rt::PickList* list : m_cboUnits) list->setText(list->entry(0));
}

void Form2::optMedium_Click(int Index)
{
    m_fraRuslt.setVisible(false);
    if (Index != kWater && Index != kSteam) return;
    const bool water = Index == kWater;
    // Selecting runs the group's handler when the selection changes.
    m_optValvetype.select(kTwoWay);
    m_optValvetype.setEnabled(kMixing, water);
    m_optValvetype.setEnabled(kDiverting, water);
    m_optMethod.select(kByFlow);
    m_optMethod.setEnabled(kByLoad, water);
    m_optMethod.setEnabled(kByAirVolume, false);
    const PressureField& field = water ? kWaterPressure : kSteamPressure;
    m_Label5.setCaption(field.caption);
    m_txtDP.setToolTip(field.boxTip);
    cboUnits(1).setToolTip(field.listTip);
    // Both flow lists lie in one place; only the medium's own is shown.
    cboUnits(3).setVisible(!water);
    cboUnits(0).setVisible(water);
}

void Form2::optMethod_Click(int Index)
{
    m_fraRuslt.setVisible(false);
    for (rt::TextBox* box : {&m_txtFlow, &m_txtDT, &m_txtDP, &m_txtLoad})
        box->setBackColor(engine::markColor(engine::FieldMark::Normal));
    if (Index != kByFlow && Index != kByLoad) return;
    const bool byLoad = Index == kByLoad;
    rt::Control* const heatLoadControls[] = {&m_fraData2, &m_Label1, &m_Label2,     &m_Label4,
                                             &m_txtLoad,  &m_txtDT,  &cboUnits(2)};
    for (rt::Control* c : heatLoadControls) c->setEnabled(byLoad);
    // By heat load the flow is derived and written by the run, not typed.
    m_txtFlow.setLocked(byLoad);
}

void Form2::optValvetype_Click(int) { m_fraRuslt.setVisible(false); }

void Form2::remark(rt::TextBox& box) { box.setBackColor(engine::markColor(engine::textMark(box.text()))); }

void Form2::txtFlow_change() { remark(m_txtFlow); }
void Form2::txtDP_change() { remark(m_txtDP); }
void Form2::txtload_change() { remark(m_txtLoad); }
void Form2::txtdt_change() { remark(m_txtDT); }

void Form2::selectAll(rt::TextBox& box) { box.setSelection(0, rt::boxLength(box.text())); }

void Form2::txtflow_GotFocus() { selectAll(m_txtFlow); }
void Form2::txtDp_GotFocus() { selectAll(m_txtDP); }
void Form2::txtLoad_GotFocus() { selectAll(m_txtLoad); }
void Form2::txtDT_GotFocus() { selectAll(m_txtDT); }

rt::TextBox& Form2::box(engine::Box box) const
{
    switch (box) {
    case engine::Box::Flow: return m_txtFlow;
    case engine::Box::Dp: return m_txtDP;
    case engine::Box::Load: return m_txtLoad;
    case engine::Box::Dt: return m_txtDT;
    }
    return m_txtFlow;
}

// `texts` holds what the case's views point into.
engine::SizingCase Form2::sizingCase(std::array<std::string, 8>& texts) const
{
    texts = {m_txtFlow.text(),      m_txtDP.text(),        m_txtLoad.text(),      m_txtDT.text(),
             m_cboUnits[0]->text(), m_cboUnits[1]->text(), m_cboUnits[2]->text(), m_cboUnits[3]->text()};
    engine::SizingCase c;
    c.flow = texts[0];
    c.dp = texts[1];
    c.load = texts[2];
    c.dt = texts[3];
    c.medium = m_optMedium.selected();
    c.type = m_optValvetype.selected();
    c.method = m_optMethod.selected();
    c.flowUnit = texts[4];
    c.pressureUnit = texts[5];
    c.loadUnit = texts[6];
    c.steamFlowUnit = texts[7];
    return c;
}

// In the order the run makes them: the marks, the derived flow (whose change
// handler marks the flow box), the Kv, then the result or the error.
void Form2::apply(const engine::SizingOutcome& outcome)
{
    for (const auto& [which, mark] : outcome.boxMarks()) box(which).setBackColor(engine::markColor(mark));
    if (outcome.derivedFlow) m_txtFlow.setText(*outcome.derivedFlow);
    if (outcome.kvText) m_txtKv.setText(*outcome.kvText);
    m_state = outcome.state;
    if (outcome.end == engine::SizingOutcome::End::Finished) display();
    if (outcome.end == engine::SizingOutcome::End::Failed) {
        // The run stopped at the failing step; what it wrote before stays.
        m_lastRunError = outcome.error;
        window().messageBox(rt::errorMessage(outcome.error));
    }
}

void Form2::Command1_Click()
{
    m_lastRunError.reset();
    std::array<std::string, 8> texts;
    apply(engine::size(sizingCase(texts), m_state));
}

void Form2::Command2_Click() { window().unload(); }

} // namespace window
