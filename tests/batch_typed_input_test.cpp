// Figures and units as engineers type them: full-width forms, decimal commas,
// the usual unit spellings, and MPa and t/h as exact decimal shifts, down to
// whole schedules that must give the window's figures for the shifted text.

#include "batch/batch_run.h"
#include "batch/schedule.h"
#include "batch/typed_input.h"
#include "catalogue/catalogue.h"
#include "sheets/csv.h"
#include "runtime/values.h"
#include "text/quoting.h"
#include "vocabulary/units.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <span>
#include <sstream>

namespace {

using batch::UnitList;

struct BoxCase {
    const char* name;
    std::string typed;
    int shift;
    std::string box;        // what the window's box gets
    bool refused = false;   // a comma: the row is refused instead
};

class BoxTexts : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxTexts, AsTheWindowTakesThem)
{
    const auto& c = GetParam();
    const auto got = batch::boxText(c.typed, c.shift);
    if (c.refused) {
        ASSERT_TRUE(std::holds_alternative<batch::Refusal>(got)) << std::get<std::string>(got);
        EXPECT_NE(std::get<batch::Refusal>(got).message.english().find("use a full stop"), std::string::npos);
    } else {
        ASSERT_TRUE(std::holds_alternative<std::string>(got)) << std::get<batch::Refusal>(got).message.english();
        EXPECT_EQ(std::get<std::string>(got), c.box);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Typed, BoxTexts,
    ::testing::Values(
        BoxCase{"fullwidth_digits", "１０", 0, "10"},
        BoxCase{"fullwidth_point", "１２．５", 0, "12.5"},
        BoxCase{"fullwidth_signs", "－３", 0, "-3"},
        BoxCase{"fullwidth_plus_exponent", "＋１Ｅ３", 0, "+1E3"},
        BoxCase{"trailing_ideographic_space", "10　", 0, "10 "},
        BoxCase{"ascii_as_typed", " 4 ", 0, " 4 "},
        BoxCase{"other_text_kept", "十", 0, "十"},
        BoxCase{"decimal_comma", "4,5", 0, "", true},
        BoxCase{"fullwidth_comma", "４，５", 0, "", true},
        BoxCase{"thousands", "1,000.5", 0, "", true},
        BoxCase{"comma_in_a_word_left_to_the_window", "a,b", 0, "a,b"},
        BoxCase{"comma_on_a_shifted_unit", "0,25", 3, "", true},
        BoxCase{"shift_fraction", "0.25", 3, "250"},
        BoxCase{"shift_partly", "1.23456", 3, "1234.56"},
        BoxCase{"shift_pads", "1.5", 3, "1500"},
        BoxCase{"shift_whole", "2", 3, "2000"},
        BoxCase{"shift_leading_point", ".5", 3, "500"},
        BoxCase{"shift_trailing_point", "5.", 3, "5000"},
        BoxCase{"shift_small", "0.0005", 3, "0.5"},
        BoxCase{"shift_keeps_trailing_zeros", "0.2500", 3, "250.0"},
        BoxCase{"shift_zero", "0", 3, "0"},
        BoxCase{"shift_sign", "-0.1", 3, "-100"},
        BoxCase{"shift_plus", "+2", 3, "+2000"},
        BoxCase{"shift_exponent", "1.5e-1", 3, "1500e-1"},
        BoxCase{"shift_keeps_blanks", " 0.3\t", 3, " 300\t"},
        BoxCase{"shift_fullwidth", "０．２５　", 3, "250 "},
        BoxCase{"shift_not_a_number", "abc", 3, "abc"},
        BoxCase{"shift_empty", "", 3, ""},
        BoxCase{"shift_left", "30000", -3, "30"},
        BoxCase{"shift_left_pads", "5", -3, "0.005"},
        BoxCase{"shift_left_partly", "1500", -3, "1.5"},
        BoxCase{"shift_left_keeps_typed_fraction", "30000.50", -3, "30.00050"},
        BoxCase{"shift_left_sign", "-2500", -3, "-2.5"},
        BoxCase{"shift_left_exponent", "3e4", -3, "0.003e4"},
        BoxCase{"shift_left_fullwidth", "５０００　", -3, "5 "}),
    [](const auto& info) { return std::string(info.param.name); });

// The shifted text must read as exactly the same number as the typed one with
// "e3" after it: both are decimal, so the window's reading rounds them alike.
TEST(ShiftedPoint, ReadsAsTheTypedNumberTimesAThousand)
{
    std::mt19937 random(19);
    const auto digits = [&](int most) {
        std::string s;
        for (int n = std::uniform_int_distribution<int>(0, most)(random); n > 0; --n) {
            s.push_back(static_cast<char>('0' + random() % 10));
        }
        return s;
    };
    for (int i = 0; i < 2000; ++i) {
        std::string number = digits(8);
        if (random() % 4) number += "." + digits(9);
        if (number.find_first_of("0123456789") == std::string::npos) number += "7";
        const auto shifted = batch::shiftedPoint(number, 3);
        ASSERT_TRUE(shifted) << number;
        const auto expected = rt::parseNumber(number + "e3");
        ASSERT_TRUE(expected) << number;
        EXPECT_EQ(rt::parseNumber(*shifted), expected) << number << " -> " << *shifted;
        EXPECT_EQ(rt::toSingle(*shifted), rt::toSingle(number + "e3")) << number << " -> " << *shifted;
    }
}

// Pa and W move the point three places left: the text must read as the typed
// number with "e-3" after it.
TEST(ShiftedPoint, ReadsAsTheTypedNumberOverAThousand)
{
    std::mt19937 random(23);
    for (int i = 0; i < 2000; ++i) {
        std::string number = std::to_string(random() % 100000000);
        if (random() % 3 == 0) number += "." + std::to_string(random() % 1000);
        const auto shifted = batch::shiftedPoint(number, -3);
        ASSERT_TRUE(shifted) << number;
        EXPECT_EQ(rt::parseNumber(*shifted), rt::parseNumber(number + "e-3")) << number << " -> " << *shifted;
        EXPECT_EQ(rt::toSingle(*shifted), rt::toSingle(number + "e-3")) << number << " -> " << *shifted;
    }
}

// A metre of water column is 9.80665 kPa exactly: the box gets every digit
// of the product, and no binary number stands between.
TEST(MultipliedText, IsTheExactDecimalProduct)
{
    const std::pair<std::string, std::string> cases[] = {
        {"3", "29.41995"},     {"10", "98.0665"},          {"0.5", "4.903325"}, {"1.5e-1", "14.709975e-1"},
        {" 2 ", " 19.6133 "}, {"-1", "-9.80665"},         {"0", "0"},          {".1", "0.980665"},
        {"100.00", "980.665"}, {"12345678", "121069743.1587"}};
    for (const auto& [typed, box] : cases) EXPECT_EQ(batch::multipliedText(typed, "9.80665"), box) << typed;
    EXPECT_FALSE(batch::multipliedText("x", "9.80665"));
}

struct UnitCase {
    UnitList list;
    std::string typed;
    int entry;  // -1: not a unit of the list
    int shift = 0;
};

class UnitSpellings : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitSpellings, NameTheirEntry)
{
    const auto& c = GetParam();
    const auto got = batch::findUnit(c.list, c.typed);
    if (c.entry < 0) {
        EXPECT_FALSE(got) << c.typed;
        return;
    }
    ASSERT_TRUE(got) << c.typed;
    EXPECT_EQ(got->entry, c.entry) << c.typed;
    EXPECT_EQ(got->shift, c.shift) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Typed, UnitSpellings,
    ::testing::Values(
        UnitCase{UnitList::Flow, "m³/h", 0}, UnitCase{UnitList::Flow, "m3/h", 0}, UnitCase{UnitList::Flow, "M3/H", 0},
        UnitCase{UnitList::Flow, "立方米/时", 0}, UnitCase{UnitList::Flow, "立方米/小时", 0},
        UnitCase{UnitList::Flow, "立方米/时 (m3/h)", 0}, UnitCase{UnitList::Flow, "立方米/时（m3/h）", 0},
        UnitCase{UnitList::Flow, "l/s", 1}, UnitCase{UnitList::Flow, "L/s", 1}, UnitCase{UnitList::Flow, "升/秒", 1},
        UnitCase{UnitList::Flow, "ｌ／ｓ", 1}, UnitCase{UnitList::Flow, " l / s　", 1},
        UnitCase{UnitList::Flow, "l/min", 2}, UnitCase{UnitList::Flow, "GPM", 3},
        UnitCase{UnitList::Flow, "t/h", -1}, UnitCase{UnitList::Flow, "kg/h", -1},
        UnitCase{UnitList::Flow, "m3/h\u200B", -1},
        UnitCase{UnitList::Pressure, "psi", 0}, UnitCase{UnitList::Pressure, "kg/cm²", 1},
        UnitCase{UnitList::Pressure, "kg/cm2", 1}, UnitCase{UnitList::Pressure, "公斤/平方厘米(kg/cm2)", 1},
        UnitCase{UnitList::Pressure, "kPa", 2}, UnitCase{UnitList::Pressure, "KPA", 2},
        UnitCase{UnitList::Pressure, "千帕", 2}, UnitCase{UnitList::Pressure, "bar", 3},
        UnitCase{UnitList::Pressure, "巴", 3}, UnitCase{UnitList::Pressure, "MPa", 2, 3},
        UnitCase{UnitList::Pressure, "兆帕", 2, 3},
        // Case tells these apart: mPa is no megapascal, so MPa is read as written only.
        UnitCase{UnitList::Pressure, "mpa", -1}, UnitCase{UnitList::Pressure, "mPa", -1},
        UnitCase{UnitList::Pressure, "MPA", -1},
        UnitCase{UnitList::Pressure, "Pa", 2, -3}, UnitCase{UnitList::Pressure, "pa", 2, -3},
        UnitCase{UnitList::Pressure, "帕", 2, -3}, UnitCase{UnitList::Pressure, "千帕斯卡", -1},
        UnitCase{UnitList::Pressure, "mH2O", 2}, UnitCase{UnitList::Pressure, "米水柱", 2},
        UnitCase{UnitList::Flow, "m3/hr", 0}, UnitCase{UnitList::Flow, "m³/hr", 0}, UnitCase{UnitList::Flow, "CMH", 0},
        UnitCase{UnitList::Flow, "cmh", 0},
        UnitCase{UnitList::Load, "W", 0, -3}, UnitCase{UnitList::Load, "瓦", 0, -3},
        UnitCase{UnitList::Load, "kW", 0}, UnitCase{UnitList::Load, "千瓦", 0},
        UnitCase{UnitList::Load, "kcal/h", 1}, UnitCase{UnitList::Load, "大卡/时", 1},
        UnitCase{UnitList::Load, "BTU/h", -1},
        UnitCase{UnitList::SteamFlow, "kg/h", 0}, UnitCase{UnitList::SteamFlow, "公斤/时", 0},
        UnitCase{UnitList::SteamFlow, "kg/min", 1}, UnitCase{UnitList::SteamFlow, "kg/s", 2},
        UnitCase{UnitList::SteamFlow, "lb/h", 3}, UnitCase{UnitList::SteamFlow, "t/h", 0, 3},
        UnitCase{UnitList::SteamFlow, "T/H", 0, 3}, UnitCase{UnitList::SteamFlow, "吨/小时", 0, 3},
        UnitCase{UnitList::SteamFlow, "m3/h", -1}));

