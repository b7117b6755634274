// The result panel after a run: the figures, the unit right behind the
// pressure figure, "无" for the models when there is no catalogue, and a
// run-time error that ends a run without ending the window.

#include "window_fixture.h"

#include "runtime/values.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

namespace {

using wintest::WindowTest;

struct ResultCase {
    const char* name;
    const char* flow;
    const char* dp;
    int pressureUnit;  // entry of cboUnits(1)
    const char* kv;    // txtKv
    const char* valveKv;
    const char* dn;
    const char* pressure;
    const char* unit;
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class PanelFigures : public WindowTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(PanelFigures, ShowsTheRunAndPutsTheUnitRightBehindThePressure)
{
    const ResultCase& c = GetParam();
    form.cboUnits(1).setText(form.cboUnits(1).entry(c.pressureUnit));
    calculate(c.flow, c.dp);
    ASSERT_FALSE(form.fraRuslt()->isHidden());
    EXPECT_EQ(form.txtKv().text(), c.kv);
    EXPECT_EQ(form.Label6(5).caption(), c.valveKv);
    EXPECT_EQ(form.Label6(4).caption(), c.dn);
    EXPECT_EQ(form.Label6(6).caption(), c.pressure);
    EXPECT_EQ(form.Label6(8).caption(), c.unit);
    EXPECT_EQ(form.Label8(1).caption(), "无");  // no catalogue file
    EXPECT_EQ(form.Label8(3).caption(), "无");

    QLabel* number = form.Label6(6).widget();
    QLabel* unit = form.Label6(8).widget();
    EXPECT_EQ(number->size(), number->sizeHint()) << "the figure's label fits its new text";
    EXPECT_EQ(unit->size(), unit->sizeHint());
    EXPECT_EQ(unit->x(), number->x() + number->width());
    EXPECT_EQ(unit->y(), 16) << "the unit keeps its top (240 twips)";
    EXPECT_EQ(number->pos(), QPoint(224, 16));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PanelFigures,
    ::testing::Values(ResultCase{"LowerNeighbour", "3.92", "5.5", 0, "6.30", "6.3", "20", "5.50", "磅/平方英寸 (psi)"},
                      ResultCase{"UpperNeighbour", "4", "5.5", 0, "6.43", "10", "25", "2.27", "磅/平方英寸 (psi)"},
                      ResultCase{"WholeKvWithoutPoint", "0.56", "5.5", 0, "0.90", "1", "15", "4.46", "磅/平方英寸 (psi)"},
                      ResultCase{"KvBelowOne", "0.35", "5.5", 0, "0.56", "0.63", "15", "4.38", "磅/平方英寸 (psi)"},
                      ResultCase{"FourDigitPressure", "2000", "5.5", 2, "8440.29", "350", "150", "3198.46", "千帕 (kPa)"},
                      ResultCase{"KilogramPerSquareCentimetre", "4", "0.4", 1, "6.32", "6.3", "20", "0.40",
                                 "公斤/平方厘米(kg/cm2)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, LongerPressureFigurePushesTheUnitFurtherRight)
{
    form.cboUnits(1).setText("千帕 (kPa)");
    calculate("4");
    ASSERT_EQ(form.Label6(6).caption(), "2.51");
    const int shortEnd = form.Label6(8).left();
    calculate("2000");
    ASSERT_EQ(form.Label6(6).caption(), "3198.46");
    EXPECT_GT(form.Label6(8).left(), shortEnd);
    calculate("4");
    EXPECT_EQ(form.Label6(8).left(), shortEnd) << "and back when it is short again";
}

TEST_F(WindowTest, AnotherPressureUnitShowsAfterTheNextRunOnly)
{
    calculate("4");
    form.cboUnits(1).setText("巴 (bar)");
    EXPECT_EQ(form.Label6(8).caption(), "磅/平方英寸 (psi)");
    EXPECT_EQ(form.Label6(6).caption(), "2.27");
    form.Command1()->click();
    EXPECT_EQ(form.Label6(8).caption(), "巴 (bar)");
    // 5.5 now means bar: another duty, whose drop is shown converted to bar.
    EXPECT_NEAR(form.state().actualPressure, form.state().actualPSI / 14.5038, 1e-5);
    EXPECT_EQ(form.Label6(6).caption(), rt::formatFixed2(form.state().actualPressure));
}

// --- run-time errors -----------------------------------------------------------

TEST_F(WindowTest, RunTimeErrorEndsTheRunIsReportedAndTheWindowGoesOn)
{
    std::vector<rt::ErrorCode> reported;
    form.setErrorReporter([&](rt::ErrorCode code) { reported.push_back(code); });
    calculate("4");
    ASSERT_FALSE(form.fraRuslt()->isHidden());
    EXPECT_EQ(form.lastRunError(), std::nullopt);

    calculate("1e39");  // numeric and greater than 0, beyond single precision
    EXPECT_EQ(form.lastRunError(), rt::ErrorCode::Overflow);
    EXPECT_EQ(reported, std::vector<rt::ErrorCode>{rt::ErrorCode::Overflow});
    EXPECT_EQ(form.txtKv().text(), "6.43") << "the run stopped before writing the Kv";
    EXPECT_EQ(form.Label6(5).caption(), "10");
    EXPECT_FALSE(form.fraRuslt()->isHidden());

    calculate("4", "1e-46");  // a pressure that is 0 in single precision
    EXPECT_EQ(form.lastRunError(), rt::ErrorCode::DivisionByZero);

    calculate("3.92");
    EXPECT_EQ(form.lastRunError(), std::nullopt) << "cleared by the next Calculate";
    EXPECT_EQ(form.Label6(5).caption(), "6.3");
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(WindowTest, DefaultReportIsAMessageBoxThatDoesNotBlock)
{
    showActive();
    calculate("1e39");  // returns: the box is opened, not run
    QMessageBox* box = nullptr;
    for (QMessageBox* b : form.findChildren<QMessageBox*>()) {
        if (b->isVisible()) box = b;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Kelbrin");
    EXPECT_EQ(box->text(), QString::fromUtf8("运算溢出"));
    box->accept();
    QTest::qWait(1);
    calculate("4");
    EXPECT_FALSE(form.fraRuslt()->isHidden());
    EXPECT_EQ(form.Label6(5).caption(), "10");
}

} // namespace
