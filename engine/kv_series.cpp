#include "engine/kv_series.h"

namespace engine {

void bracketKv(double v, float& kvtest1, float& kvtest2)
{
    const auto store = [&](std::size_t lower, std::size_t upper) {
        kvtest1 = static_cast<float>(vocab::kKvSeries[lower]);
        kvtest2 = static_cast<float>(vocab::kKvSeries[upper]);
    };
    constexpr std::size_t last = vocab::kKvSeries.size() - 1;
    if (v >= 0 && v < vocab::kKvSeries[0]) store(0, 0);
    // Every band from 0.25 up to the one from 160 includes its lower bound only;
    // the band from 250 also includes 350.
    for (std::size_t i = 0; i + 1 < last; ++i) {
        if (v >= vocab::kKvSeries[i] && v < vocab::kKvSeries[i + 1]) store(i, i + 1);
    }
    if (v >= vocab::kKvSeries[last - 1] && v <= vocab::kKvSeries[last]) store(last - 1, last);
    if (v > vocab::kKvSeries[last]) store(last, last);
}

namespace {
// The series as stored, in single precision.
constexpr auto kKvSeriesSingle = [] {
    std::array<float, vocab::kKvSeries.size()> singles{};
    for (std::size_t i = 0; i < vocab::kKvSeries.size(); ++i) singles[i] = static_cast<float>(vocab::kKvSeries[i]);
    return singles;
}();
} // namespace

void nominalDiameter(float kv, std::int16_t& dn)
{
    for (std::size_t i = 0; i < kKvSeriesSingle.size(); ++i) {
        if (kv == kKvSeriesSingle[i]) dn = vocab::kNominalDiameters[i];
    }
}

} // namespace engine
