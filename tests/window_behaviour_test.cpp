// The input panel's handlers: the panel follows the medium and the method,
// the marks follow the text while typing, the result panel is hidden by a
// click on another option and kept by everything else, Cancel unloads.

#include "window_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

namespace {

using wintest::WindowTest;

// What the medium and method fix in the input panel.
struct PanelState {
    int valveType;
    int method;
    bool threeWayEnabled;
    bool byLoadEnabled;
    bool heatLoadEnabled;  // fraData2 and the six controls in it
    bool flowLocked;
    const char* pressureCaption;
    const char* pressureTip;
    const char* pressureUnitTip;
    bool steamFlowListShown;
};

const PanelState kWaterByFlow{0, 0, true, true, false, false, "压差:", "请输入压差值", "请选择压差单位", false};
const PanelState kWaterByLoad{0, 1, true, true, true, true, "压差:", "请输入压差值", "请选择压差单位", false};
const PanelState kSteam{0, 0, false, false, false, false, "入口压力:", "请输入入口压力值", "请选择入口压力单位", true};

struct SwitchCase {
    const char* name;
    std::vector<const char*> clicks;
    PanelState expected;
    int valveType = 0;  // selected valve type, where the clicks left a three-way one
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class PanelFollowsTheOptions : public WindowTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PanelFollowsTheOptions, EnablesLocksAndCaptionsAsTheMediumAndMethodSay)
{
    for (const char* name : GetParam().clicks) static_cast<QAbstractButton*>(control(name))->click();
    const PanelState& s = GetParam().expected;
    EXPECT_EQ(form.optValvetype().selected(), GetParam().valveType);
    EXPECT_EQ(form.optMethod().selected(), s.method);
    EXPECT_EQ(form.optValvetype().button(1)->isEnabled(), s.threeWayEnabled);
    EXPECT_EQ(form.optValvetype().button(2)->isEnabled(), s.threeWayEnabled);
    EXPECT_EQ(form.optMethod().button(1)->isEnabled(), s.byLoadEnabled);
    EXPECT_FALSE(form.optMethod().button(2)->isEnabled());
    for (const char* name : {"fraData2", "Label1", "Label2", "Label4", "txtLoad", "txtDT", "cboUnits(2)"}) {
        const QWidget* w = control(name);
        EXPECT_EQ(w->isEnabled(), s.heatLoadEnabled) << name;
        EXPECT_EQ(w->isEnabledTo(form.fraData2()), s.heatLoadEnabled) << name << " itself, not only its frame";
    }
    EXPECT_EQ(form.txtFlow().locked(), s.flowLocked);
    EXPECT_TRUE(form.txtFlow().widget()->isEnabled());
    EXPECT_EQ(form.Label5().caption(), s.pressureCaption);
    EXPECT_EQ(form.txtDP().widget()->toolTip(), QString::fromUtf8(s.pressureTip));
    EXPECT_EQ(form.cboUnits(1).widget()->toolTip(), QString::fromUtf8(s.pressureUnitTip));
    EXPECT_EQ(form.cboUnits(3).widget()->isHidden(), !s.steamFlowListShown);
    EXPECT_EQ(form.cboUnits(0).widget()->isHidden(), s.steamFlowListShown);
    EXPECT_EQ(form.cboUnits(0).widget()->geometry(), form.cboUnits(3).widget()->geometry());
    EXPECT_TRUE(form.fraRuslt()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, PanelFollowsTheOptions,
    ::testing::Values(SwitchCase{"StartUp", {}, kWaterByFlow},
                      SwitchCase{"ByLoad", {"optMethod(1)"}, kWaterByLoad},
                      SwitchCase{"ByLoadThenByFlow", {"optMethod(1)", "optMethod(0)"}, kWaterByFlow},
                      SwitchCase{"Steam", {"optMedium(1)"}, kSteam},
                      SwitchCase{"SteamThenWater", {"optMedium(1)", "optMedium(0)"}, kWaterByFlow},
                      SwitchCase{"ByLoadThenSteam", {"optMethod(1)", "optMedium(1)"}, kSteam},
                      SwitchCase{"MixingByLoadThenSteam", {"optValvetype(1)", "optMethod(1)", "optMedium(1)"}, kSteam},
                      SwitchCase{"DivertingThenSteamThenWater",
                                 {"optValvetype(2)", "optMedium(1)", "optMedium(0)"},
                                 kWaterByFlow},
                      SwitchCase{"DivertingByLoadKeepsTheType",
                                 {"optValvetype(2)", "optMethod(1)"},
                                 kWaterByLoad,
                                 2},
                      SwitchCase{"SteamClickedAgain", {"optMedium(1)", "optMedium(1)"}, kSteam}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, SteamCannotChangeTheValveTypeOrTheMethod)
{
    form.optMedium().button(1)->click();
    form.optValvetype().button(1)->click();
    form.optMethod().button(1)->click();
    EXPECT_EQ(form.optValvetype().selected(), 0);
    EXPECT_EQ(form.optMethod().selected(), 0);
}

TEST_F(WindowTest, EachFlowListKeepsItsEntryWhileTheOtherIsShown)
{
    form.cboUnits(0).setText(form.cboUnits(0).entry(2));
    form.cboUnits(1).setText(form.cboUnits(1).entry(3));
    form.optMedium().button(1)->click();
    form.cboUnits(3).widget()->setCurrentIndex(1);  // as the user picks
    form.optMedium().button(0)->click();
    EXPECT_EQ(form.cboUnits(0).text(), "升/分 (l/m)");
    EXPECT_EQ(form.cboUnits(3).text(), "千克/分 (kg/m)");
    EXPECT_EQ(form.cboUnits(1).text(), "巴 (bar)");
    form.optMedium().button(1)->click();
    EXPECT_EQ(form.cboUnits(3).text(), "千克/分 (kg/m)");
}

bool isRed(rt::TextBox& box) { return box.backColor() == rt::kRed; }
bool isNormal(rt::TextBox& box) { return box.backColor() == rt::kSystemWindowBackground; }

class MarksWhileTyping : public WindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        showActive();
        form.optMethod().button(1)->click();  // by heat load, so every box but txtFlow takes keys
        if (std::string(GetParam()) == "txtFlow") form.optMethod().button(0)->click();
    }
};

TEST_P(MarksWhileTyping, RedAtTheLetterNormalOnceItIsDeleted)
{
    auto* edit = static_cast<QLineEdit*>(control(GetParam()));
    rt::TextBox& box = GetParam() == std::string("txtFlow") ? form.txtFlow()
                       : GetParam() == std::string("txtDP") ? form.txtDP()
                       : GetParam() == std::string("txtLoad") ? form.txtLoad()
                                                              : form.txtDT();
    edit->setFocus(Qt::TabFocusReason);
    wintest::typeText(edit, "1");
    EXPECT_TRUE(isNormal(box));
    wintest::typeText(edit, "a");
    EXPECT_EQ(edit->text(), "1a");
    EXPECT_TRUE(isRed(box));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "1");
    EXPECT_TRUE(isNormal(box));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(isRed(box)) << "the empty text is not a number";
    wintest::typeText(edit, "-3");
    EXPECT_TRUE(isNormal(box)) << "typing judges the form only; Calculate judges the sign";
}

