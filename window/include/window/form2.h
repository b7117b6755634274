#pragma once
// The main window Form2: every control of the calculator by its name (arrays by
// name and index), the handlers of the input panel and the result panel. It
// owns its controls and the one SizingState; it sizes only through the sizing
// core, applying its outcome to the controls, and reads models only through
// the catalogue it is given. All panel state lives in the controls' properties.
//
// window_layout.cpp builds the controls, input_behaviour.cpp holds the
// handlers, result_panel.cpp fills the result panel.

#include "catalogue/catalogue.h"
#include "engine/sizing_core.h"
#include "engine/types.h"
#include "runtime/errors.h"
#include "runtime/qt_controls.h"
#include "window/look.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QGroupBox;
class QPushButton;

namespace window {

class Form2 final : public QWidget {
public:
    explicit Form2(catalogue::Catalogue& catalogue, QWidget* parent = nullptr);
    ~Form2() override;
    Form2(const Form2&) = delete;
    Form2& operator=(const Form2&) = delete;

    // --- controls by name ---------------------------------------------------
    QGroupBox* Frame1() const { return m_Frame1; }
    QGroupBox* Frame2() const { return m_Frame2; }
    QGroupBox* fraFormula() const { return m_fraFormula; }
    QGroupBox* fraData1() const { return m_fraData1; }
    QGroupBox* fraData2() const { return m_fraData2; }
    QGroupBox* fraRuslt() const { return m_fraRuslt; }
    QPushButton* Command1() const { return m_Command1; }
    QPushButton* Command2() const { return m_Command2; }
    // Never visible: the catalogue this window was given is the real connection.
    QWidget* Data1() const { return m_Data1; }

    rt::OptionGroup& optMedium() { return m_optMedium; }
    rt::OptionGroup& optValvetype() { return m_optValvetype; }
    rt::OptionGroup& optMethod() { return m_optMethod; }

    rt::TextBox& txtFlow() { return m_txtFlow; }
    rt::TextBox& txtDP() { return m_txtDP; }
    rt::TextBox& txtLoad() { return m_txtLoad; }
    rt::TextBox& txtDT() { return m_txtDT; }
    rt::TextBox& txtKv() { return m_txtKv; }

    // Indices 0..3; any other throws std::out_of_range.
    rt::ComboList& cboUnits(int index) { return m_cboUnits.at(static_cast<std::size_t>(index)); }

    rt::Label& Label1() { return m_Label1; }
    rt::Label& Label2() { return m_Label2; }
    rt::Label& Label3() { return m_Label3; }
    rt::Label& Label4() { return m_Label4; }
    rt::Label& Label5() { return m_Label5; }
    rt::Label& Label7() { return m_Label7; }
    // Indices 1, 2, 3, 4, 5, 6 and 8; any other throws std::out_of_range.
    rt::Label& Label6(int index);
    // Indices 0..3; any other throws std::out_of_range.
    rt::Label& Label8(int index) { return m_Label8.at(static_cast<std::size_t>(index)); }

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
    // Runs one sizing; a run-time error ends the run, is remembered and reported.
    void Command1_Click();
    // Unloads the window; as the only window, that ends the program.
    void Command2_Click();

    // Fills the result panel from the state, looks up the models and shows it.
    void display();

    // --- run-time errors ------------------------------------------------------
    // The error that ended the last Calculate, if one did.
    std::optional<rt::ErrorCode> lastRunError() const { return m_lastRunError; }
    // Replaces how an error is told to the user (by default a message box that
    // does not block).
    void setErrorReporter(std::function<void(rt::ErrorCode)> reporter);

private:
    void connectHandlers();
    void chainFocusOrder();
    void reportInMessageBox(rt::ErrorCode code);
    void remark(rt::TextBox& box);
    engine::SizingCase sizingCase(std::array<std::string, 8>& texts) const;
    void apply(const engine::SizingOutcome& outcome);
    rt::TextBox& box(engine::Box box);
    static void selectAll(rt::TextBox& box);

