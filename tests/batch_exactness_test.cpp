// The batch front end against the window: the same entries, made in a
// freshly opened Form2 as a user makes them, and given to the batch sizer,
// must give the same texts in every field. It runs on every toolkit the
// window's behaviour cases run on.

#include "batch/row_sizer.h"
#include "window_ui.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Medium;
using engine::SizingMethod;
using engine::ValveType;

batch::RowResult sizeInWindow(catalogue::Catalogue& catalogue, const batch::Entries& e)
{
    const std::unique_ptr<wintest::Ui> ui = wintest::makeUi(catalogue);
    window::Form2& form = ui->form();
    const bool steam = e.medium == Medium::Steam;
    const auto option = [&](const char* group, auto index) {
        ui->click(group + ("(" + std::to_string(static_cast<int>(index)) + ")"));
    };
    option("optMedium", e.medium);
    option("optValvetype", e.type);
    option("optMethod", e.method);
    form.txtFlow().setText(e.flow);
    form.txtDP().setText(e.dp);
    form.txtLoad().setText(e.load);
    form.txtDT().setText(e.dt);
    auto& flowList = form.cboUnits(steam ? 3 : 0);
    flowList.setText(flowList.entry(e.flowUnit));
    form.cboUnits(1).setText(form.cboUnits(1).entry(e.dpUnit));
    form.cboUnits(2).setText(form.cboUnits(2).entry(e.loadUnit));
    ui->click("Command1");
    const std::optional<rt::ErrorCode> reported = form.lastRunError();

    batch::RowResult r;
    r.tag = e.tag;
    if (reported) {
        r.status = "error";
        r.message = rt::errorName(*reported);
    } else if (!form.fraRuslt().visible()) {
        r.status = "rejected";
    } else {
        r.status = "ok";
        r.flow = form.txtFlow().text();
        r.kv = form.txtKv().text();
        r.kv_standard = form.Label6(5).caption();
        r.dn = form.Label6(4).caption();
        r.dp_actual = form.Label6(6).caption();
        r.dp_unit = form.Label6(8).caption();
        r.valve_body = form.Label8(1).caption();
        r.actuator = form.Label8(3).caption();
    }
    return r;
}

batch::Entries entries(const char* tag, Medium medium, ValveType type, SizingMethod method, const char* flow,
                       const char* dp, const char* load, const char* dt, int flowUnit, int dpUnit, int loadUnit)
{
    batch::Entries e;
    e.tag = tag;
    e.medium = medium;
    e.type = type;
    e.method = method;
    e.flow = flow;
    e.dp = dp;
    e.load = load;
    e.dt = dt;
    e.flowUnit = flowUnit;
    e.dpUnit = dpUnit;
    e.loadUnit = loadUnit;
    return e;
}

constexpr auto W = Medium::Water;
constexpr auto S = Medium::Steam;
constexpr auto Two = ValveType::TwoWay;
constexpr auto Mix = ValveType::ThreeWayMixing;
constexpr auto Div = ValveType::ThreeWayDiverting;
constexpr auto F = SizingMethod::ByFlow;
constexpr auto L = SizingMethod::ByLoad;

class WindowAndBatch : public ::testing::TestWithParam<batch::Entries> {
protected:
    static void SetUpTestSuite() { s_catalogue = std::make_unique<catalogue::Catalogue>(KELBRIN_SAMPLE_CATALOGUE); }
    static void TearDownTestSuite() { s_catalogue.reset(); }
    static inline std::unique_ptr<catalogue::Catalogue> s_catalogue;
};

