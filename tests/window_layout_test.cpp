// The window as it is created and as the load handler leaves it: every
// control in its place with its caption, font, entries and tool tip.

#include "window_fixture.h"

#include "engine/units.h"
#include "window/look.h"

#include <QComboBox>
#include <QFontInfo>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

namespace {

using wintest::captionOf;

class CreatedWindow : public wintest::WindowTest {
protected:
    CreatedWindow() : WindowTest(false) {}
};
using LoadedWindow = wintest::WindowTest;

TEST_F(CreatedWindow, IsOneFixedSizeWindowWithoutMaximiseAtItsOpeningPlace)
{
    EXPECT_TRUE(form.isWindow());
    EXPECT_EQ(form.windowTitle(), "Kelbrin");
    EXPECT_EQ(form.size(), QSize(509, 457));  // 7635 x 6855 twips
    EXPECT_EQ(form.minimumSize(), QSize(509, 457));
    EXPECT_EQ(form.maximumSize(), QSize(509, 457));
    EXPECT_EQ(form.geometry().topLeft(), QPoint(145, 38));  // the client area, 2175 x 570 twips
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(form.autoFillBackground());
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    const QIcon icon = form.windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
}

TEST_F(CreatedWindow, WindowIsInHeiAndEveryControlInSongWithSimplifiedChineseFaces)
{
    EXPECT_EQ(form.font().family(), QString::fromUtf8("黑体"));
    EXPECT_EQ(form.font().pointSizeF(), 12.0);
    int controls = 0;
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_") || w == form.Data1()) continue;
        ++controls;
        const QFont f = w->font();
        EXPECT_EQ(f.family(), QString::fromUtf8("宋体")) << w->objectName().toStdString();
        EXPECT_EQ(f.pointSizeF(), 10.5) << w->objectName().toStdString();
        EXPECT_EQ(f.weight(), QFont::Normal);
        EXPECT_FALSE(f.italic() || f.underline() || f.strikeOut());
    }
    EXPECT_EQ(controls, 42);  // every control but Data1 (it has the 42 tab indices)
    // Without a substitution the faces fall back to a Japanese CJK font.
    const QStringList hei{"SimHei", "WenQuanYi Zen Hei Mono"}, song{"SimSun", "AR PL SungtiL GB"};
    EXPECT_TRUE(hei.contains(QFontInfo(window::windowFont()).family())) << QFontInfo(window::windowFont()).family().toStdString();
    EXPECT_TRUE(song.contains(QFontInfo(window::controlFont()).family())) << QFontInfo(window::controlFont()).family().toStdString();
}

// Places and sizes in twips, measured from the client area or from the outer
// corner of the frame that holds the control.
struct Placed {
    const char* name;
    const char* container;
    const char* caption;
    int left, top, width, height;  // width 0: auto-sized to the caption
};

void PrintTo(const Placed& p, std::ostream* os) { *os << p.name; }

class ControlPlace : public CreatedWindow, public ::testing::WithParamInterface<Placed> {};