INSTANTIATE_TEST_SUITE_P(Boxes, MarksWhileTyping, ::testing::Values("txtFlow", "txtDP", "txtLoad", "txtDT"));

TEST_F(WindowTest, TypingMarksOnlyTheBoxTyped)
{
    form.txtDP().setText("x");
    EXPECT_TRUE(isRed(form.txtDP()));
    EXPECT_TRUE(isNormal(form.txtFlow()));
    EXPECT_TRUE(isNormal(form.txtLoad()));
    EXPECT_TRUE(isNormal(form.txtDT()));
}

TEST_F(WindowTest, AnotherMethodClearsEveryMarkButAnotherMediumOnlyWhenItChangesTheMethod)
{
    int round = 0;  // a new text each time: writing the same text is no change
    const auto markAll = [&] {
        const std::string text = "?" + std::to_string(++round);
        for (rt::TextBox* box : {&form.txtFlow(), &form.txtDP(), &form.txtLoad(), &form.txtDT()}) box->setText(text);
    };
    const auto allNormal = [&] {
        return isNormal(form.txtFlow()) && isNormal(form.txtDP()) && isNormal(form.txtLoad()) && isNormal(form.txtDT());
    };
    markAll();
    form.optMethod().button(1)->click();
    EXPECT_TRUE(allNormal());

    markAll();
    form.optMedium().button(1)->click();  // the nested method handler runs: by load -> by flow
    EXPECT_TRUE(allNormal());

    markAll();
    form.optMedium().button(0)->click();  // by flow already: no method handler, marks stay
    EXPECT_TRUE(isRed(form.txtFlow()));
    EXPECT_TRUE(isRed(form.txtDT()));
}

