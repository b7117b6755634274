// The sizing window's layout as data, checked by what must hold of any such
// table: every control inside its container and the window, no two controls
// of one container on top of each other unless the layout means it, a name a
// screen reader can say for every control that takes the focus, the tab
// indices and the tab order the toolkits build from them; and the few
// placements the behaviour leans on.

#include "runtime/window_builder.h"
#include "window/sizing_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

const rt::WindowLayout& layout() { return window::sizingWindowLayout(); }

const rt::ControlRow* row(const std::string& fullName)
{
    for (const rt::ControlRow& c : layout().controls) {
        if (rt::fullName(c) == fullName) return &c;
    }
    return nullptr;
}

const rt::ControlRow& at(const std::string& fullName)
{
    const rt::ControlRow* r = row(fullName);
    if (r == nullptr) throw std::out_of_range("no control " + fullName);
    return *r;
}

std::ptrdiff_t drawOrder(const rt::ControlRow& r) { return &r - layout().controls.data(); }

struct Box {
    int left, top, right, bottom;
};

// The steam flow list is made beside the water flow list and laid over it at
// load; everything else stays where it is made.
Box shownPlace(const rt::ControlRow& r)
{
    const rt::ControlRow& place = rt::fullName(r) == "cboUnits(3)" ? at("cboUnits(0)") : r;
    return {place.left, place.top, place.left + r.width, place.top + r.height};
}

bool overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Only one of the two flow lists is ever shown, in one place.
bool stackedOnPurpose(const rt::ControlRow& a, const rt::ControlRow& b)
{
    const std::set<std::string> pair = {rt::fullName(a), rt::fullName(b)};
    return pair == std::set<std::string>{"cboUnits(0)", "cboUnits(3)"};
}

// A caption label may reach under the control to its right on its line: that
// control comes later in the table, so it is drawn over the label's end.
bool captionReachesUnder(const rt::ControlRow& label, const rt::ControlRow& other)
{
    return label.kind == rt::Kind::Label && drawOrder(label) < drawOrder(other) && label.left < other.left;
}

TEST(LayoutTable, WindowIsFixedGreyHeiWithoutMaximise)
{
    const rt::WindowLayout& w = layout();
    EXPECT_EQ(w.name, "Form2");
    EXPECT_EQ(w.title, "Kelbrin");
    EXPECT_EQ(w.clientWidth, 7635);
    EXPECT_EQ(w.clientHeight, 6855);
    EXPECT_EQ(w.left, 2175);
    EXPECT_EQ(w.top, 570);
    EXPECT_TRUE(w.fixedSize);
    EXPECT_FALSE(w.maxButton);
    EXPECT_EQ(w.backColor, 0x00C0C0C0u);
    EXPECT_EQ(w.font, (rt::Font{"黑体", 12, 134, 400}));
    ASSERT_GE(w.icon.size(), 17u);
    EXPECT_EQ(std::string(w.icon[0]), "16 16 4 1") << "16 x 16, at most 16 colours";
}

TEST(LayoutTable, EveryControlLiesWhollyInsideItsContainerAndTheWindow)
{
    for (const rt::ControlRow& c : layout().controls) {
        const std::string name = rt::fullName(c);
        int width = layout().clientWidth, height = layout().clientHeight;
        if (!c.parent.empty()) {
            const rt::ControlRow& frame = at(std::string(c.parent));
            ASSERT_EQ(frame.kind, rt::Kind::Frame) << name;
            ASSERT_TRUE(frame.parent.empty()) << "frames lie in the window: " << name;
            width = frame.width;
            height = frame.height;
        }
        const Box b = shownPlace(c);
        EXPECT_GT(c.width, 0) << name;
        EXPECT_GT(c.height, 0) << name;
        EXPECT_GE(b.left, 0) << name;
        EXPECT_GE(b.top, 0) << name;
        EXPECT_LE(b.right, width) << name;
        EXPECT_LE(b.bottom, height) << name;
    }
}

TEST(LayoutTable, NoTwoControlsOfAContainerOverlapUnlessTheLayoutMeansIt)
{
    const auto controls = layout().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const rt::ControlRow& a = controls[i];
            const rt::ControlRow& b = controls[j];
            if (a.parent != b.parent || !overlap(shownPlace(a), shownPlace(b))) continue;
            EXPECT_TRUE(stackedOnPurpose(a, b) || captionReachesUnder(a, b))
                << rt::fullName(a) << " and " << rt::fullName(b) << " overlap";
        }
    }
}