TEST_P(ControlPlace, SitsInItsContainerWithItsCaption)
{
    const Placed& p = GetParam();
    const QWidget* w = control(p.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName().toStdString(), p.container);
    EXPECT_EQ(captionOf(w), QString::fromUtf8(p.caption));
    const auto px = [](int twips) { return qRound(twips / 15.0); };
    EXPECT_EQ(w->pos(), QPoint(px(p.left), px(p.top)));
    if (p.width != 0) {
        EXPECT_EQ(w->size(), QSize(px(p.width), px(p.height)));
    } else {
        EXPECT_EQ(w->size(), w->sizeHint()) << "an auto-sized label fits its caption";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layout, ControlPlace,
    ::testing::Values(
        Placed{"Frame1", "Form2", "介质", 360, 240, 1695, 1455},
        Placed{"Frame2", "Form2", "类型", 2520, 240, 1935, 1455},
        Placed{"fraFormula", "Form2", "计算方式", 4920, 240, 2295, 1455},
        Placed{"fraData1", "Form2", "设计参数", 360, 1800, 6855, 1335},
        Placed{"fraData2", "Form2", "设计参数", 360, 3240, 6855, 1335},
        Placed{"fraRuslt", "Form2", "计算结果", 360, 4680, 6855, 1335},
        Placed{"Command1", "Form2", "计算", 360, 6120, 1575, 495},
        Placed{"Command2", "Form2", "取消", 2520, 6120, 1575, 495},
        Placed{"Data1", "Form2", "", 4440, 6120, 2535, 375},
        Placed{"optMedium(0)", "Frame1", "冷/热水", 240, 360, 1215, 255},
        Placed{"optMedium(1)", "Frame1", "蒸汽", 240, 960, 1095, 375},
        Placed{"optValvetype(0)", "Frame2", "二通阀", 240, 360, 1455, 255},
        Placed{"optValvetype(1)", "Frame2", "三通混合阀", 240, 720, 1455, 255},
        Placed{"optValvetype(2)", "Frame2", "三通分流阀", 240, 1080, 1455, 255},
        Placed{"optMethod(0)", "fraFormula", "根据流量计算", 240, 360, 1935, 255},
        Placed{"optMethod(1)", "fraFormula", "根据冷/热量计算", 240, 720, 1935, 255},
        Placed{"optMethod(2)", "fraFormula", "根据风量计算", 240, 1080, 1935, 255},
        Placed{"Label3", "fraData1", "流量:", 360, 410, 1575, 330},
        Placed{"txtFlow", "fraData1", "", 1440, 360, 2175, 330},
        Placed{"cboUnits(0)", "fraData1", "", 3720, 360, 2775, 330},
        Placed{"cboUnits(3)", "fraData1", "", 3960, 600, 2775, 330},
        Placed{"Label5", "fraData1", "压差:", 360, 920, 1335, 330},
        Placed{"txtDP", "fraData1", "5.5", 1440, 870, 2175, 330},
        Placed{"cboUnits(1)", "fraData1", "", 3720, 870, 2775, 330},
        Placed{"Label2", "fraData2", "冷/热量:", 240, 410, 1575, 330},
        Placed{"txtLoad", "fraData2", "", 1560, 360, 2055, 330},
        Placed{"cboUnits(2)", "fraData2", "", 3720, 360, 2775, 330},
        Placed{"Label1", "fraData2", "供回水温差:", 240, 890, 1575, 330},
        Placed{"txtDT", "fraData2", "5", 1560, 840, 2055, 330},
        Placed{"Label4", "fraData2", "摄氏度 (deg C)", 3720, 890, 2055, 330},
        Placed{"Label7", "fraRuslt", "计算Kv:", 240, 240, 975, 330},
        Placed{"txtKv", "fraRuslt", "3333.33", 1200, 240, 855, 330},
        Placed{"Label6(3)", "fraRuslt", "实际压差:", 2160, 240, 1215, 330},
        Placed{"Label6(6)", "fraRuslt", "1234", 3360, 240, 0, 0},
        Placed{"Label6(8)", "fraRuslt", "公斤/平方厘米(kg/cm2)", 4560, 240, 0, 0},
        Placed{"Label6(2)", "fraRuslt", "阀Kv:", 240, 600, 975, 330},
        Placed{"Label6(5)", "fraRuslt", "350", 1200, 600, 0, 0},
        Placed{"Label8(0)", "fraRuslt", "阀体型号:", 2160, 600, 1215, 330},
        Placed{"Label6(1)", "fraRuslt", "阀径(mm):", 240, 960, 975, 330},
        Placed{"Label6(4)", "fraRuslt", "150", 1200, 960, 0, 0},
        Placed{"Label8(2)", "fraRuslt", "驱动器型号:", 2160, 960, 1215, 330}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n) if (c == '(' || c == ')') c = '_';
        return n;
    });

