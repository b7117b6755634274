// The schedule as the batch reads it from its records: the header and the
// names it answers to, each row valid or naming its column, the unit options,
// and the JSON strings of the results.

#include "batch/output.h"
#include "batch/schedule.h"
#include "batch/unit_options.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(JsonWriting, EscapesQuotesBackslashesAndControls)
{
    EXPECT_EQ(batch::jsonString("a\"b\\c\n\x01 二"), "\"a\\\"b\\\\c\\n\\u0001 二\"");
}

TEST(ScheduleHeader, KeepsUnknownColumnsAndRefusesOneColumnTwice)
{
    // parse returns either a Header or a text::Message, so the alternative is asserted before
    // std::get, which throws on the wrong one. The blanks around " flow " do not stop it from
    // being recognised.
    const auto known = batch::Header::parse({"tag", " flow ", "dp_unit"});
    ASSERT_TRUE(std::holds_alternative<batch::Header>(known));
    EXPECT_TRUE(std::get<batch::Header>(known).ownColumns().empty());
    const auto own = batch::Header::parse({"备注", "tag", "flw", "flow"});
    ASSERT_TRUE(std::holds_alternative<batch::Header>(own));
    // ownColumns holds positions in the record, not names. The misspelt "flw" at 2 is kept as the
    // schedule's own column beside the one at 0 and is not refused, so a typing slip alone does
    // not fail the header.
    EXPECT_EQ(std::get<batch::Header>(own).ownColumns(), (std::vector<std::size_t>{0, 2}));
    // field gives the position of a known column in the record, counting the unknown columns
    // before it. Rows are read by that position.
    EXPECT_EQ(std::get<batch::Header>(own).field(batch::Column::Flow), 3u);
    EXPECT_TRUE(std::holds_alternative<text::Message>(batch::Header::parse({"dp", "dp"})));
    // The duplicate check works on the column a name stands for, not on its text: these two
    // spellings differ but both mean dp.
    EXPECT_TRUE(std::holds_alternative<text::Message>(batch::Header::parse({"压差", "DP"})));
}

// Every name of the table, as written and as engineers type it, names its column.
TEST(ScheduleHeader, AnswersToEveryNameOfTheTableAsTyped)
{
    for (const auto& n : batch::kColumnNames) {
        const std::string name(n.name);
        std::string upper, spaced, wide;
        // Only ASCII letters are raised. The bytes of a Chinese name lie outside a to z and are
        // copied unchanged, so for such a name this variant equals the original.
        for (const char c : name) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
        for (const char c : name) {
            if (c == '_') {
                // Only the spaced variant loses the underscore. The wide one still gets it from
                // the push_back at the end of the loop, so "dp_unit" is tried as "dp unit" and as
                // full-width letters around a plain underscore.
                spaced += " ";
            } else if (c >= 'a' && c <= 'z') {
                // Full-width: U+FF41.. for a.., three bytes in UTF-8.
                const unsigned cp = 0xFF41u + static_cast<unsigned>(c - 'a');
                spaced.push_back(c);
                // Three-byte UTF-8 by hand: the top four bits go into 0xE0, then two groups of six
                // bits into 0x80. For 'a', U+FF41 gives EF BD 81; for 'z', U+FF5A gives EF BD 9A.
                wide += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (cp & 0x3F))};
                // Skips the shared push_back below, which would put the plain letter after its
                // full-width form.
                continue;
            } else {
                spaced.push_back(c);
            }
            wide.push_back(c);
        }
        // The last two variants test trimming: an ASCII space and tab around the name, then a
        // leading ideographic space, U+3000, written as its three UTF-8 bytes.
        for (const std::string& typed : {name, upper, spaced, wide, " " + name + "\t", "\xE3\x80\x80" + name}) {
            EXPECT_EQ(batch::columnNamed(typed), n.column) << typed;
        }
    }
    EXPECT_EQ(batch::columnNamed("备注"), std::nullopt);
    EXPECT_EQ(batch::columnNamed(""), std::nullopt);
    EXPECT_EQ(batch::columnNamed("flow\u200B"), std::nullopt) << "an invisible character is part of the name";
}