// A spelling added to the table must not be taken by another entry first, nor
// name two units of one list.
TEST(UnitSpellings, EveryOneFindsItsOwnEntry)
{
    for (const auto list : {UnitList::Flow, UnitList::Pressure, UnitList::Load, UnitList::SteamFlow}) {
        for (std::size_t i = 0; i < vocab::countOf(list); ++i) {
            const auto& unit = vocab::unitOf(list, i);
            EXPECT_EQ(batch::findUnit(list, unit.listText)->entry, static_cast<int>(i)) << unit.listText;
            EXPECT_EQ(batch::findUnit(list, batch::unitSymbol(unit.listText))->entry, static_cast<int>(i)) << unit.listText;
            for (const auto& s : unit.spellings) {
                if (s.text.empty()) continue;
                const auto got = batch::findUnit(list, s.text);
                ASSERT_TRUE(got) << s.text;
                EXPECT_EQ(got->entry, static_cast<int>(i)) << s.text;
                EXPECT_EQ(got->shift, s.shift) << s.text;
                EXPECT_EQ(got->times, s.times) << s.text;
                EXPECT_EQ(got->shiftedName.empty(), s.shift == 0 && s.times.empty()) << s.text;
            }
        }
    }
}

TEST(UnitSpellings, AnUnknownUnitSaysWhatTheListTakes)
{
    const auto pressure = batch::unknownUnit(UnitList::Pressure, "atm").english();
    EXPECT_EQ(pressure, "pressure unit unknown \"atm\" (psi, kg/cm2, kPa, bar, MPa, Pa, mH2O)");
    EXPECT_EQ(batch::unknownUnit(UnitList::Pressure, "kPa\u200B").english(), "pressure unit unknown \"kPa\\u200B\": did you mean kPa?");
    // Case alone tells millipascal from megapascal: never read as the other.
    EXPECT_EQ(batch::unknownUnit(UnitList::Pressure, "mPa").english(), "pressure unit unknown \"mPa\": did you mean MPa?");
    EXPECT_EQ(batch::unknownUnit(UnitList::Flow, "t/h").english(),
              "water flow unit unknown \"t/h\" (m3/h, l/s, l/m, gpm): it is a steam flow unit");
    EXPECT_EQ(batch::unknownUnit(UnitList::SteamFlow, "BTU").english(),
              "steam flow unit unknown \"BTU\" (kg/h, kg/m, kg/s, lb/h, t/h)");
    EXPECT_EQ(batch::unitChoicesText(UnitList::Load), "kw | kcal/h | W");
}