TEST_F(WindowTest, RunByHeatLoadWritesTheFlowAndItsChangeHandlerMarksIt)
{
    form.txtFlow().setText("abc");
    ASSERT_TRUE(isRed(form.txtFlow()));
    form.optMethod().button(1)->click();  // resets the marks
    form.txtFlow().setText("abd");        // code may write the locked box; it is re-marked
    ASSERT_TRUE(isRed(form.txtFlow()));
    form.txtLoad().setText("100");
    form.Command1()->click();
    EXPECT_EQ(form.txtFlow().text(), "17.22");  // 100 kW x 3.6 / (5 K x 4.18)
    EXPECT_TRUE(isNormal(form.txtFlow()));
    EXPECT_FALSE(form.fraRuslt()->isHidden());
}

// --- the result panel: hidden by another option, kept by everything else ---

class ShownResult : public WindowTest {
protected:
    void SetUp() override
    {
        calculate("4");
        ASSERT_FALSE(form.fraRuslt()->isHidden());
        ASSERT_EQ(form.txtKv().text(), "6.43");
    }
    bool shown() const { return !form.fraRuslt()->isHidden(); }
};

class HiddenByAnotherOption : public ShownResult, public ::testing::WithParamInterface<const char*> {};

TEST_P(HiddenByAnotherOption, HidesTheResultAtOnceAndKeepsItsValues)
{
    static_cast<QAbstractButton*>(control(GetParam()))->click();
    EXPECT_FALSE(shown());
    EXPECT_EQ(form.Label6(5).caption(), "10") << "hiding does not clear";
}

INSTANTIATE_TEST_SUITE_P(Clicks, HiddenByAnotherOption,
                         ::testing::Values("optMedium(1)", "optMethod(1)", "optValvetype(1)", "optValvetype(2)"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n) if (c == '(' || c == ')') c = '_';
                             return n;
                         });

TEST_F(ShownResult, ClickOnTheSelectedOptionRunsNothing)
{
    form.txtDP().setText("?");
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(form.optMedium().button(0)),
                               static_cast<QAbstractButton*>(form.optMethod().button(0)),
                               static_cast<QAbstractButton*>(form.optValvetype().button(0))})
        b->click();
    EXPECT_TRUE(shown());
    EXPECT_TRUE(isRed(form.txtDP())) << "the method handler did not run again";
}

TEST_F(ShownResult, TypingKeepsTheResultInView)
{
    showActive();
    form.txtFlow().widget()->setFocus(Qt::TabFocusReason);
    wintest::typeText(form.txtFlow().widget(), "9x");
    EXPECT_TRUE(shown());
    EXPECT_EQ(form.txtKv().text(), "6.43");
}

TEST_F(ShownResult, AnotherUnitChangesNothingInThePanel)
{
    form.cboUnits(1).widget()->setCurrentIndex(2);
    form.cboUnits(0).widget()->setCurrentIndex(1);
    EXPECT_TRUE(shown());
    EXPECT_EQ(form.Label6(6).caption(), "2.27");
    EXPECT_EQ(form.Label6(8).caption(), "磅/平方英寸 (psi)");
}

TEST_F(ShownResult, RefusedCalculateLeavesThePreviousResult)
{
    const engine::SizingState before = form.state();
    calculate("0");
    EXPECT_TRUE(isRed(form.txtFlow()));
    EXPECT_TRUE(shown());
    EXPECT_EQ(form.txtKv().text(), "6.43");
    EXPECT_EQ(form.Label6(5).caption(), "10");
    EXPECT_EQ(form.state().valveKv, before.valveKv);
    EXPECT_EQ(form.state().designFlow, before.designFlow);
}

TEST_F(WindowTest, CancelUnloadsTheWindow)
{
    showActive();
    form.Command2()->click();
    EXPECT_FALSE(form.isVisible());
}

} // namespace
