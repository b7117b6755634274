// The sizing core: one case in, its outcome out, with no controls at all.

#include "engine/engine.h"
#include "runtime/errors.h"
#include "runtime/values.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace engine;
using namespace vocab;
using End = SizingOutcome::End;

// What a freshly opened window reads, with each entry and choice changeable.
struct Case {
    std::string flow{}, dp = "5.5", load{}, dt = "5";
    Medium medium = Medium::Water;
    SizingMethod method = SizingMethod::ByFlow;
    int flowUnit = 0, pressureUnit = 0, loadUnit = 0, steamUnit = 0;
    SizingState state{};

    SizingOutcome run()
    {
        SizingCase c;
        c.flow = flow;
        c.dp = dp;
        c.load = load;
        c.dt = dt;
        c.medium = static_cast<int>(medium);
        c.method = static_cast<int>(method);
        c.flowUnit = kFlowUnits[static_cast<std::size_t>(flowUnit)];
        c.pressureUnit = kPressureUnits[static_cast<std::size_t>(pressureUnit)];
        c.loadUnit = kLoadUnits[static_cast<std::size_t>(loadUnit)];
        c.steamFlowUnit = kSteamFlowUnits[static_cast<std::size_t>(steamUnit)];
        SizingOutcome out = size(c, state);
        state = out.state;
        return out;
    }

    SizingOutcome runExpectingError(rt::ErrorCode code, Step step)
    {
        SizingOutcome out = run();
        EXPECT_EQ(out.end, End::Failed);
        EXPECT_EQ(out.error, code);
        EXPECT_EQ(out.step, step);
        return out;
    }
};

std::optional<FieldMark> markOf(const SizingOutcome& out, Box box)
{
    for (const auto& m : out.boxMarks()) {
        if (m.box == box) return m.mark;
    }
    return std::nullopt;
}
bool isRed(const SizingOutcome& out, Box box) { return markOf(out, box) == FieldMark::Red; }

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

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class WorkedExamples : public ::testing::TestWithParam<RunCase> {};

