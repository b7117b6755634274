#include "runtime/values.h"

#include "runtime/errors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace rt {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text stripped of blanks and of a leading '+', ready for from_chars, with
// the decimal order of magnitude of its value (to tell an overflow from an
// underflow when from_chars gives up). Empty when the text breaks the grammar.
struct Scanned {
    std::string_view number;
    long magnitude = 0;
    bool zero = true;
    // The value as mantissa x 10^exponent10, when its significant digits fit
    // 64 bits: what the exact fast conversions below start from.
    bool negative = false;
    bool shortMantissa = true;
    std::uint64_t mantissa = 0;
    long exponent10 = 0;
};

std::optional<Scanned> scan(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    std::string_view s = text.substr(b, e - b);

    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t start = (i == 1 && s[0] == '+') ? 1 : 0;

    long digitsBeforePoint = 0;
    long leadingZerosAfterPoint = 0;
    long digitsAfterPoint = 0;
    int significant = 0;
    std::uint64_t mantissa = 0;
    bool anyDigit = false, nonZero = false;
    // Each run of the grammar in a loop of its own (the zeros before the
    // first significant digit, then the digits from it on, before and after
    // the point): every text read goes through here, and one loop asking at
    // every character where in the number it stood cost a test for each.
    const auto digits = [&] {
        for (; i < s.size() && isDigit(s[i]); ++i) {
            if (significant < 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[i] - '0');
            ++significant;
        }
    };
    const std::size_t wholeStart = i;
    while (i < s.size() && s[i] == '0') ++i;
    const std::size_t firstSignificant = i;
    digits();
    digitsBeforePoint = static_cast<long>(i - firstSignificant);
    nonZero = digitsBeforePoint > 0;
    anyDigit = i > wholeStart;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fractionStart = ++i;
        if (!nonZero) {
            while (i < s.size() && s[i] == '0') ++i;
            leadingZerosAfterPoint = static_cast<long>(i - fractionStart);
        }
        const std::size_t before = i;
        digits();
        nonZero = nonZero || i > before;
        digitsAfterPoint = static_cast<long>(i - fractionStart);
        anyDigit = anyDigit || digitsAfterPoint > 0;
    }
    if (!anyDigit) return std::nullopt;

    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        if (i == s.size() || !isDigit(s[i])) return std::nullopt;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    if (i != s.size()) return std::nullopt;

    Scanned r;
    r.number = s.substr(start);
    r.zero = !nonZero;
    r.negative = !s.empty() && s[0] == '-';
    r.shortMantissa = significant <= 19;
    r.mantissa = mantissa;
    r.exponent10 = exponent - digitsAfterPoint;
    r.magnitude = exponent + (digitsBeforePoint > 0 ? digitsBeforePoint : -leadingZerosAfterPoint);
    return r;
}

// Clinger's fast path: a mantissa exact in T times or over a power of ten
// exact in T is one correctly rounded operation, the value from_chars gives.
// Everything else goes to from_chars.
template <typename T>
bool exactlyRounded(const Scanned& s, T& out)
{
    constexpr bool isDouble = sizeof(T) == sizeof(double);
    constexpr std::uint64_t kMaxMantissa = isDouble ? (std::uint64_t{1} << 53) : (std::uint64_t{1} << 24);
    constexpr long kMaxPower = isDouble ? 22 : 10;
    if (!s.shortMantissa || s.mantissa > kMaxMantissa || s.exponent10 < -kMaxPower || s.exponent10 > kMaxPower) {
        return false;
    }
    // Each power up to 10^22 (double) or 10^10 (single) is exact in T.
    static constexpr auto kPowers = [] {
        std::array<T, kMaxPower + 1> p{};
        p[0] = 1;
        for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
        return p;
    }();
    const T power = kPowers[static_cast<std::size_t>(s.exponent10 < 0 ? -s.exponent10 : s.exponent10)];
    const T m = static_cast<T>(s.mantissa);
    const T value = s.exponent10 < 0 ? m / power : m * power;
    out = s.negative ? -value : value;
    return true;
}

// False for a value beyond T's range. The result goes out through a
// reference: an optional returned by value went through memory, and reading
// its flag back from the stored pair stalled every conversion.
template <typename T>
bool convert(const Scanned& s, T& out)
{
    if (s.zero) {
        out = s.number.front() == '-' ? -T(0) : T(0);
        return true;
    }
    if (exactlyRounded<T>(s, out)) return true;
    const auto [end, ec] = std::from_chars(s.number.data(), s.number.data() + s.number.size(), out);
    if (ec == std::errc() && end == s.number.data() + s.number.size()) return true;
    if (ec == std::errc::result_out_of_range && s.magnitude <= 0) {
        out = s.number.front() == '-' ? -T(0) : T(0);  // underflow
        return true;
    }
    return false;  // overflow
}

} // namespace

std::optional<double> parseNumber(std::string_view text)
{
    const auto s = scan(text);
    double d = 0;
    if (!s || !convert(*s, d)) return std::nullopt;
    return d;
}

bool isNumeric(std::string_view text) { return parseNumber(text).has_value(); }

bool hasNumberForm(std::string_view text) { return scan(text).has_value(); }

double toDouble(std::string_view text)
{
    const auto v = parseNumber(text);
    if (!v) throw RuntimeError(ErrorCode::TypeMismatch);
    return *v;
}

