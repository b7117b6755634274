// Which result texts become number cells in an .xlsx, and with which format:
// only those whose number format shows the very text the window shows.

#include "batch/xlsx_writer.h"

#include <gtest/gtest.h>

namespace {

struct FigureCase {
    const char* name;
    const char* text;
    std::optional<std::size_t> decimals;
};

class FigureCells : public ::testing::TestWithParam<FigureCase> {};

TEST_P(FigureCells, TakeTheFormatThatShowsTheText)
{
    EXPECT_EQ(batch::figureDecimals(GetParam().text), GetParam().decimals);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FigureCells,
    ::testing::Values(FigureCase{"two_decimals", "6.43", 2}, FigureCase{"whole", "25", 0},
                      FigureCase{"one_decimal", "6.3", 1}, FigureCase{"zero", "0.00", 2},
                      FigureCase{"negative", "-1.25", 2}, FigureCase{"fifteen_digits", "1234567890123.45", 2},
                      FigureCase{"sixteen_digits_lose_one", "12345678901234.56", std::nullopt},
                      FigureCase{"negative_zero", "-0.00", std::nullopt},
                      FigureCase{"leading_zero", "007", std::nullopt}, FigureCase{"exponent", "1e5", std::nullopt},
                      FigureCase{"point_alone", "5.", std::nullopt}, FigureCase{"no_whole", ".5", std::nullopt},
                      FigureCase{"empty", "", std::nullopt}, FigureCase{"none", "无", std::nullopt},
                      FigureCase{"blank", " 5", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColumnWidths, CountChineseCharactersTwice)
{
    EXPECT_EQ(batch::displayWidth("kv"), 2u);
    EXPECT_EQ(batch::displayWidth("磅/平方英寸 (psi)"), 17u);
    EXPECT_EQ(batch::displayWidth("𠀀"), 2u);
}

} // namespace
