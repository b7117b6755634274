// The whole batch run on schedules given as text: results stream in input
// order; a line that cannot be read as a row is an invalid row, and only
// what leaves nothing to read on stops the run, with the line named.

#include "batch/batch_run.h"
#include "batch/output.h"
#include "batch/schedule_source.h"
#include "batch/unit_options.h"
#include "catalogue/catalogue.h"
#include "sheets/csv.h"
#include "text/quoting.h"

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

Outcome run(const std::string& schedule, batch::Format format = batch::Format::Csv, const batch::UnitOptions& units = {},
            long headerRow = 0)
{
    catalogue::Catalogue none("/nonexistent/Valve.mdb");
    std::istringstream in(schedule);
    std::ostringstream out, err;
    batch::RunSettings settings;
    settings.units = units;
    settings.headerRow = headerRow;
    const int exit = batch::runSchedule(in, out, err, format, none, settings);
    return {exit, out.str(), err.str()};
}

// The units the cases on reading a schedule are sized in, given as options:
// which unit a row takes is the unit cases' business.
batch::UnitOptions flowAndPsi()
{
    batch::UnitOptions units;
    EXPECT_FALSE(batch::setUnitOption(units, batch::kFlowUnitOption, "m3/h"));
    EXPECT_FALSE(batch::setUnitOption(units, batch::kDpUnitOption, "psi"));
    return units;
}

constexpr const char* kResultHeader =
    "tag,status,flow,kv,kv_standard,dn,dp_actual,dp_unit,valve_body,actuator,message,checks,authority";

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
    EXPECT_EQ(o.exit, std::string(c.row).find(",ok,") != std::string::npos ? batch::kExitOk : batch::kExitNotAllSized)
        << o.err;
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
    EXPECT_EQ(o.exit, batch::kExitNotAllSized) << o.err;
    EXPECT_EQ(o.err, "kelbrin-batch: 4 rows: 2 ok, 2 rejected\n");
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
    EXPECT_EQ(o.err, "kelbrin-batch: 1 row: 1 ok\n");
    EXPECT_EQ(o.out, "{\"tag\":\"S \\\"1\\\"\",\"status\":\"ok\",\"flow\":\"1000\",\"kv\":\"12.27\","
                     "\"kv_standard\":\"16\",\"dn\":\"32\",\"dp_actual\":\"2.08\",\"dp_unit\":\"巴 (bar)\","
                     "\"valve_body\":\"无\",\"actuator\":\"无\",\"message\":\"\",\"checks\":\"\",\"authority\":\"\"}\n");
}

TEST(BatchRun, InvalidAndErrorRowsDoNotStopTheRun)
{
    const auto o = run("tag,medium,type,method,flow,dp,load,dt,flow_unit,dp_unit,load_unit\n"
                       "A,steam,,load,1,1,,,,,\nB,water,,flow,1e39,1,,,m3/h,psi,\nC,,,,4,5.5,,,m3/h,psi,\n"
                       "D,steam,three-way-mixing,,1,1,,,,,\nE,water,three-way-diverting,load,,1,,5,m3/h,psi,kW\n");
    EXPECT_EQ(o.exit, batch::kExitNotAllSized) << o.err;
    EXPECT_EQ(o.err, "kelbrin-batch: 5 rows: 1 ok, 1 rejected, 2 invalid, 1 error\n");
    EXPECT_NE(o.out.find("A,invalid,,,,,,,,,method: steam is sized by flow only,,\n"), std::string::npos);
    EXPECT_NE(o.out.find("D,invalid,,,,,,,,,type: steam takes only a two-way valve,,\n"), std::string::npos);
    EXPECT_NE(o.out.find("E,rejected,"), std::string::npos) << "water offers every type and both methods";
    EXPECT_NE(o.out.find("B,error,,,,,,,,,overflow,,\n"), std::string::npos);
    EXPECT_NE(o.out.find("C,ok,4,"), std::string::npos);
}

