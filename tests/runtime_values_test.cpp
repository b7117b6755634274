#include "runtime/errors.h"
#include "runtime/values.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct NumberCase {
    const char* text;
    bool numeric;
    double value;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NumberGrammar : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberGrammar, AcceptsExactlyTheGrammar)
{
    const auto& c = GetParam();
    EXPECT_EQ(rt::isNumeric(c.text), c.numeric) << '"' << c.text << '"';
    if (c.numeric) {
        EXPECT_EQ(rt::toDouble(c.text), c.value) << '"' << c.text << '"';
    } else {
        EXPECT_THROW(rt::toDouble(c.text), rt::RuntimeError);
        EXPECT_THROW(rt::toSingle(c.text), rt::RuntimeError);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberGrammar,
    ::testing::Values(NumberCase{"5.5", true, 5.5}, NumberCase{"  12  ", true, 12}, NumberCase{"\t3\t", true, 3},
                      NumberCase{"+4", true, 4}, NumberCase{"-3", true, -3}, NumberCase{".5", true, 0.5},
                      NumberCase{"7.", true, 7}, NumberCase{"1e3", true, 1000}, NumberCase{"1E+3", true, 1000},
                      NumberCase{"2.5e-1", true, 0.25}, NumberCase{"0", true, 0}, NumberCase{"-0", true, 0},
                      NumberCase{"1e-400", true, 0}, NumberCase{"0.1", true, 0.1},
                      NumberCase{"", false, 0}, NumberCase{"   ", false, 0}, NumberCase{".", false, 0},
                      NumberCase{"+", false, 0}, NumberCase{"-", false, 0}, NumberCase{"1a", false, 0},
                      NumberCase{"abc", false, 0}, NumberCase{"1,000", false, 0}, NumberCase{"1.2.3", false, 0},
                      NumberCase{"1 2", false, 0}, NumberCase{"0x10", false, 0}, NumberCase{"inf", false, 0},
                      NumberCase{"nan", false, 0}, NumberCase{"1e", false, 0}, NumberCase{"1e+", false, 0},
                      NumberCase{"e5", false, 0}, NumberCase{"++1", false, 0}, NumberCase{"1d3", false, 0},
                      NumberCase{"1e309", false, 0}, NumberCase{"\xef\xbc\x91", false, 0},  // full-width 1
                      NumberCase{"1,5", false, 0}));

TEST(TextToSingle, RoundsOnceAndRaisesOverflowBeyondTheSingleRange)
{
    EXPECT_EQ(rt::toSingle("0.1"), 0.1f);
    EXPECT_EQ(rt::toSingle("3.4028234e38"), std::numeric_limits<float>::max());
    EXPECT_EQ(rt::toSingle("1e-50"), 0.0f);  // passes the > 0 test in double, is 0 as a single
    EXPECT_EQ(rt::toSingle("1e-40"), static_cast<float>(1e-40));  // subnormal
    try {
        rt::toSingle("1e39");
        FAIL() << "no overflow";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.code(), rt::ErrorCode::Overflow);
    }
    EXPECT_THROW(rt::toSingle("-3.5e38"), rt::RuntimeError);
    // Numeric for a double, too large for a single.
    EXPECT_TRUE(rt::isNumeric("1e300"));
}

struct FormatCase {
    float value;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.text; }