TEST_P(WindowAndBatch, GiveTheSameTextsInEveryField)
{
    const auto& e = GetParam();
    const auto inWindow = sizeInWindow(*s_catalogue, e);
    batch::RowSizer sizer(*s_catalogue);
    const auto inBatch = sizer.size(e);
    EXPECT_EQ(inBatch.status, inWindow.status);
    EXPECT_EQ(inBatch.flow, inWindow.flow);
    EXPECT_EQ(inBatch.kv, inWindow.kv);
    EXPECT_EQ(inBatch.kv_standard, inWindow.kv_standard);
    EXPECT_EQ(inBatch.dn, inWindow.dn);
    EXPECT_EQ(inBatch.dp_actual, inWindow.dp_actual);
    EXPECT_EQ(inBatch.dp_unit, inWindow.dp_unit);
    EXPECT_EQ(inBatch.valve_body, inWindow.valve_body);
    EXPECT_EQ(inBatch.actuator, inWindow.actuator);
    if (inWindow.status == "error") {
        EXPECT_EQ(inBatch.message, inWindow.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowAndBatch,
    ::testing::Values(
        entries("flow_psi", W, Two, F, "3.92", "5.5", "", "5", 0, 0, 0),
        entries("flow_lps_kpa_mixing", W, Mix, F, "10", "30", "", "5", 1, 2, 0),
        entries("flow_gpm_bar_diverting", W, Div, F, "100", "1", "", "5", 3, 3, 0),
        entries("flow_above_series", W, Two, F, "400", "5.5", "", "5", 0, 0, 0),
        entries("flow_blanks_and_exponent", W, Two, F, " 4e0 ", "+5.5", "", "5", 2, 1, 0),
        entries("load_rounded_flow", W, Two, L, "", "5.5", "100", "10", 0, 0, 0),
        entries("load_lps_kcal", W, Mix, L, "junk", "30", "86000", "25", 1, 2, 1),
        entries("load_gpm", W, Div, L, "", "0.5", "100", "10", 3, 3, 0),
        entries("load_tiny", W, Two, L, "", "5.5", "0.01", "5", 0, 0, 0),
        // A derived flow longer than a box takes by typing is still read back whole.
        entries("load_flow_beyond_20_characters", W, Two, L, "", "5.5", "1e21", "1", 0, 0, 0),
        entries("load_flow_overflowing_the_drop", W, Two, L, "", "5.5", "5e21", "1", 0, 0, 0),
        entries("steam_kgh_bar", S, Two, F, "1000", "5", "", "5", 0, 3, 0),
        entries("steam_kgm_psi", S, Two, F, "1", "1", "", "5", 1, 0, 0),
        entries("steam_lbh", S, Two, F, "500", "15", "", "5", 3, 0, 0),
        entries("steam_kgs_kgcm2", S, Two, F, "0.1", "3", "", "5", 2, 1, 0),
        entries("rejected_flow", W, Two, F, "abc", "5.5", "", "5", 0, 0, 0),
        entries("rejected_both", W, Two, F, "0", "-3", "", "5", 0, 0, 0),
        entries("rejected_load", W, Two, L, "", "5.5", "", "0", 0, 0, 0),
        entries("rejected_steam", S, Two, F, "100", "0", "", "5", 0, 0, 0),
        entries("error_overflow", W, Two, F, "1e39", "5.5", "", "5", 0, 0, 0),
        entries("error_division", W, Two, F, "4", "1e-50", "", "5", 0, 0, 0),
        entries("error_load_division", W, Two, L, "", "5.5", "100", "1e-50", 0, 0, 0),
        entries("error_steam_overflow", S, Two, F, "1e35", "5", "", "5", 2, 0, 0)),
    [](const auto& info) { return info.param.tag; });

TEST(BatchRows, RejectedFieldsAreNamedInValidationOrder)
{
    catalogue::Catalogue none("/nonexistent/Valve.mdb");
    batch::RowSizer sizer(none);
    // Each marked box says why, as the window would have marked it.
    EXPECT_EQ(sizer.size(entries("a", W, Two, F, "x", "0", "", "5", 0, 0, 0)).message,
              "flow: \"x\" is not a number;dp: \"0\" is not above 0");
    EXPECT_EQ(sizer.size(entries("b", W, Two, L, "x", "", "-1", "0", 0, 0, 0)).message,
              "load: \"-1\" is not above 0;dt: \"0\" is not above 0;dp: the cell is empty");
    EXPECT_EQ(sizer.size(entries("c", W, Two, L, "x", "5", "1", "0", 0, 0, 0)).message, "dt: \"0\" is not above 0");
    EXPECT_EQ(sizer.size(entries("g", W, Two, F, "1.8e308", " \t ", "", "5", 0, 0, 0)).message,
              "flow: \"1.8e308\" is beyond the range of numbers;dp: the cell is empty");
    // A double just below the largest, in the 20 characters a box takes, is a
    // number: the run refuses it later, beyond the single range.
    EXPECT_EQ(sizer.size(entries("h", W, Two, F, "1797693134862315e293", "5.5", "", "5", 0, 0, 0)).status, "error");
    const auto ok = sizer.size(entries("d", W, Two, F, "4", "5.5", "", "5", 0, 0, 0));
    EXPECT_EQ(ok.valve_body, "无");
    EXPECT_EQ(ok.actuator, "无");
    // Longer than the box takes: the window could not hold it.
    const auto tooLong = sizer.size(entries("e", W, Two, F, "123456789012345678901", "5.5", "", "5", 0, 0, 0));
    EXPECT_EQ(tooLong.status, "invalid");
    EXPECT_EQ(tooLong.message.rfind("flow:", 0), 0u);
    EXPECT_EQ(sizer.size(entries("f", W, Two, F, "4.000000000000000000", "5.5", "", "5", 0, 0, 0)).status, "ok");
}

} // namespace
