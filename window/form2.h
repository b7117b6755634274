#pragma once
// The main window Form2: every control of the calculator by its name (arrays by
// name and index), the handlers of the input panel and the result panel. It
// owns its controls, the one SizingState and the SizingRun wired to them; it
// sizes only through engine::SizingRun and reads models only through the
// catalogue it is given. All panel state lives in the controls' properties.
//
// window_layout.cpp builds the controls, input_behaviour.cpp holds the
// handlers, result_panel.cpp fills the result panel.

#include "catalogue/catalogue.h"
#include "engine/sizing_run.h"
#include "engine/types.h"
#include "runtime/errors.h"
#include "runtime/qt_controls.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QGroupBox;
class QPushButton;

namespace window {

class Form2 final : public QWidget, private engine::ResultDisplay {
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
    void display() override;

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
    static void selectAll(rt::TextBox& box);

    catalogue::Catalogue& m_catalogue;

    // Frames first: the controls inside are created with them as parents.
    QGroupBox* m_Frame1;
    QGroupBox* m_Frame2;
    QGroupBox* m_fraFormula;
    QGroupBox* m_fraData1;
    QGroupBox* m_fraData2;
    QGroupBox* m_fraRuslt;

    rt::OptionGroup m_optMedium;
    rt::OptionGroup m_optValvetype;
    rt::OptionGroup m_optMethod;

    // Each label before the box it reaches under, so the box is drawn above it.
    rt::Label m_Label3;
    rt::Label m_Label5;
    rt::Label m_Label2;
    rt::Label m_Label1;
    rt::Label m_Label4;
    rt::TextBox m_txtFlow;
    rt::TextBox m_txtDP;
    rt::TextBox m_txtLoad;
    rt::TextBox m_txtDT;
    std::array<rt::ComboList, 4> m_cboUnits;

    rt::Label m_Label7;
    rt::Label m_Label6_3;
    rt::TextBox m_txtKv;
    rt::Label m_Label6_6;
    rt::Label m_Label6_8;
    rt::Label m_Label6_2;
    rt::Label m_Label6_5;
    rt::Label m_Label6_1;
    rt::Label m_Label6_4;
    std::array<rt::Label, 4> m_Label8;

    QPushButton* m_Command1;
    QPushButton* m_Command2;
    QWidget* m_Data1;

    engine::SizingState m_state;
    engine::SizingRun m_run;

    std::optional<rt::ErrorCode> m_lastRunError;
    std::function<void(rt::ErrorCode)> m_reportError;
};

} // namespace window
