// Which language the output's header follows when --headers does not say:
// the one most of the schedule's own column names are written in.

#include "batch/output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct HeaderCase {
    const char* name;
    std::vector<std::string> header;
    batch::HeaderLanguage language;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class InputHeaderLanguage : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(InputHeaderLanguage, DecidesTheOutputHeaders)
{
    EXPECT_EQ(batch::headerLanguageOf(GetParam().header), GetParam().language);
}

using batch::HeaderLanguage;
INSTANTIATE_TEST_SUITE_P(
    Headers, InputHeaderLanguage,
    ::testing::Values(
        HeaderCase{"English", {"tag", "flow", "dp"}, HeaderLanguage::English},
        HeaderCase{"Chinese", {"编号", "流量", "压差"}, HeaderLanguage::Chinese},
        HeaderCase{"EnglishWithANoteColumn", {"tag", "flow", "dp", "备注"}, HeaderLanguage::English},
        HeaderCase{"ChineseWithLatinColumns", {"位号", "流量", "压差", "DN", "备注"}, HeaderLanguage::Chinese},
        // Half and half is no majority: English, the headers JSON keys have anyway.
        HeaderCase{"Tied", {"tag", "流量"}, HeaderLanguage::English},
        HeaderCase{"OneMoreChinese", {"tag", "流量", "压差"}, HeaderLanguage::Chinese},
        // Typed with a Chinese input method in full-width mode.
        HeaderCase{"FullWidthLatin", {"ｔａｇ", "ｆｌｏｗ"}, HeaderLanguage::Chinese},
        HeaderCase{"OtherScripts", {"débit", "Δp", "№"}, HeaderLanguage::English},
        HeaderCase{"BrokenUtf8", {"\xE6\xB5", "\xE6", "flow"}, HeaderLanguage::English},
        HeaderCase{"Empty", {}, HeaderLanguage::English}));

TEST(OutputHeaders, BothLanguagesNameEveryResultColumnOnce)
{
    for (const auto language : {HeaderLanguage::English, HeaderLanguage::Chinese}) {
        const auto& names = batch::outputHeaders(language);
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_FALSE(names[i].empty());
            for (std::size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
        }
    }
    EXPECT_EQ(batch::outputHeaders(HeaderLanguage::English), batch::kOutputColumns);
}

} // namespace
