// The result panel's models, read from a real catalogue file: per valve type
// and standard Kv, "无" when the lookup fails, and the actuator label that
// keeps its size.

#include "catalogue_test_support.h"
#include "window/form2.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class WithCatalogue : public ::testing::Test {
protected:
    WithCatalogue()
    {
        cattest::makeDatabase(
            folder / "Valve.db",
            "CREATE TABLE valve (类型 TEXT COLLATE RTRIM, kv REAL, 阀门编号 TEXT, 驱动器编号 TEXT);"
            "INSERT INTO valve VALUES ('二通阀', 10, 'VB2-25', 'ACT-25'), ('三通混合阀', 10, 'VB3M-25', 'ACT3M-25'),"
            "('三通分流阀', 10, 'VB3D-25', 'ACTUATOR-WITH-A-VERY-LONG-DESIGNATION'), ('二通阀', 6.3, 'VB2-20', NULL);");
        form.Form_Load();
    }

    void calculateFor(int valveType, const char* flow)
    {
        form.optValvetype().button(valveType)->click();
        form.txtFlow().setText(flow);
        form.Command1()->click();
    }

    cattest::TempFolder folder;
    catalogue::Catalogue catalogue{folder / "Valve.db"};
    window::Form2 form{catalogue};
};

TEST_F(WithCatalogue, ShowsTheModelsListedForTheSelectedTypeAndKv)
{
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"VB2-25", "ACT-25"}, {"VB3M-25", "ACT3M-25"}, {"VB3D-25", "ACTUATOR-WITH-A-VERY-LONG-DESIGNATION"}};
    for (int type = 0; type < 3; ++type) {
        calculateFor(type, "4");  // standard Kv 10
        EXPECT_FALSE(form.fraRuslt()->isHidden());
        EXPECT_EQ(form.Label8(1).caption(), expected[type].first) << type;
        EXPECT_EQ(form.Label8(3).caption(), expected[type].second) << type;
        EXPECT_EQ(form.Label8(1).widget()->size(), form.Label8(1).widget()->sizeHint());
    }
    EXPECT_EQ(form.Label8(3).widget()->size(), QSize(89, 17)) << "the actuator label does not grow";
}

TEST_F(WithCatalogue, FailedLookupStillShowsThePanelWithNone)
{
    calculateFor(0, "3.92");  // standard Kv 6.3: the row's actuator is Null
    EXPECT_FALSE(form.fraRuslt()->isHidden());
    EXPECT_EQ(form.Label6(5).caption(), "6.3");
    EXPECT_EQ(form.Label8(1).caption(), "无");
    EXPECT_EQ(form.Label8(3).caption(), "无");
    calculateFor(0, "0.56");  // standard Kv 1: no row
    EXPECT_EQ(form.Label8(1).caption(), "无");
    EXPECT_EQ(form.Label6(5).caption(), "1");
}

} // namespace