class Fixed2 : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Fixed2, RoundsTheExactBinaryValue)
{
    EXPECT_EQ(rt::formatFixed2(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Fixed2,
    ::testing::Values(FormatCase{0.0f, "0.00"}, FormatCase{0.5f, "0.50"}, FormatCase{3.0f, "3.00"},
                      FormatCase{6.3f, "6.30"}, FormatCase{1234.5678f, "1234.57"},
                      // exact halves go away from zero
                      FormatCase{0.125f, "0.13"}, FormatCase{0.375f, "0.38"}, FormatCase{2.625f, "2.63"},
                      FormatCase{-0.125f, "-0.13"},
                      // decimal halves are not exact: the single nearest 0.035 lies above it, 0.005 below
                      FormatCase{0.035f, "0.04"}, FormatCase{0.005f, "0.00"}, FormatCase{1.005f, "1.00"},
                      FormatCase{-2.5f, "-2.50"}, FormatCase{-0.001f, "0.00"}, FormatCase{0.004f, "0.00"},
                      FormatCase{12345678.0f, "12345678.00"},
                      FormatCase{3.0e38f, "300000000549775575777803994281145270272.00"}));

struct SingleTextCase {
    float value;
    const char* text;
};

void PrintTo(const SingleTextCase& c, std::ostream* os) { *os << c.text; }

class SingleToText : public ::testing::TestWithParam<SingleTextCase> {};

TEST_P(SingleToText, SevenSignificantDigits)
{
    EXPECT_EQ(rt::singleToText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SingleToText,
    ::testing::Values(SingleTextCase{0.25f, "0.25"}, SingleTextCase{0.4f, "0.4"}, SingleTextCase{0.63f, "0.63"},
                      SingleTextCase{1.0f, "1"}, SingleTextCase{1.6f, "1.6"}, SingleTextCase{6.3f, "6.3"},
                      SingleTextCase{10.0f, "10"}, SingleTextCase{350.0f, "350"}, SingleTextCase{0.0f, "0"},
                      SingleTextCase{-2.5f, "-2.5"}, SingleTextCase{1.0f / 3.0f, "0.3333333"},
                      SingleTextCase{12345678.0f, "1.234568E+07"}, SingleTextCase{0.00001f, "1E-05"}));

// The single-to-text form is printf's "%.7g" with a capital E; the fast
// conversion must agree with printf on every single, so a wide sample of bit
// patterns is compared: random ones, and runs around each power of ten, where
// the digit count and the E form change.
TEST(SingleToTextAgainstPrintf, AgreesOnASampleOfEverySingle)
{
    const auto viaPrintf = [](float f) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
        std::string s(buf);
        if (const auto e = s.find('e'); e != std::string::npos) s[e] = 'E';
        return f == 0.0f ? std::string("0") : s;
    };
    std::vector<std::uint32_t> patterns;
    std::mt19937 random(20261223);
    for (int i = 0; i < 300000; ++i) patterns.push_back(static_cast<std::uint32_t>(random()));
    for (int p = -45; p <= 38; ++p) {
        const float at = std::pow(10.0f, static_cast<float>(p));
        std::uint32_t bits = 0;
        std::memcpy(&bits, &at, sizeof bits);
        for (std::uint32_t d = 0; d < 2000; ++d) patterns.insert(patterns.end(), {bits + d - 1000, (bits + d - 1000) | 0x80000000u});
    }
    for (const std::uint32_t bits : patterns) {
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f)) continue;
        ASSERT_EQ(rt::singleToText(f), viaPrintf(f)) << "bits " << std::hex << bits;
    }
}

// Reading a number goes a short way when its digits and power of ten are
// exact in the target type; it must give what from_chars gives, for the
// double and for the single, on either side of each limit of the short way
// (2^53 and 2^24 as mantissas, 10^22 and 10^10 as powers) and at random.
TEST(TextToNumberAgainstFromChars, AgreesInDoubleAndSingle)
{
    std::vector<std::string> texts = {"9007199254740992", "9007199254740993", "9007199254740991", "16777216",
                                      "16777217",         "16777215",         "1e22",             "1e23",
                                      "1e-22",            "1e-23",            "1e10",             "1e11",
                                      "1e-10",            "1e-11",            "-16777217e-10",    "0.1",
                                      "12345678901234567890", "1234567890123456789", "0.000000000000000000001",
                                      "3.4028235e38",     "3.4028236e38",     "7.006e-46"};
    std::mt19937_64 random(20261225);
    for (int i = 0; i < 200000; ++i) {
        std::string digits = std::to_string(random() >> (random() % 64));
        const auto point = random() % (digits.size() + 1);
        if (point < digits.size()) digits.insert(point, ".");
        const int exponent = static_cast<int>(random() % 61) - 30;
        if (random() % 2) digits += "e" + std::to_string(exponent);
        if (random() % 2) digits.insert(0, "-");
        texts.push_back(digits);
    }
    for (const std::string& text : texts) {
        const auto n = rt::readNumber(text);
        ASSERT_TRUE(n) << text;
        double d = 0;
        float f = 0;
        const char* end = text.data() + text.size();
        ASSERT_EQ(std::from_chars(text.data(), end, d).ec, std::errc()) << text;
        EXPECT_EQ(n->value, d) << text;
        const auto single = std::from_chars(text.data(), end, f);
        if (single.ec == std::errc()) {
            ASSERT_TRUE(n->single) << text;
            EXPECT_EQ(*n->single, f) << text;
        } else if (std::fabs(d) >= 1.0) {
            EXPECT_FALSE(n->single) << text << " is beyond the single range";
        }
    }
}

