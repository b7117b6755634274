// Every text either is a number or is not; one that is converts to double
// without error, and to single either correctly rounded or with the overflow
// error, never to an infinity or garbage.

#include "runtime/errors.h"
#include "runtime/values.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = rt::parseNumber(text);
    if (rt::isNumeric(text) != parsed.has_value()) std::abort();
    if (!parsed) {
        try {
            rt::toSingle(text);
            std::abort();
        } catch (const rt::RuntimeError& e) {
            if (e.code() != rt::ErrorCode::TypeMismatch) std::abort();
        }
        return 0;
    }
    const double d = rt::toDouble(text);
    if (!std::isfinite(d) || d != *parsed) std::abort();
    // The grammar is a subset of strtod's: the same text gives the same double.
    if (text.find('\0') == std::string::npos) {
        const double ref = std::strtod(text.c_str(), nullptr);
        if (std::isfinite(ref) && ref != d && !(ref == 0 && d == 0)) std::abort();
    }
    constexpr double kOverflowBound = 3.4028235677973366e38;  // halfway above the largest single
    try {
        const float f = rt::toSingle(text);
        if (!std::isfinite(f)) std::abort();
        if (std::fabs(d) >= kOverflowBound) std::abort();
        if (std::fabs(d) >= static_cast<double>(std::numeric_limits<float>::min())) {
            const float ref = std::strtof(text.c_str(), nullptr);
            if (ref != f) std::abort();
        }
        (void)rt::formatFixed2(f);
        (void)rt::singleToText(f);
    } catch (const rt::RuntimeError& e) {
        if (e.code() != rt::ErrorCode::Overflow) std::abort();
        if (std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())) std::abort();
    }
    return 0;
}
