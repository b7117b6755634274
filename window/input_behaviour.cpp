// The handlers of the input panel: start-up, the three option groups, the
// re-marking of the input boxes as their text changes, select-all on focus,
// Calculate and Cancel. They compute nothing; the panel's state lives in the
// controls.

#include "window/sizing_window.h"

#include "window/sizing_layout.h"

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

// The mark lives in no variable: it is the box's own background colour.
constexpr rt::Color markColor(engine::FieldMark mark)
{
    return mark == engine::FieldMark::Normal ? rt::kSystemWindowBackground : rt::kRed;
}
} // namespace

SizingWindow::SizingWindow(rt::Controls& controls, catalogue::Catalogue& catalogue)
    : m_controls(controls),
      m_catalogue(catalogue),
      m_mediumFrame(controls.frame("Frame1")),
      m_valveTypeFrame(controls.frame("Frame2")),
      m_methodFrame(controls.frame("fraFormula")),
      m_flowPressureFrame(controls.frame("fraData1")),
      m_heatLoadFrame(controls.frame("fraData2")),
      m_resultFrame(controls.frame("fraRuslt")),
      m_mediumOptions(controls.optionGroup("optMedium")),
      m_valveTypeOptions(controls.optionGroup("optValvetype")),
      m_methodOptions(controls.optionGroup("optMethod")),
      m_temperatureDifferenceCaption(controls.label("Label1")),
      m_heatLoadCaption(controls.label("Label2")),
      m_flowCaption(controls.label("Label3")),
      m_temperatureUnitLabel(controls.label("Label4")),
      m_pressureCaption(controls.label("Label5")),
      m_requiredKvCaption(controls.label("Label7")),
      m_flowBox(controls.textBox("txtFlow")),
      m_pressureBox(controls.textBox("txtDP")),
      m_heatLoadBox(controls.textBox("txtLoad")),
      m_temperatureDifferenceBox(controls.textBox("txtDT")),
      m_requiredKvBox(controls.textBox("txtKv")),
      m_unitLists{&controls.pickList("cboUnits", 0), &controls.pickList("cboUnits", 1),
                 &controls.pickList("cboUnits", 2), &controls.pickList("cboUnits", 3)},
      m_nominalDiameterLabel(controls.label("Label6", 4)),
      m_standardKvLabel(controls.label("Label6", 5)),
      m_actualPressureDropLabel(controls.label("Label6", 6)),
      m_pressureDropUnitLabel(controls.label("Label6", 8)),
      m_valveBodyModelLabel(controls.label("Label8", 1)),
      m_actuatorModelLabel(controls.label("Label8", 3)),
      m_calculateButton(controls.commandButton("Command1")),
      m_cancelButton(controls.commandButton("Command2"))
{
    connectHandlers();
}

void SizingWindow::connectHandlers()
{
    m_mediumOptions.onClick([this](int index) { onMediumClicked(index); });
    m_methodOptions.onClick([this](int index) { onMethodClicked(index); });
    m_valveTypeOptions.onClick([this](int index) { onValveTypeClicked(index); });
    m_flowBox.onChange([this] { onFlowChanged(); });
    m_pressureBox.onChange([this] { onPressureChanged(); });
    m_heatLoadBox.onChange([this] { onHeatLoadChanged(); });
    m_temperatureDifferenceBox.onChange([this] { onTemperatureDifferenceChanged(); });
    m_flowBox.onGotFocus([this] { onFlowFocused(); });
    m_pressureBox.onGotFocus([this] { onPressureFocused(); });
    m_heatLoadBox.onGotFocus([this] { onHeatLoadFocused(); });
    m_temperatureDifferenceBox.onGotFocus([this] { onTemperatureDifferenceFocused(); });
    m_calculateButton.onClick([this] { onCalculateClicked(); });
    m_cancelButton.onClick([this] { onCancelClicked(); });
}

void SizingWindow::onLoad()
{
    // The steam flow list goes exactly over the water flow list: top, then left.
    rt::PickList& water = flowUnitList();
    rt::PickList& steam = steamFlowUnitList();
    steam.move(steam.left(), water.top());
    steam.move(water.left(), steam.top());
    onMediumClicked(kWater);
    onMethodClicked(kByFlow);
    for (rt::PickList* list : m_unitLists) list->setText(list->entry(0));
}

void SizingWindow::onMediumClicked(int index)
{
    m_resultFrame.setVisible(false);
    if (index != kWater && index != kSteam) return;
    const bool water = index == kWater;
    // Selecting runs the group's handler when the selection changes.
    m_valveTypeOptions.select(kTwoWay);
    m_valveTypeOptions.setEnabled(kMixing, water);
    m_valveTypeOptions.setEnabled(kDiverting, water);
    m_methodOptions.select(kByFlow);
    m_methodOptions.setEnabled(kByLoad, water);
    m_methodOptions.setEnabled(kByAirVolume, false);
    const PressureField& field = water ? kWaterPressure : kSteamPressure;
    m_pressureCaption.setCaption(field.caption);
    m_pressureBox.setToolTip(field.boxTip);
    pressureUnitList().setToolTip(field.listTip);
    // Both flow lists lie in one place; only the medium's own is shown.
    steamFlowUnitList().setVisible(!water);
    flowUnitList().setVisible(water);
}