TEST(BatchRun, ExitsZeroOnlyWhenEveryRowIsSized)
{
    struct Case {
        std::string schedule;
        int exit;
        const char* summary;
    };
    for (const auto& c : {Case{"flow,dp\n4,5.5\n", 0, "1 row: 1 ok"},
                          Case{"flow,dp\n", 0, "0 rows"},
                          Case{"flow,dp\n4,5.5\n0,5.5\n", 3, "2 rows: 1 ok, 1 rejected"},
                          Case{"flow,dp\n4,5.5\n4,5.5,1\n", 3, "2 rows: 1 ok, 1 invalid"},
                          Case{"flow,dp\n1e39,5.5\n", 3, "1 row: 1 error"}}) {
        const auto o = run(c.schedule, batch::Format::Csv, flowAndPsi());
        EXPECT_EQ(o.exit, c.exit) << c.schedule;
        EXPECT_TRUE(o.err.ends_with("kelbrin-batch: " + std::string(c.summary) + "\n")) << o.err;
    }
}

// Why a row is not sized, for each kind of row that is not, in the results'
// language: English under an English header, Chinese under a Chinese one
// whatever the locale (the schedule's own names stay as written).
struct Reason {
    const char* name;
    std::string schedule;  // a header and one row, sized in m3/h and psi
    const char* english;   // the row's message, as the CSV writes it
    const char* chinese;
};

class RowReasons : public ::testing::TestWithParam<Reason> {};

