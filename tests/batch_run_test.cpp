// The whole batch run on schedules given as text: results stream in input
// order, and every kind of malformed input stops with the line named.

#include "batch/batch_run.h"
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Outcome {
    int exit;
    std::string out;
    std::string err;
};

Outcome run(const std::string& schedule, batch::Format format = batch::Format::Csv)
{
    catalogue::Catalogue none("/nonexistent/Valve.mdb");
    std::istringstream in(schedule);
    std::ostringstream out, err;
    const int exit = batch::runSchedule(in, out, err, format, none);
    return {exit, out.str(), err.str()};
}

TEST(BatchRun, WritesOneLinePerRowInInputOrder)
{
    const auto o = run("tag,flow,dp\r\nA,4,5.5\r\nB,x,5.5\r\n\"C,1\",3.92,5.5\r\nD,4,\r\n");
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out,
              "tag,status,flow,kv,kv_standard,dn,dp_actual,dp_unit,valve_body,actuator,message,checks,authority\n"
              "A,ok,4,6.43,10,25,2.27,磅/平方英寸 (psi),无,无,,,\n"
              "B,rejected,,,,,,,,,flow,,\n"
              "\"C,1\",ok,3.92,6.30,6.3,20,5.50,磅/平方英寸 (psi),无,无,,velocity: 3.47 m/s > 3 m/s at DN20,\n"
              "D,rejected,,,,,,,,,dp,,\n");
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
    const auto o = run("tag,medium,type,method,flow,dp\nA,steam,,load,1,1\nB,water,,flow,1e39,1\nC,,,,4,5.5\n"
                       "D,steam,three-way-mixing,,1,1\nE,water,three-way-diverting,load,,1\n");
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
