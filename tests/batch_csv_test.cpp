#include "batch/output.h"
#include "csv/csv.h"
#include "batch/schedule.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Records = std::vector<std::vector<std::string>>;

struct ReadCase {
    const char* name;
    std::string input;
    Records records;
    long errorLine;  // 0: no error
};

class CsvReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CsvReading, RecordsOrTheLineOfTheFault)
{
    const auto& c = GetParam();
    std::istringstream in(c.input);
    csv::Reader reader(in);
    Records got;
    std::vector<std::string> fields;
    while (reader.next(fields)) got.push_back(fields);
    EXPECT_EQ(got, c.records);
    if (c.errorLine) {
        ASSERT_TRUE(reader.error().has_value());
        EXPECT_EQ(reader.error()->line, c.errorLine) << static_cast<int>(reader.error()->fault);
    } else {
        EXPECT_FALSE(reader.error().has_value()) << static_cast<int>(reader.error()->fault);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CsvReading,
    ::testing::Values(
        ReadCase{"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, 0},
        ReadCase{"crlf_no_final_newline", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, 0},
        ReadCase{"bom", "\xEF\xBB\xBFtag\nx\n", {{"tag"}, {"x"}}, 0},
        ReadCase{"quoted", "\"a,b\",\"say \"\"hi\"\"\",\"\"\n", {{"a,b", "say \"hi\"", ""}}, 0},
        ReadCase{"newline_in_quotes", "\"two\nlines\",x\ny,z\n", {{"two\nlines", "x"}, {"y", "z"}}, 0},
        ReadCase{"empty_fields", ",,\n", {{"", "", ""}}, 0},
        ReadCase{"blank_lines_skipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}, 0},
        ReadCase{"chinese", "蒸汽,千克/时 (kg/h)\n", {{"蒸汽", "千克/时 (kg/h)"}}, 0},
        ReadCase{"unclosed_quote", "a\n\"open,\nmore\n", {{"a"}}, 2},
        ReadCase{"quote_in_unquoted", "a\nb\"c\n", {{"a"}}, 2},
        ReadCase{"text_after_quote", "a\n\"b\"c\n", {{"a"}}, 2},
        ReadCase{"bad_utf8", "a\n\xC3\x28\n", {{"a"}}, 2},
        ReadCase{"overlong_utf8", "\xC0\xAF\n", {}, 1},
        ReadCase{"surrogate", "\xED\xA0\x80\n", {}, 1},
        ReadCase{"truncated_utf8", "x\xE4\xB8", {}, 1},
        ReadCase{"broken_bom", "\xEF\xBB", {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvWriting, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(csv::field("plain 文本"), "plain 文本");
    EXPECT_EQ(csv::field("a,b"), "\"a,b\"");
    EXPECT_EQ(csv::field("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csv::field("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(batch::jsonString("a\"b\\c\n\x01 二"), "\"a\\\"b\\\\c\\n\\u0001 二\"");
}

TEST(ScheduleHeader, UnknownAndRepeatedColumnsAreErrors)
{
    EXPECT_TRUE(std::holds_alternative<batch::Header>(batch::Header::parse({"tag", " flow ", "dp_unit"})));
    const auto unknown = batch::Header::parse({"tag", "flw"});
    ASSERT_TRUE(std::holds_alternative<std::string>(unknown));
    EXPECT_NE(std::get<std::string>(unknown).find("flw"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<std::string>(batch::Header::parse({"dp", "dp"})));
}

struct RowCase {
    const char* name;
    std::vector<std::string> header;
    std::vector<std::string> row;
    const char* invalidColumn;  // nullptr: valid
};

class ScheduleRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(ScheduleRows, ValidOrNamingTheColumn)
{
    const auto& c = GetParam();
    const auto header = std::get<batch::Header>(batch::Header::parse(c.header));
    const auto row = batch::readRow(header, c.row);
    if (!c.invalidColumn) {
        EXPECT_TRUE(std::holds_alternative<batch::Entries>(row)) << std::get<batch::InvalidRow>(row).message;
    } else {
        ASSERT_TRUE(std::holds_alternative<batch::InvalidRow>(row));
        EXPECT_EQ(std::get<batch::InvalidRow>(row).message.rfind(c.invalidColumn, 0), 0u)
            << std::get<batch::InvalidRow>(row).message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ScheduleRows,
    ::testing::Values(
        RowCase{"captions", {"medium", "type", "method"}, {"冷/热水", "三通分流阀", "根据冷/热量计算"}, nullptr},
        RowCase{"symbols", {"flow_unit", "dp_unit", "load_unit"}, {"gpm", "KPA", "kcal/h"}, nullptr},
        RowCase{"entry_texts", {"flow_unit", "dp_unit"}, {"升/秒 (l/s)", "公斤/平方厘米(kg/cm2)"}, nullptr},
        RowCase{"steam_units", {"medium", "flow_unit"}, {"steam", "lb/h"}, nullptr},
        RowCase{"blank_choices_default", {"medium", "type", "flow_unit"}, {"", " ", ""}, nullptr},
        RowCase{"unknown_medium", {"medium"}, {"oil"}, "medium"},
        RowCase{"unknown_type", {"type"}, {"four-way"}, "type"},
        RowCase{"air_volume", {"method"}, {"根据风量计算"}, "method"},
        RowCase{"steam_three_way", {"medium", "type"}, {"steam", "three-way-mixing"}, "type"},
        RowCase{"steam_by_load", {"medium", "method"}, {"蒸汽", "load"}, "method"},
        RowCase{"water_unit_on_steam", {"medium", "flow_unit"}, {"steam", "m3/h"}, "flow_unit"},
        RowCase{"steam_unit_on_water", {"flow_unit"}, {"kg/h"}, "flow_unit"},
        RowCase{"unknown_dp_unit", {"dp_unit"}, {"Pa"}, "dp_unit"},
        RowCase{"unknown_load_unit", {"load_unit"}, {"BTU/h"}, "load_unit"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScheduleRows, DefaultsAreTheWindowsStartUpTexts)
{
    const auto header = std::get<batch::Header>(batch::Header::parse({"tag"}));
    const auto e = std::get<batch::Entries>(batch::readRow(header, {"V-1"}));
    EXPECT_EQ(e.tag, "V-1");
    EXPECT_EQ(e.flow, "");
    EXPECT_EQ(e.dp, "5.5");
    EXPECT_EQ(e.load, "");
    EXPECT_EQ(e.dt, "5");
    EXPECT_EQ(e.flowUnit, 0);
    // Box texts are kept as typed, blanks included.
    const auto h2 = std::get<batch::Header>(batch::Header::parse({"flow", "dp"}));
    const auto e2 = std::get<batch::Entries>(batch::readRow(h2, {" 4 ", ""}));
    EXPECT_EQ(e2.flow, " 4 ");
    EXPECT_EQ(e2.dp, "");
}

} // namespace
