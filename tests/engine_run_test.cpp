// The sizing run on real widgets: the controls a run reads and writes, in a
// bare form of their own, so the engine is tested without the window's layout.

#include "engine/engine.h"
#include "runtime/errors.h"
#include "runtime/qt_controls.h"
#include "runtime/values.h"

#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine;

class CountingDisplay : public ResultDisplay {
public:
    void display() override { ++calls; }
    int calls = 0;
};

struct RunForm {
    QWidget form;
    rt::TextBox txtFlow{&form}, txtDP{&form}, txtLoad{&form}, txtDT{&form}, txtKv{&form};
    rt::OptionGroup optMedium{&form}, optMethod{&form};
    rt::ComboList flowUnits{&form, {kFlowUnits[0], kFlowUnits[1], kFlowUnits[2], kFlowUnits[3]}};
    rt::ComboList pressureUnits{&form, {kPressureUnits[0], kPressureUnits[1], kPressureUnits[2], kPressureUnits[3]}};
    rt::ComboList loadUnits{&form, {kLoadUnits[0], kLoadUnits[1]}};
    rt::ComboList steamUnits{&form, {kSteamFlowUnits[0], kSteamFlowUnits[1], kSteamFlowUnits[2], kSteamFlowUnits[3]}};
    SizingState state;
    CountingDisplay shown;
    int flowChanges = 0;
    SizingRun run{SizingControls{txtFlow, txtDP, txtLoad, txtDT, txtKv, optMedium, optMethod, flowUnits,
                                 pressureUnits, loadUnits, steamUnits},
                  state, shown};

    RunForm()
    {
        for (int i = 0; i < 2; ++i) optMedium.add(i, new QRadioButton(&form));
        for (int i = 0; i < 3; ++i) optMethod.add(i, new QRadioButton(&form));
        optMedium.select(0);
        optMethod.select(0);
        for (auto* list : {&flowUnits, &pressureUnits, &loadUnits, &steamUnits}) list->setText(list->entry(0));
        txtDP.setText("5.5");
        txtDT.setText("5");
        txtKv.setText("3333.33");
        // As the window's change handler does: re-mark at every change.
        txtFlow.onChange([this] {
            ++flowChanges;
            bool rejected = false;
            run.texthandler(txtFlow, rejected);
        });
    }

    rt::ErrorCode runExpectingError()
    {
        try {
            run.calc_method();
        } catch (const rt::RuntimeError& e) {
            return e.code();
        }
        ADD_FAILURE() << "the run raised no error";
        return rt::ErrorCode::TypeMismatch;
    }
};

bool isRed(const rt::TextField& box) { return box.backColor() == rt::kRed; }
bool isNormal(const rt::TextField& box) { return box.backColor() == rt::kSystemWindowBackground; }

// ---------------------------------------------------------------------------
// Worked examples, checked against an independent computation.

struct RunCase {
    const char* name;
    Medium medium;
    SizingMethod method;
    int flowUnit, pressureUnit, loadUnit, steamUnit;
    const char *flow, *dp, *load, *dt;
    // expected
    const char* kvText;
    const char* flowText;  // txtFlow after the run
    float kvLower, kvUpper, valveKv, actualPSI;
    std::int16_t dn;
    const char* actualShown;  // actualPressure as "0.00"
};

class WorkedExamples : public ::testing::TestWithParam<RunCase> {};

TEST_P(WorkedExamples, GiveTheFiguresToTheLastDigit)
{
    const auto& c = GetParam();
    RunForm f;
    f.optMedium.select(static_cast<int>(c.medium));
    f.optMethod.select(static_cast<int>(c.method));
    f.flowUnits.setText(f.flowUnits.entry(c.flowUnit));
    f.pressureUnits.setText(f.pressureUnits.entry(c.pressureUnit));
    f.loadUnits.setText(f.loadUnits.entry(c.loadUnit));
    f.steamUnits.setText(f.steamUnits.entry(c.steamUnit));
    f.txtFlow.setText(c.flow);
    f.txtDP.setText(c.dp);
    f.txtLoad.setText(c.load);
    f.txtDT.setText(c.dt);

    f.run.calc_method();

    EXPECT_EQ(f.shown.calls, 1);
    EXPECT_EQ(f.txtKv.text(), c.kvText);
    EXPECT_EQ(f.txtFlow.text(), c.flowText);
    EXPECT_EQ(f.state.kvLower, c.kvLower);
    EXPECT_EQ(f.state.kvUpper, c.kvUpper);
    EXPECT_EQ(f.state.valveKv, c.valveKv);
    EXPECT_EQ(f.state.actualPSI, c.actualPSI);
    EXPECT_EQ(f.state.valveDN, c.dn);
    EXPECT_EQ(rt::formatFixed2(f.state.actualPressure), c.actualShown);
    EXPECT_TRUE(isNormal(f.txtFlow));
}