TEST(ScheduleRows, TakeWhatEngineersType)
{
    const auto header = std::get<batch::Header>(
        batch::Header::parse({"tag", "flow", "flow_unit", "dp", "dp_unit", "dp_circuit"}));
    const auto e = std::get<batch::Entries>(
        batch::readRow(header, {"V-1", "１２．５", "立方米/时", "０．０３　", "MPa", "0.045"}));
    EXPECT_EQ(e.flow, "12.5");
    EXPECT_EQ(e.flowUnit, 0);
    EXPECT_EQ(e.dp, "30 ");
    EXPECT_EQ(e.dpUnit, 2);
    EXPECT_EQ(e.dpCircuit, 45.0f);
    EXPECT_EQ(e.sizedAs, "dp: 0.03 MPa sized as 30 kPa");

    // No start-up text of the window is moved into a unit for a box the
    // schedule has no column for: the row lacks it.
    const auto noDp = std::get<batch::InvalidRow>(batch::readRow(
        std::get<batch::Header>(batch::Header::parse({"flow", "flow_unit", "dp_unit"})), {"4", "m3/h", "MPa"}));
    EXPECT_EQ(noDp.message.english(), "the schedule has no dp column");

    const auto comma = std::get<batch::InvalidRow>(batch::readRow(header, {"V-2", "4,5", "m3/h", "30", "kPa", ""}));
    EXPECT_EQ(comma.message.english().rfind("flow: \"4,5\"", 0), 0u) << comma.message.english();
    const auto circuit = std::get<batch::InvalidRow>(batch::readRow(header, {"V-3", "4", "m3/h", "30", "kPa", "4,5"}));
    EXPECT_EQ(circuit.message.english().rfind("dp_circuit: ", 0), 0u) << circuit.message.english();
}

