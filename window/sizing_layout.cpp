// The table of the sizing window's controls. Within a frame a later row is drawn above an
// earlier one, so each caption label comes before the box it reaches under.

#include "window/sizing_layout.h"

#include "vocabulary/boxes.h"
#include "vocabulary/options.h"
#include "vocabulary/units.h"

#include <array>

namespace window {

namespace {

using rt::ControlRow;
using rt::Kind;

// Black outline, blue valve body (two cones meeting at the seat), a stem and
// a yellow actuator box.
constexpr const char* kValveXpm[] = {
    "16 16 4 1",
    ". c None",
    "k c #000000",
    "b c #0000FF",
    "y c #FFFF00",
    "...kkkkkkkkkk...",
    "...kyyyyyyyyk...",
    "...kyyyyyyyyk...",
    "...kyyyyyyyyk...",
    "...kkkkkkkkkk...",
    ".......kk.......",
    ".......kk.......",
    "k......kk......k",
    "kbk....kk....kbk",
    "kbbbk..kk..kbbbk",
    "kbbbbbkkkkbbbbbk",
    "kbbbbbbkkbbbbbbk",
    "kbbbbbk..kbbbbbk",
    "kbbbk......kbbbk",
    "kbk..........kbk",
    "k..............k",
};

constexpr rt::Color kFormBackColor = 0x00C0C0C0u;  // light grey
// The shared limit on typed text for each box that inputBox makes, cast because the row's
// maxLength takes an int.
constexpr int kBoxMax = static_cast<int>(vocab::kBoxMaxLength);

// Frames are shown unless told otherwise; only fraRuslt passes false, so the result panel starts
// hidden. Its controls name it as parent.
constexpr ControlRow frame(std::string_view name, std::string_view caption, int left, int top, int width, int height,
                            int tab, bool visible = true)
{
    return {.name = name, .kind = Kind::Frame, .caption = caption, .left = left, .top = top, .width = width,
            .height = height, .font = kControlFont, .tabIndex = tab, .visible = visible};
}

// Buttons of one group share a name and are told apart by index, such as optMedium 0 and 1. Each
// group sits in its own frame and has exactly one button with set true, so every choice has a
// starting value. A new button needs the next index and must leave set false.
constexpr ControlRow option(std::string_view name, int index, std::string_view parent, std::string_view caption,
                             int left, int top, int width, int height, int tab, bool set = false, bool enabled = true)
{
    return {.name = name, .index = index, .kind = Kind::OptionButton, .parent = parent, .caption = caption,
            .left = left, .top = top, .width = width, .height = height, .font = kControlFont, .tabIndex = tab,
            .enabled = enabled, .selected = set};
}

// An index of -1 marks a label that stands alone under its name; labels that share a name, such as
// Label6, are numbered from 0 or 1 up. Value labels pass autoSize so that a longer result is not
// held to the width in the table.
constexpr ControlRow label(std::string_view name, int index, std::string_view parent, std::string_view caption,
                            int left, int top, int width, int height, int tab, bool autoSize = false)
{
    return {.name = name, .index = index, .kind = Kind::Label, .parent = parent, .caption = caption, .left = left,
            .top = top, .width = width, .height = height, .font = kControlFont, .tabIndex = tab,
            .autoSize = autoSize};
}

// The text argument is the box's starting content and travels in the caption field. An empty one,
// as for txtFlow, leaves the user to fill it in, while txtDP and txtDT start from values in the
// vocabulary.
constexpr ControlRow inputBox(std::string_view name, std::string_view parent, std::string_view text, int left,
                               int top, int width, int height, int tab, std::string_view tip)
{
    return {.name = name, .kind = Kind::TextBox, .parent = parent, .caption = text, .left = left, .top = top,
            .width = width, .height = height, .font = kControlFont, .tabIndex = tab, .maxLength = kBoxMax,
            .toolTip = tip, .backColor = rt::kSystemWindowBackground};
}

// All the unit lists share the name cboUnits, so the index alone tells them apart: 0 flow, 1
// pressure, 2 load and 3 steam flow. Renumbering one changes which list is meant by code that asks
// for it by index. They also share one size, so only the place is given.
constexpr ControlRow unitList(int index, std::string_view parent, std::span<const std::string_view> entries,
                               int left, int top, int tab, std::string_view tip)
{
    return {.name = "cboUnits", .index = index, .kind = Kind::PickList, .parent = parent, .left = left, .top = top,
            .width = 2775, .height = 330, .font = kControlFont, .tabIndex = tab, .toolTip = tip,
            .entries = entries};
}

// The top is fixed because the window has a single row of buttons. At 6120 it clears the result
// frame, which ends at 4680 + 1335 = 6015. No parent is given, so the buttons belong to the window
// itself.
constexpr ControlRow button(std::string_view name, std::string_view caption, int left, int tab)
{
    return {.name = name, .kind = Kind::CommandButton, .caption = caption, .left = left, .top = 6120, .width = 1575,
            .height = 495, .font = kControlFont, .tabIndex = tab};
}

// The option buttons take captions by position, button i showing entry i. The order of these
// vocabulary lists thus decides what each index means on screen, and a reordering there moves the
// captions here.
constexpr auto kMedia = vocab::kMediumCaptions;
constexpr auto kTypes = vocab::kValveTypeNames;
constexpr auto kMethods = vocab::kMethodCaptions;

// Child positions count from the frame's corner, so txtFlow at 1440, 360 in fraData1 stands at
// 1800, 2160 in the window. Its caption Label3 runs from 360 to 1935 and so reaches under the box,
// which is why it must come first. Tab numbers follow the order of use and not of the rows, and
// run from 0 to 41 without a repeat; a new control needs a number of its own.
constexpr std::array kControls = {
    frame("Frame1", "介质", 360, 240, 1695, 1455, 20),         // the medium buttons
    frame("Frame2", "类型", 2520, 240, 1935, 1455, 21),        // the valve-type buttons
    frame("fraFormula", "计算方式", 4920, 240, 2295, 1455, 6),  // the sizing-method buttons
    frame("fraData1", "设计参数", 360, 1800, 6855, 1335, 2),    // flow and pressure entries
    frame("fraData2", "设计参数", 360, 3240, 6855, 1335, 12),   // heat-load entries, by-load sizing only
    frame("fraRuslt", "计算结果", 360, 4680, 6855, 1335, 5, false),  // the result, hidden until a run finishes

    option("optMedium", 0, "Frame1", kMedia[0], 240, 360, 1215, 255, 22, true),
    option("optMedium", 1, "Frame1", kMedia[1], 240, 960, 1095, 375, 23),
    option("optValvetype", 0, "Frame2", kTypes[0], 240, 360, 1455, 255, 24, true),
    option("optValvetype", 1, "Frame2", kTypes[1], 240, 720, 1455, 255, 25),
    option("optValvetype", 2, "Frame2", kTypes[2], 240, 1080, 1455, 255, 26),
    option("optMethod", 0, "fraFormula", kMethods[0], 240, 360, 1935, 255, 1, true),
    option("optMethod", 1, "fraFormula", kMethods[1], 240, 720, 1935, 255, 7),
    option("optMethod", 2, "fraFormula", kMethods[2], 240, 1080, 1935, 255, 8, false, false),  // never enabled

    label("Label3", -1, "fraData1", "流量:", 360, 410, 1575, 330, 3),
    label("Label5", -1, "fraData1", kWaterPressure.caption, 360, 920, 1335, 330, 4),  // steam's differs
    inputBox("txtFlow", "fraData1", "", 1440, 360, 2175, 330, 0, "请输入流量值"),
    inputBox("txtDP", "fraData1", vocab::kStartPressure, 1440, 870, 2175, 330, 9, kWaterPressure.boxTip),
    unitList(0, "fraData1", vocab::kFlowUnits, 3720, 360, 10, "请选择流量单位"),
    unitList(1, "fraData1", vocab::kPressureUnits, 3720, 870, 11, kWaterPressure.listTip),
    unitList(3, "fraData1", vocab::kSteamFlowUnits, 3960, 600, 27, "请选择流量单位"),  // laid over (0) at load

    label("Label2", -1, "fraData2", "冷/热量:", 240, 410, 1575, 330, 15),
    label("Label1", -1, "fraData2", "供回水温差:", 240, 890, 1575, 330, 19),
    label("Label4", -1, "fraData2", "摄氏度 (deg C)", 3720, 890, 2055, 330, 18),  // the unit of txtDT
    inputBox("txtLoad", "fraData2", "", 1560, 360, 2055, 330, 14, "请输入冷/热量值"),
    unitList(2, "fraData2", vocab::kLoadUnits, 3720, 360, 13, "请选择冷/热量单位"),
    inputBox("txtDT", "fraData2", vocab::kStartTemperatureDifference, 1560, 840, 2055, 330, 17, "请输入供回水温差值"),

    // The value labels' texts are placeholders: every run that shows the
    // panel writes them first.
    label("Label7", -1, "fraRuslt", "计算Kv:", 240, 240, 975, 330, 36),
    label("Label6", 3, "fraRuslt", "实际压差:", 2160, 240, 1215, 330, 34),
    ControlRow{.name = "txtKv", .kind = Kind::TextBox, .parent = "fraRuslt", .caption = vocab::kStartKv,
                .left = 1200, .top = 240, .width = 855, .height = 330, .font = kControlFont, .tabIndex = 35,
                .locked = true, .tabStop = false, .border = false, .toolTip = "计算结果",
                .backColor = rt::kSystemScrollBars},                               // the required Kv
    label("Label6", 6, "fraRuslt", "1234", 3360, 240, 420, 210, 33, true),         // the actual pressure drop
    label("Label6", 8, "fraRuslt", "公斤/平方厘米(kg/cm2)", 4560, 240, 2205, 330, 32, true),  // its unit
    label("Label6", 2, "fraRuslt", "阀Kv:", 240, 600, 975, 330, 38),
    label("Label6", 5, "fraRuslt", "350", 1200, 600, 315, 210, 40, true),          // the standard Kv
    label("Label8", 0, "fraRuslt", "阀体型号:", 2160, 600, 1215, 330, 28),
    label("Label8", 1, "fraRuslt", "VB-2W-25", 3360, 600, 840, 210, 29, true),     // the valve-body model
    label("Label6", 1, "fraRuslt", "阀径(mm):", 240, 960, 975, 330, 37),
    label("Label6", 4, "fraRuslt", "150", 1200, 960, 315, 210, 39, true),          // the nominal diameter
    label("Label8", 2, "fraRuslt", "驱动器型号:", 2160, 960, 1215, 330, 30),
    label("Label8", 3, "fraRuslt", "EA-1000N", 3360, 960, 1335, 255, 31),          // the actuator model, fixed size

    button("Command1", "计算", 360, 16),  // runs one sizing
    button("Command2", "取消", 2520, 41), // unloads the window, ending the program
    // The catalogue connection's place; never visible.
    ControlRow{.name = "Data1", .kind = Kind::DataControl, .caption = "Data1", .left = 4440, .top = 6120,
                .width = 2535, .height = 375, .visible = false},
};

// The controls are a fixed table of positions, so the client size has to be kept in step with them
// by hand. The frames reach 360 + 6855 = 7215 of the 7635 across, and the buttons end at 6120 +
// 495 = 6615 of the 6855 down. A control added below them needs a greater height.
constexpr rt::WindowLayout kSizingWindow{
    .name = "Form2",
    .title = "Kelbrin",
    .left = 2175,
    .top = 570,
    .clientWidth = 7635,
    .clientHeight = 6855,
    .backColor = kFormBackColor,
    .font = kWindowFont,
    .icon = kValveXpm,
    .controls = kControls,
};

} // namespace

// Gives out the picture that also serves as this window's icon. The span refers to a constant
// array that lives as long as the program, so callers may keep it. In the XPM format the first
// string gives width, height, colours and characters per pixel, so 16 16 4 1 calls for 4 colour
// lines and 16 rows of 16 characters, 21 strings with the first. A change to the drawing must keep
// these in agreement.
std::span<const char* const> valveIcon() { return kValveXpm; }

// Returns a reference to the one constant layout, so nothing is copied and the reference stays
// good for the whole run. What changes while the window is open, such as showing the result frame,
// can't be stored here.
const rt::WindowLayout& sizingWindowLayout() { return kSizingWindow; }

} // namespace window