TEST_P(RowReasons, AreSaidInTheLanguageOfTheResults)
{
    const auto& c = GetParam();
    for (const auto language : {batch::HeaderLanguage::English, batch::HeaderLanguage::Chinese}) {
        catalogue::Catalogue none("/nonexistent/Valve.mdb");
        std::istringstream in(c.schedule);
        std::ostringstream out, err;
        batch::ResultWriter writer(out, batch::Format::Csv, false, false, "standard output", language);
        batch::RunSettings settings;
        settings.units = flowAndPsi();
        batch::CsvSchedule source(in, sheets::Encoding::Utf8);
        EXPECT_EQ(batch::runSchedule(source, writer, err, none, settings), batch::kExitNotAllSized) << err.str();
        const bool chinese = language == batch::HeaderLanguage::Chinese;
        const std::string said = out.str(), line = said.substr(said.find('\n') + 1);
        EXPECT_NE(line.find(",,," + std::string(chinese ? c.chinese : c.english) + ",,"), std::string::npos) << line;
        if (chinese) {
            EXPECT_EQ(line.find(c.english), std::string::npos) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RowReasons,
    ::testing::Values(
        Reason{"not_above_0", "flow,dp\n0,5.5\n", R"x("flow: ""0"" is not above 0")x", R"x("flow：""0"" 不大于 0")x"},
        Reason{"not_a_number", "flow,dp\nabc,5.5\n", R"x("flow: ""abc"" is not a number")x",
               R"x("flow：""abc"" 不是数")x"},
        Reason{"empty", "flow,dp\n,5.5\n", "flow: the cell is empty", "flow：单元格为空"},
        Reason{"beyond_numbers", "flow,dp\n1e999,5.5\n", R"x("flow: ""1e999"" is beyond the range of numbers")x",
               R"x("flow：""1e999"" 超出数值范围")x"},
        Reason{"two_boxes_marked", "flow,dp\n0,abc\n", R"x("flow: ""0"" is not above 0;dp: ""abc"" is not a number")x",
               R"x("flow：""0"" 不大于 0;dp：""abc"" 不是数")x"},
        Reason{"longer_than_the_box", "flow,dp\n123456789012345678901,5.5\n",
               "flow: longer than the 20 characters the box takes", "flow：长于输入框可容纳的 20 个字符"},
        Reason{"a_field_too_many", "flow,dp\n4,5.5,1\n", R"x("has 3 fields, the header 2")x",
               "有 3 个字段，而表头有 2 个"},
        Reason{"unknown_medium", "flow,dp,medium\n4,5.5,oil\n", R"x("medium: unknown ""oil"" (water, steam)")x",
               R"x("medium：未知的 ""oil""（可用：water, steam）")x"},
        Reason{"near_a_medium", "flow,dp,medium\n4,5.5,wat\u200Ber\n",
               R"x("medium: unknown ""wat\u200Ber"": did you mean water?")x",
               R"x("medium：未知的 ""wat\u200Ber""：是指 water 吗？")x"},
        Reason{"unknown_unit", "flow,dp,flow_unit\n4,5.5,furlong\n",
               R"x("flow_unit: water flow unit unknown ""furlong"" (m3/h, l/s, l/m, gpm)")x",
               R"x("flow_unit：未知的水流量单位 ""furlong""（可用：m3/h, l/s, l/m, gpm）")x"},
        Reason{"steam_three_way", "flow,dp,medium,type\n4,5.5,steam,three-way-mixing\n",
               "type: steam takes only a two-way valve", "type：蒸汽只能用二通阀"},
        Reason{"steam_by_load", "flow,dp,medium,method\n4,5.5,steam,load\n", "method: steam is sized by flow only",
               "method：蒸汽只能按流量选型"},
        Reason{"by_air", "flow,dp,method\n4,5.5,air\n", "method: sizing by air volume is not offered",
               "method：不提供按风量选型"},
        Reason{"no_columns", "tag\nV-1\n", "the schedule has no flow column;the schedule has no dp column",
               "该表没有 flow 列;该表没有 dp 列"},
        Reason{"a_decimal_comma", "flow,dp\n\"4,5\",5.5\n",
               R"x("flow: ""4,5"" has a comma: use a full stop for the decimal point, and no thousands separators")x",
               R"x("flow：""4,5"" 中有逗号：小数点请用句点，也不要用千位分隔符")x"},
        Reason{"circuit_below_0", "flow,dp,dp_circuit\n4,5.5,-1\n", R"x("dp_circuit: ""-1"" is not a number of 0 or more")x",
               R"x("dp_circuit：""-1"" 不是 0 或更大的数")x"},
        Reason{"the_sizing_fails", "flow,dp\n1e39,5.5\n", "overflow", "运算溢出"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadLine {
    const char* name;
    std::string schedule;  // a header "tag,flow,dp", the bad line, then a good one
    std::string tag;       // the bad row's tag as written back
    const char* message;   // why it is invalid
};

class BadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLines, AreInvalidRowsAndTheRunGoesOn)
{
    const auto& c = GetParam();
    const auto o = run("tag,flow,dp\n" + c.schedule + "Z,4,5.5\n", batch::Format::Csv, flowAndPsi());
    EXPECT_EQ(o.exit, batch::kExitNotAllSized) << o.err;
    EXPECT_EQ(o.out, std::string(kResultHeader) + "\n" + sheets::field(c.tag) + ",invalid,,,,,,,,," + sheets::field(c.message) +
                         ",,\nZ,ok,4,6.43,10,25,2.27,磅/平方英寸 (psi),无,无,,,\n");
    // The first such line is named on standard error too (the same bytes
    // in the wrong encoding would make every row one).
    EXPECT_EQ(o.err, "kelbrin-batch: line 2: " + std::string(c.message) +
                         "; the row is invalid\nkelbrin-batch: 2 rows: 1 ok, 1 invalid\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadLines,
    ::testing::Values(BadLine{"a_field_too_many", "A,4,5.5,x\n", "A", "has 4 fields, the header 3"},
                      BadLine{"a_field_too_few", "A,4\n", "A", "has 2 fields, the header 3"},
                      BadLine{"a_stray_quote", "A,4\"x,5.5\n", "A", "a quote inside an unquoted field"},
                      BadLine{"text_after_a_closing_quote", "\"A\"x,4,5.5\r\n", "A", "text after a closing quote"},
                      BadLine{"a_quoted_line_break_then_a_stray_quote", "\"A\nB\",4\"\n", "A\nB",
                              "a quote inside an unquoted field"},
                      // The bytes come back as U+FFFD, so every output stays text.
                      BadLine{"bytes_not_utf8", "A\xff\xfe,4,5.5\n", "A\xEF\xBF\xBD\xEF\xBF\xBD", "invalid UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadLines, AreNamedOnceOnStandardError)
{
    const auto o = run("tag,flow\nA,4,1\nB,\"4\"x\nC\n");
    EXPECT_EQ(o.err, "kelbrin-batch: line 2: has 3 fields, the header 2; the row is invalid\n"
                     "kelbrin-batch: 3 rows: 3 invalid\n");
}

struct BadInput {
    const char* name;
    std::string schedule;
    const char* message;  // part of what stderr says, line included
    int rowsWritten;
    long headerRow = 0;
};

class MalformedSchedules : public ::testing::TestWithParam<BadInput> {};

TEST_P(MalformedSchedules, StopWithExitTwoNamingTheLine)
{
    const auto& c = GetParam();
    const auto o = run(c.schedule, batch::Format::Csv, {}, c.headerRow);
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
                      BadInput{"no_line_names_a_column", "某项目调节阀选型表\nV-1,4,5.5\n",
                               "no header line: no line names a quantity column", 0},
                      BadInput{"repeated_column", "flow,flow\n", "line 1: column \"flow\" appears twice", 0},
                      BadInput{"a_column_under_two_names", "tag,流量,dp,ＦＬＯＷ\n",
                               "line 1: columns \"流量\" and \"ＦＬＯＷ\" both name flow; keep one", 0},
                      BadInput{"unclosed_quote", "tag,flow\nA,4\n\"B,4\n", "line 3: a quoted field is not closed", 1},
                      BadInput{"bad_utf8_header", "t\xc3g,flow\n", "line 1: invalid UTF-8", 0},
                      // 编号,流量 in GBK: no line is a header, and the bytes say why.
                      BadInput{"gbk_header_read_as_utf8", "\xb1\xe0\xba\xc5,\xc1\xf7\xc1\xbf\nA,4\n",
                               "line 1: invalid UTF-8; this looks like GBK: try --encoding gb18030", 0},
                      BadInput{"header_row_past_the_end", "tag,flow\nA,4\n", "no line 3 (--header-row)", 0, 3},
                      BadInput{"header_row_blank", "title\n\ntag,flow\n", "line 2: no header here", 0, 2},
                      BadInput{"header_row_inside_a_quoted_field", "\"a\nb\"\ntag,flow\n", "line 2: no header here", 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeaderCase {
    const char* name;
    std::string schedule;
    long headerRow;
    std::string note;       // what stderr says before the summary
    std::string firstRow;   // the first result line
};

class HeaderRows : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderRows, AreFoundBelowTitlesOrWhereNamed)
{
    const auto& c = GetParam();
    const auto o = run(c.schedule, batch::Format::Csv, flowAndPsi(), c.headerRow);
    const auto summary = o.err.rfind("kelbrin-batch: 1 row");
    ASSERT_NE(summary, std::string::npos) << o.err;
    EXPECT_EQ(o.err.substr(0, summary), c.note);
    const auto first = o.out.find('\n') + 1;
    EXPECT_EQ(o.out.substr(first, o.out.find('\n', first) - first), c.firstRow) << o.out;
}

// A schedule headed in Chinese has its statuses and messages in Chinese.
INSTANTIATE_TEST_SUITE_P(
    Schedules, HeaderRows,
    ::testing::Values(
        HeaderCase{"first_line", "tag,flow,dp\nV-1,4,5.5\n", 0, "", "V-1,ok,4,6.43,10,25,2.27,磅/平方英寸 (psi),无,无,,,"},
        HeaderCase{"below_a_title_a_note_and_a_blank_line",
                   "某项目调节阀选型表,,\n注：压差为阀门两端,,\n\n编号,流量,压差\nV-1,4,5.5\n", 0,
                   "kelbrin-batch: the header is line 4; 2 lines above it passed over\n",
                   "V-1,完成,4,6.43,10,25,2.27,磅/平方英寸 (psi),无,无,,,"},
        HeaderCase{"below_a_title_holding_known_names_and_others", "介质 and type,x\nmedium,type\nwater,two-way\n", 0,
                   "kelbrin-batch: the header is line 2; 1 line above it passed over\n",
                   ",invalid,,,,,,,,,the schedule has no flow column;the schedule has no dp column,,"},
        HeaderCase{"of_known_names_only", "某项目\n位号\nV-1\n", 0,
                   "kelbrin-batch: the header is line 2; 1 line above it passed over\n",
                   "V-1,无效,,,,,,,,,该表没有 flow 列;该表没有 dp 列,,"},
        HeaderCase{"names_as_typed", "编号, ＦＬＯＷ ,Dp　Unit,Flow_Unit,DP\nV-1,4,kpa,l/s,30\n", 0, "",
                   "V-1,完成,4,26.02,40,50,12.69,千帕 (kPa),无,无,,,"},
        HeaderCase{"named_on_line_1", "flow,dp\n4,5.5\n", 1, "", ",ok,4,6.43,10,25,2.27,磅/平方英寸 (psi),无,无,,,"},
        // A named line is the header whatever it holds: here the note above the
        // schedule's header, which then is a row of a schedule without columns.
        HeaderCase{"named_above_the_one_found", "note\nflow\n", 1,
                   "kelbrin-batch: columns of the schedule's own, written back beside the results: \"note\"\n",
                   ",invalid,,,,,,,,,the schedule has no flow column;the schedule has no dp column,,,flow"},
        HeaderCase{"named_on_the_last_line_but_one", "a\nb\nflow,dp\n4,5.5\n", 3,
                   "kelbrin-batch: the header is line 3; 2 lines above it passed over\n",
                   ",ok,4,6.43,10,25,2.27,磅/平方英寸 (psi),无,无,,,"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchRun, KeepsBlankLinesInTheirPlacesWithoutAStatus)
{
    const std::string blank = ",,,,,,,,,,,,\n";
    const auto o = run("tag,flow,dp\n,,\nA,4,5.5\n\n , ,\t\n,,\n", batch::Format::Csv, flowAndPsi());
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, std::string(kResultHeader) + "\n" + blank + "A,ok,4,6.43,10,25,2.27,磅/平方英寸 (psi),无,无,,,\n" +
                         blank + blank + blank);
    EXPECT_EQ(o.err, "kelbrin-batch: 4 rows passed over, kept in their places without a status: 0 section, 4 blank, "
                     "0 totals\nkelbrin-batch: 1 row: 1 ok\n");
    // However many fields: there is nothing in it to lose.
    EXPECT_EQ(run("tag,flow\n,,,\n").exit, 0);
    // A stray quote is no empty field.
    EXPECT_EQ(run("tag,flow\n,\"\"x\n").exit, batch::kExitNotAllSized);
}

// Which rows are no valves: the output keeps them with the tag and the
// schedule's own columns and no status; the others are sized or marked.
TEST(BatchRun, PassesOverSectionsAndTotalsButNotAValveStillToBeFilled)
{
    const auto o = run("tag,flow,dp,备注\n一、空调冷热水系统,,,\nA,4,5.5,x\nB,,,\n,,,二、蒸汽\n（三）其他,,,\n合 计,4,,\n"
                       "TOTAL,,,\n,,,3.5\n",
                       batch::Format::Csv, flowAndPsi());
    EXPECT_EQ(o.exit, batch::kExitNotAllSized) << o.err;
    const std::vector<std::string> want = {
        "一、空调冷热水系统,,,,,,,,,,,,,",
        "A,ok,4,6.43,10,25,2.27,磅/平方英寸 (psi),无,无,,,,x",
        "B,rejected,,,,,,,,,flow: the cell is empty;dp: the cell is empty,,,",
        ",,,,,,,,,,,,,二、蒸汽",
        "（三）其他,,,,,,,,,,,,,",
        "合 计,,,,,,,,,,,,,",
        "TOTAL,,,,,,,,,,,,,",
        ",invalid,,,,,,,,,\"flow: the cell is empty\",,,3.5"};
    std::istringstream lines(o.out);
    std::string line;
    std::getline(lines, line);
    for (const auto& expected : want) {
        ASSERT_TRUE(std::getline(lines, line));
        if (expected.find(",invalid,") != std::string::npos) {
            // A lone number is a figure, not a heading: the row is read, whatever it says.
            EXPECT_EQ(line.substr(line.size() - 4), ",3.5") << line;
            EXPECT_EQ(line.find(",,,,,,,,,,,,,"), std::string::npos) << line;
        } else {
            EXPECT_EQ(line, expected);
        }
    }
    EXPECT_NE(o.err.find("5 rows passed over, kept in their places without a status: 3 section, 0 blank, 2 totals"),
              std::string::npos)
        << o.err;
}

TEST(HeaderRows, NamedOnTheLastLineLeavesNoRows)
{
    const auto o = run("title\nflow\n", batch::Format::Csv, {}, 2);
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, std::string(kResultHeader) + "\n");
    EXPECT_EQ(o.err, "kelbrin-batch: the header is line 2; 1 line above it passed over\nkelbrin-batch: 0 rows\n");
}

TEST(OwnColumns, AreWrittenBackBesideTheResultsInTheirOrder)
{
    // Among them a misspelt column, a name of a result column and a name given twice.
    const std::string schedule = "备注,tag,flw,flow,kv,dp,备注\nnote 1,V-1,x,4,old,5.5,\"=2,3\"\n";
    const auto csv = run(schedule, batch::Format::Csv, flowAndPsi());
    EXPECT_EQ(csv.exit, 0) << csv.err;
    // The result column kv stays the one of that name; the schedule's comes back as its own.
    EXPECT_EQ(csv.out, std::string(kResultHeader) + ",备注,flw,kv (schedule),备注\n" +
                           "V-1,ok,4,6.43,10,25,2.27,磅/平方英寸 (psi),无,无,,,,note 1,x,old,\"'=2,3\"\n");
    EXPECT_EQ(csv.err, "kelbrin-batch: columns of the schedule's own, written back beside the results: \"备注\", "
                       "\"flw\" (did you mean flow?), \"kv\", \"备注\"\nkelbrin-batch: the schedule's own columns "
                       "named as result columns are written back renamed: \"kv\" as \"kv (schedule)\"\n"
                       "kelbrin-batch: 1 row: 1 ok\n");
    const auto json = run(schedule, batch::Format::Json, flowAndPsi());
    EXPECT_NE(json.out.find(",\"authority\":\"\",\"schedule\":{\"备注\":\"note 1\",\"flw\":\"x\",\"kv\":\"old\","
                            "\"备注 (2)\":\"=2,3\"}}\n"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"kv\":\"6.43\""), std::string::npos) << json.out;
}

TEST(OwnColumns, AreNamedWithTheColumnTheyAreCloseTo)
{
    struct Case {
        const char* name;
        const char* note;  // "" when no column is close
    };
    for (const auto& c : {Case{"flw", " (did you mean flow?)"}, Case{"dp_unti", " (did you mean dp_unit?)"},
                          Case{"flow\u200B", " (did you mean flow?)"}, Case{"流亮", " (did you mean flow?)"},
                          Case{"位号（No.）", " (did you mean tag?)"}, Case{"Flow Unit (m3/h)", " (did you mean flow_unit?)"},
                          Case{"流量(m³/h", " (did you mean flow?)"}, Case{"流量()", " (did you mean flow?)"},
                          Case{"备注", ""}, Case{"note", ""}, Case{"pressure", ""}, Case{"x", ""}}) {
        const auto o = run(std::string("flow,") + c.name + "\n");
        EXPECT_NE(o.err.find(text::quoted(c.name) + c.note + "\n"), std::string::npos) << o.err;
    }
}

} // namespace