// fixed2Value and fixed2Single stand for reading back the "0.00" text: each
// must agree with the reading, at random, at the halves, where the hundredths
// pass 2^24 (the single's short way ends) and 2^53 (printf writes the text).
TEST(Fixed2ReadBack, GivesWhatTheTextReadsBackAs)
{
    std::vector<float> values = {0.0f, -0.0f, 0.125f, -0.125f, -0.001f, 0.005f, 6.43f, 350.0f, 3.0e38f, -3.0e38f};
    for (float f = 9.0e13f; f < 9.1e13f; f = std::nextafter(f, 1e14f)) values.push_back(f);
    for (float f = 167772.0f; f < 167772.3f; f = std::nextafter(f, 1e6f)) values.insert(values.end(), {f, -f});
    std::mt19937 random(20261225);
    for (int i = 0; i < 300000; ++i) {
        const auto bits = static_cast<std::uint32_t>(random());
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    for (const float f : values) {
        const std::string text = rt::formatFixed2(f);
        const double read = rt::toDouble(text);
        const double fast = rt::fixed2Value(f);
        ASSERT_EQ(std::signbit(fast), std::signbit(read)) << f;
        ASSERT_EQ(fast, read) << f;
        const float readSingle = rt::toSingle(text);
        const float fastSingle = rt::fixed2Single(f);
        ASSERT_EQ(std::signbit(fastSingle), std::signbit(readSingle)) << f;
        ASSERT_EQ(fastSingle, readSingle) << f;
    }
}

TEST(ValueServices, TrimRemovesBlanksOnly)
{
    EXPECT_EQ(rt::trim("  二通阀 "), "二通阀");
    EXPECT_EQ(rt::trim("\t a \t"), "\t a \t");
    EXPECT_EQ(rt::int16ToText(-150), "-150");
    EXPECT_EQ(rt::int16ToText(20), "20");
}

TEST(FloatStatus, RaisesTypedErrors)
{
    const auto code = [](auto f) {
        try {
            f();
        } catch (const rt::RuntimeError& e) {
            return e.code();
        }
        ADD_FAILURE() << "nothing raised";
        return rt::ErrorCode::TypeMismatch;
    };
    EXPECT_EQ(code([] { rt::single(1e39); }), rt::ErrorCode::Overflow);
    EXPECT_EQ(code([] { rt::single(-1e39); }), rt::ErrorCode::Overflow);
    EXPECT_EQ(code([] { rt::single(std::nan("")); }), rt::ErrorCode::InvalidOperation);
    EXPECT_EQ(code([] { rt::divide(1, 0); }), rt::ErrorCode::DivisionByZero);
    EXPECT_EQ(code([] { rt::divide(0, 0); }), rt::ErrorCode::InvalidOperation);
    EXPECT_EQ(code([] { rt::squareRoot(-1); }), rt::ErrorCode::InvalidOperation);
    // Just above the largest single still rounds down to it.
    EXPECT_EQ(rt::single(3.4028235e38), std::numeric_limits<float>::max());
    EXPECT_EQ(rt::single(1e-50), 0.0f);
    EXPECT_EQ(rt::errorMessage(rt::ErrorCode::Overflow), "运算溢出");
    EXPECT_EQ(rt::errorMessage(rt::ErrorCode::DivisionByZero), "除数为零");
}

} // namespace