TEST(LayoutTable, EachInputCaptionComesBeforeTheBoxItReachesUnder)
{
    const std::pair<const char*, const char*> pairs[] = {
        {"Label3", "txtFlow"}, {"Label5", "txtDP"}, {"Label2", "txtLoad"}, {"Label1", "txtDT"}, {"Label7", "txtKv"}};
    for (const auto& [label, box] : pairs) {
        EXPECT_EQ(at(label).parent, at(box).parent) << label;
        EXPECT_TRUE(overlap(shownPlace(at(label)), shownPlace(at(box)))) << label << " reaches under " << box;
        EXPECT_TRUE(captionReachesUnder(at(label), at(box))) << label;
    }
}

TEST(LayoutTable, EveryControlIsInSongButTheDataControl)
{
    for (const rt::ControlRow& c : layout().controls) {
        if (c.kind == rt::Kind::DataControl) continue;
        EXPECT_EQ(c.font, (rt::Font{"宋体", 10.5, 134, 400})) << rt::fullName(c);
    }
}

// A screen reader says a button by its caption and a box or a list by its
// tool tip: none that takes the focus, nor the Kv box, may go unnamed.
TEST(LayoutTable, EveryControlAUserReachesHasANameToBeSaid)
{
    for (const rt::ControlRow& c : layout().controls) {
        const std::string name = rt::fullName(c);
        switch (c.kind) {
        case rt::Kind::Frame:
        case rt::Kind::OptionButton:
        case rt::Kind::CommandButton: EXPECT_FALSE(c.caption.empty()) << name; break;
        case rt::Kind::TextBox:
        case rt::Kind::PickList: EXPECT_FALSE(c.toolTip.empty()) << name; break;
        case rt::Kind::RowTable:
        case rt::Kind::ProgressBar: EXPECT_FALSE(c.accessibleName.empty()) << name; break;
        case rt::Kind::Label:
        case rt::Kind::DataControl: break;
        }
    }
}

TEST(LayoutTable, EveryControlButData1HasOneOfTheFortyTwoTabIndices)
{
    std::set<int> tabs;
    int controls = 0;
    for (const rt::ControlRow& c : layout().controls) {
        if (c.kind == rt::Kind::DataControl) {
            EXPECT_EQ(c.tabIndex, -1);
            EXPECT_FALSE(c.visible);
            EXPECT_EQ(rt::fullName(c), "Data1");
            continue;
        }
        ++controls;
        EXPECT_TRUE(tabs.insert(c.tabIndex).second) << rt::fullName(c) << " shares tab index " << c.tabIndex;
    }
    EXPECT_EQ(controls, 42);
    EXPECT_EQ(*tabs.begin(), 0);
    EXPECT_EQ(*tabs.rbegin(), 41);
}

// The order a keyboard user walks, starting in the flow box; the behaviour
// cases walk it on each toolkit with the panel in its several states.
TEST(LayoutTable, TabOrderSkipsFramesLabelsAndTheKvBox)
{
    std::vector<std::string> order;
    for (const rt::ControlRow* c : rt::tabOrder(layout())) order.push_back(rt::fullName(*c));
    const std::vector<std::string> expected = {
        "txtFlow",      "optMethod(0)", "optMethod(1)",    "optMethod(2)",    "txtDP",           "cboUnits(0)",
        "cboUnits(1)",  "cboUnits(2)",  "txtLoad",         "Command1",        "txtDT",           "optMedium(0)",
        "optMedium(1)", "optValvetype(0)", "optValvetype(1)", "optValvetype(2)", "cboUnits(3)",    "Command2"};
    EXPECT_EQ(order, expected);
}

TEST(LayoutTable, StartStateOfTheControls)
{
    for (const char* set : {"optMedium(0)", "optValvetype(0)", "optMethod(0)"}) EXPECT_TRUE(at(set).selected) << set;
    for (const char* unset : {"optMedium(1)", "optValvetype(1)", "optValvetype(2)", "optMethod(1)", "optMethod(2)"})
        EXPECT_FALSE(at(unset).selected) << unset;
    EXPECT_FALSE(at("optMethod(2)").enabled);
    EXPECT_FALSE(at("fraRuslt").visible);
    for (const char* box : {"txtFlow", "txtDP", "txtLoad", "txtDT"}) {
        EXPECT_EQ(at(box).maxLength, 20) << box;
        EXPECT_FALSE(at(box).locked) << box;
        EXPECT_EQ(at(box).backColor, rt::kSystemWindowBackground) << box;
    }
    const rt::ControlRow& kv = at("txtKv");
    EXPECT_TRUE(kv.locked);
    EXPECT_FALSE(kv.border);
    EXPECT_FALSE(kv.tabStop);
    EXPECT_EQ(kv.backColor, rt::kSystemScrollBars);
    for (const char* autoSized : {"Label6(4)", "Label6(5)", "Label6(6)", "Label6(8)", "Label8(1)"})
        EXPECT_TRUE(at(autoSized).autoSize) << autoSized;
    EXPECT_FALSE(at("Label8(3)").autoSize) << "the actuator label keeps its size";
}

