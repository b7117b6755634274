// The handlers of the input panel: start-up, the three option groups, the
// re-marking of the input boxes as their text changes, select-all on focus,
// Calculate and Cancel. They compute nothing; the panel's state lives in the
// controls.

#include "window/form2.h"

#include "window/look.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace window {

namespace {
constexpr int kWater = static_cast<int>(engine::Medium::Water);
constexpr int kSteam = static_cast<int>(engine::Medium::Steam);
constexpr int kByFlow = static_cast<int>(engine::SizingMethod::ByFlow);
constexpr int kByLoad = static_cast<int>(engine::SizingMethod::ByLoad);
constexpr int kByAirVolume = static_cast<int>(engine::SizingMethod::ByAirVolume);
constexpr int kTwoWay = static_cast<int>(engine::ValveType::TwoWay);
} // namespace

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
    connect(m_Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(m_Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
}

void Form2::Form_Load()
{
    // The steam flow list goes exactly over the water flow list.
    QComboBox* water = m_cboUnits[0].widget();
    QComboBox* steam = m_cboUnits[3].widget();
    steam->move(steam->x(), water->y());
    steam->move(water->x(), steam->y());
    optMedium_Click(kWater);
    optMethod_Click(kByFlow);
    for (rt::ComboList& list : m_cboUnits) list.setText(list.entry(0));
}

void Form2::optMedium_Click(int Index)
{
    m_fraRuslt->setVisible(false);
    if (Index != kWater && Index != kSteam) return;
    const bool water = Index == kWater;
    // Selecting runs the group's handler when the selection changes.
    m_optValvetype.select(kTwoWay);
    m_optValvetype.button(1)->setEnabled(water);
    m_optValvetype.button(2)->setEnabled(water);
    m_optMethod.select(kByFlow);
    m_optMethod.button(kByLoad)->setEnabled(water);
    m_optMethod.button(kByAirVolume)->setEnabled(false);
    m_Label5.setCaption(water ? "压差:" : "入口压力:");
    m_txtDP.widget()->setToolTip(rt::qs(water ? "请输入压差值" : "请输入入口压力值"));
    m_cboUnits[1].widget()->setToolTip(rt::qs(water ? "请选择压差单位" : "请选择入口压力单位"));
    // Both flow lists lie in one place; only the medium's own is shown.
    m_cboUnits[3].widget()->setVisible(!water);
    m_cboUnits[0].widget()->setVisible(water);
}

void Form2::optMethod_Click(int Index)
{
    m_fraRuslt->setVisible(false);
    for (rt::TextBox* box : {&m_txtFlow, &m_txtDT, &m_txtDP, &m_txtLoad})
        box->setBackColor(engine::markColor(engine::FieldMark::Normal));
    if (Index != kByFlow && Index != kByLoad) return;
    const bool byLoad = Index == kByLoad;
    QWidget* const heatLoadControls[] = {m_fraData2,        m_Label1.widget(), m_Label2.widget(),
                                         m_Label4.widget(), m_txtLoad.widget(), m_txtDT.widget(),
                                         m_cboUnits[2].widget()};
    for (QWidget* w : heatLoadControls) w->setEnabled(byLoad);
    // By heat load the flow is derived and written by the run, not typed.
    m_txtFlow.setLocked(byLoad);
}

void Form2::optValvetype_Click(int) { m_fraRuslt->setVisible(false); }

void Form2::remark(rt::TextBox& box) { box.setBackColor(engine::markColor(engine::textMark(box.text()))); }

void Form2::txtFlow_change() { remark(m_txtFlow); }
void Form2::txtDP_change() { remark(m_txtDP); }
void Form2::txtload_change() { remark(m_txtLoad); }
void Form2::txtdt_change() { remark(m_txtDT); }

void Form2::selectAll(rt::TextBox& box) { box.setSelection(0, static_cast<int>(box.widget()->text().size())); }

void Form2::txtflow_GotFocus() { selectAll(m_txtFlow); }
void Form2::txtDp_GotFocus() { selectAll(m_txtDP); }
void Form2::txtLoad_GotFocus() { selectAll(m_txtLoad); }
void Form2::txtDT_GotFocus() { selectAll(m_txtDT); }

rt::TextBox& Form2::box(engine::Box box)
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
    texts = {m_txtFlow.text(),     m_txtDP.text(),       m_txtLoad.text(),     m_txtDT.text(),
             m_cboUnits[0].text(), m_cboUnits[1].text(), m_cboUnits[2].text(), m_cboUnits[3].text()};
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
        if (m_reportError) m_reportError(outcome.error);
    }
}

void Form2::Command1_Click()
{
    m_lastRunError.reset();
    std::array<std::string, 8> texts;
    apply(engine::size(sizingCase(texts), m_state));
}

void Form2::Command2_Click() { close(); }

void Form2::setErrorReporter(std::function<void(rt::ErrorCode)> reporter) { m_reportError = std::move(reporter); }

void Form2::reportInMessageBox(rt::ErrorCode code)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kelbrin"), rt::qs(rt::errorMessage(code)),
                                QMessageBox::Ok, this);
    box->setFont(controlFont());
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and returning at once: the handler ends and the window
    // takes events again when the box is closed.
    box->open();
}

} // namespace window