TEST_F(CreatedWindow, SampleModelsWaitHiddenInTheResultPanel)
{
    EXPECT_FALSE(form.Label8(1).caption().empty());
    EXPECT_EQ(form.Label8(1).widget()->pos(), QPoint(224, 40));
    EXPECT_EQ(form.Label8(1).widget()->size(), form.Label8(1).widget()->sizeHint());
    EXPECT_FALSE(form.Label8(3).caption().empty());
    EXPECT_EQ(form.Label8(3).widget()->geometry(), QRect(224, 64, 89, 17));  // fixed: does not grow
    EXPECT_TRUE(form.fraRuslt()->isHidden());
    EXPECT_TRUE(form.Data1()->isHidden());
}

TEST_F(CreatedWindow, AccessorsNameTheControlsOfTheLayout)
{
    for (int i : {1, 2, 3, 4, 5, 6, 8})
        EXPECT_EQ(form.Label6(i).widget()->objectName(), QString("Label6(%1)").arg(i));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form.Label8(i).widget()->objectName(), QString("Label8(%1)").arg(i));
        EXPECT_EQ(form.cboUnits(i).widget()->objectName(), QString("cboUnits(%1)").arg(i));
    }
    for (int i : {0, 7, 9}) EXPECT_THROW(form.Label6(i), std::out_of_range);
    EXPECT_THROW(form.cboUnits(4), std::out_of_range);
    EXPECT_THROW(form.Label8(-1), std::out_of_range);
    EXPECT_EQ(form.optMedium().button(1)->objectName(), "optMedium(1)");
    EXPECT_EQ(form.optValvetype().button(2)->objectName(), "optValvetype(2)");
    EXPECT_EQ(form.optMethod().button(0)->objectName(), "optMethod(0)");
    EXPECT_EQ(form.txtLoad().widget()->objectName(), "txtLoad");
    EXPECT_EQ(form.Label5().widget()->objectName(), "Label5");
}

TEST_F(CreatedWindow, StartsWaterTwoWayByFlowWithAirVolumeDisabled)
{
    EXPECT_EQ(form.optMedium().selected(), 0);
    EXPECT_EQ(form.optValvetype().selected(), 0);
    EXPECT_EQ(form.optMethod().selected(), 0);
    EXPECT_FALSE(form.optMethod().button(2)->isEnabled());
    for (rt::TextBox* box : {&form.txtFlow(), &form.txtDP(), &form.txtLoad(), &form.txtDT()}) {
        EXPECT_EQ(box->backColor(), rt::kSystemWindowBackground);
        EXPECT_EQ(box->maxLength(), 20);
        EXPECT_FALSE(box->locked());
    }
}

