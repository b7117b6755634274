// The engineering checks at and around each limit, in the units that change
// the figures: a row just inside, one at and one just beyond every limit.

#include "batch/checks.h"
#include "batch/row_sizer.h"
#include "batch/schedule.h"
#include "batch/unit_options.h"
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <variant>

namespace {

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

// The row as a schedule line under `columns`, read and sized as the batch run does.
batch::RowResult sized(const std::string& columns, const std::string& values, batch::CheckLimits limits = {})
{
    auto header = batch::Header::parse(split(columns));
    EXPECT_TRUE(std::holds_alternative<batch::Header>(header)) << columns;
    // The cases' figures are in m3/h, psi and kW where their columns do not say.
    batch::UnitOptions units;
    for (const auto& [option, value] : {std::pair{"--flow-unit", "m3/h"}, {"--dp-unit", "psi"}, {"--load-unit", "kW"}}) {
        EXPECT_FALSE(batch::setUnitOption(units, option, value));
    }
    const auto row = batch::readRow(std::get<batch::Header>(header), split(values), units);
    if (const auto* invalid = std::get_if<batch::InvalidRow>(&row)) return batch::RowSizer::invalid(*invalid);
    catalogue::Catalogue none("/nonexistent/Valve.mdb");
    return batch::RowSizer(none, limits).size(std::get<batch::Entries>(row));
}

struct LimitCase {
    const char* name;
    std::string columns, values;
    const char* checks;
    const char* authority;
    batch::CheckLimits limits = {};
};

class ChecksAtTheLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ChecksAtTheLimits, FailOnlyBeyondTheLimitWithTheShownFigures)
{
    const auto& c = GetParam();
    const auto r = sized(c.columns, c.values, c.limits);
    ASSERT_EQ(r.status, "ok") << r.message;
    EXPECT_EQ(r.checks, c.checks);
    EXPECT_EQ(r.authority, c.authority);
}

const std::string kWater = "medium,type,flow,flow_unit,dp,dp_unit,dp_circuit";
const std::string kSteam = "medium,flow,flow_unit,dp,dp_unit";

