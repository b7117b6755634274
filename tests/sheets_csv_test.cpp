// The CSV reader and writer: records, quoting and line breaks, the faults
// that end a reading or spoil one record, and the bounds every reader of
// outside input relies on.

#include "sheets/csv.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
    sheets::Reader reader(in);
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

struct RecoveryCase {
    const char* name;
    std::string input;
    Records records;
    std::vector<long> faultLines;  // of each record: 0 for none
    long errorLine;                // 0: read to the end
};

class CsvRowFaults : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(CsvRowFaults, SpoilOnlyTheirRecord)
{
    const auto& c = GetParam();
    std::istringstream in(c.input);
    sheets::Reader reader(in, sheets::Recovery::RowFaults);
    Records got;
    std::vector<long> faults;
    std::vector<std::string> fields;
    while (reader.next(fields)) {
        got.push_back(fields);
        faults.push_back(reader.rowFault() ? reader.rowFault()->line : 0);
    }
    EXPECT_EQ(got, c.records);
    EXPECT_EQ(faults, c.faultLines);
    EXPECT_EQ(reader.error() ? reader.error()->line : 0, c.errorLine);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CsvRowFaults,
    ::testing::Values(
        RecoveryCase{"stray_quote", "a\nb\"c,d\ne\n", {{"a"}, {"b"}, {"e"}}, {0, 2, 0}, 0},
        RecoveryCase{"text_after_quote_crlf", "\"b\"c,d\r\ne\r\n", {{"b"}, {"e"}}, {1, 0}, 0},
        RecoveryCase{"stray_quote_at_the_end", "a,b\"", {{"a", "b"}}, {1}, 0},
        RecoveryCase{"bad_bytes_replaced", "a\xFF,\"\nx\xC3\"\nz\n",
                     {{"a\xEF\xBF\xBD", "\nx\xEF\xBF\xBD"}, {"z"}}, {1, 0}, 0},
        RecoveryCase{"bad_bytes_on_the_second_line_of_a_field", "\"a\nb\xFF\"\n", {{"a\nb\xEF\xBF\xBD"}}, {2}, 0},
        // What leaves no next line still ends the reading.
        RecoveryCase{"unclosed_quote", "a\n\"b,\nc\n", {{"a"}}, {0}, 2},
        RecoveryCase{"stray_quote_in_a_line_past_the_bound",
                     "a\n\"\"x" + std::string(sheets::kMaxRecordBytes, 'y') + "\nb\n", {{"a"}}, {0}, 2},
        RecoveryCase{"stray_quote_in_a_line_at_the_bound",
                     "a\nx\"" + std::string(sheets::kMaxRecordBytes - 2, 'y') + "\nb\n", {{"a"}, {"x"}, {"b"}}, {0, 2, 0},
                     0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvWriting, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(sheets::field("plain 文本"), "plain 文本");
    EXPECT_EQ(sheets::field("a,b"), "\"a,b\"");
    EXPECT_EQ(sheets::field("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(sheets::field("two\nlines"), "\"two\nlines\"");
}

// --- the reader's bounds -----------------------------------------------------

struct BoundCase {
    const char* name;
    std::string input;
    std::size_t records;  // read before the end or the fault
    std::optional<sheets::Fault> fault;
    long line;
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

std::string fieldsLine(std::size_t n) { return std::string(n - 1, ',') + "\n"; }

class ReaderBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ReaderBounds, ReadsUpToTheBoundAndRefusesOnePast)
{
    std::istringstream in(GetParam().input);
    sheets::Reader reader(in);
    std::vector<std::string> fields;
    std::size_t records = 0;
    while (reader.next(fields)) ++records;
    EXPECT_EQ(records, GetParam().records);
    if (GetParam().fault) {
        ASSERT_TRUE(reader.error().has_value());
        EXPECT_EQ(reader.error()->fault, *GetParam().fault);
        EXPECT_EQ(reader.error()->line, GetParam().line);
    } else {
        EXPECT_FALSE(reader.error().has_value());
    }
}

const std::size_t kMax = sheets::kMaxRecordBytes;

INSTANTIATE_TEST_SUITE_P(
    Limits, ReaderBounds,
    ::testing::Values(
        BoundCase{"LineAtTheBound", "a\n" + std::string(kMax, 'x') + "\r\nb\n", 3, std::nullopt, 0},
        BoundCase{"LineOnePast", "a\n\n" + std::string(kMax + 1, 'x') + "\nb\n", 1, sheets::Fault::RecordTooLong, 3},
        BoundCase{"LineWithNoEnd", std::string(3 * kMax, '\0'), 0, sheets::Fault::RecordTooLong, 1},
        BoundCase{"QuotedLineBreaksCount", "\"" + std::string(kMax / 2, '\n') + std::string(kMax / 2, 'x') + "\"\n", 0,
                  sheets::Fault::RecordTooLong, 1},
        BoundCase{"FieldsAtTheBound", "a\n" + fieldsLine(sheets::kMaxFields), 2, std::nullopt, 0},
        BoundCase{"FieldsOnePast", "a\n" + fieldsLine(sheets::kMaxFields + 1), 1, sheets::Fault::TooManyFields, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderBounds, SaysWhichBoundInWords)
{
    EXPECT_EQ(sheets::limitText(sheets::Fault::RecordTooLong), "line longer than 1 MiB");
    EXPECT_EQ(sheets::limitText(sheets::Fault::TooManyFields), "more than 1000 fields");
}

TEST(Reader, TellsAQuotedEmptyFieldFromAnEmptyOne)
{
    std::istringstream in("a,\"\",,\"b\"\n");
    sheets::Reader reader(in);
    std::vector<std::string> fields;
    ASSERT_TRUE(reader.next(fields));
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "", "", "b"}));
    EXPECT_FALSE(reader.wasQuoted(0));
    EXPECT_TRUE(reader.wasQuoted(1));
    EXPECT_FALSE(reader.wasQuoted(2));
    EXPECT_TRUE(reader.wasQuoted(3));
}

// Records of every length, plain and quoted, LF and CRLF, so that some lie
// wholly in the reader's buffer and others across its edge, or hold a quote
// that an edge cuts from its double: each read as views, as the batch reads
// them, and as strings, the same.
TEST(Reader, GivesEachRecordWholeWhereverTheBufferEnds)
{
    std::string input;
    Records expected;
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::string plain = "r" + std::to_string(i) + std::string(i % 37, 'x');
        const std::string quoted = std::string(i % 11, 'y') + "\"" + std::string(i % 3, '\n');
        expected.push_back({plain, quoted, "\xE4\xB8\xAD" + std::to_string(i)});
        std::string escaped;
        for (const char c : quoted) escaped += c == '"' ? std::string("\"\"") : std::string(1, c);
        input += plain + ",\"" + escaped + "\",\xE4\xB8\xAD" + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    }
    for (const bool views : {true, false}) {
        std::istringstream in(input);
        sheets::Reader reader(in);
        Records got;
        std::vector<std::string> fields;
        while (views ? reader.next() : reader.next(fields)) {
            got.push_back(views ? std::vector<std::string>(reader.fields().begin(), reader.fields().end()) : fields);
        }
        EXPECT_FALSE(reader.error().has_value());
        ASSERT_EQ(got.size(), expected.size()) << (views ? "views" : "strings");
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "record " << i;
    }
}

// --- delimiters, and the byte-order marks of files joined ---------------------

struct DelimiterCase {
    const char* name;
    std::string input;
    sheets::Delimiter given;
    sheets::Delimiter read;
    std::vector<std::vector<std::string>> records;
};

void PrintTo(const DelimiterCase& c, std::ostream* os) { *os << c.name; }

class Delimiters : public ::testing::TestWithParam<DelimiterCase> {};

TEST_P(Delimiters, SplitsTheFieldsAsTheTextSeparatesThem)
{
    std::istringstream in(GetParam().input);
    sheets::Reader reader(in, sheets::Recovery::StopAtFault, GetParam().given);
    std::vector<std::vector<std::string>> records;
    for (std::vector<std::string> fields; reader.next(fields);) records.push_back(fields);
    EXPECT_FALSE(reader.error().has_value());
    EXPECT_EQ(reader.delimiter(), GetParam().read);
    if (GetParam().records.size() > 3) {
        // Only the start of a long text is compared.
        ASSERT_GE(records.size(), GetParam().records.size());
        records.resize(GetParam().records.size());
    }
    EXPECT_EQ(records, GetParam().records);
}

using sheets::Delimiter;
// A title line of n bytes with its line break, and a semicolon header after it.
std::string titleOf(std::size_t n) { return std::string(n - 1, 'x') + "\n"; }

INSTANTIATE_TEST_SUITE_P(
    Texts, Delimiters,
    ::testing::Values(
        DelimiterCase{"Commas", "tag,flow,dp\nA,1,2\n", Delimiter::Found, Delimiter::Comma, Records{{"tag", "flow", "dp"}, {"A", "1", "2"}}},
        DelimiterCase{"Semicolons", "tag;flow;dp\r\nA;\"1;5\";2\r\n", Delimiter::Found, Delimiter::Semicolon,
                      Records{{"tag", "flow", "dp"}, {"A", "1;5", "2"}}},
        DelimiterCase{"Tabs", "tag\tflow\tdp\nA,1\t4\t2\n", Delimiter::Found, Delimiter::Tab,
                      Records{{"tag", "flow", "dp"}, {"A,1", "4", "2"}}},
        // A title's single comma decides nothing; the header's two semicolons do.
        DelimiterCase{"TitleWithAComma", "阀门表, 一期\ntag;flow;dp\n", Delimiter::Found, Delimiter::Semicolon,
                      Records{{"阀门表, 一期"}, {"tag", "flow", "dp"}}},
        DelimiterCase{"CommasInQuotesDecideNothing", "\"a,b,c\";d;e\n", Delimiter::Found, Delimiter::Semicolon,
                      Records{{"a,b,c", "d", "e"}}},
        DelimiterCase{"TieIsAComma", "a,b;c,d;e\n", Delimiter::Found, Delimiter::Comma, Records{{"a", "b;c", "d;e"}}},
        DelimiterCase{"OnlyOneOfAnyIsThatOne", "tag;flow\nA;1\n", Delimiter::Found, Delimiter::Semicolon,
                      Records{{"tag", "flow"}, {"A", "1"}}},
        DelimiterCase{"NoneIsAComma", "tag\nA\n", Delimiter::Found, Delimiter::Comma, Records{{"tag"}, {"A"}}},
        DelimiterCase{"GivenWins", "tag;flow,dp;x\n", Delimiter::Comma, Delimiter::Comma, Records{{"tag;flow", "dp;x"}}},
        DelimiterCase{"HeaderEndsAtTheLookAheadBound",
                      titleOf(sheets::kMaxRecordBytes - 6) + "a;b;c\n", Delimiter::Found, Delimiter::Semicolon,
                      Records{{std::string(sheets::kMaxRecordBytes - 7, 'x')}, {"a", "b", "c"}}},
        DelimiterCase{"HeaderEndsOnePastTheLookAheadBound",
                      titleOf(sheets::kMaxRecordBytes - 5) + "a;b;c\n", Delimiter::Found, Delimiter::Comma,
                      Records{{std::string(sheets::kMaxRecordBytes - 6, 'x')}, {"a;b;c"}}},
        DelimiterCase{"MarkOfAJoinedFile", "\xEF\xBB\xBFtag,flow\n\xEF\xBB\xBFtag,flow\n\xEF\xBB\xBF\"A\",1\n",
                      Delimiter::Found, Delimiter::Comma, Records{{"tag", "flow"}, {"tag", "flow"}, {"A", "1"}}},
        DelimiterCase{"MarkAloneIsABlankLine", "a\n\xEF\xBB\xBF\nb\n", Delimiter::Found, Delimiter::Comma, Records{{"a"}, {"b"}}},
        DelimiterCase{"MarkInsideAFieldStays", "a\xEF\xBB\xBF,\xEF\xBB\xBF\n", Delimiter::Comma, Delimiter::Comma,
                      Records{{"a\xEF\xBB\xBF", "\xEF\xBB\xBF"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