std::string sized(const std::string& schedule)
{
    catalogue::Catalogue none("/nonexistent/Valve.mdb");
    std::istringstream in(schedule);
    std::ostringstream out, err;
    // Some schedules here hold rows that are not sized, on purpose.
    const int exit = batch::runSchedule(in, out, err, batch::Format::Csv, none);
    EXPECT_TRUE(exit == batch::kExitOk || exit == batch::kExitNotAllSized) << err.str();
    return out.str();
}

// MPa and t/h give, figure for figure, the rows typed in kPa and kg/h; the
// message says what they were sized in.
TEST(ShiftedUnits, SizeAsTheWindowDoesTheShiftedText)
{
    const std::string columns = "tag,medium,flow,flow_unit,dp,dp_unit,dp_circuit\n";
    const auto shifted = sized(columns +
                               "W,water,10,m3/h,0.0315,MPa,0.045\n"
                               "S,steam,1.25,t/h,0.4,兆帕,\n"
                               "F,water,１０,m3/h,３１．５,千帕,45\n");
    const auto typed = sized(columns +
                             "W,water,10,m3/h,31.5,kPa,45\n"
                             "S,steam,1250,kg/h,400,kPa,\n"
                             "F,water,10,m3/h,31.5,kPa,45\n");
    const auto records = [](const std::string& csvText) {
        std::istringstream in(csvText);
        sheets::Reader reader(in);
        std::vector<std::vector<std::string>> all;
        std::vector<std::string> fields;
        while (reader.next(fields)) all.push_back(fields);
        return all;
    };
    auto got = records(shifted);
    auto want = records(typed);
    ASSERT_EQ(got.size(), 4u);
    ASSERT_EQ(want.size(), 4u);
    const std::size_t message = 10;
    ASSERT_EQ(want[0][message], "message");
    want[1][message] = "dp: 0.0315 MPa sized as 31.5 kPa";
    want[2][message] = "flow: 1.25 t/h sized as 1250 kg/h; dp: 0.4 MPa sized as 400 kPa";
    EXPECT_EQ(got, want);
    EXPECT_NE(shifted.find("W,ok,10,"), std::string::npos) << shifted;
    EXPECT_NE(shifted.find(",千帕 (kPa),"), std::string::npos) << shifted;
}

