// The apostrophe that keeps a CSV cell from being run as a formula: which
// texts get it, which stay as they are, and that reading back gives the text.

#include "csv/formula_guard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GuardCase {
    std::string text;
    std::string cell;  // as written
};

class FormulaGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(FormulaGuard, GuardsFormulasAndReadsBackTheText)
{
    const GuardCase& c = GetParam();
    EXPECT_EQ(csv::guardedCell(c.text), c.cell);
    EXPECT_EQ(csv::unguardedCell(c.cell), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, FormulaGuard,
    ::testing::Values(
        // Each character a spreadsheet starts a formula with.
        GuardCase{"=SUM(A1:A9)", "'=SUM(A1:A9)"}, GuardCase{"+A1", "'+A1"}, GuardCase{"-A1", "'-A1"},
        GuardCase{"@SUM(A1)", "'@SUM(A1)"}, GuardCase{"\t=A1", "'\t=A1"}, GuardCase{"\r=A1", "'\r=A1"},
        GuardCase{"=", "'="}, GuardCase{"-", "'-"}, GuardCase{"+", "'+"},
        // Plain numbers stay numbers; what only looks like one does not.
        GuardCase{"-1.5", "-1.5"}, GuardCase{"+3", "+3"}, GuardCase{"-.5", "-.5"}, GuardCase{"-2.", "-2."},
        GuardCase{"-1e5", "-1e5"}, GuardCase{"-2.5E-3", "-2.5E-3"}, GuardCase{"-1+2", "'-1+2"},
        GuardCase{"-1e", "'-1e"}, GuardCase{"--1", "'--1"}, GuardCase{"-1.5.2", "'-1.5.2"},
        GuardCase{"-.", "'-."}, GuardCase{"- 1", "'- 1"}, GuardCase{"+1,000", "'+1,000"},
        // Texts that are no formula, and an apostrophe of the text itself.
        GuardCase{"", ""}, GuardCase{"VB-20", "VB-20"}, GuardCase{" =A1", " =A1"}, GuardCase{"a=b", "a=b"},
        GuardCase{"'", "'"}, GuardCase{"'abc", "'abc"}, GuardCase{"'-1.5", "'-1.5"},
        GuardCase{"'=A1", "''=A1"}, GuardCase{"''@x", "'''@x"}));

} // namespace
