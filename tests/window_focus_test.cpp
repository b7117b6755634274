// The keyboard on the real, active window: the focus at start, the tab order
// in each panel state, arrow keys in an option group, select-all on focus,
// the 20-character limit, and Enter/Esc pressing no button by themselves.

#include "window_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class ActiveWindow : public wintest::WindowTest {
protected:
    void SetUp() override { showActive(); }

    std::string focused() const
    {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : "(none)";
    }

    // Presses Tab (or Shift+Tab) from txtFlow until the focus is back there.
    Names tabRound(bool backwards = false)
    {
        form.txtFlow().widget()->setFocus(Qt::OtherFocusReason);
        Names seen{focused()};
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            if (focused() == "txtFlow") return seen;
            seen.push_back(focused());
        }
        ADD_FAILURE() << "the focus never came back to txtFlow";
        return seen;
    }
};

TEST_F(ActiveWindow, StartsWithTheFocusInTheFlowBox)
{
    EXPECT_EQ(focused(), "txtFlow");
}

struct TabCase {
    const char* name;
    std::vector<const char*> clicks;  // option buttons clicked first
    Names order;
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabOrder : public ActiveWindow, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOrder, SkipsTheKvBoxDisabledHiddenAndUnselectedControls)
{
    for (const char* name : GetParam().clicks) static_cast<QAbstractButton*>(control(name))->click();
    const Names forward = tabRound();
    EXPECT_EQ(forward, GetParam().order);
    Names expectedBack(GetParam().order.rbegin(), GetParam().order.rend() - 1);
    expectedBack.insert(expectedBack.begin(), "txtFlow");
    EXPECT_EQ(tabRound(true), expectedBack);
}

