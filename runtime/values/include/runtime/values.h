#pragma once
// Value services: the one text-to-number conversion that every numeric test
// and every read of an input box goes through, the number-to-text forms the
// results are shown in, and the float status test that turns a bad double
// result into a typed run-time error. Plain C++, locale-independent.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// The accepted number grammar: optional blanks (space, tab) around, an optional
// sign, decimal digits with at most one full stop and at least one digit, an
// optional exponent (e or E, optional sign, digits). Nothing else: no grouping
// separators, no hex, no inf/nan. A value too large for a double is not a number;
// one too small becomes 0.
std::optional<double> parseNumber(std::string_view text);

bool isNumeric(std::string_view text);
// The text is written as a number by that grammar, whatever its size: true
// for "1e999" too, which is no number.
bool hasNumberForm(std::string_view text);

// Both raise TypeMismatch for a text that is not numeric; toSingle raises
// Overflow for a value beyond the single-precision range.
double toDouble(std::string_view text);
float toSingle(std::string_view text);

// A numeric text read once for the two readings a box's entry gets: as a
// double (what toDouble gives) and as a single (what toSingle gives; nothing
// where toSingle raises Overflow).
struct Number {
    double value;
    std::optional<float> single;
};
// Nothing for a text that is not numeric.
std::optional<Number> readNumber(std::string_view text);
// The single of a number read, or the Overflow that toSingle raises.
float toSingle(const Number& number);

// A figure's text in room of its own, as the forms below write it: a run's
// figures are made for every row of a schedule, and a heap string each, then
// copied on, cost more than making them. Room for the longest: "0.00" of the
// largest single, 39 digits, a sign, the point and two decimals.
struct FigureText {
    std::array<char, 48> chars;
    std::uint8_t size = 0;

    std::string_view view() const { return {chars.data(), size}; }
    operator std::string_view() const { return view(); }
    std::string text() const { return std::string(view()); }
    friend bool operator==(const FigureText& a, std::string_view b) { return a.view() == b; }
};

// Single to text: at most seven significant digits, no trailing zeros, no point
// for a whole number, "0.25" below 1; E notation outside 1e-4 .. 1e7.
std::string singleToText(float value);
FigureText singleText(float value);

std::string int16ToText(std::int16_t value);
FigureText int16Text(std::int16_t value);

// The patterns "0.00" and "###0.00", which give the same text: at least one
// integer digit, exactly two decimals, no grouping, a minus sign before a
// negative value. Rounds the exact binary value to the nearest hundredth; an
// exactly halfway value rounds away from zero.
std::string formatFixed2(float value);
FigureText fixed2Text(float value);
// What toDouble and toSingle give for formatFixed2(value), without reading
// the text back.
double fixed2Value(float value);
float fixed2Single(float value);

// Removes leading and trailing blanks (U+0020).
std::string trim(std::string_view text);

// Exact comparison, code unit by code unit.
inline bool textEquals(std::string_view a, std::string_view b) { return a == b; }

// The float status test. Every formula computes in double and hands its result
// to single(), which rounds it once and raises InvalidOperation for a NaN and
// Overflow for a value beyond the single range. divide() and squareRoot() raise
// before the fault can turn into an infinity or a NaN.
float single(double value);
double divide(double dividend, double divisor);
double squareRoot(double value);
double power(double base, double exponent);

} // namespace rt
