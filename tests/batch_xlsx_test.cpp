// Which texts become number cells in an .xlsx, and with which format: only
// those whose number format shows the very text the schedule or the window
// has, whatever a spreadsheet would make of the rest.

#include "batch/xlsx_writer.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const char* name;
    const char* text;
    std::optional<std::size_t> decimals;
};

class NumberCells : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberCells, TakeTheFormatThatShowsTheText)
{
    EXPECT_EQ(batch::plainNumberDecimals(GetParam().text), GetParam().decimals);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberCells,
    ::testing::Values(NumberCase{"two_decimals", "6.43", 2}, NumberCase{"whole", "25", 0},
                      NumberCase{"one_decimal", "6.3", 1}, NumberCase{"zero", "0.00", 2},
                      NumberCase{"negative", "-1.25", 2}, NumberCase{"fifteen_digits", "1234567890123.45", 2},
                      NumberCase{"sixteen_digits_lose_one", "12345678901234.56", std::nullopt},
                      NumberCase{"negative_zero", "-0.00", std::nullopt},
                      NumberCase{"leading_zero", "007", std::nullopt}, NumberCase{"exponent", "1e5", std::nullopt},
                      NumberCase{"point_alone", "5.", std::nullopt}, NumberCase{"no_whole", ".5", std::nullopt},
                      NumberCase{"empty", "", std::nullopt}, NumberCase{"none", "无", std::nullopt},
                      NumberCase{"blank", " 5", std::nullopt}, NumberCase{"trailing_blank", "5 ", std::nullopt},
                      NumberCase{"negative_whole", "-3", 0}, NumberCase{"zero_whole", "0", 0},
                      NumberCase{"zero_point", "0.25", 2}, NumberCase{"trailing_zero_kept", "4.50", 2},
                      NumberCase{"negative_below_one", "-0.5", 1}, NumberCase{"minus_zero", "-0", std::nullopt},
                      NumberCase{"fourteen_decimals", "0.12345678901234", 14},
                      NumberCase{"fifteen_decimals_lose_one", "0.123456789012345", std::nullopt},
                      NumberCase{"plus", "+5", std::nullopt}, NumberCase{"minus_alone", "-", std::nullopt},
                      NumberCase{"decimal_comma", "4,5", std::nullopt},
                      NumberCase{"full_width", "\xEF\xBC\x91\xEF\xBC\x90", std::nullopt},
                      NumberCase{"two_points", "1.2.3", std::nullopt}, NumberCase{"inf", "inf", std::nullopt},
                      NumberCase{"hex", "0x10", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColumnWidths, CountChineseCharactersTwice)
{
    EXPECT_EQ(batch::displayWidth("kv"), 2u);
    EXPECT_EQ(batch::displayWidth("磅/平方英寸 (psi)"), 17u);
    EXPECT_EQ(batch::displayWidth("𠀀"), 2u);
}

} // namespace