TEST(ScheduleHeader, IsTheRecordThatNamesAQuantityOrOnlyColumns)
{
    using Names = std::vector<std::string>;
    // Two ways to qualify: one quantity such as 流量 or load is enough even beside an unknown name,
    // and without a quantity each non-empty field has to be a known column. Empty fields do not
    // count against a header.
    for (const Names& header : {Names{"tag", "流量"}, Names{"备注", "压差"}, Names{"load"}, Names{"温差", ""},
                                Names{"位号"}, Names{"tag", "medium", "", "type"}}) {
        EXPECT_TRUE(batch::Header::isHeader(header)) << header.front();
    }
    // The near misses: a title line, a record of blanks, a known column beside an unknown one with
    // no quantity, a note that merely contains 流量 inside a sentence, and a plain data row.
    for (const Names& other : {Names{"某项目调节阀选型表"}, Names{"", ""}, Names{"tag", "备注"},
                               Names{"注：流量单位为 m³/h"}, Names{"V-1", "4", "5.5"}}) {
        EXPECT_FALSE(batch::Header::isHeader(other)) << other.front();
    }
}

// One row with its header. A case lists only the columns it is about; the test body adds the
// quantities that a row needs to be read.
struct RowCase {
    const char* name;
    std::vector<std::string> header;
    std::vector<std::string> row;
    const char* invalidColumn;  // nullptr: valid
};

class ScheduleRows : public ::testing::TestWithParam<RowCase> {};

// Every unit, for rows whose unit cells are empty or missing.
batch::UnitOptions everyUnit()
{
    batch::UnitOptions units;
    // --flow-unit is given twice because water and steam have separate unit lists, and each list
    // takes one unit. With both set, a row of either medium finds a flow unit.
    for (const auto& [option, value] : {std::pair{"--flow-unit", "m3/h"}, {"--flow-unit", "kg/h"}, {"--dp-unit", "psi"},
                                        {"--load-unit", "kW"}}) {
        // setUnitOption returns a fault, or nothing when the value is taken. EXPECT is needed
        // here, since the ASSERT macros return without a value and do not compile in a function
        // that returns one.
        EXPECT_FALSE(batch::setUnitOption(units, option, value));
    }
    return units;
}

TEST_P(ScheduleRows, ValidOrNamingTheColumn)
{
    const auto& c = GetParam();
    // The boxes any case reads, where the case does not give them.
    auto names = c.header;
    auto fields = c.row;
    for (const auto& [name, value] : {std::pair{"flow", "4"}, {"dp", "5"}, {"load", "100"}, {"dt", "5"}}) {
        // A column the case already names is left alone, because parse refuses the same column
        // twice. Name and value are appended together so that header and row stay aligned.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
            fields.push_back(value);
        }
    }
    const auto header = std::get<batch::Header>(batch::Header::parse(names));
    const auto row = batch::readRow(header, fields, everyUnit());
    if (!c.invalidColumn) {
        // The streamed text is evaluated only when the expectation fails, so std::get for
        // InvalidRow does not throw on a row that was read.
        EXPECT_TRUE(std::holds_alternative<batch::Entries>(row)) << std::get<batch::InvalidRow>(row).message.english();
    } else {
        ASSERT_TRUE(std::holds_alternative<batch::InvalidRow>(row));
        // rfind with position 0 can match only at the start, so this is a prefix test: the message
        // has to begin with the column's name, and the rest of its wording is free here.
        EXPECT_EQ(std::get<batch::InvalidRow>(row).message.english().rfind(c.invalidColumn, 0), 0u)
            << std::get<batch::InvalidRow>(row).message.english();
    }
}