TEST_P(WorkedExamples, GiveTheFiguresToTheLastDigit)
{
    const auto& c = GetParam();
    Case f{c.flow, c.dp, c.load, c.dt, c.medium, c.method, c.flowUnit, c.pressureUnit, c.loadUnit, c.steamUnit, {}};

    const SizingOutcome out = f.run();

    EXPECT_EQ(out.end, End::Finished);
    EXPECT_EQ(out.kvText, c.kvText);
    EXPECT_EQ(out.derivedFlow ? out.derivedFlow->text() : f.flow, c.flowText);
    EXPECT_EQ(f.state.kvLower, c.kvLower);
    EXPECT_EQ(f.state.kvUpper, c.kvUpper);
    EXPECT_EQ(f.state.valveKv, c.valveKv);
    EXPECT_EQ(f.state.actualPSI, c.actualPSI);
    EXPECT_EQ(f.state.valveDN, c.dn);
    EXPECT_EQ(rt::formatFixed2(f.state.actualPressure), c.actualShown);
    for (const auto& m : out.boxMarks()) EXPECT_EQ(m.mark, FieldMark::Normal);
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

TEST(ByLoad, ComputesFromTheDisplayedFlow)
{
    Case f;
    f.method = L;
    f.flow = "abc";
    f.load = "100";
    f.dt = "10";
    const SizingOutcome out = f.run();
    EXPECT_EQ(out.derivedFlow, "8.61");
    EXPECT_FALSE(markOf(out, Box::Flow));  // the flow box is not the run's to mark
    EXPECT_EQ(f.state.designFlow, 8.61f);  // read back, not the unrounded 8.6124...
    EXPECT_EQ(f.state.designLoadKW, 100.0f);
    // A later run by flow keeps the load of the last run by load.
    f.method = F;
    f.flow = "4";
    EXPECT_FALSE(f.run().derivedFlow);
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

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class ValidationGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(ValidationGate, MarksEveryBoxOfTheCaseAndComputesNothing)
{
    const auto& c = GetParam();
    Case f{c.flow, c.dp, c.load, c.dt, c.medium, c.method, 0, 0, 0, 0, {}};
    f.state.designFlow = 7;
    f.state.valveKv = 10;

    const SizingOutcome out = f.run();

    EXPECT_EQ(out.end, End::Rejected);
    EXPECT_EQ(isRed(out, Box::Flow), c.redFlow);
    EXPECT_EQ(isRed(out, Box::Dp), c.redDP);
    EXPECT_EQ(isRed(out, Box::Load), c.redLoad);
    EXPECT_EQ(isRed(out, Box::Dt), c.redDT);
    EXPECT_FALSE(out.kvText);
    EXPECT_FALSE(out.derivedFlow);
    EXPECT_EQ(f.state.designFlow, 7.0f);
    EXPECT_EQ(f.state.valveKv, 10.0f);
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
    for (auto [medium, method] : {std::pair{W, SizingMethod::ByAirVolume}, std::pair{S, L},
                                  std::pair{static_cast<Medium>(-1), F}}) {
        Case f;
        f.medium = medium;
        f.method = method;
        f.dp = "bad";
        const SizingOutcome out = f.run();
        EXPECT_EQ(out.end, End::NoCase);
        EXPECT_TRUE(out.boxMarks().empty());
        EXPECT_FALSE(out.kvText);
    }
}

TEST(ValidationGate, ARejectedRunKeepsThePreviousResult)
{
    Case f;
    f.flow = "4";
    ASSERT_EQ(f.run().end, End::Finished);
    const SizingState good = f.state;
    f.flow = "0";
    const SizingOutcome out = f.run();
    EXPECT_TRUE(isRed(out, Box::Flow));
    EXPECT_EQ(out.end, End::Rejected);
    EXPECT_EQ(f.state.valveKv, good.valveKv);
    EXPECT_EQ(f.state.actualPSI, good.actualPSI);
}

TEST(TextMark, LooksOnlyAtWhetherTheTextIsANumber)
{
    for (auto [text, bad] : {std::pair{"-3", false}, std::pair{"0", false}, std::pair{"1a", true}, std::pair{"", true}})
        EXPECT_EQ(textMark(text) == FieldMark::Red, bad) << text;
}

// ---------------------------------------------------------------------------
// Run-time errors end the run at the failing step; what the steps before it
// wrote stays, and nothing after it is written.

struct RunTimeErrorCase {
    const char* name = "";
    Case input{};
    rt::ErrorCode error = rt::ErrorCode::Overflow;
    Step step = Step::Flow;
    bool kvWritten = false;  // the required Kv text came before the failure
    // The state the stopped run leaves, where it matters for the step.
    std::optional<float> designFlow{}, designPSI{}, designLoadKW{}, kvLower{}, valveKv{};
    std::optional<int> valveDN{};
    std::optional<float> actualPSIAbove{};
    bool finishesInPsi = false;  // the same case in psi runs to the end
};

void PrintTo(const RunTimeErrorCase& c, std::ostream* os) { *os << c.name; }

class RunTimeErrors : public ::testing::TestWithParam<RunTimeErrorCase> {};

TEST_P(RunTimeErrors, StopTheRunAtTheFailingStep)
{
    const RunTimeErrorCase& c = GetParam();
    if (c.finishesInPsi) {
        Case inPsi = c.input;
        inPsi.pressureUnit = 0;
        ASSERT_EQ(inPsi.run().end, End::Finished);
    }
    Case f = c.input;
    const SizingOutcome out = f.runExpectingError(c.error, c.step);
    for (const BoxMark& m : out.boxMarks()) EXPECT_EQ(m.mark, FieldMark::Normal) << "every box passed the gate";
    EXPECT_EQ(out.kvText.has_value(), c.kvWritten);
    EXPECT_FALSE(out.derivedFlow);
    const auto expectIf = [](const auto& want, auto got, const char* what) {
        if (want) {
            EXPECT_EQ(got, *want) << what;
        }
    };
    expectIf(c.designFlow, f.state.designFlow, "designFlow");
    expectIf(c.designPSI, f.state.designPSI, "designPSI");
    expectIf(c.designLoadKW, f.state.designLoadKW, "designLoadKW");
    expectIf(c.kvLower, f.state.kvLower, "kvLower");
    expectIf(c.valveKv, f.state.valveKv, "valveKv");
    expectIf(c.valveDN, int{f.state.valveDN}, "valveDN");
    if (c.actualPSIAbove) {
        EXPECT_GT(f.state.actualPSI, *c.actualPSIAbove);
    }
}

using enum rt::ErrorCode;

INSTANTIATE_TEST_SUITE_P(
    Steps, RunTimeErrors,
    ::testing::Values(
        // Numeric and > 0 as a double; the flow of the run before stays.
        RunTimeErrorCase{.name = "FlowBeyondTheSingleRange",
                         .input = {.flow = "1e39", .state = {.designFlow = 7}},
                         .error = Overflow, .step = Step::Flow, .designFlow = 7},
        // l/s: x 3.6 overflows before the flow is stored.
        RunTimeErrorCase{.name = "UnitConversionOverflow", .input = {.flow = "3e38", .flowUnit = 1},
                         .error = Overflow, .step = Step::Flow, .designFlow = 0},
        // The flow and the pressure steps were done; the pressure is 0 as a single.
        RunTimeErrorCase{.name = "PressureZeroAsASingleDividesByZero", .input = {.flow = "4", .dp = "1e-50"},
                         .error = DivisionByZero, .step = Step::RequiredKv, .designFlow = 4, .designPSI = 0},
        RunTimeErrorCase{.name = "KvBeyondTheSingleRange", .input = {.flow = "3e38", .dp = "1e-20"},
                         .error = Overflow, .step = Step::RequiredKv, .designFlow = 3e38f},
        // Kv ~ 1.1e24 is fine; its drop with Kv 350 is ~1e72, beyond the single range.
        RunTimeErrorCase{.name = "PressureDropWithANeighbour", .input = {.flow = "3e38", .dp = "1e30"},
                         .error = Overflow, .step = Step::Neighbours, .kvWritten = true, .kvLower = 350},
        // The drop with Kv 350 is about 1e38 psi: within the single range, but
        // not once divided by 0.14504 for kPa. The diameter comes after the drop.
        RunTimeErrorCase{.name = "ActualDropInThePickedUnit", .input = {.flow = "9.3e20", .pressureUnit = 2},
                         .error = Overflow, .step = Step::ActualDrop, .kvWritten = true, .valveKv = 350,
                         .valveDN = 0, .actualPSIAbove = 1e37f, .finishesInPsi = true},
        // The load is kept and no flow is written into the locked flow box.
        RunTimeErrorCase{.name = "ByLoadDivisionByZero",
                         .input = {.flow = "old", .load = "100", .dt = "1e-50", .method = L},
                         .error = DivisionByZero, .step = Step::DerivedFlow, .designLoadKW = 100},
        // kg/s
        RunTimeErrorCase{.name = "SteamFlowBeyondTheSingleRange",
                         .input = {.flow = "1e35", .dp = "5", .medium = S, .steamUnit = 2},
                         .error = Overflow, .step = Step::Flow, .designFlow = 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