TEST_F(CreatedWindow, RequiredKvBoxIsLockedBorderlessGreyAndNoTabStop)
{
    QLineEdit* kv = form.txtKv().widget();
    EXPECT_TRUE(form.txtKv().locked());
    EXPECT_FALSE(kv->hasFrame());
    EXPECT_FALSE(kv->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(form.txtKv().backColor(), rt::kSystemScrollBars);
    EXPECT_EQ(kv->toolTip(), QString::fromUtf8("计算结果"));
}

TEST_F(CreatedWindow, BoxesAreDrawnAboveTheLabelsReachingUnderThem)
{
    const auto above = [](QWidget* top, QWidget* below) {
        const QObjectList& siblings = top->parentWidget()->children();
        return siblings.indexOf(top) > siblings.indexOf(below);  // later children are drawn over earlier ones
    };
    EXPECT_TRUE(above(form.txtFlow().widget(), form.Label3().widget()));
    EXPECT_TRUE(above(form.txtDP().widget(), form.Label5().widget()));
    EXPECT_TRUE(above(form.txtLoad().widget(), form.Label2().widget()));
    EXPECT_TRUE(above(form.txtDT().widget(), form.Label1().widget()));
    EXPECT_TRUE(above(form.txtKv().widget(), form.Label7().widget()));
}

TEST_F(CreatedWindow, NeitherButtonAnswersEnterOrEscForTheWindow)
{
    EXPECT_FALSE(form.Command1()->isDefault());
    EXPECT_FALSE(form.Command2()->isDefault());
}

struct UnitList {
    int index;
    std::vector<std::string_view> entries;
    const char* toolTip;
};

class UnitListTest : public CreatedWindow, public ::testing::WithParamInterface<UnitList> {};

TEST_P(UnitListTest, OnlyPicksAndHasNoSelectionUntilLoaded)
{
    const UnitList& u = GetParam();
    rt::ComboList& list = form.cboUnits(u.index);
    EXPECT_FALSE(list.widget()->isEditable());
    ASSERT_EQ(list.count(), static_cast<int>(u.entries.size()));
    for (int i = 0; i < list.count(); ++i) EXPECT_EQ(list.entry(i), u.entries[static_cast<std::size_t>(i)]);
    EXPECT_EQ(list.text(), "");
    EXPECT_EQ(list.widget()->toolTip(), QString::fromUtf8(u.toolTip));
    form.Form_Load();
    EXPECT_EQ(list.text(), u.entries[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, UnitListTest,
    ::testing::Values(
        UnitList{0, {"立方米/时 (m3/h)", "升/秒 (l/s)", "升/分 (l/m)", "加仑/分 (gpm)"}, "请选择流量单位"},
        UnitList{1, {"磅/平方英寸 (psi)", "公斤/平方厘米(kg/cm2)", "千帕 (kPa)", "巴 (bar)"}, "请选择压差单位"},
        UnitList{2, {"千瓦 (kw)", "千卡/小时(kcal/h)"}, "请选择冷/热量单位"},
        UnitList{3, {"千克/时 (kg/h)", "千克/分 (kg/m)", "千克/秒 (kg/s)", "磅/时 (lb/h)"}, "请选择流量单位"}));

TEST_F(CreatedWindow, InputBoxesCarryTheirToolTips)
{
    EXPECT_EQ(form.txtFlow().widget()->toolTip(), QString::fromUtf8("请输入流量值"));
    EXPECT_EQ(form.txtDP().widget()->toolTip(), QString::fromUtf8("请输入压差值"));
    EXPECT_EQ(form.txtLoad().widget()->toolTip(), QString::fromUtf8("请输入冷/热量值"));
    EXPECT_EQ(form.txtDT().widget()->toolTip(), QString::fromUtf8("请输入供回水温差值"));
}

TEST_F(LoadedWindow, LaysTheSteamFlowListExactlyOverTheWaterFlowList)
{
    QComboBox* water = form.cboUnits(0).widget();
    QComboBox* steam = form.cboUnits(3).widget();
    EXPECT_EQ(steam->geometry(), water->geometry());
    EXPECT_EQ(water->pos(), QPoint(248, 24));  // 3720, 360 twips
    EXPECT_FALSE(water->isHidden());
    EXPECT_TRUE(steam->isHidden());
}

TEST_F(LoadedWindow, StartUpStateIsWaterByFlowWithTheResultHidden)
{
    EXPECT_EQ(form.txtFlow().text(), "");
    EXPECT_EQ(form.txtDP().text(), "5.5");
    EXPECT_EQ(form.txtLoad().text(), "");
    EXPECT_EQ(form.txtDT().text(), "5");
    for (rt::TextBox* box : {&form.txtFlow(), &form.txtDP(), &form.txtLoad(), &form.txtDT()})
        EXPECT_EQ(box->backColor(), rt::kSystemWindowBackground) << "empty boxes too stay Normal until edited";
    EXPECT_EQ(form.Label5().caption(), "压差:");
    EXPECT_FALSE(form.fraData2()->isEnabled());
    EXPECT_TRUE(form.optMethod().button(1)->isEnabled());
    EXPECT_TRUE(form.optValvetype().button(2)->isEnabled());
    EXPECT_FALSE(form.optMethod().button(2)->isEnabled());
    EXPECT_TRUE(form.fraRuslt()->isHidden());
    EXPECT_EQ(form.lastRunError(), std::nullopt);
}

} // namespace