constexpr auto W = Medium::Water;
constexpr auto S = Medium::Steam;
constexpr auto F = SizingMethod::ByFlow;
constexpr auto L = SizingMethod::ByLoad;

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkedExamples,
    ::testing::Values(
        RunCase{"lower_within_2pc", W, F, 0, 0, 0, 0, "3.92", "5.5", "", "5", "6.30", "3.92", 6.3f, 10.0f, 6.3f, 5.500428199768066f, 20, "5.50"},
        RunCase{"lower_beyond_2pc", W, F, 0, 0, 0, 0, "4", "5.5", "", "5", "6.43", "4", 6.3f, 10.0f, 10.0f, 2.2731361389160156f, 25, "2.27"},
        RunCase{"rounds_up_to_0_25", W, F, 0, 0, 0, 0, "0.155", "5.5", "", "5", "0.25", "0.155", 0.25f, 0.4f, 0.25f, 5.461209774017334f, 15, "5.46"},
        RunCase{"above_series", W, F, 0, 0, 0, 0, "400", "5.5", "", "5", "642.88", "400", 350.0f, 350.0f, 350.0f, 18.55621337890625f, 150, "18.56"},
        RunCase{"litres_per_second", W, F, 1, 0, 0, 0, "10", "5.5", "", "5", "57.86", "10", 40.0f, 63.0f, 63.0f, 4.6390533447265625f, 65, "4.64"},
        RunCase{"gpm_and_bar", W, F, 3, 3, 0, 0, "100", "1", "", "5", "22.47", "100", 16.0f, 25.0f, 25.0f, 11.71324348449707f, 40, "0.81"},
        RunCase{"lpm_and_kpa", W, F, 2, 2, 0, 0, "10", "50", "", "5", "0.84", "10", 0.63f, 1.0f, 1.0f, 5.114556789398193f, 15, "35.26"},
        RunCase{"kgcm2", W, F, 0, 1, 0, 0, "20", "1", "", "5", "19.99", "20", 16.0f, 25.0f, 25.0f, 9.092544555664062f, 40, "0.64"},
        RunCase{"load_m3h", W, L, 0, 0, 0, 0, "junk", "5.5", "100", "10", "13.84", "8.61", 10.0f, 16.0f, 16.0f, 4.114070892333984f, 32, "4.11"},
        RunCase{"load_lps", W, L, 1, 0, 0, 0, "", "5.5", "100", "10", "13.83", "2.39", 10.0f, 16.0f, 16.0f, 4.108339309692383f, 32, "4.11"},
        RunCase{"load_gpm", W, L, 3, 0, 0, 0, "", "5.5", "100", "10", "13.84", "37.94", 10.0f, 16.0f, 16.0f, 4.1163458824157715f, 32, "4.12"},
        RunCase{"load_dt5", W, L, 0, 0, 0, 0, "", "5.5", "100", "5", "27.68", "17.22", 25.0f, 40.0f, 40.0f, 2.633005380630493f, 50, "2.63"},
        RunCase{"load_tiny", W, L, 0, 0, 0, 0, "", "5.5", "0.01", "5", "0.00", "0.00", 0.25f, 0.25f, 0.25f, 0.0f, 15, "0.00"},
        RunCase{"load_kcal_kpa", W, L, 0, 2, 1, 0, "", "30", "100000", "5", "36.19", "20.03", 25.0f, 40.0f, 40.0f, 3.562438726425171f, 50, "24.56"},
        RunCase{"steam_upper", S, F, 0, 3, 0, 0, "1000", "5", "", "5", "12.27", "1000", 10.0f, 16.0f, 16.0f, 30.110904693603516f, 32, "2.08"},
        RunCase{"steam_lower", S, F, 0, 3, 0, 0, "820", "5", "", "5", "10.07", "820", 10.0f, 16.0f, 10.0f, 39.5055046081543f, 25, "2.72"},
        RunCase{"steam_below_series", S, F, 0, 3, 0, 0, "10", "5", "", "5", "0.12", "10", 0.25f, 0.25f, 0.25f, 19.270978927612305f, 15, "1.33"},
        RunCase{"steam_above_series", S, F, 0, 3, 0, 0, "100000", "5", "", "5", "1227.50", "100000", 350.0f, 350.0f, 350.0f, 137.6498565673828f, 150, "9.49"},
        RunCase{"steam_kg_per_minute", S, F, 0, 0, 0, 1, "1", "1", "", "5", "4.09", "1", 4.0f, 6.3f, 6.3f, 4.5883283615112305f, 20, "4.59"},
        RunCase{"steam_lbh", S, F, 0, 0, 0, 3, "500", "15", "", "5", "8.18", "500", 6.3f, 10.0f, 10.0f, 10.926573753356934f, 25, "10.93"},
        RunCase{"steam_kg_per_second", S, F, 0, 1, 0, 2, "0.1", "3", "", "5", "6.72", "0.1", 6.3f, 10.0f, 10.0f, 17.343881607055664f, 25, "1.22"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ByLoad, ComputesFromTheDisplayedFlowAndRunsTheChangeHandlerInside)
{
    RunForm f;
    f.optMethod.select(static_cast<int>(L));
    f.txtFlow.setText("abc");
    f.txtLoad.setText("100");
    f.txtDT.setText("10");
    f.flowChanges = 0;
    f.run.calc_method();
    EXPECT_EQ(f.flowChanges, 1);
    EXPECT_EQ(f.txtFlow.text(), "8.61");
    EXPECT_TRUE(isNormal(f.txtFlow));
    EXPECT_EQ(f.state.designFlow, 8.61f);  // read back, not the unrounded 8.6124...
    EXPECT_EQ(f.state.designLoadKW, 100.0f);
    // A later run by flow keeps the load of the last run by load.
    f.optMethod.select(static_cast<int>(F));
    f.txtFlow.setText("4");
    f.run.calc_method();
    EXPECT_EQ(f.state.designLoadKW, 100.0f);
    EXPECT_EQ(f.state.designFlow, 4.0f);
}

// ---------------------------------------------------------------------------
// The validation gate.

struct GateCase {
    const char* name;
    Medium medium;
    SizingMethod method;
    const char *flow, *dp, *load, *dt;
    bool redFlow, redDP, redLoad, redDT;
};

class ValidationGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(ValidationGate, MarksEveryBoxOfTheCaseAndComputesNothing)
{
    const auto& c = GetParam();
    RunForm f;
    f.optMedium.select(static_cast<int>(c.medium));
    f.optMethod.select(static_cast<int>(c.method));
    f.txtFlow.setText(c.flow);
    f.txtDP.setText(c.dp);
    f.txtLoad.setText(c.load);
    f.txtDT.setText(c.dt);
    // Start from all-normal marks, as after a click on a method.
    for (auto* box : {&f.txtFlow, &f.txtDP, &f.txtLoad, &f.txtDT}) box->setBackColor(rt::kSystemWindowBackground);
    const SizingState before = f.state;

    f.run.calc_method();

    EXPECT_EQ(isRed(f.txtFlow), c.redFlow);
    EXPECT_EQ(isRed(f.txtDP), c.redDP);
    EXPECT_EQ(isRed(f.txtLoad), c.redLoad);
    EXPECT_EQ(isRed(f.txtDT), c.redDT);
    EXPECT_EQ(f.shown.calls, 0);
    EXPECT_EQ(f.txtKv.text(), "3333.33");
    EXPECT_EQ(f.state.designFlow, before.designFlow);
    EXPECT_EQ(f.state.valveKv, before.valveKv);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidationGate,
    ::testing::Values(
        GateCase{"zero_flow", W, F, "0", "5.5", "", "5", true, false, false, false},
        GateCase{"negative_flow", W, F, "-3", "5.5", "", "5", true, false, false, false},
        GateCase{"letters", W, F, "abc", "5.5", "", "5", true, false, false, false},
        GateCase{"empty_flow", W, F, "", "5.5", "", "5", true, false, false, false},
        GateCase{"only_dp_bad", W, F, "4", "x", "", "5", false, true, false, false},
        GateCase{"both_bad", W, F, "-1", "0", "", "5", true, true, false, false},
        GateCase{"load_bad_flow_ignored", W, L, "good?", "5.5", "-1", "5", false, false, true, false},
        GateCase{"load_zero_dt", W, L, "", "5.5", "100", "0", false, false, false, true},
        GateCase{"load_dp_bad", W, L, "", "", "100", "5", false, true, false, false},
        GateCase{"steam_zero_inlet", S, F, "100", "0", "", "5", false, true, false, false},
        GateCase{"steam_bad_flow", S, F, "1e", "3", "", "5", true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValidationGate, CombinationsWithoutACaseTouchNothing)
{
    for (auto [medium, method] : {std::pair{W, SizingMethod::ByAirVolume}, std::pair{S, L}}) {
        RunForm f;
        f.optMedium.select(static_cast<int>(medium));
        f.optMethod.select(static_cast<int>(method));
        f.txtFlow.setText("");
        f.txtDP.setText("bad");
        for (auto* box : {&f.txtFlow, &f.txtDP}) box->setBackColor(rt::kSystemWindowBackground);
        f.run.calc_method();
        EXPECT_TRUE(isNormal(f.txtFlow));
        EXPECT_TRUE(isNormal(f.txtDP));
        EXPECT_EQ(f.shown.calls, 0);
    }
}

TEST(ValidationGate, ARejectedRunKeepsThePreviousResult)
{
    RunForm f;
    f.txtFlow.setText("4");
    f.run.calc_method();
    ASSERT_EQ(f.shown.calls, 1);
    const SizingState good = f.state;
    f.txtFlow.setText("0");
    f.run.calc_method();
    EXPECT_TRUE(isRed(f.txtFlow));
    EXPECT_EQ(f.shown.calls, 1);
    EXPECT_EQ(f.txtKv.text(), "6.43");
    EXPECT_EQ(f.state.valveKv, good.valveKv);
    EXPECT_EQ(f.state.actualPSI, good.actualPSI);
}

TEST(Texthandler, LooksOnlyAtWhetherTheTextIsANumber)
{
    RunForm f;
    bool rejected = false;
    for (auto [text, bad] : {std::pair{"-3", false}, std::pair{"0", false}, std::pair{"1a", true}, std::pair{"", true}}) {
        f.txtDP.setText(text);
        f.run.texthandler(f.txtDP, rejected);
        EXPECT_EQ(rejected, bad) << text;
        EXPECT_EQ(isRed(f.txtDP), bad) << text;
    }
}

// ---------------------------------------------------------------------------
// Run-time errors end the run at the failing step.

TEST(RunTimeErrors, FlowBeyondSingleRangeStopsAtStepOne)
{
    RunForm f;
    f.state.designFlow = 7;
    f.txtFlow.setText("1e39");  // numeric and > 0 as a double
    EXPECT_EQ(f.runExpectingError(), rt::ErrorCode::Overflow);
    EXPECT_TRUE(isNormal(f.txtFlow));  // the gate passed
    EXPECT_EQ(f.state.designFlow, 7.0f);
    EXPECT_EQ(f.txtKv.text(), "3333.33");
    EXPECT_EQ(f.shown.calls, 0);
}

TEST(RunTimeErrors, UnitConversionOverflowStopsBeforeTheField)
{
    RunForm f;
    f.flowUnits.setText(kFlowUnits[1]);  // l/s: x 3.6
    f.txtFlow.setText("3e38");
    EXPECT_EQ(f.runExpectingError(), rt::ErrorCode::Overflow);
    EXPECT_EQ(f.state.designFlow, 0.0f);
}

TEST(RunTimeErrors, PressureThatIsZeroAsASingleDividesByZeroInCalcKV)
{
    RunForm f;
    f.txtFlow.setText("4");
    f.txtDP.setText("1e-50");
    EXPECT_EQ(f.runExpectingError(), rt::ErrorCode::DivisionByZero);
    EXPECT_EQ(f.state.designFlow, 4.0f);  // steps 1 and 2 were done
    EXPECT_EQ(f.state.designPSI, 0.0f);
    EXPECT_EQ(f.txtKv.text(), "3333.33");
}

TEST(RunTimeErrors, KvBeyondSingleRangeOverflowsAfterTheFlowIsStored)
{
    RunForm f;
    f.txtFlow.setText("3e38");
    f.txtDP.setText("1e-20");
    EXPECT_EQ(f.runExpectingError(), rt::ErrorCode::Overflow);
    EXPECT_EQ(f.state.designFlow, 3e38f);
    EXPECT_EQ(f.txtKv.text(), "3333.33");
}

TEST(RunTimeErrors, PressureDropOverflowKeepsTheKvText)
{
    RunForm f;
    f.txtFlow.setText("3e38");
    f.txtDP.setText("1e30");
    // Kv ~ 1.1e24 is fine; its drop with Kv 350 is ~1e72, beyond the single range.
    EXPECT_EQ(f.runExpectingError(), rt::ErrorCode::Overflow);
    EXPECT_NE(f.txtKv.text(), "3333.33");
    EXPECT_EQ(f.state.kvLower, 350.0f);
    EXPECT_EQ(f.shown.calls, 0);
}

TEST(RunTimeErrors, ByLoadDivisionByZeroKeepsTheLoadAndTheOldFlowText)
{
    RunForm f;
    f.optMethod.select(static_cast<int>(L));
    f.txtFlow.setText("old");
    f.txtLoad.setText("100");
    f.txtDT.setText("1e-50");
    EXPECT_EQ(f.runExpectingError(), rt::ErrorCode::DivisionByZero);
    EXPECT_EQ(f.state.designLoadKW, 100.0f);
    EXPECT_EQ(f.txtFlow.text(), "old");
}

TEST(RunTimeErrors, SteamFlowBeyondSingleRange)
{
    RunForm f;
    f.optMedium.select(static_cast<int>(S));
    f.steamUnits.setText(kSteamFlowUnits[2]);  // kg/s
    f.txtFlow.setText("1e35");
    f.txtDP.setText("5");
    EXPECT_EQ(f.runExpectingError(), rt::ErrorCode::Overflow);
    EXPECT_EQ(f.state.designFlow, 0.0f);
}

} // namespace