void SizingWindow::onMethodClicked(int index)
{
    m_resultFrame.setVisible(false);
    for (rt::TextBox* box : {&m_flowBox, &m_temperatureDifferenceBox, &m_pressureBox, &m_heatLoadBox})
        box->setBackColor(markColor(engine::FieldMark::Normal));
    if (index != kByFlow && index != kByLoad) return;
    const bool byLoad = index == kByLoad;
    rt::Control* const heatLoadControls[] = {&m_heatLoadFrame,   &m_temperatureDifferenceCaption,
                                             &m_heatLoadCaption, &m_temperatureUnitLabel,
                                             &m_heatLoadBox,     &m_temperatureDifferenceBox,
                                             &heatLoadUnitList()};
    for (rt::Control* c : heatLoadControls) c->setEnabled(byLoad);
    // By heat load the flow is derived and written by the run, not typed.
    m_flowBox.setLocked(byLoad);
}

void SizingWindow::onValveTypeClicked(int) { m_resultFrame.setVisible(false); }

void SizingWindow::remark(rt::TextBox& box) { box.setBackColor(markColor(engine::textMark(box.text()))); }

void SizingWindow::onFlowChanged() { remark(m_flowBox); }
void SizingWindow::onPressureChanged() { remark(m_pressureBox); }
void SizingWindow::onHeatLoadChanged() { remark(m_heatLoadBox); }
void SizingWindow::onTemperatureDifferenceChanged() { remark(m_temperatureDifferenceBox); }

void SizingWindow::selectAll(rt::TextBox& box) { box.setSelection(0, rt::boxLength(box.text())); }

void SizingWindow::onFlowFocused() { selectAll(m_flowBox); }
void SizingWindow::onPressureFocused() { selectAll(m_pressureBox); }
void SizingWindow::onHeatLoadFocused() { selectAll(m_heatLoadBox); }
void SizingWindow::onTemperatureDifferenceFocused() { selectAll(m_temperatureDifferenceBox); }

rt::TextBox& SizingWindow::box(engine::Box box) const
{
    switch (box) {
    case engine::Box::Flow: return m_flowBox;
    case engine::Box::Dp: return m_pressureBox;
    case engine::Box::Load: return m_heatLoadBox;
    case engine::Box::Dt: return m_temperatureDifferenceBox;
    }
    return m_flowBox;
}

// `texts` holds what the case's views point into.
engine::SizingCase SizingWindow::sizingCase(std::array<std::string, 8>& texts) const
{
    texts = {m_flowBox.text(),          m_pressureBox.text(),       m_heatLoadBox.text(),
             m_temperatureDifferenceBox.text(), flowUnitList().text(),    pressureUnitList().text(),
             heatLoadUnitList().text(),         steamFlowUnitList().text()};
    engine::SizingCase c;
    c.flow = texts[0];
    c.dp = texts[1];
    c.load = texts[2];
    c.dt = texts[3];
    c.medium = m_mediumOptions.selected();
    c.type = m_valveTypeOptions.selected();
    c.method = m_methodOptions.selected();
    c.flowUnit = texts[4];
    c.pressureUnit = texts[5];
    c.loadUnit = texts[6];
    c.steamFlowUnit = texts[7];
    return c;
}

// In the order the run makes them: the marks, the derived flow (whose change
// handler marks the flow box), the Kv, then the result or the error.
void SizingWindow::apply(const engine::SizingOutcome& outcome)
{
    for (const auto& [which, mark] : outcome.boxMarks()) box(which).setBackColor(markColor(mark));
    if (outcome.derivedFlow) m_flowBox.setText(*outcome.derivedFlow);
    if (outcome.kvText) m_requiredKvBox.setText(*outcome.kvText);
    m_state = outcome.state;
    if (outcome.end == engine::SizingOutcome::End::Finished) showResult();
    if (outcome.end == engine::SizingOutcome::End::Failed) {
        // The run stopped at the failing step; what it wrote before stays.
        m_lastRunError = outcome.error;
        window().messageBox(rt::errorMessage(outcome.error));
    }
}

void SizingWindow::onCalculateClicked()
{
    m_lastRunError.reset();
    std::array<std::string, 8> texts;
    apply(engine::size(sizingCase(texts), m_state));
}

void SizingWindow::onCancelClicked() { window().unload(); }

} // namespace window