// Blank medium and type cells fall back to defaults, and a blank unit cell to the run's option.
// Which flow units are accepted depends on the row's medium, and a row without a medium is treated
// as water: kg/h fails there, while m3/h fails on steam. The lambda makes each name part of the
// test's name, so names must be unique and hold only letters, digits and underscores.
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
        RowCase{"unknown_dp_unit", {"dp_unit"}, {"atm"}, "dp_unit"},
        RowCase{"unknown_load_unit", {"load_unit"}, {"BTU/h"}, "load_unit"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike RowCase, nothing is added to the header or row, since what is absent is the point of the
// case. The options are applied in order before the row is read.
struct GapCase {
    const char* name;
    std::vector<std::string> header;
    std::vector<std::string> row;
    std::vector<std::pair<const char*, const char*>> options;
    // Compared as a whole, so a change of wording or of the order of faults shows up here. Several
    // faults in one row are joined by a semicolon.
    const char* message;  // the invalid row's, or nullptr: the row is read
};

class ScheduleGaps : public ::testing::TestWithParam<GapCase> {};

// No start-up text of the window and no first entry of a list stands in for
// what a schedule does not say.
TEST_P(ScheduleGaps, AreNamedNotFilled)
{
    const auto& c = GetParam();
    batch::UnitOptions units;
    for (const auto& [option, value] : c.options) ASSERT_FALSE(batch::setUnitOption(units, option, value));
    const auto row = batch::readRow(std::get<batch::Header>(batch::Header::parse(c.header)), c.row, units);
    if (!c.message) {
        EXPECT_TRUE(std::holds_alternative<batch::Entries>(row)) << std::get<batch::InvalidRow>(row).message.english();
    } else {
        ASSERT_TRUE(std::holds_alternative<batch::InvalidRow>(row));
        EXPECT_EQ(std::get<batch::InvalidRow>(row).message.english(), c.message);
    }
}

// The advice differs by cause: a missing unit column asks for the column, an empty cell asks to
// fill it in, and the suggested flow unit follows the medium, m3/h for water and kg/h for steam.
// By load, the row needs load, dt and their units, and still a flow unit. In the last case the
// cell's unknown "kpaa" is reported although --dp-unit is given: the option replaces an empty
// cell, not a wrong one.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScheduleGaps,
    ::testing::Values(
        GapCase{"no_dp_unit", {"flow", "flow_unit", "dp"}, {"10", "m3/h", "30"}, {},
                "dp: no unit: add a dp_unit column or --dp-unit kPa"},
        GapCase{"dp_unit_by_option", {"flow", "flow_unit", "dp"}, {"10", "m3/h", "30"}, {{"--dp-unit", "kPa"}}, nullptr},
        GapCase{"empty_dp_unit_cell", {"flow", "flow_unit", "dp", "dp_unit"}, {"10", "m3/h", "30", " "}, {},
                "dp: no unit: the dp_unit cell is empty: fill it in or give --dp-unit kPa"},
        GapCase{"neither_unit", {"flow", "dp"}, {"10", "30"}, {},
                "flow: no unit: add a flow_unit column or --flow-unit m3/h;"
                "dp: no unit: add a dp_unit column or --dp-unit kPa"},
        GapCase{"steam_flow_unit", {"medium", "flow", "dp", "dp_unit"}, {"steam", "1000", "5", "bar"}, {},
                "flow: no unit: add a flow_unit column or --flow-unit kg/h"},
        // A steam unit given for the run is no unit of a water row.
        GapCase{"water_row_with_a_steam_option", {"flow", "dp", "dp_unit"}, {"10", "30", "kPa"},
                {{"--flow-unit", "t/h"}}, "flow: no unit: add a flow_unit column or --flow-unit m3/h"},
        GapCase{"each_medium_its_option", {"medium", "flow", "dp", "dp_unit"}, {"steam", "1", "5", "bar"},
                {{"--flow-unit", "m3/h"}, {"--flow-unit", "t/h"}}, nullptr},
        GapCase{"no_dp_column", {"flow", "flow_unit", "dp_unit"}, {"10", "m3/h", "kPa"}, {},
                "the schedule has no dp column"},
        GapCase{"no_flow_column", {"dp", "flow_unit", "dp_unit"}, {"30", "m3/h", "kPa"}, {},
                "the schedule has no flow column"},
        GapCase{"by_load_without_dt_or_load", {"method", "dp"}, {"load", "30"}, {{"--flow-unit", "m3/h"},
                {"--dp-unit", "kPa"}, {"--load-unit", "kW"}}, "the schedule has no load column;the schedule has no dt column"},
        GapCase{"by_load_without_a_load_unit", {"method", "load", "dt", "dp"}, {"load", "100", "5", "30"},
                {{"--flow-unit", "m3/h"}, {"--dp-unit", "kPa"}}, "load: no unit: add a load_unit column or --load-unit kW"},
        // By load, the derived flow is shown in the flow unit.
        GapCase{"by_load_without_a_flow_unit", {"method", "load", "dt", "dp"}, {"load", "100", "5", "30"},
                {{"--dp-unit", "kPa"}, {"--load-unit", "kW"}}, "flow: no unit: add a flow_unit column or --flow-unit m3/h"},
        GapCase{"by_flow_needs_no_load_or_dt", {"flow", "dp"}, {"10", "30"}, {{"--flow-unit", "m3/h"}, {"--dp-unit", "kPa"}},
                nullptr},
        GapCase{"unknown_unit_with_its_near_match", {"flow", "flow_unit", "dp", "dp_unit"}, {"10", "m3/h", "30", "kpaa"},
                {{"--dp-unit", "kPa"}}, "dp_unit: pressure unit unknown \"kpaa\": did you mean kPa?"}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may share the name of the parameterised suite, because the instantiated one is
// registered with its prefix, as Rows/ScheduleRows.
TEST(ScheduleRows, AUnitCellWinsOverTheOptionAnEmptyOneTakesIt)
{
    batch::UnitOptions units;
    ASSERT_FALSE(batch::setUnitOption(units, "--dp-unit", "kPa"));
    ASSERT_FALSE(batch::setUnitOption(units, "--flow-unit", "l/s"));
    const auto header = std::get<batch::Header>(batch::Header::parse({"flow", "flow_unit", "dp", "dp_unit"}));
    const auto own = std::get<batch::Entries>(batch::readRow(header, {"4", "gpm", "30", "bar"}, units));
    // The unit fields are zero-based positions in the unit lists. For pressure the order is psi,
    // kg/cm2, kPa, bar, so bar is 3 and the option's kPa below is 2.
    EXPECT_EQ(own.flowUnit, 3);
    EXPECT_EQ(own.dpUnit, 3);
    const auto given = std::get<batch::Entries>(batch::readRow(header, {"4", "", "30", ""}, units));
    EXPECT_EQ(given.flowUnit, 1);
    EXPECT_EQ(given.dpUnit, 2);
    // A shifted unit by option moves the figure as a cell's would.
    batch::UnitOptions mpa;
    ASSERT_FALSE(batch::setUnitOption(mpa, "--dp-unit", "MPa"));
    const auto shifted = std::get<batch::Entries>(batch::readRow(header, {"4", "m3/h", "0.03", ""}, mpa));
    // An MPa figure is converted on reading: 0.03 MPa times 1000 is 30 kPa. The box text becomes
    // "30", and sizedAs keeps the typed figure so that the change can be shown.
    EXPECT_EQ(shifted.dp, "30");
    EXPECT_EQ(shifted.sizedAs, "dp: 0.03 MPa sized as 30 kPa");
}

TEST(ScheduleRows, BoxTextsAreKeptAsTyped)
{
    const auto h2 = std::get<batch::Header>(batch::Header::parse({"flow", "dp"}));
    // Reading a row does not trim or check the figures: an empty dp under an existing column still
    // gives Entries. The absent load and dt columns leave empty texts and are no fault, as this
    // row is not sized by load.
    const auto e2 = std::get<batch::Entries>(batch::readRow(h2, {" 4 ", ""}, everyUnit()));
    EXPECT_EQ(e2.flow, " 4 ");
    EXPECT_EQ(e2.dp, "");
    EXPECT_EQ(e2.load, "");
    EXPECT_EQ(e2.dt, "");
}

// One command-line option with its value. The fault, where there is one, is compared in full.
struct OptionCase {
    const char* option;
    const char* value;
    const char* fault;  // nullptr: taken
};

class UnitOptionValues : public ::testing::TestWithParam<OptionCase> {};

TEST_P(UnitOptionValues, AreSpelledAsUnitCells)
{
    const auto& c = GetParam();
    batch::UnitOptions units;
    const auto fault = batch::setUnitOption(units, c.option, c.value);
    if (!c.fault) {
        // As the streamed part runs only on failure, the empty optional is not dereferenced when
        // the value is taken.
        EXPECT_FALSE(fault) << fault->english();
    } else {
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->english(), c.fault);
    }
}

// "kpaa" is one slip from kPa and gets a suggestion; "kpaaa" is two away and gets the whole list.
// Slips count characters, not bytes: the extra 帕 is three bytes in UTF-8 but one slip. KPA is
// taken in capitals, yet "mpa" is refused with a suggestion, so letter case is not ignored for
// each unit. Only the option's own lists are searched, which is why m3/h is unknown as a load
// unit.
INSTANTIATE_TEST_SUITE_P(
    Options, UnitOptionValues,
    ::testing::Values(OptionCase{"--dp-unit", "KPA", nullptr}, OptionCase{"--dp-unit", "千帕", nullptr},
                      OptionCase{"--dp-unit", "MPa", nullptr}, OptionCase{"--flow-unit", "m³/h", nullptr},
                      OptionCase{"--flow-unit", "公斤/时", nullptr}, OptionCase{"--load-unit", "kcal/h", nullptr},
                      OptionCase{"--dp-unit", "kpaa", "--dp-unit: pressure unit unknown \"kpaa\": did you mean kPa?"},
                      // One slip is the most a near match allows.
                      OptionCase{"--dp-unit", "kpaaa",
                                 "--dp-unit: pressure unit unknown \"kpaaa\" (psi, kg/cm2, kPa, bar, MPa, Pa, mH2O)"},
                      OptionCase{"--dp-unit", "千帕帕", "--dp-unit: pressure unit unknown \"千帕帕\": did you mean 千帕?"},
                      OptionCase{"--dp-unit", "Pa", nullptr},
                      OptionCase{"--dp-unit", "mpa", "--dp-unit: pressure unit unknown \"mpa\": did you mean MPa?"},
                      OptionCase{"--flow-unit", "t/hh", "--flow-unit: steam flow unit unknown \"t/hh\": did you mean t/h?"},
                      OptionCase{"--load-unit", "", "--load-unit: load unit unknown \"\" (kw, kcal/h, W)"},
                      OptionCase{"--load-unit", "m3/h", "--load-unit: load unit unknown \"m3/h\" (kw, kcal/h, W)"}));

// The limit is one unit per list, not one use per option: m3/h and kg/h fill the water and steam
// lists, and l/s then finds the water list taken. Repeating the identical value, as with bar, is a
// fault too.
TEST(UnitOptionValues, AListGivenTwiceIsAFault)
{
    batch::UnitOptions units;
    EXPECT_FALSE(batch::setUnitOption(units, "--flow-unit", "m3/h"));
    EXPECT_FALSE(batch::setUnitOption(units, "--flow-unit", "kg/h"));
    EXPECT_EQ(batch::setUnitOption(units, "--flow-unit", "l/s")->english(),
              "--flow-unit \"l/s\": the water flow unit list has a unit from --flow-unit already");
    EXPECT_FALSE(batch::setUnitOption(units, "--dp-unit", "bar"));
    EXPECT_EQ(batch::setUnitOption(units, "--dp-unit", "bar")->english(), "--dp-unit \"bar\": the pressure unit list has a unit from --dp-unit already");
}

} // namespace

