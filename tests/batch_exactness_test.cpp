// The batch front end against the window: the same entries, made in a
// freshly opened sizing window as a user makes them, and given to the batch sizer,
// must give the same texts in every field. It runs on every toolkit the
// window's behaviour cases run on.

#include "batch/batch_run.h"
#include "batch/row_sizer.h"
#include "batch/schedule.h"
#include "batch/schedule_source.h"
#include "batch/unit_options.h"
#include "sheets/xlsx_reader.h"
#include "test_platform.h"
#include "window_ui.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using engine::Medium;
using engine::SizingMethod;
using engine::ValveType;

batch::RowResult sizeInWindow(catalogue::Catalogue& catalogue, const batch::Entries& e)
{
    const std::unique_ptr<wintest::Ui> ui = wintest::makeUi(catalogue);
    window::SizingWindow& form = ui->form();
    const bool steam = e.medium == Medium::Steam;
    const auto option = [&](const char* group, auto index) {
        ui->click(group + ("(" + std::to_string(static_cast<int>(index)) + ")"));
    };
    option("optMedium", e.medium);
    option("optValvetype", e.type);
    option("optMethod", e.method);
    form.flowBox().setText(e.flow);
    form.pressureBox().setText(e.dp);
    form.heatLoadBox().setText(e.load);
    form.temperatureDifferenceBox().setText(e.dt);
    auto& flowList = steam ? form.steamFlowUnitList() : form.flowUnitList();
    flowList.setText(flowList.entry(e.flowUnit));
    form.pressureUnitList().setText(form.pressureUnitList().entry(e.dpUnit));
    form.heatLoadUnitList().setText(form.heatLoadUnitList().entry(e.loadUnit));
    ui->click("Command1");
    const std::optional<rt::ErrorCode> reported = form.lastRunError();

    batch::RowResult r;
    r.tag = e.tag;
    if (reported) {
        r.status = "error";
        r.message = rt::errorName(*reported);
    } else if (!form.resultFrame().visible()) {
        r.status = "rejected";
    } else {
        r.status = "ok";
        r.flow = form.flowBox().text();
        r.kv = form.requiredKvBox().text();
        r.kv_standard = form.standardKvLabel().caption();
        r.dn = form.nominalDiameterLabel().caption();
        r.dp_actual = form.actualPressureDropLabel().caption();
        r.dp_unit = form.pressureDropUnitLabel().caption();
        r.valve_body = form.valveBodyModelLabel().caption();
        r.actuator = form.actuatorModelLabel().caption();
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

// Cases sized against the sample catalogue, opened once for a suite.
template <typename Case>
class WithSample : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { s_catalogue = std::make_unique<catalogue::Catalogue>(KELBRIN_SAMPLE_CATALOGUE); }
    static void TearDownTestSuite() { s_catalogue.reset(); }
    static inline std::unique_ptr<catalogue::Catalogue> s_catalogue;
};

class WindowAndBatch : public WithSample<batch::Entries> {};

// Every field the window shows, text for text.
void expectSameFigures(const batch::RowResult& inBatch, const batch::RowResult& inWindow)
{
    EXPECT_EQ(inBatch.status, inWindow.status) << inBatch.message;
    EXPECT_EQ(inBatch.flow, inWindow.flow);
    EXPECT_EQ(inBatch.kv, inWindow.kv);
    EXPECT_EQ(inBatch.kv_standard, inWindow.kv_standard);
    EXPECT_EQ(inBatch.dn, inWindow.dn);
    EXPECT_EQ(inBatch.dp_actual, inWindow.dp_actual);
    EXPECT_EQ(inBatch.dp_unit, inWindow.dp_unit);
    EXPECT_EQ(inBatch.valve_body, inWindow.valve_body);
    EXPECT_EQ(inBatch.actuator, inWindow.actuator);
}

TEST_P(WindowAndBatch, GiveTheSameTextsInEveryField)
{
    const auto& e = GetParam();
    const auto inWindow = sizeInWindow(*s_catalogue, e);
    batch::RowSizer sizer(*s_catalogue);
    const auto inBatch = sizer.size(e);
    expectSameFigures(inBatch, inWindow);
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

// Schedules that once were sized wrong with status ok: each is read right,
// to every figure the window gives for the same entries typed in, or
// refused, naming the header and the near match.
struct HostileRow {
    const char* name;
    std::string header, row;           // one CSV line each, no quoting
    std::vector<std::string> options;  // unit options, in pairs
    std::optional<batch::Entries> typed;  // in the window; none: the row is refused
    std::string says;                  // in the refusal, or in the message and checks
};

void PrintTo(const HostileRow& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

class HostileUnits : public WithSample<HostileRow> {};

TEST_P(HostileUnits, AreReadRightOrRefused)
{
    const auto& c = GetParam();
    batch::UnitOptions units;
    for (std::size_t i = 0; i + 1 < c.options.size(); i += 2) {
        ASSERT_FALSE(batch::setUnitOption(units, c.options[i], c.options[i + 1]));
    }
    const auto header = std::get<batch::Header>(batch::Header::parse(fieldsOf(c.header)));
    const auto row = batch::readRow(header, fieldsOf(c.row), units);
    if (!c.typed) {
        ASSERT_TRUE(std::holds_alternative<batch::InvalidRow>(row)) << std::get<batch::Entries>(row).dp;
        EXPECT_NE(std::get<batch::InvalidRow>(row).message.english().find(c.says), std::string::npos)
            << std::get<batch::InvalidRow>(row).message.english();
        return;
    }
    ASSERT_TRUE(std::holds_alternative<batch::Entries>(row)) << std::get<batch::InvalidRow>(row).message.english();
    const auto& e = std::get<batch::Entries>(row);
    batch::RowSizer sizer(*s_catalogue);
    const auto inBatch = sizer.size(e);
    const auto inWindow = sizeInWindow(*s_catalogue, *c.typed);
    ASSERT_EQ(inBatch.status, "ok") << inBatch.message;
    ASSERT_EQ(inWindow.status, "ok");
    expectSameFigures(inBatch, inWindow);
    EXPECT_NE((e.sizedAs + "|" + inBatch.checks).find(c.says), std::string::npos) << e.sizedAs << "|" << inBatch.checks;
}

INSTANTIATE_TEST_SUITE_P(
    Issue, HostileUnits,
    ::testing::Values(
        // 30000 Pa is 30 kPa (Kv 18.07), not 30000 kPa in the option's unit.
        HostileRow{"pa_header_beats_the_dp_option", "tag,流量,压差(Pa)", "V,10,30000",
                   {"--dp-unit", "kPa", "--flow-unit", "m3/h"}, entries("V", W, Two, F, "10", "30", "", "5", 0, 2, 0),
                   "30000 Pa sized as 30 kPa"},
        HostileRow{"water_column_header", "tag,流量,压差(mH2O)", "V,10,3", {"--flow-unit", "m3/h"},
                   entries("V", W, Two, F, "10", "29.41995", "", "5", 0, 2, 0), "3 mH2O sized as 29.41995 kPa"},
        HostileRow{"chinese_water_column_cell", "tag,flow,flow_unit,dp,dp_unit", "V,10,m3/h,0.5,米水柱", {},
                   entries("V", W, Two, F, "10", "4.903325", "", "5", 0, 2, 0), "0.5 mH2O sized as 4.903325 kPa"},
        HostileRow{"m3_per_hr_header_beats_the_flow_option", "tag,流量(m3/hr),压差", "V,36,30",
                   {"--flow-unit", "l/s", "--dp-unit", "kPa"}, entries("V", W, Two, F, "36", "30", "", "5", 0, 2, 0), ""},
        HostileRow{"cmh_header", "tag,flow (CMH),dp (kPa)", "V,36,30", {},
                   entries("V", W, Two, F, "36", "30", "", "5", 0, 2, 0), ""},
        // 5000 W is 5 kW: a flow of 0.86 m³/h, not 861.
        HostileRow{"watt_header", "tag,method,冷量(W),温差,压差(kPa)", "V,load,5000,5,30", {"--flow-unit", "m3/h"},
                   entries("V", W, Two, L, "", "30", "5", "5", 0, 2, 0), "5000 W sized as 5 kw"},
        HostileRow{"millipascal_is_no_megapascal", "tag,flow,dp(mPa)", "V,10,30",
                   {"--flow-unit", "m3/h", "--dp-unit", "kPa"}, std::nullopt,
                   "dp(mPa): the unit of the column's header is not read (pressure unit unknown \"mPa\": did you "
                   "mean MPa?)"},
        HostileRow{"unread_header_is_no_option_unit", "tag,flow(furlong),dp", "V,10,30",
                   {"--flow-unit", "l/s", "--dp-unit", "kPa"}, std::nullopt,
                   "flow(furlong): the unit of the column's header is not read"},
        HostileRow{"steam_cell_wins_over_a_water_header", "tag,介质,流量(m³/h),流量单位,压差(kPa)", "S,蒸汽,500,kg/h,100",
                   {}, entries("S", S, Two, F, "500", "100", "", "5", 0, 2, 0),
                   "unit: 流量单位 \"kg/h\" is not the unit \"m³/h\" of the column \"流量(m³/h)\"; sized in \"kg/h\""},
        HostileRow{"mpa_cell_wins_over_a_kpa_header", "tag,flow,flow_unit,压差(kPa),dp_unit", "V,10,m3/h,0.03,MPa", {},
                   entries("V", W, Two, F, "10", "30", "", "5", 0, 2, 0),
                   "unit: dp_unit \"MPa\" is not the unit \"kPa\" of the column \"压差(kPa)\"; sized in \"MPa\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A schedule made as a Chinese design institute makes one: a title and a
// note above the header, Chinese column names, a column of remarks, the units
// as drawings write them (m³/h, 千帕, MPa, t/h), full-width digits and one
// line with a field too many. Read as UTF-8 and as GB18030 CSV and from a
// workbook made by openpyxl, every good row comes out as the window sizes
// the same entries typed in, the remarks beside it, and the broken line an
// invalid row.
struct InstituteRow {
    std::string tag;
    std::string remark;
    std::optional<batch::Entries> typed;  // as an engineer types the row into the window; none: the broken line
};

std::vector<InstituteRow> instituteRows()
{
    return {
        {"AHU-1", "一层空调箱", entries("AHU-1", W, Two, F, "12.5", "40", "", "5", 0, 2, 0)},
        {"AHU-2", "二层新风", entries("AHU-2", W, Mix, F, "8", "50", "", "5", 0, 2, 0)},
        {"FCU-1", "风机盘管", entries("FCU-1", W, Two, L, "", "30", "100", "5", 0, 2, 0)},
        {"HX-2", "换热站", std::nullopt},
        {"ST-1", "锅炉房", entries("ST-1", S, Two, F, "1200", "400", "", "5", 0, 2, 0)},
        {"P-1", "", entries("P-1", W, Div, F, "20", "1", "", "5", 1, 3, 0)},
        {"R-1", "流量待定", entries("R-1", W, Two, F, "0", "30", "", "5", 0, 2, 0)},
    };
}

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A schedule as a workbook that tests/spreadsheets/SCRIPT draws with openpyxl
// (a writer we did not write), given ARGS and then the workbook's path; null,
// the script's errors said, when it drew none.
std::unique_ptr<batch::XlsxSchedule> drawnWorkbook(const std::string& script, std::vector<std::string> args,
                                                   const std::string& name)
{
    const testplatform::TempFolder work;
    const auto workbook = work.path() / name;
    testplatform::Command make;
    make.argv = {KELBRIN_PYTHON, KELBRIN_SOURCE_DIR "/tests/spreadsheets/" + script};
    make.argv.insert(make.argv.end(), args.begin(), args.end());
    make.argv.push_back(workbook.string());
    const auto made = testplatform::run(make, work.path());
    if (made.exitCode != 0) {
        ADD_FAILURE() << script << " ended with " << made.exitCode << ": " << made.err;
        return nullptr;
    }
    return std::make_unique<batch::XlsxSchedule>(sheets::XlsxReader::openBytes(fileBytes(workbook)), name);
}

std::string inGb18030(const std::string& utf8)
{
    const iconv_t cd = iconv_open("GB18030", "UTF-8");
    std::string out(utf8.size() * 2, '\0');
    char* src = const_cast<char*>(utf8.data());
    std::size_t srcLeft = utf8.size(), dstLeft = out.size();
    char* dst = out.data();
    const bool converted = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    EXPECT_TRUE(converted);
    out.resize(out.size() - dstLeft);
    return out;
}

// The results as they are written, with the rows they came from.
class Collected final : public batch::ResultSink {
public:
    void begin(const batch::ScheduleColumns& columns) override { m_columns = columns; }
    void write(const std::vector<std::string>& input, const batch::RowResult& result) override
    {
        m_rows.push_back({input, result});
    }
    bool good() const override { return true; }
    bool finish() override { return true; }
    text::Message fault() const override { return {}; }

    batch::ScheduleColumns m_columns;
    std::vector<std::pair<std::vector<std::string>, batch::RowResult>> m_rows;
};

// A row of a drawn schedule: sized as the window sizes `typed`, or, with
// none, passed over (no message) or invalid with a message beginning so.
struct WantedRow {
    std::string tag;
    std::optional<batch::Entries> typed;
    std::string message;
};

void expectRowsAsWanted(const Collected& sink, const std::vector<WantedRow>& want, catalogue::Catalogue& catalogue)
{
    ASSERT_EQ(sink.m_rows.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const auto& got = sink.m_rows[i].second;
        EXPECT_EQ(got.tag, want[i].tag);
        if (!want[i].typed) {
            EXPECT_EQ(got.status, want[i].message.empty() ? "" : "invalid") << want[i].tag;
            EXPECT_EQ(got.message.rfind(want[i].message, 0), 0u) << got.message;
            continue;
        }
        SCOPED_TRACE(want[i].tag);
        EXPECT_EQ(got.status, "ok") << got.message;
        expectSameFigures(got, sizeInWindow(catalogue, *want[i].typed));
    }
}

// What the batch writes for a workbook drawn as an institute draws one, whose
// two sections, blank row and totals are passed over and kept in their
// places; `summary` is the run's count of the other rows.
Collected sizedDrawing(const std::string& script, const std::string& name, const std::string& summary,
                       catalogue::Catalogue& catalogue)
{
    Collected sink;
    const auto source = drawnWorkbook(script, {}, name);
    if (!source) return sink;
    std::ostringstream err;
    EXPECT_EQ(batch::runSchedule(*source, sink, err, catalogue), batch::kExitNotAllSized) << err.str();
    EXPECT_NE(err.str().find("4 rows passed over, kept in their places without a status: 2 section, 1 blank, 1 totals"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find(summary), std::string::npos) << err.str();
    return sink;
}

enum class Form { Utf8Csv, Gb18030Csv, Workbook };

class InstituteSchedule : public WithSample<Form> {};

TEST_P(InstituteSchedule, IsSizedAsTheWindowSizesEachRow)
{
    const std::filesystem::path fixture = KELBRIN_SOURCE_DIR "/tests/spreadsheets/design_institute.csv";
    const std::string text = fileBytes(fixture);
    ASSERT_FALSE(text.empty());
    std::istringstream bytes(GetParam() == Form::Gb18030Csv ? inGb18030(text) : text);
    std::unique_ptr<batch::ScheduleSource> source;
    if (GetParam() == Form::Workbook) {
        source = drawnWorkbook("csv_to_workbook.py", {fixture.string()}, "institute.xlsx");
        ASSERT_TRUE(source);
    } else {
        source = std::make_unique<batch::CsvSchedule>(
            bytes, GetParam() == Form::Gb18030Csv ? sheets::Encoding::Gb18030 : sheets::Encoding::Utf8);
    }
    Collected sink;
    std::ostringstream err;
    EXPECT_EQ(batch::runSchedule(*source, sink, err, *s_catalogue), batch::kExitNotAllSized) << err.str();
    // The line of commas under the note is a record of empty fields; a sheet has no such row.
    EXPECT_NE(err.str().find(GetParam() == Form::Workbook ? "the header is row 4; 2 rows above it passed over"
                                                          : "the header is line 4; 3 lines above it passed over"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("7 rows: 5 ok, 1 rejected, 1 invalid"), std::string::npos) << err.str();

    ASSERT_EQ(sink.m_columns.own, std::vector<std::size_t>{11});
    EXPECT_EQ(sink.m_columns.names[11], "备注");
    const auto rows = instituteRows();
    ASSERT_EQ(sink.m_rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [input, got] = sink.m_rows[i];
        EXPECT_EQ(got.tag, rows[i].tag);
        EXPECT_EQ(input.size() > 11 ? input[11] : "", rows[i].remark) << rows[i].tag;
        if (!rows[i].typed) {
            EXPECT_EQ(got.status, "invalid") << rows[i].tag;
            EXPECT_EQ(got.message, GetParam() == Form::Workbook ? "has a value in column M, beyond the header's 12 columns"
                                                                : "has 13 fields, the header 12");
            continue;
        }
        SCOPED_TRACE(rows[i].tag);
        expectSameFigures(got, sizeInWindow(*s_catalogue, *rows[i].typed));
    }
    // The fixture sizes what it means to: a figure of each kind, not only 无 and rejections.
    EXPECT_EQ(sink.m_rows[0].second.kv_standard, "25");
    // Messages name the columns as the schedule heads them.
    EXPECT_EQ(sink.m_rows[4].second.message, "流量: 1.2 t/h sized as 1200 kg/h; 压差: 0.4 MPa sized as 400 kPa");
}

// The schedule as an institute draws it in a workbook: every valve row is
// sized as the window sizes its entries, 三通阀 asks which, and the title,
// sections, blank row and totals keep their places with no status.
TEST_F(InstituteSchedule, DrawnAsAWorkbookHasItsValvesSizedAndItsOtherRowsKept)
{
    const Collected sink = sizedDrawing("institute_workbook.py", "drawn.xlsx", "5 rows: 4 ok, 1 invalid", *s_catalogue);
    const std::vector<WantedRow> want = {
        {"一、空调冷热水系统", std::nullopt, ""},
        {"AHU-1", entries("AHU-1", W, Two, F, "12.5", "40", "", "5", 0, 2, 0), ""},
        {"AHU-2", entries("AHU-2", W, Mix, L, "", "30", "100", "5", 0, 2, 0), ""},
        {"FCU-1", std::nullopt, "阀门形式: \"三通阀\" does not say which three-way valve"},
        {"", std::nullopt, ""},
        {"二、采暖及蒸汽系统", std::nullopt, ""},
        {"HX-1", entries("HX-1", W, Div, F, "20", "50", "", "5", 0, 2, 0), ""},
        {"ST-1", entries("ST-1", S, Two, F, "1200", "400", "", "5", 0, 2, 0), ""},
        {"合计", std::nullopt, ""},
    };
    expectRowsAsWanted(sink, want, *s_catalogue);
}

// The same with the header as it is drawn over two rows of merged cells, the
// units in its names, cells that name their own units and one that names no
// unit: each valve row sized as the window sizes what the engineer means.
TEST_F(InstituteSchedule, DrawnWithAMergedHeaderHasItsValvesSizedInTheUnitsTheyName)
{
    const Collected sink = sizedDrawing("merged_institute_workbook.py", "merged.xlsx", "6 rows: 5 ok, 1 invalid", *s_catalogue);
    const std::vector<WantedRow> want = {
        {"一、空调冷热水系统", std::nullopt, ""},
        {"AHU-1", entries("AHU-1", W, Two, F, "12.5", "40", "", "5", 0, 2, 0), ""},
        {"AHU-2", entries("AHU-2", W, Mix, F, "10.5", "30", "", "5", 0, 2, 0), ""},
        {"AHU-3", entries("AHU-3", W, Two, L, "", "40", "350", "5", 0, 2, 0), ""},
        {"AHU-4", entries("AHU-4", W, Two, F, "8", "50", "", "5", 0, 2, 0), ""},
        {"AHU-5", std::nullopt, "流量单位: water flow unit unknown \"m3/hh\": did you mean m3/h?"},
        {"", std::nullopt, ""},
        {"二、蒸汽系统", std::nullopt, ""},
        {"ST-1", entries("ST-1", S, Two, F, "1200", "500", "", "5", 0, 2, 0), ""},
        {"合计", std::nullopt, ""},
    };
    expectRowsAsWanted(sink, want, *s_catalogue);
    // The cells that name their own units say so among the checks.
    EXPECT_EQ(sink.m_rows[4].second.checks.rfind("unit: 压差单位 \"MPa\" is not the unit \"kPa\"", 0), 0u);
    EXPECT_EQ(sink.m_rows[8].second.checks.rfind("unit: 流量单位 \"t/h\" is not the unit \"m³/h\"", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Forms, InstituteSchedule, ::testing::Values(Form::Utf8Csv, Form::Gb18030Csv, Form::Workbook),
                         [](const auto& info) {
                             switch (info.param) {
                             case Form::Utf8Csv: return std::string("utf8_csv");
                             case Form::Gb18030Csv: return std::string("gb18030_csv");
                             case Form::Workbook: return std::string("workbook");
                             }
                             return std::string();
                         });

} // namespace