// A box takes 20 characters: a shifted figure must fit once shifted.
TEST(ShiftedUnits, TheShiftedTextFitsTheBoxOrTheRowIsInvalid)
{
    const auto out = sized("tag,flow,flow_unit,dp,dp_unit\n"
                           "fits,1,m3/h,12345678901234567,MPa\n"
                           "over,1,m3/h,123456789012345678,MPa\n");
    EXPECT_NE(out.find("\nfits,ok,"), std::string::npos) << out;
    EXPECT_NE(out.find("\nover,invalid,,,,,,,,,dp: longer than the 20 characters"), std::string::npos) << out;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The line after the first one that is `first`, or that begins with it.
std::string lineAfter(const std::string& text, const std::string& first, bool whole)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (whole ? line == first : line.rfind(first, 0) == 0) {
            if (!whole) return line;
            std::getline(in, line);
            return line;
        }
    }
    return {};
}

// The batch document's table and the manual page's list say what the code accepts,
// unit for unit: no spelling missing, none left over, each scale as the table has it.
TEST(UnitSpellings, TheDocumentsShowTheTable)
{
    const auto readme = fileText(KELBRIN_SOURCE_DIR "/docs/batch.md");
    const auto chinese = fileText(KELBRIN_SOURCE_DIR "/docs/batch.zh-CN.md");
    const auto page = fileText(KELBRIN_SOURCE_DIR "/desktop/man/kelbrin-batch.1");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(chinese.empty());
    ASSERT_FALSE(page.empty());
    const auto tableRow = [](const std::string& readmeText, std::string_view entry) {
        std::string row = lineAfter(readmeText, "| " + std::string(entry) + " |", false);
        std::erase(row, '`');
        const auto cell = row.find(" | ");
        if (cell == std::string::npos || row.size() < cell + 5) return std::string();
        return row.substr(cell + 3, row.size() - cell - 5);
    };
    for (const auto& unit : vocab::kUnits) {
        const auto want = batch::spellingsText(unit);
        EXPECT_EQ(tableRow(readme, unit.listText), want) << unit.listText;
        // The Chinese page writes the same names with Chinese punctuation.
        std::string zh = tableRow(chinese, unit.listText);
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"、", ", "}, {"；", "; "}, {"：", ": "}}) {
            for (auto at = zh.find(from); at != std::string::npos; at = zh.find(from, at + to.size())) zh.replace(at, from.size(), to);
        }
        EXPECT_EQ(zh, want) << unit.listText;
        EXPECT_EQ(lineAfter(page, std::string(unit.listText), true), want) << unit.listText;
    }
    // The options' lists of units need no check here: the option table's
    // texts take them from batch::unitChoicesText, and manpages_match_help
    // holds the built pages to those texts.
}