INSTANTIATE_TEST_SUITE_P(
    PanelStates, TabOrder,
    ::testing::Values(
        TabCase{"WaterByFlow",
                {},
                {"txtFlow", "optMethod(0)", "txtDP", "cboUnits(0)", "cboUnits(1)", "Command1", "optMedium(0)",
                 "optValvetype(0)", "Command2"}},
        TabCase{"WaterByLoad",
                {"optMethod(1)"},
                {"txtFlow", "optMethod(1)", "txtDP", "cboUnits(0)", "cboUnits(1)", "cboUnits(2)", "txtLoad",
                 "Command1", "txtDT", "optMedium(0)", "optValvetype(0)", "Command2"}},
        TabCase{"Steam",
                {"optMedium(1)"},
                {"txtFlow", "optMethod(0)", "txtDP", "cboUnits(1)", "Command1", "optMedium(1)", "optValvetype(0)",
                 "cboUnits(3)", "Command2"}},
        TabCase{"ThreeWayDiverting",
                {"optValvetype(2)"},
                {"txtFlow", "optMethod(0)", "txtDP", "cboUnits(0)", "cboUnits(1)", "Command1", "optMedium(0)",
                 "optValvetype(2)", "Command2"}},
        TabCase{"ByLoadThenSteamComesBackToByFlow",
                {"optMethod(1)", "optValvetype(1)", "optMedium(1)"},
                {"txtFlow", "optMethod(0)", "txtDP", "cboUnits(1)", "Command1", "optMedium(1)", "optValvetype(0)",
                 "cboUnits(3)", "Command2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActiveWindow, ArrowKeysChooseWithinAGroupAndRunItsHandler)
{
    calculate("4");
    ASSERT_FALSE(form.fraRuslt()->isHidden());
    QRadioButton* byFlow = form.optMethod().button(0);
    byFlow->setFocus(Qt::TabFocusReason);
    QTest::keyClick(byFlow, Qt::Key_Down);
    EXPECT_EQ(form.optMethod().selected(), 1);
    EXPECT_EQ(focused(), "optMethod(1)");
    EXPECT_TRUE(form.fraData2()->isEnabled()) << "the method handler ran";
    EXPECT_TRUE(form.fraRuslt()->isHidden());
    // By air volume is disabled: the arrow passes over it.
    QTest::keyClick(form.optMethod().button(1), Qt::Key_Down);
    EXPECT_NE(form.optMethod().selected(), 2);
    // After choosing with the keys, Tab still enters the group at its selection.
    form.optMethod().button(0)->click();
    const Names round = tabRound();
    ASSERT_GE(round.size(), 2u);
    EXPECT_EQ(round[1], "optMethod(0)");
}

struct FocusCase {
    const char* box;
    Qt::FocusReason reason;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.box << " reason " << c.reason; }

class SelectOnFocus : public ActiveWindow, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(SelectOnFocus, SelectsTheWholeTextSoTypingReplacesIt)
{
    form.optMethod().button(1)->click();  // by heat load: every box takes the focus
    form.Command1()->setFocus();
    auto* box = static_cast<QLineEdit*>(control(GetParam().box));
    box->setText(QString::fromUtf8("12.5量"));  // the code may write a locked box
    const QString text = box->text();
    ASSERT_FALSE(text.isEmpty());
    if (GetParam().reason == Qt::MouseFocusReason) {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() / 2, box->height() / 2));
    } else {
        box->setFocus(GetParam().reason);
    }
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectionStart(), 0);
    EXPECT_EQ(box->selectedText(), text);
    if (box->isReadOnly()) {
        wintest::typeText(box, "7");
        EXPECT_EQ(box->text(), text) << "a locked box takes the focus but not the keys";
    } else {
        wintest::typeText(box, "7");
        EXPECT_EQ(box->text(), "7");
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, SelectOnFocus,
                         ::testing::Values(FocusCase{"txtFlow", Qt::TabFocusReason},
                                           FocusCase{"txtFlow", Qt::MouseFocusReason},
                                           FocusCase{"txtDP", Qt::TabFocusReason},
                                           FocusCase{"txtDP", Qt::MouseFocusReason},
                                           FocusCase{"txtLoad", Qt::BacktabFocusReason},
                                           FocusCase{"txtLoad", Qt::MouseFocusReason},
                                           FocusCase{"txtDT", Qt::TabFocusReason},
                                           FocusCase{"txtDT", Qt::MouseFocusReason}));

TEST_F(ActiveWindow, LockedFlowBoxByHeatLoadIsSelectedOnFocusButKeepsItsText)
{
    form.txtFlow().setText("8.60");
    form.optMethod().button(1)->click();
    form.txtDP().widget()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.txtDP().widget(), Qt::Key_Backtab, Qt::ShiftModifier);  // back over the method group
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), "txtFlow");
    EXPECT_EQ(form.txtFlow().widget()->selectedText(), "8.60");
    wintest::typeText(form.txtFlow().widget(), "3");
    EXPECT_EQ(form.txtFlow().text(), "8.60");
}

struct LimitCase {
    const char* name;
    const char* typed;  // 21 characters
};

class TwentyCharacters : public ActiveWindow, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TwentyCharacters, RefusesThe21stCharacter)
{
    QLineEdit* box = form.txtDP().widget();
    box->setFocus(Qt::TabFocusReason);
    const QString typed = QString::fromUtf8(GetParam().typed);
    ASSERT_EQ(typed.size(), 21);
    wintest::typeText(box, typed);
    EXPECT_EQ(box->text(), typed.left(20));
}

INSTANTIATE_TEST_SUITE_P(Texts, TwentyCharacters,
                         ::testing::Values(LimitCase{"Digits", "123456789012345678901"},
                                           LimitCase{"Chinese", "流量流量流量流量流量流量流量流量流量流量流"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActiveWindow, EnterAndEscInABoxPressNoButton)
{
    form.txtFlow().setText("4");
    QLineEdit* box = form.txtFlow().widget();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_TRUE(form.fraRuslt()->isHidden()) << "Enter ran Calculate";
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible()) << "Esc ran Cancel";
}

TEST_F(ActiveWindow, SpaceOrEnterOnTheFocusedCalculateButtonPressesIt)
{
    form.txtFlow().setText("4");
    form.Command1()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.Command1(), Qt::Key_Space);
    EXPECT_FALSE(form.fraRuslt()->isHidden());
    form.optValvetype().button(1)->click();
    ASSERT_TRUE(form.fraRuslt()->isHidden());
    form.Command1()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.Command1(), Qt::Key_Return);
    EXPECT_FALSE(form.fraRuslt()->isHidden());
}

} // namespace