std::optional<Number> readNumber(std::string_view text)
{
    const auto s = scan(text);
    double d = 0;
    if (!s || !convert(*s, d)) return std::nullopt;
    Number n{d, std::nullopt};
    float f = 0;
    // from_chars<float> gives up on subnormal results too; those round from the
    // double, everything else is beyond the single range.
    if (convert(*s, f)) n.single = f;
    else if (std::fabs(d) < 1.0) n.single = static_cast<float>(d);
    return n;
}

float toSingle(const Number& number)
{
    if (!number.single) throw RuntimeError(ErrorCode::Overflow);
    return *number.single;
}

float toSingle(std::string_view text)
{
    const auto n = readNumber(text);
    if (!n) throw RuntimeError(ErrorCode::TypeMismatch);
    return toSingle(*n);
}

FigureText singleText(float value)
{
    FigureText t;
    char* const begin = t.chars.data();
    char* end;
    if (value == 0.0f) {
        *begin = '0';
        end = begin + 1;
    } else if (std::fabs(value) < 1e7f && value == std::trunc(value)) {
        // A whole number below 10^7 (a series Kv, a DN) is its digits in "%.7g":
        // the fixed form, its zeros after the point dropped.
        end = std::to_chars(begin, begin + t.chars.size(), static_cast<long>(value)).ptr;
    } else {
        // to_chars with a precision writes what printf's "%.7g" writes (compared
        // for every finite single when this replaced printf; the tests keep a
        // wide sample), at a fraction of the cost.
        end = std::to_chars(begin, begin + t.chars.size(), static_cast<double>(value), std::chars_format::general, 7).ptr;
        // "1.234568e+07" -> "1.234568E+07"
        std::replace(begin, end, 'e', 'E');
    }
    t.size = static_cast<std::uint8_t>(end - begin);
    return t;
}

std::string singleToText(float value) { return singleText(value).text(); }

FigureText int16Text(std::int16_t value)
{
    FigureText t;
    t.size = static_cast<std::uint8_t>(std::to_chars(t.chars.data(), t.chars.data() + t.chars.size(), value).ptr -
                                       t.chars.data());
    return t;
}

std::string int16ToText(std::int16_t value) { return int16Text(value).text(); }

namespace {

// The magnitude of a single in whole hundredths, rounded as "0.00" rounds.
double roundedHundredths(float value)
{
    // A single times 100 is exact in double (24 + 7 bits < 53), so the halfway
    // test below looks at the exact binary value, not at a rounded product.
    const double hundredths = std::fabs(static_cast<double>(value) * 100.0);
    const double whole = std::floor(hundredths);
    return hundredths - whole >= 0.5 ? whole + 1.0 : whole;
}

} // namespace

double fixed2Value(float value)
{
    // The count of hundredths n is a whole double (exact, as the product it
    // rounds is), and n / 100 rounded once is the double nearest the decimal
    // n/100 that the text writes, which is what reading the text gives. A
    // zero reads as +0, whatever the sign of the value.
    const double rounded = roundedHundredths(value);
    if (rounded == 0.0) return 0.0;
    const double v = rounded / 100.0;
    return value < 0.0f ? -v : v;
}

float fixed2Single(float value)
{
    // Up to 2^24 hundredths the count is exact in single and n / 100 rounded
    // once in single is the single nearest the decimal; beyond, the text is
    // read as text.
    const double rounded = roundedHundredths(value);
    if (rounded > 16777216.0) return toSingle(formatFixed2(value));
    if (rounded == 0.0) return 0.0f;
    const float v = static_cast<float>(rounded) / 100.0f;
    return value < 0.0f ? -v : v;
}

FigureText fixed2Text(float value)
{
    const double rounded = roundedHundredths(value);

    char digits[48];
    char* end;
    if (rounded < 9.2e18) {
        end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(rounded)).ptr;
    } else {
        // Beyond 64 bits the value is a whole number of hundredths already;
        // printf writes it exactly.
        end = digits + std::snprintf(digits, sizeof digits, "%.0f", rounded);
    }
    // Sign, the whole part (at least "0"), the point, two decimals.
    const auto count = static_cast<std::size_t>(end - digits);
    const std::size_t whole = count > 2 ? count - 2 : 0;
    const bool minus = value < 0.0f && rounded != 0.0;
    FigureText t;
    char* out = t.chars.data();
    if (minus) *out++ = '-';
    if (whole) out = std::copy(digits, digits + whole, out);
    else *out++ = '0';
    *out++ = '.';
    // One digit of hundredths has a 0 of tenths before it.
    if (count < 2) *out++ = '0';
    out = std::copy(end - std::min<std::size_t>(count, 2), end, out);
    t.size = static_cast<std::uint8_t>(out - t.chars.data());
    return t;
}

std::string formatFixed2(float value) { return fixed2Text(value).text(); }

std::string trim(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return std::string(text.substr(b, e - b));
}

float single(double value)
{
    if (std::isnan(value)) throw RuntimeError(ErrorCode::InvalidOperation);
    // A value a little above the largest single still rounds down to it; only a
    // result that rounds to infinity is an overflow.
    const float f = static_cast<float>(value);
    if (std::isinf(f)) throw RuntimeError(ErrorCode::Overflow);
    return f;
}

double divide(double dividend, double divisor)
{
    if (divisor == 0.0) {
        throw RuntimeError(dividend == 0.0 || std::isnan(dividend) ? ErrorCode::InvalidOperation
                                                                   : ErrorCode::DivisionByZero);
    }
    return dividend / divisor;
}

double squareRoot(double value)
{
    if (value < 0.0 || std::isnan(value)) throw RuntimeError(ErrorCode::InvalidOperation);
    return std::sqrt(value);
}

double power(double base, double exponent) { return std::pow(base, exponent); }

} // namespace rt