struct Tip {
    const char* control;
    const char* tip;
};

TEST(LayoutTable, ToolTips)
{
    const Tip tips[] = {{"txtFlow", "请输入流量值"},       {"txtDP", "请输入压差值"},
                        {"txtLoad", "请输入冷/热量值"},    {"txtDT", "请输入供回水温差值"},
                        {"cboUnits(0)", "请选择流量单位"}, {"cboUnits(1)", "请选择压差单位"},
                        {"cboUnits(2)", "请选择冷/热量单位"}, {"cboUnits(3)", "请选择流量单位"},
                        {"txtKv", "计算结果"}};
    for (const Tip& t : tips) EXPECT_EQ(at(t.control).toolTip, t.tip) << t.control;
}

TEST(LayoutTable, UnitListsPickOnlyFromTheirEntries)
{
    const std::vector<std::vector<std::string_view>> entries = {
        {"立方米/时 (m3/h)", "升/秒 (l/s)", "升/分 (l/m)", "加仑/分 (gpm)"},
        {"磅/平方英寸 (psi)", "公斤/平方厘米(kg/cm2)", "千帕 (kPa)", "巴 (bar)"},
        {"千瓦 (kw)", "千卡/小时(kcal/h)"},
        {"千克/时 (kg/h)", "千克/分 (kg/m)", "千克/秒 (kg/s)", "磅/时 (lb/h)"}};
    for (int i = 0; i < 4; ++i) {
        const rt::ControlRow& list = at("cboUnits(" + std::to_string(i) + ")");
        EXPECT_EQ(list.kind, rt::Kind::PickList);
        EXPECT_TRUE(std::equal(list.entries.begin(), list.entries.end(), entries[static_cast<std::size_t>(i)].begin(),
                               entries[static_cast<std::size_t>(i)].end()))
            << i;
    }
}

// --- the placements the behaviour leans on ----------------------------------------

// The load handler lays the steam list over the water list top first, then
// left: it must start elsewhere on both axes for either move to show.
TEST(LayoutTable, SteamFlowListStartsBesideTheWaterFlowListInItsFrame)
{
    const rt::ControlRow& water = at("cboUnits(0)");
    const rt::ControlRow& steam = at("cboUnits(3)");
    EXPECT_EQ(steam.parent, water.parent);
    EXPECT_EQ(steam.left, 3960);
    EXPECT_EQ(steam.top, 600);
    EXPECT_NE(steam.left, water.left);
    EXPECT_NE(steam.top, water.top);
    EXPECT_EQ(steam.width, water.width);
    EXPECT_EQ(steam.height, water.height);
}

// The result panel writes the pressure drop's unit where the figure ends, on
// the figure's line; the figure grows with its text.
TEST(LayoutTable, PressureDropUnitSitsOnTheLineOfItsFigure)
{
    const rt::ControlRow& figure = at("Label6(6)");
    const rt::ControlRow& unit = at("Label6(8)");
    EXPECT_EQ(unit.parent, figure.parent);
    EXPECT_EQ(unit.top, figure.top);
    EXPECT_GE(unit.left, figure.left + figure.width);
    EXPECT_TRUE(figure.autoSize);
    EXPECT_TRUE(unit.autoSize);
}

// Top to bottom: the three choice frames side by side, the flow entries, the
// heat-load entries, the result, then the two buttons, 计算 left of 取消.
TEST(LayoutTable, PanelsStackTopToBottomWithTheButtonsBelow)
{
    for (const char* chooser : {"Frame1", "Frame2", "fraFormula"})
        EXPECT_LE(shownPlace(at(chooser)).bottom, at("fraData1").top) << chooser;
    EXPECT_LE(shownPlace(at("Frame1")).right, at("Frame2").left);
    EXPECT_LE(shownPlace(at("Frame2")).right, at("fraFormula").left);
    EXPECT_LE(shownPlace(at("fraData1")).bottom, at("fraData2").top);
    EXPECT_LE(shownPlace(at("fraData2")).bottom, at("fraRuslt").top);
    for (const char* button : {"Command1", "Command2"})
        EXPECT_LE(shownPlace(at("fraRuslt")).bottom, at(button).top) << button;
    EXPECT_EQ(at("Command1").top, at("Command2").top);
    EXPECT_LT(at("Command1").left, at("Command2").left);
}

} // namespace