namespace {

// What a row of a design institute's words is read as: medium, type, method
// and, where the schedule has two load columns, the load it reads; or the
// start of the invalid row's message.
struct WordCase {
    const char* name;
    std::vector<std::string> header;
    std::vector<std::string> row;
    // The medium, type and method are compared only when the row is read. Where invalid is set the
    // test returns first, so the values in such a case are mere fillers.
    engine::Medium medium;
    engine::ValveType type;
    engine::SizingMethod method;
    // With nullptr the load is not checked at all, which differs from expecting an empty text.
    const char* load;     // the load box's text, or nullptr
    const char* invalid;  // or nullptr
    const char* loadColumn = nullptr;  // --load-column
};

class EngineersWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(EngineersWords, AreReadAsTheWindowsChoices)
{
    const auto& c = GetParam();
    auto header = std::get<batch::Header>(batch::Header::parse(c.header));
    if (c.loadColumn) {
        // The choice is stored in the header, so it has to be made before readRow, and the header
        // cannot be const. An empty result means that the choice was accepted.
        EXPECT_FALSE(header.chooseLoad(c.loadColumn));
    }
    const auto row = batch::readRow(header, c.row, everyUnit());
    if (c.invalid) {
        ASSERT_TRUE(std::holds_alternative<batch::InvalidRow>(row));
        // The text is looked for anywhere in the message, so a case can quote just the telling
        // part, such as the suggested word.
        EXPECT_NE(std::get<batch::InvalidRow>(row).message.english().find(c.invalid), std::string::npos)
            << std::get<batch::InvalidRow>(row).message.english();
        return;
    }
    ASSERT_TRUE(std::holds_alternative<batch::Entries>(row)) << std::get<batch::InvalidRow>(row).message.english();
    const auto& e = std::get<batch::Entries>(row);
    EXPECT_EQ(e.medium, c.medium);
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(e.method, c.method);
    if (c.load) {
        EXPECT_EQ(e.load, c.load);
    }
}

using engine::Medium;
using engine::SizingMethod;
using engine::ValveType;
// Both 冷量 and 热量 are load columns, one for cooling and one for heating, which parse accepts as a
// pair. Rows using this header give their eight fields in this order, with the flow left empty so
// that they are sized by load.
const std::vector<std::string> kFourPipe = {"设备编号", "介质", "阀门形式", "流量", "阀门压降", "冷量", "热量", "温差"};

// Without a method column the filled cells decide: an empty flow with load and dt gives ByLoad, a
// filled flow wins over a load, and without dt the row stays ByFlow. With two load columns the
// medium's wording picks one: 冷水 reads 100 and 热水 reads 200. 冷热水 names both sides, but only one
// cell is filled, so that one is read. Plain 水 with both filled is refused unless --load-column
// settles it, as the last case does with 热量.
INSTANTIATE_TEST_SUITE_P(
    Words, EngineersWords,
    ::testing::Values(
        WordCase{"chilled_water", {"介质", "阀门形式", "流量", "阀压降"}, {"空调冷水", "电动二通调节阀", "4", "30"},
                 Medium::Water, ValveType::TwoWay, SizingMethod::ByFlow, nullptr, nullptr},
        WordCase{"heating_water_blanks", {"介质", "阀门型式", "流量", "调节阀压降"}, {" 采暖热水 ", "三通合流阀", "4", "30"},
                 Medium::Water, ValveType::ThreeWayMixing, SizingMethod::ByFlow, nullptr, nullptr},
        WordCase{"saturated_steam", {"介质", "类型", "流量", "阀门压差"}, {"饱和蒸汽", "电动二通阀", "100", "200"},
                 Medium::Steam, ValveType::TwoWay, SizingMethod::ByFlow, nullptr, nullptr},
        WordCase{"diverting", {"介质", "类型", "流量", "压差"}, {"冷/热水", "电动三通分流阀", "4", "30"}, Medium::Water,
                 ValveType::ThreeWayDiverting, SizingMethod::ByFlow, nullptr, nullptr},
        WordCase{"three_way_alone", {"类型", "流量", "压差"}, {"三通阀", "4", "30"}, Medium::Water, ValveType::TwoWay,
                 SizingMethod::ByFlow, nullptr, "三通混合阀 (mixing) or 三通分流阀"},
        WordCase{"invisible_character", {"类型", "流量", "压差"}, {"电动二通阀\u200B", "4", "30"}, Medium::Water,
                 ValveType::TwoWay, SizingMethod::ByFlow, nullptr, "did you mean 电动二通阀?"},
        WordCase{"by_load_without_method", {"流量", "压差", "冷/热负荷", "温差"}, {"", "30", "100", "5"},
                 Medium::Water, ValveType::TwoWay, SizingMethod::ByLoad, "100", nullptr},
        WordCase{"a_flow_wins_without_method", {"流量", "压差", "负荷", "温差"}, {"4", "30", "100", "5"},
                 Medium::Water, ValveType::TwoWay, SizingMethod::ByFlow, nullptr, nullptr},
        WordCase{"no_dt_stays_by_flow", {"流量", "压差", "负荷"}, {"", "30", "100"}, Medium::Water,
                 ValveType::TwoWay, SizingMethod::ByFlow, nullptr, nullptr},
        WordCase{"four_pipe_cooling", kFourPipe, {"V1", "冷水", "二通阀", "", "30", "100", "200", "5"}, Medium::Water,
                 ValveType::TwoWay, SizingMethod::ByLoad, "100", nullptr},
        WordCase{"four_pipe_heating", kFourPipe, {"V2", "热水", "二通阀", "", "30", "100", "200", "5"}, Medium::Water,
                 ValveType::TwoWay, SizingMethod::ByLoad, "200", nullptr},
        WordCase{"four_pipe_one_filled", kFourPipe, {"V3", "冷热水", "二通阀", "", "30", "", "200", "5"},
                 Medium::Water, ValveType::TwoWay, SizingMethod::ByLoad, "200", nullptr},
        WordCase{"four_pipe_open", kFourPipe, {"V4", "水", "二通阀", "", "30", "100", "200", "5"}, Medium::Water,
                 ValveType::TwoWay, SizingMethod::ByLoad, nullptr, "says neither cooling nor heating"},
        WordCase{"four_pipe_option", kFourPipe, {"V5", "水", "二通阀", "", "30", "100", "200", "5"}, Medium::Water,
                 ValveType::TwoWay, SizingMethod::ByLoad, "200", nullptr, "热量"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineersWords, TwoLoadColumnsOfOneSideStayAnError)
{
    // Two load columns are accepted only as one cooling and one heating. Here both names mean
    // cooling, and on the next line 负荷 names no side, so it cannot be paired with 热量.
    EXPECT_TRUE(std::holds_alternative<text::Message>(batch::Header::parse({"冷量", "冷负荷", "流量"})));
    EXPECT_TRUE(std::holds_alternative<text::Message>(batch::Header::parse({"负荷", "热量", "流量"})));
    auto one = std::get<batch::Header>(batch::Header::parse({"冷量", "流量"}));
    // Choosing is a fault when the header has a single load column, even if the name given is that
    // column's.
    EXPECT_TRUE(one.chooseLoad("冷量"));
    // A unit in brackets after the caption, with or without a space, does not hide the column, and
    // chooseLoad accepts the caption without it. 负荷 matches neither side and is refused.
    auto two = std::get<batch::Header>(batch::Header::parse({"冷量(kW)", "热量 (kW)", "流量"}));
    EXPECT_FALSE(two.chooseLoad("热量"));
    EXPECT_TRUE(two.chooseLoad("负荷"));
}

} // namespace
