// The whole batch run on schedules given as text: results stream in input
// order, and every kind of malformed input stops with the line named.

#include "batch/batch_run.h"
#include "batch/unit_options.h"
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

namespace {

struct Outcome {
    int exit;
    std::string out;
    std::string err;
};

Outcome run(const std::string& schedule, batch::Format format = batch::Format::Csv, const batch::UnitOptions& units = {})
{
    catalogue::Catalogue none("/nonexistent/Valve.mdb");
    std::istringstream in(schedule);
    std::ostringstream out, err;
    const int exit = batch::runSchedule(in, out, err, format, none, {}, false, units);
    return {exit, out.str(), err.str()};
}

struct UnitRun {
    const char* name;
    std::vector<std::pair<const char*, const char*>> options;
    const char* row;  // the start of the row's result line
};

class UnitsOfARun : public ::testing::TestWithParam<UnitRun> {};

// The same figures are sized in the unit the schedule or the command line
// names, and in none where neither does.
TEST_P(UnitsOfARun, SizeInTheUnitNamedOrNotAtAll)
{
    const auto& c = GetParam();
    batch::UnitOptions units;
    for (const auto& [option, value] : c.options) ASSERT_FALSE(batch::setUnitOption(units, option, value));
    const auto o = run("tag,flow,flow_unit,dp,dp_unit\nV-1,10,m3/h,30,\nV-2,10,m3/h,30,psi\n",
                       batch::Format::Csv, units);
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_NE(o.out.find(std::string("\n") + c.row), std::string::npos) << o.out;
    // A unit cell is the row's own: the option does not change it.
    EXPECT_NE(o.out.find("\nV-2,ok,10,6.88,"), std::string::npos) << o.out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, UnitsOfARun,
    ::testing::Values(UnitRun{"none", {}, "V-1,invalid,,,,,,,,,dp: no unit: the dp_unit cell is empty: fill it in or give "
                                          "--dp-unit kPa,,\n"},
                      UnitRun{"kpa", {{"--dp-unit", "kPa"}}, "V-1,ok,10,18.07,25,40,15.67,千帕 (kPa),"},
                      UnitRun{"chinese_kpa", {{"--dp-unit", "千帕"}}, "V-1,ok,10,18.07,25,40,15.67,千帕 (kPa),"},
                      UnitRun{"psi", {{"--dp-unit", "psi"}}, "V-1,ok,10,6.88,"},
                      UnitRun{"mpa", {{"--dp-unit", "MPa"}}, "V-1,ok,10,0.57,"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchRun, WritesOneLinePerRowInInputOrder)
{
    const auto o = run("tag,flow,dp,flow_unit,dp_unit\r\nA,4,5.5,m3/h,psi\r\nB,x,5.5,m3/h,psi\r\n"
                       "\"C,1\",3.92,5.5,m3/h,psi\r\nD,4,,m3/h,psi\r\n");
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out,
              "tag,status,flow,kv,kv_standard,dn,dp_actual,dp_unit,valve_body,actuator,message,checks,authority\n"
              "A,ok,4,6.43,10,25,2.27,磅/平方英寸 (psi),无,无,,,\n"
              "B,rejected,,,,,,,,,\"flow: \"\"x\"\" is not a number\",,\n"
              "\"C,1\",ok,3.92,6.30,6.3,20,5.50,磅/平方英寸 (psi),无,无,,velocity: 3.47 m/s > 3 m/s at DN20,\n"
              "D,rejected,,,,,,,,,dp: the cell is empty,,\n");
}

TEST(BatchRun, JsonLinesCarryTheSameKeys)
{
    const auto o = run("tag,medium,flow,dp,flow_unit,dp_unit\n\"S \"\"1\"\"\",steam,1000,5,kg/h,bar\n", batch::Format::Json);
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, "{\"tag\":\"S \\\"1\\\"\",\"status\":\"ok\",\"flow\":\"1000\",\"kv\":\"12.27\","
                     "\"kv_standard\":\"16\",\"dn\":\"32\",\"dp_actual\":\"2.08\",\"dp_unit\":\"巴 (bar)\","
                     "\"valve_body\":\"无\",\"actuator\":\"无\",\"message\":\"\",\"checks\":\"\",\"authority\":\"\"}\n");
}

TEST(BatchRun, InvalidAndErrorRowsDoNotStopTheRun)
{
    const auto o = run("tag,medium,type,method,flow,dp,load,dt,flow_unit,dp_unit,load_unit\n"
                       "A,steam,,load,1,1,,,,,\nB,water,,flow,1e39,1,,,m3/h,psi,\nC,,,,4,5.5,,,m3/h,psi,\n"
                       "D,steam,three-way-mixing,,1,1,,,,,\nE,water,three-way-diverting,load,,1,,5,m3/h,psi,kW\n");
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_NE(o.out.find("A,invalid,,,,,,,,,method: steam is sized by flow only,,\n"), std::string::npos);
    EXPECT_NE(o.out.find("D,invalid,,,,,,,,,type: steam takes only a two-way valve,,\n"), std::string::npos);
    EXPECT_NE(o.out.find("E,rejected,"), std::string::npos) << "water offers every type and both methods";
    EXPECT_NE(o.out.find("B,error,,,,,,,,,overflow,,\n"), std::string::npos);
    EXPECT_NE(o.out.find("C,ok,4,"), std::string::npos);
}

struct BadInput {
    const char* name;
    std::string schedule;
    const char* message;  // part of what stderr says, line included
    int rowsWritten;
};

class MalformedSchedules : public ::testing::TestWithParam<BadInput> {};

TEST_P(MalformedSchedules, StopWithExitTwoNamingTheLine)
{
    const auto& c = GetParam();
    const auto o = run(c.schedule);
    EXPECT_EQ(o.exit, 2);
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    long lines = 0;
    for (char ch : o.out) lines += ch == '\n';
    EXPECT_EQ(lines, c.rowsWritten == 0 && o.out.empty() ? 0 : c.rowsWritten + 1) << o.out;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedSchedules,
    ::testing::Values(BadInput{"empty", "", "line 1: no header", 0},
                      BadInput{"only_blank_lines", "\n\n", "no header", 0},
                      BadInput{"unknown_column", "tag,flow,pressure\n", "line 1: unknown column \"pressure\"", 0},
                      BadInput{"repeated_column", "flow,flow\n", "line 1: column \"flow\" appears twice", 0},
                      BadInput{"field_count", "tag,flow\nA,4\nB,4,5\n", "line 3: has 3 fields", 1},
                      BadInput{"unclosed_quote", "tag,flow\nA,4\n\"B,4\n", "line 3: a quoted field is not closed", 1},
                      BadInput{"stray_quote", "tag,flow\nA,4\"\n", "line 2: a quote inside an unquoted field", 0},
                      BadInput{"bad_utf8", "tag,flow\nA,4\nB\xff,4\n", "line 3: invalid UTF-8", 1},
                      BadInput{"bad_utf8_header", "t\xc3g,flow\n", "line 1: invalid UTF-8", 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
