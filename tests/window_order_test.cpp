// The order of the window's visible effects, as the plain toolkit notes each
// property written: what the load handler does, a change of medium with the
// handlers it runs nested, and a run by heat load, in which writing the
// derived flow runs the flow box's change handler before the Kv is written.

#include "runtime/plain_factory.h"
#include "window_ui.h"
#include "window/sizing_window.h"
#include "window/sizing_layout.h"

#include <gtest/gtest.h>


namespace {

using Log = std::vector<std::string>;

class Logged : public ::testing::Test {
protected:
    Log take()
    {
        Log log = plain::window(*controls).log();
        plain::window(*controls).clearLog();
        return log;
    }

    catalogue::Catalogue catalogue{wintest::missingCatalogue()};
    std::unique_ptr<rt::Controls> controls = plain::build(window::sizingWindowLayout());
    window::SizingWindow form{*controls, catalogue};
};

const Log kMethodByFlow = {
    "fraRuslt.visible=0",     "txtFlow.backColor=normal", "txtDT.backColor=normal", "txtDP.backColor=normal",
    "txtLoad.backColor=normal", "fraData2.enabled=0",     "Label1.enabled=0",       "Label2.enabled=0",
    "Label4.enabled=0",       "txtLoad.enabled=0",        "txtDT.enabled=0",        "cboUnits(2).enabled=0",
    "txtFlow.locked=0"};

Log joined(std::initializer_list<Log> parts)
{
    Log all;
    for (const Log& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(Logged, LoadLaysTheListsThenRunsTheMediumAndMethodHandlersThenPicksEntryZero)
{
    form.onLoad();
    const Log expected = joined({
        {"cboUnits(3).place=3960,360", "cboUnits(3).place=3720,360"},  // top, then left
        {"fraRuslt.visible=0", "optValvetype(1).enabled=1", "optValvetype(2).enabled=1", "optMethod(1).enabled=1",
         "optMethod(2).enabled=0", "Label5.caption=压差:", "txtDP.toolTip=请输入压差值",
         "cboUnits(1).toolTip=请选择压差单位", "cboUnits(3).visible=0", "cboUnits(0).visible=1"},
        kMethodByFlow,
        {"cboUnits(0).text=立方米/时 (m3/h)", "cboUnits(1).text=磅/平方英寸 (psi)", "cboUnits(2).text=千瓦 (kw)",
         "cboUnits(3).text=千克/时 (kg/h)"},
    });
    EXPECT_EQ(take(), expected);
}

TEST_F(Logged, SteamRunsTheValveTypeAndMethodHandlersInsideTheMediumHandler)
{
    form.onLoad();
    form.valveTypeOptions().select(2);
    form.methodOptions().select(1);
    take();
    form.mediumOptions().select(1);
    const Log expected = joined({
        {"optMedium.selected=1", "fraRuslt.visible=0"},
        {"optValvetype.selected=0", "fraRuslt.visible=0"},  // onValveTypeClicked(0), nested
        {"optValvetype(1).enabled=0", "optValvetype(2).enabled=0", "optMethod.selected=0"},
        kMethodByFlow,  // onMethodClicked(0), nested
        {"optMethod(1).enabled=0", "optMethod(2).enabled=0", "Label5.caption=入口压力:",
         "txtDP.toolTip=请输入入口压力值", "cboUnits(1).toolTip=请选择入口压力单位", "cboUnits(3).visible=1",
         "cboUnits(0).visible=0"},
    });
    EXPECT_EQ(take(), expected);
}

TEST_F(Logged, RunByHeatLoadMarksWritesTheFlowAndItsMarkThenTheKvThenThePanel)
{
    form.onLoad();
    form.methodOptions().select(1);
    form.heatLoadBox().setText("100");
    take();
    form.onCalculateClicked();
    const Log expected = {
        "txtLoad.backColor=normal", "txtDT.backColor=normal", "txtDP.backColor=normal",
        "txtFlow.text=17.22", "txtFlow.backColor=normal",  // the change handler, inside the write
        "txtKv.text=27.68",
        "Label6(4).caption=50", "Label6(5).caption=40", "Label6(6).caption=2.63",
        "Label6(8).place=3780,240",  // 3360 + the width of "2.63", read after it was written
        "Label6(8).caption=磅/平方英寸 (psi)", "Label8(1).caption=无", "Label8(3).caption=无",
        "fraRuslt.visible=1"};
    EXPECT_EQ(take(), expected);
}

TEST_F(Logged, RunTimeErrorStopsAfterWhatTheRunWroteAndOpensTheMessage)
{
    form.onLoad();
    form.flowBox().setText("1e39");
    take();
    form.onCalculateClicked();
    const Log expected = {"txtFlow.backColor=normal", "txtDP.backColor=normal", "messageBox=运算溢出"};
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(form.lastRunError(), rt::ErrorCode::Overflow);
}

} // namespace
