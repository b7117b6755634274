// The table of the schedule window's controls, top to bottom as the user
// works: open, see how it was read, set what it leaves out, size.

#include "window/schedule_layout.h"

#include "window/sizing_layout.h"

#include "vocabulary/units.h"

namespace window {

namespace {

using rt::ControlRow;
using rt::Kind;

// Puts kNoUnit before a unit list at compile time: units {a, b} become {kNoUnit, a, b}. Entry 0 is
// therefore the choice ScheduleWindow::onLoad selects, and unitOptions skips it by comparing its
// text with kNoUnit.
template <std::size_t N>
constexpr std::array<std::string_view, N + 1> withNoUnit(const std::array<std::string_view, N>& units)
{
    // Only element 0 is given here. The others start as empty views and the loop fills them, with
    // units[i] landing at i + 1.
    std::array<std::string_view, N + 1> entries{kNoUnit};
    for (std::size_t i = 0; i < N; ++i) entries[i + 1] = units[i];
    return entries;
}

// These arrays are named constants because list() takes its entries as a span, which owns nothing.
// A temporary passed there would be gone before the window read it.
constexpr auto kFlowEntries = withNoUnit(vocab::kFlowUnits);
constexpr auto kSteamFlowEntries = withNoUnit(vocab::kSteamFlowUnits);
constexpr auto kPressureEntries = withNoUnit(vocab::kPressureUnits);
constexpr auto kLoadEntries = withNoUnit(vocab::kLoadUnits);

// The heads fix the order of cells in each row that ScheduleWindow builds: showReading pushes
// three cells per column and two per reading note, and TallySink::write pushes four per row not
// sized. A head added or moved here needs the same change there.
constexpr std::array<std::string_view, 3> kColumnsTable = {"列", "表头名称", "含义"};
constexpr std::array<std::string_view, 2> kReadTable = {"行", "说明"};
constexpr std::array<std::string_view, 4> kResultsTable = {"行", "位号", "状态", "原因"};

constexpr rt::Color kFormBackColor = 0x00C0C0C0u;  // the calculator's grey

constexpr ControlRow frame(std::string_view name, std::string_view caption, int left, int top, int width, int height)
{
    return {.name = name, .kind = Kind::Frame, .caption = caption, .left = left, .top = top, .width = width,
            .height = height, .font = kControlFont};
}

// The buddy is the name of the control the caption speaks for, such as tblColumns for lblColumns.
// Status lines such as lblFile and lblCounts leave it empty.
constexpr ControlRow label(std::string_view name, std::string_view parent, std::string_view caption, int left, int top,
                            int width, std::string_view buddy = {})
{
    return {.name = name, .kind = Kind::Label, .parent = parent, .caption = caption, .left = left, .top = top,
            .width = width, .height = 330, .font = kControlFont, .buddy = buddy};
}

// An empty parent puts the button straight on the window. Pass enabled as false for a button that
// must wait for something: showReading turns on cmdSize, and onSizeClicked turns on cmdFolder.
constexpr ControlRow button(std::string_view name, std::string_view parent, std::string_view caption, int left,
                             int top, int width, int tab, bool enabled = true)
{
    return {.name = name, .kind = Kind::CommandButton, .parent = parent, .caption = caption, .left = left,
            .top = top, .width = width, .height = 420, .font = kControlFont, .tabIndex = tab, .enabled = enabled};
}

// Takes the row by value and hands back the changed copy, so it can wrap a button() call inside
// the constexpr table.
constexpr ControlRow named(ControlRow row, std::string_view accessible)
{
    row.accessibleName = accessible;
    return row;
}

// A table has no caption, so the accessible name is a required argument. Its column heads travel
// in the same entries field that holds the choices of a pick list.
constexpr ControlRow table(std::string_view name, std::string_view parent, std::span<const std::string_view> columns,
                            int left, int top, int width, int height, int tab, std::string_view accessible)
{
    return {.name = name, .kind = Kind::RowTable, .parent = parent, .left = left, .top = top, .width = width,
            .height = height, .font = kControlFont, .tabIndex = tab, .entries = columns,
            .accessibleName = accessible};
}

constexpr ControlRow list(std::string_view name, std::string_view parent, std::span<const std::string_view> entries,
                           int left, int top, int width, int tab, std::string_view tip)
{
    return {.name = name, .kind = Kind::PickList, .parent = parent, .left = left, .top = top, .width = width,
            .height = 330, .font = kControlFont, .tabIndex = tab, .toolTip = tip, .entries = entries};
}

// ScheduleWindow finds controls by these names, so a rename must be made there too. A control in a
// frame is placed from the frame's corner: lblHeader at top 300 in fraRead at 840 sits 1140 down
// the window. Tab numbers run 0 to 14 in the order of use.
constexpr std::array kControls = {
    button("cmdOpen", {}, "打开设备表(&O)...", 240, 240, 2160, 0),
    label("lblFile", {}, "未打开设备表：可按“打开设备表”，或把 .xlsx、.csv 文件拖到此窗口。", 2520, 300, 8940),

    frame("fraRead", "读取情况", 240, 840, 11220, 3960),
    label("lblHeader", "fraRead", "", 240, 300, 10740),
    label("lblColumns", "fraRead", "各列含义(&C):", 240, 660, 2400, "tblColumns"),
    table("tblColumns", "fraRead", kColumnsTable, 240, 990, 5400, 2220, 1, "各列含义"),
    label("lblMeaning", "fraRead", "此列含义(&M):", 240, 3390, 1320, "cboMeaning"),
    list("cboMeaning", "fraRead", kMeaningEntries, 1560, 3345, 2160, 2, "所选列的含义"),
    button("cmdMeaning", "fraRead", "设为此含义(&A)", 3840, 3300, 1800, 3),
    label("lblRead", "fraRead", "略过的行和说明(&R):", 5880, 660, 2700, "tblRead"),
    table("tblRead", "fraRead", kReadTable, 5880, 990, 5100, 2775, 4, "略过的行和说明"),

    frame("fraUnits", "表中未写明的单位", 240, 4920, 11220, 1260),
    label("lblFlowUnit", "fraUnits", "水流量(&W):", 240, 390, 1320, "cboFlowUnit"),
    list("cboFlowUnit", "fraUnits", kFlowEntries, 1560, 345, 3000, 5, "流量单位列和表头都未写明时，水流量的单位"),
    label("lblSteamFlowUnit", "fraUnits", "蒸汽流量(&T):", 5880, 390, 1440, "cboSteamFlowUnit"),
    list("cboSteamFlowUnit", "fraUnits", kSteamFlowEntries, 7320, 345, 3000, 6,
         "流量单位列和表头都未写明时，蒸汽流量的单位"),
    label("lblDpUnit", "fraUnits", "压差(&P):", 240, 810, 1320, "cboDpUnit"),
    list("cboDpUnit", "fraUnits", kPressureEntries, 1560, 765, 3000, 7, "压差单位列和表头都未写明时，压差的单位"),
    label("lblLoadUnit", "fraUnits", "冷/热量(&L):", 5880, 810, 1440, "cboLoadUnit"),
    list("cboLoadUnit", "fraUnits", kLoadEntries, 7320, 765, 3000, 8, "负荷单位列和表头都未写明时，冷/热量的单位"),

    button("cmdSize", {}, "选型(&S)", 240, 6360, 1575, 9, false),
    ControlRow{.name = "prgSize", .kind = Kind::ProgressBar, .left = 2040, .top = 6405, .width = 9420, .height = 330,
                .font = kControlFont, .accessibleName = "选型进度"},
    label("lblResults", {}, "未选型的行(&N):", 240, 6960, 1800, "tblResults"),
    label("lblCounts", {}, "", 2040, 6960, 9420),
    table("tblResults", {}, kResultsTable, 240, 7290, 11220, 1500, 10, "未选型的行"),

    button("cmdFolder", {}, "打开所在文件夹(&F)", 240, 8940, 2400, 11, false),
    named(button("cmdExportCatalogue", {}, "导出阀门目录(&E)...", 2880, 8940, 2400, 12), "导出阀门目录到 Excel 工作簿"),
    named(button("cmdImportCatalogue", {}, "导入阀门目录(&I)...", 5520, 8940, 2400, 13), "从 Excel 或 CSV 表导入阀门目录"),
    button("cmdClose", {}, "关闭(&X)", 9900, 8940, 1560, 14),
};

// The client size leaves a margin of 240 round the controls: 240 + 11220 + 240 is 11700 across,
// and the bottom buttons end at 8940 + 420 = 9360, 240 short of 9600.
constexpr rt::WindowLayout kScheduleWindow{
    .name = "frmSchedule",
    .title = "Kelbrin 批量选型",
    .left = 1500,
    .top = 570,
    .clientWidth = 11700,
    .clientHeight = 9600,
    .backColor = kFormBackColor,
    .font = kWindowFont,
    .controls = kControls,
};

} // namespace

// Turns a position in kMeaningEntries into a column. Entry 0 stands for no column, so entry 1 is
// column 0, and a position outside 1 to kColumnCount gives nullopt.
std::optional<batch::Column> meaningOf(int entry)
{
    if (entry < 1 || entry > static_cast<int>(batch::kColumnCount)) return std::nullopt;
    return static_cast<batch::Column>(entry - 1);
}

// The reverse of meaningOf: column 0 is named by entry 1. The index is not checked, so the column
// must be a real one.
std::string_view meaningName(batch::Column column) { return kMeaningEntries[static_cast<std::size_t>(column) + 1]; }

// A status not listed here comes back as given. That result views the caller's text, so it must be
// copied before the text goes, as TallySink::write does at once.
std::string_view statusName(std::string_view status)
{
    if (status == "ok") return "已选型";
    if (status == "rejected") return "数值有误";
    if (status == "invalid") return "无法选型";
    if (status == "error") return "计算出错";
    return status;
}

const rt::WindowLayout& scheduleWindowLayout() { return kScheduleWindow; }

} // namespace window