// docs/method.md's unit tables: a row for each unit, with its caption and the
// factor the engine converts by; the Chinese page's factors too.
TEST(UnitSpellings, TheMethodShowsTheFactors)
{
    const auto method = fileText(KELBRIN_SOURCE_DIR "/docs/method.md");
    const auto chinese = fileText(KELBRIN_SOURCE_DIR "/docs/method.zh-CN.md");
    ASSERT_FALSE(method.empty());
    ASSERT_FALSE(chinese.empty());
    const auto cells = [](const std::string& row) {
        std::vector<std::string> out;
        for (std::size_t at = row.find('|'); at != std::string::npos && at + 1 < row.size();) {
            const auto next = row.find('|', at + 1);
            if (next == std::string::npos) break;
            out.emplace_back(text::trimmed(std::string_view(row).substr(at + 1, next - at - 1)));
            at = next;
        }
        return out;
    };
    for (const auto& unit : vocab::kUnits) {
        const std::string factor = text::shortest(unit.factor) +
                                   (unit.second == 1.0 ? "" : ", then × " + text::shortest(unit.second));
        const auto row = cells(lineAfter(method, "| " + std::string(unit.listText) + " |", false));
        ASSERT_GE(row.size(), 3u) << unit.listText;
        EXPECT_EQ(row[1], unit.caption) << unit.listText;
        EXPECT_EQ(row[2], factor) << unit.listText;
        const auto zh = cells(lineAfter(chinese, "| " + std::string(unit.listText) + " |", false));
        ASSERT_GE(zh.size(), 3u) << unit.listText;
        EXPECT_NE(zh[2].find(text::shortest(unit.factor)), std::string::npos) << unit.listText << ": " << zh[2];
    }
}

// The column names too: the batch document's table, its Chinese version's and the
// manual page's list give each column the names the code answers to.
TEST(ColumnNames, TheDocumentsShowTheTable)
{
    const auto readme = fileText(KELBRIN_SOURCE_DIR "/docs/batch.md");
    const auto chinese = fileText(KELBRIN_SOURCE_DIR "/docs/batch.zh-CN.md");
    const auto page = fileText(KELBRIN_SOURCE_DIR "/desktop/man/kelbrin-batch.1");
    for (std::size_t c = 0; c < batch::kColumnCount; ++c) {
        const auto column = static_cast<batch::Column>(c);
        std::string name;
        std::set<std::string> want;
        for (const auto& n : batch::kColumnNames) {
            if (n.column != column) continue;
            if (name.empty()) {
                name = n.name;
            } else {
                want.emplace(n.name);
            }
        }
        const auto quotedIn = [&](const std::string& readmeText) {
            std::set<std::string> names;
            std::string row = lineAfter(readmeText, "| `" + name + "` |", false);
            row.erase(0, name.size() + 4);
            for (auto at = row.find('`'); at != std::string::npos; at = row.find('`', row.find('`', at + 1) + 1)) {
                names.insert(row.substr(at + 1, row.find('`', at + 1) - at - 1));
            }
            return names;
        };
        std::set<std::string> inPage;
        std::istringstream items(lineAfter(page, name, true));
        for (std::string item; std::getline(items, item, ',');) inPage.insert(item.substr(item.front() == ' '));
        EXPECT_EQ(quotedIn(readme), want) << name;
        EXPECT_EQ(quotedIn(chinese), want) << name;
        EXPECT_EQ(inPage, want) << name;
    }
}

// The medium and type words too: the batch documents' table gives every word of the
// code's tables on the row of the option it reads as.
TEST(ChoiceWords, TheDocumentsShowTheTables)
{
    const auto readme = fileText(KELBRIN_SOURCE_DIR "/docs/batch.md");
    const auto chinese = fileText(KELBRIN_SOURCE_DIR "/docs/batch.zh-CN.md");
    const auto rowOf = [](const std::string& text, std::string_view option) {
        return lineAfter(text, "| " + std::string(option) + " |", false);
    };
    const auto check = [&](std::span<const batch::ChoiceWord> words, std::initializer_list<std::string_view> options) {
        for (const auto& w : words) {
            if (w.value == batch::kWhichThreeWay) continue;
            const auto option = *(options.begin() + w.value);
            const std::string quoted = "`" + std::string(w.word) + "`";
            EXPECT_NE(rowOf(readme, option).find(quoted), std::string::npos) << w.word;
            EXPECT_NE(rowOf(chinese, option).find(quoted), std::string::npos) << w.word;
        }
    };
    check(batch::kMediumWords, {"water", "steam"});
    check(batch::kTypeWords, {"two-way", "three-way-mixing", "three-way-diverting"});
}

} // namespace
