#pragma once
// The main window Form2, written once over the control interfaces: every
// control by its name (arrays by name and index), the handlers of the input
// panel and the result panel. A toolkit builds the controls from
// form2Layout(); Form2 wires its handlers to them and keeps the one
// SizingState. It sizes only through the sizing core, applying its outcome to
// the controls, and reads models only through the catalogue it is given. All
// panel state lives in the controls' properties.
//
// input_behaviour.cpp holds the handlers, result_panel.cpp fills the result panel.

#include "catalogue/catalogue.h"
#include "engine/sizing_core.h"
#include "engine/types.h"
#include "runtime/errors.h"
#include "runtime/window_builder.h"

#include <array>
#include <optional>
#include <string>

namespace window {

class Form2 {
public:
    // `controls` was built from form2Layout() and outlives the window's logic.
    Form2(rt::Controls& controls, catalogue::Catalogue& catalogue);
    Form2(const Form2&) = delete;
    Form2& operator=(const Form2&) = delete;

    // --- controls by name ---------------------------------------------------
    rt::Frame& Frame1() const { return m_Frame1; }          // "介质": the medium buttons
    rt::Frame& Frame2() const { return m_Frame2; }          // "类型": the valve-type buttons
    rt::Frame& fraFormula() const { return m_fraFormula; }  // "计算方式": the sizing-method buttons
    rt::Frame& fraData1() const { return m_fraData1; }      // flow and pressure entries
    rt::Frame& fraData2() const { return m_fraData2; }      // heat-load entries, by-load sizing only
    rt::Frame& fraRuslt() const { return m_fraRuslt; }      // the result panel
    rt::CommandButton& Command1() const { return m_Command1; }  // "计算"
    rt::CommandButton& Command2() const { return m_Command2; }  // "取消"

    rt::OptionGroup& optMedium() const { return m_optMedium; }        // 冷/热水, 蒸汽
    rt::OptionGroup& optValvetype() const { return m_optValvetype; }  // 二通阀, 三通混合阀, 三通分流阀
    rt::OptionGroup& optMethod() const { return m_optMethod; }  // by flow, by heat load, by air volume (never enabled)

    rt::TextBox& txtFlow() const { return m_txtFlow; }  // the flow; by heat load the derived flow, locked
    rt::TextBox& txtDP() const { return m_txtDP; }      // pressure difference (water) or inlet pressure (steam)
    rt::TextBox& txtLoad() const { return m_txtLoad; }  // heat load
    rt::TextBox& txtDT() const { return m_txtDT; }      // supply/return temperature difference
    rt::TextBox& txtKv() const { return m_txtKv; }      // the required Kv, "0.00", locked

    // cboUnits(0) water flow, (1) pressure, (2) heat load, (3) steam flow laid
    // over (0). Any other index throws std::out_of_range.
    rt::PickList& cboUnits(int index) const { return *m_cboUnits.at(static_cast<std::size_t>(index)); }

    rt::Label& Label1() const { return m_Label1; }  // "供回水温差:"
    rt::Label& Label2() const { return m_Label2; }  // "冷/热量:"
    rt::Label& Label3() const { return m_Label3; }  // "流量:"
    rt::Label& Label4() const { return m_Label4; }  // "摄氏度 (deg C)"
    rt::Label& Label5() const { return m_Label5; }  // caption of txtDP: "压差:", for steam "入口压力:"
    rt::Label& Label7() const { return m_Label7; }  // "计算Kv:"
    // Indices 1, 2, 3, 4, 5, 6 and 8 (4: nominal diameter, 5: standard Kv,
    // 6: actual pressure drop, 8: its unit; the rest captions); any other
    // throws std::out_of_range.
    rt::Label& Label6(int index) const { return m_controls.label("Label6", index); }
    // Indices 0..3 (1: valve-body model, 3: actuator model; 0 and 2 captions).
    rt::Label& Label8(int index) const { return m_controls.label("Label8", index); }

    rt::Window& window() const { return m_controls.window(); }
    const engine::SizingState& state() const { return m_state; }

    // --- handlers -------------------------------------------------------------
    void Form_Load();
    void optMedium_Click(int Index);
    void optMethod_Click(int Index);
    void optValvetype_Click(int Index);
    void txtFlow_change();
    void txtDP_change();
    void txtload_change();
    void txtdt_change();
    void txtflow_GotFocus();
    void txtDp_GotFocus();
    void txtLoad_GotFocus();
    void txtDT_GotFocus();
    // Runs one sizing; a run-time error ends the run, is remembered and told
    // in the window's message box.
    void Command1_Click();
    // Unloads the window; as the only window, that ends the program.
    void Command2_Click();

    // Fills the result panel from the state, looks up the models and shows it.
    void display();

    // The error that ended the last Calculate, if one did.
    std::optional<rt::ErrorCode> lastRunError() const { return m_lastRunError; }

private:
    void connectHandlers();
    void remark(rt::TextBox& box);
    engine::SizingCase sizingCase(std::array<std::string, 8>& texts) const;
    void apply(const engine::SizingOutcome& outcome);
    rt::TextBox& box(engine::Box box) const;
    static void selectAll(rt::TextBox& box);

    rt::Controls& m_controls;
    catalogue::Catalogue& m_catalogue;

    rt::Frame& m_Frame1;
    rt::Frame& m_Frame2;
    rt::Frame& m_fraFormula;
    rt::Frame& m_fraData1;
    rt::Frame& m_fraData2;
    rt::Frame& m_fraRuslt;
    rt::OptionGroup& m_optMedium;
    rt::OptionGroup& m_optValvetype;
    rt::OptionGroup& m_optMethod;
    rt::Label& m_Label1;
    rt::Label& m_Label2;
    rt::Label& m_Label3;
    rt::Label& m_Label4;
    rt::Label& m_Label5;
    rt::Label& m_Label7;
    rt::TextBox& m_txtFlow;
    rt::TextBox& m_txtDP;
    rt::TextBox& m_txtLoad;
    rt::TextBox& m_txtDT;
    rt::TextBox& m_txtKv;
    std::array<rt::PickList*, 4> m_cboUnits;
    rt::Label& m_Label6_4;  // nominal diameter
    rt::Label& m_Label6_5;  // standard Kv
    rt::Label& m_Label6_6;  // actual pressure drop
    rt::Label& m_Label6_8;  // its unit
    rt::Label& m_Label8_1;  // valve-body model
    rt::Label& m_Label8_3;  // actuator model
    rt::CommandButton& m_Command1;
    rt::CommandButton& m_Command2;

    engine::SizingState m_state;
    std::optional<rt::ErrorCode> m_lastRunError;
};

} // namespace window