INSTANTIATE_TEST_SUITE_P(
    Rows, ChecksAtTheLimits,
    ::testing::Values(
        // The row: far above the series, and fast.
        LimitCase{"above_far_m3h_kPa", kWater, "water,two-way,2000,m3/h,30,kPa,",
                  "above-series: required Kv 3613.92 > 350, drop 3198.46 kPa > design 30 kPa;"
                  "velocity: 31.44 m/s > 3 m/s at DN150",
                  ""},
        // Required Kv 349.99, 350.00, 350.01 (water in l/s and kPa, steam in kg/h and bar).
        LimitCase{"above_below_ls_kPa", kWater, "water,two-way,53.803,l/s,30,kPa,",
                  "velocity: 3.04 m/s > 3 m/s at DN150", ""},
        LimitCase{"above_at_ls_kPa", kWater, "water,two-way,53.804,l/s,30,kPa,",
                  "velocity: 3.04 m/s > 3 m/s at DN150", ""},
        LimitCase{"above_beyond_ls_kPa", kWater, "water,two-way,53.806,l/s,30,kPa,",
                  "above-series: required Kv 350.01 > 350, drop 30.00 kPa > design 30 kPa;"
                  "velocity: 3.04 m/s > 3 m/s at DN150",
                  ""},
        LimitCase{"above_below_steam_kgh_bar", kSteam, "steam,28512.2,kg/h,5,bar", "", ""},
        LimitCase{"above_at_steam_kgh_bar", kSteam, "steam,28513,kg/h,5,bar", "", ""},
        LimitCase{"above_beyond_steam_kgh_bar", kSteam, "steam,28513.8,kg/h,5,bar",
                  "above-series: required Kv 350.01 > 350, needs inlet 5.00 bar > inlet 5 bar", ""},
        // Required Kv 0.26, 0.25, 0.24 (water in gpm and bar, steam in lb/h and psi).
        LimitCase{"below_above_gpm_bar", kWater, "water,two-way,0.803,gpm,0.5,bar,", "", ""},
        LimitCase{"below_at_gpm_bar", kWater, "water,two-way,0.772,gpm,0.5,bar,", "", ""},
        LimitCase{"below_beyond_gpm_bar", kWater, "water,two-way,0.74,gpm,0.5,bar,",
                  "below-series: required Kv 0.24 < 0.25, drop 0.44 bar, 0.06 bar below design 0.5 bar", ""},
        LimitCase{"below_above_steam_lbh_psi", kSteam, "steam,15.6,lb/h,15,psi", "", ""},
        LimitCase{"below_at_steam_lbh_psi", kSteam, "steam,14.99,lb/h,15,psi", "", ""},
        LimitCase{"below_beyond_steam_lbh_psi", kSteam, "steam,14.38,lb/h,15,psi",
                  "below-series: required Kv 0.24 < 0.25, needs inlet 13.23 psi, 1.77 psi below inlet 15 psi", ""},
        LimitCase{"below_far_m3h_psi", kWater, "water,two-way,0.1,m3/h,5.5,psi,",
                  "below-series: required Kv 0.16 < 0.25, drop 2.27 psi, 3.23 psi below design 5.5 psi", ""},
        // Velocity 2.99, 3.00, 3.01 m/s at DN15 (l/s and gpm), and a limit of the user's.
        LimitCase{"velocity_below_ls", kWater, "water,three-way-mixing,0.5275,l/s,30,kPa,", "", ""},
        LimitCase{"velocity_at_ls", kWater, "water,three-way-mixing,0.5293,l/s,30,kPa,", "", ""},
        LimitCase{"velocity_beyond_ls", kWater, "water,three-way-mixing,0.5311,l/s,30,kPa,",
                  "velocity: 3.01 m/s > 3 m/s at DN15", ""},
        LimitCase{"velocity_below_gpm", kWater, "water,two-way,8.366,gpm,5.5,psi,", "", ""},
        LimitCase{"velocity_at_gpm", kWater, "water,two-way,8.394,gpm,5.5,psi,", "", ""},
        LimitCase{"velocity_beyond_gpm", kWater, "water,two-way,8.422,gpm,5.5,psi,",
                  "velocity: 3.01 m/s > 3 m/s at DN15", ""},
        LimitCase{"velocity_own_limit", kWater, "water,two-way,0.5293,l/s,30,kPa,",
                  "velocity: 3.00 m/s > 2.5 m/s at DN15", "", {2.5, 0.5}},
        LimitCase{"velocity_not_for_steam", kSteam, "steam,100000,kg/h,5,bar",
                  "above-series: required Kv 1227.50 > 350, needs inlet 20.08 bar > inlet 5 bar", ""},
        // Authority 0.51, 0.50, 0.49 (kPa and bar), and the limits that move.
        LimitCase{"authority_above_kPa", kWater, "water,two-way,1.5,m3/h,30,kPa,12.98", "", "0.51"},
        LimitCase{"authority_at_kPa", kWater, "water,two-way,1.5,m3/h,30,kPa,13.51", "", "0.50"},
        LimitCase{"authority_beyond_kPa", kWater, "water,two-way,1.5,m3/h,30,kPa,14.06",
                  "authority: 0.49 < 0.5, drop 13.77 kPa against circuit 14.06 kPa", "0.49"},
        LimitCase{"authority_above_bar", kWater, "water,two-way,1.5,m3/h,0.3,bar,0.13", "", "0.51"},
        LimitCase{"authority_at_bar", kWater, "water,two-way,1.5,m3/h,0.3,bar,0.136", "", "0.50"},
        LimitCase{"authority_beyond_bar", kWater, "water,two-way,1.5,m3/h,0.3,bar,0.141",
                  "authority: 0.49 < 0.5, drop 0.14 bar against circuit 0.141 bar", "0.49"},
        LimitCase{"authority_own_limit", kWater, "water,two-way,1.5,m3/h,30,kPa,12.98",
                  "authority: 0.51 < 0.6, drop 13.77 kPa against circuit 12.98 kPa", "0.51", {3, 0.6}},
        LimitCase{"authority_no_circuit_drop", kWater, "water,two-way,1.5,m3/h,30,kPa,0", "", "1.00"},
        LimitCase{"authority_blank_circuit", kWater, "water,two-way,1.5,m3/h,30,kPa, ", "", ""},
        LimitCase{"authority_not_for_three_way", kWater, "water,three-way-diverting,1.5,m3/h,30,kPa,60", "", ""},
        // A by-load flow that shows as 0.00: no drop, so no authority against no circuit.
        LimitCase{"authority_no_flow_no_circuit", "method,load,dt,dp,dp_circuit", "load,0.01,5,5.5,0",
                  "below-series: required Kv 0.00 < 0.25, drop 0.00 psi, 5.50 psi below design 5.5 psi", ""},
        LimitCase{"authority_no_flow", "method,load,dt,dp,dp_circuit", "load,0.01,5,5.5,1",
                  "below-series: required Kv 0.00 < 0.25, drop 0.00 psi, 5.50 psi below design 5.5 psi;"
                  "authority: 0.00 < 0.5, drop 0.00 psi against circuit 1 psi",
                  "0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCircuit {
    const char* name;
    const char* value;
};

class BadCircuitPressure : public ::testing::TestWithParam<BadCircuit> {};

TEST_P(BadCircuitPressure, MakesTheRowInvalidNamingTheColumn)
{
    const auto r = sized("tag,flow,dp,dp_circuit", std::string("V1,4,5.5,") + GetParam().value);
    EXPECT_EQ(r.status, "invalid");
    EXPECT_EQ(r.message, std::string("dp_circuit: \"") + GetParam().value + "\" is not a number of 0 or more");
    EXPECT_EQ(r.checks, "");
    EXPECT_EQ(r.authority, "");
}

INSTANTIATE_TEST_SUITE_P(Values, BadCircuitPressure,
                         ::testing::Values(BadCircuit{"negative", "-0.01"}, BadCircuit{"text", "abc"},
                                           BadCircuit{"unit_in_the_cell", "30kPa"},
                                           BadCircuit{"beyond_single", "1e39"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Checks, OnlyOkRowsAreChecked)
{
    const auto rejected = sized("flow,dp,dp_circuit", "0,5.5,1");
    EXPECT_EQ(rejected.status, "rejected");
    EXPECT_EQ(rejected.checks + rejected.authority, "");
    const auto error = sized("flow,dp,dp_circuit", "1e39,5.5,1");
    EXPECT_EQ(error.status, "error");
    EXPECT_EQ(error.checks + error.authority, "");
}

struct LimitOption {
    const char* name;
    std::string_view option;
    const char* value;
    bool accepted;
};

class LimitOptions : public ::testing::TestWithParam<LimitOption> {};

TEST_P(LimitOptions, TakeOnlyLimitsThatMeanSomething)
{
    const auto& c = GetParam();
    batch::CheckLimits limits;
    const auto fault = batch::setLimit(limits, c.option, c.value);
    EXPECT_EQ(!fault, c.accepted) << fault.value_or("");
    if (c.accepted) {
        EXPECT_EQ(c.option == batch::kMaxVelocityOption ? limits.maxVelocity : limits.minAuthority, std::stod(c.value));
    } else {
        EXPECT_EQ(limits.maxVelocity, 3.0);
        EXPECT_EQ(limits.minAuthority, 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, LimitOptions,
    ::testing::Values(LimitOption{"velocity", batch::kMaxVelocityOption, "2.5", true},
                      LimitOption{"velocity_zero", batch::kMaxVelocityOption, "0", false},
                      LimitOption{"velocity_negative", batch::kMaxVelocityOption, "-1", false},
                      LimitOption{"velocity_infinite", batch::kMaxVelocityOption, "inf", false},
                      LimitOption{"velocity_with_unit", batch::kMaxVelocityOption, "3m/s", false},
                      LimitOption{"velocity_empty", batch::kMaxVelocityOption, "", false},
                      LimitOption{"authority_zero", batch::kMinAuthorityOption, "0", true},
                      LimitOption{"authority_one", batch::kMinAuthorityOption, "1", true},
                      LimitOption{"authority_above_one", batch::kMinAuthorityOption, "1.01", false},
                      LimitOption{"authority_nan", batch::kMinAuthorityOption, "nan", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