    catalogue::Catalogue& m_catalogue;
    // Before any control, so that none has to take the language change.
    QtChineseTexts m_qtTexts;

    // The window's controls keep the names the rest of the design uses; what
    // each shows or does is said beside it. Frames first: the controls inside
    // are created with them as parents.
    QGroupBox* m_Frame1;      // Frame1 "介质": the medium buttons
    QGroupBox* m_Frame2;      // Frame2 "类型": the valve-type buttons
    QGroupBox* m_fraFormula;  // fraFormula "计算方式": the sizing-method buttons
    QGroupBox* m_fraData1;    // fraData1 "设计参数": flow and pressure entries
    QGroupBox* m_fraData2;    // fraData2 "设计参数": heat-load entries, by-load sizing only
    QGroupBox* m_fraRuslt;    // fraRuslt "计算结果": the result panel, hidden until a run finishes

    rt::OptionGroup m_optMedium;     // optMedium(0..1): 冷/热水, 蒸汽
    rt::OptionGroup m_optValvetype;  // optValvetype(0..2): 二通阀, 三通混合阀, 三通分流阀
    rt::OptionGroup m_optMethod;     // optMethod(0..2): by flow, by heat load, by air volume (never enabled)

    // Each label before the box it reaches under, so the box is drawn above it.
    rt::Label m_Label3;  // Label3 "流量:": caption of txtFlow
    rt::Label m_Label5;  // Label5: caption of txtDP, "压差:" for water, "入口压力:" for steam
    rt::Label m_Label2;  // Label2 "冷/热量:": caption of txtLoad
    rt::Label m_Label1;  // Label1 "供回水温差:": caption of txtDT
    rt::Label m_Label4;  // Label4 "摄氏度 (deg C)": the unit of txtDT
    rt::TextBox m_txtFlow;  // txtFlow: the flow; for by-load sizing the derived flow, locked
    rt::TextBox m_txtDP;    // txtDP: pressure difference (water) or inlet gauge pressure (steam)
    rt::TextBox m_txtLoad;  // txtLoad: heat load
    rt::TextBox m_txtDT;    // txtDT: supply/return temperature difference
    // cboUnits(0) water flow, (1) pressure, (2) heat load, (3) steam flow, laid over (0)
    std::array<rt::ComboList, 4> m_cboUnits;

    rt::Label m_Label7;    // Label7 "计算Kv:": caption of txtKv
    rt::Label m_Label6_3;  // Label6(3) "实际压差:": caption of the actual pressure drop
    rt::TextBox m_txtKv;   // txtKv: the required Kv, "0.00", locked
    rt::Label m_Label6_6;  // Label6(6): the actual pressure drop in the picked unit
    rt::Label m_Label6_8;  // Label6(8): the unit of the actual pressure drop
    rt::Label m_Label6_2;  // Label6(2) "阀Kv:": caption of the standard Kv
    rt::Label m_Label6_5;  // Label6(5): the chosen standard Kv
    rt::Label m_Label6_1;  // Label6(1) "阀径(mm):": caption of the nominal diameter
    rt::Label m_Label6_4;  // Label6(4): the nominal diameter (mm)
    // Label8(0) "阀体型号:" and (2) "驱动器型号:" are captions; (1) shows the
    // valve-body model and (3) the actuator model, "无" when the catalogue has none.
    std::array<rt::Label, 4> m_Label8;

    QPushButton* m_Command1;  // Command1 "计算": runs one sizing
    QPushButton* m_Command2;  // Command2 "取消": unloads the window, ending the program
    QWidget* m_Data1;         // Data1: the catalogue connection's place; never visible

    engine::SizingState m_state;

    std::optional<rt::ErrorCode> m_lastRunError;
    std::function<void(rt::ErrorCode)> m_reportError;
};

} // namespace window
