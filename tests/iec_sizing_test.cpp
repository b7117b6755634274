// The IEC 60534-2-1 sizing on the standard's own liquid examples, the HVAC
// cases that the check was built for, reducers and viscous flow against
// Python's fluids, the regimes at their bounds, the choice from the series
// and the errors of cases out of range. Each figure says where it is from.

#include "iec/sizing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

using iec::Regime;

iec::LiquidResult liquid(const iec::LiquidOutcome& o)
{
    if (const auto* e = std::get_if<iec::Error>(&o)) {
        ADD_FAILURE() << "error " << static_cast<int>(e->problem) << " at " << e->value;
        return {};
    }
    return std::get<iec::LiquidResult>(o);
}

iec::SteamResult steam(const iec::SteamOutcome& o)
{
    if (const auto* e = std::get_if<iec::Error>(&o)) {
        ADD_FAILURE() << "error " << static_cast<int>(e->problem) << " at " << e->value;
        return {};
    }
    return std::get<iec::SteamResult>(o);
}

iec::ValveFactors withFl(double fl)
{
    iec::ValveFactors f = iec::typicalFactors(iec::ValveStyle::globe);
    f.fl = fl;
    return f;
}

iec::ValveFactors withXt(double xt)
{
    iec::ValveFactors f = iec::typicalFactors(iec::ValveStyle::globe);
    f.xt = xt;
    return f;
}

// Gauge pressures as the HVAC cases give them.
double barGauge(double bar) { return bar * 100 + iec::kAtmosphereKPa; }

TEST(IecLiquid, StandardExamplesAsFluidsReproducesThem)
{
    // IEC 60534-2-1's liquid examples 1 (globe) and 2 (ball): water at
    // 965.4 kg/m³, p_v 70.1 kPa, p_c 22 120 kPa, μ 3.1472e-4 Pa s, 360 m³/h
    // from 680 to 220 kPa in a 150 mm (example 2: 100 mm) line the size of
    // the valve. Kv 164.995 and 238.058: fluids 1.0.22's reproduction.
    const iec::LiquidProperties water{965.4, 70.1, 22120, 3.1472e-4};
    struct Case {
        double fl;
        double fd;
        double d;
        double kv;
        Regime regime;
    };
    for (const Case& c : {Case{0.9, 0.46, 150, 164.995, Regime::incipientCavitation},
                          Case{0.6, 0.98, 100, 238.058, Regime::choked}}) {
        iec::ValveFactors f{c.fl, 0.7, c.fd, 0.4};
        const auto r = liquid(iec::sizeLiquid({360, 680, 220, water, f, {c.d, c.d, c.d}}));
        EXPECT_NEAR(r.kv, c.kv, 0.0005 * 1.5) << "F_L " << c.fl;
        EXPECT_EQ(r.regime, c.regime) << "F_L " << c.fl;
        EXPECT_NEAR(r.ff, 0.944238, 5e-7);  // the standard's F_F
        EXPECT_EQ(r.fp, 1);                  // no reducers: pipe and valve alike
        EXPECT_EQ(r.fr, 1);
        ASSERT_TRUE(r.reynolds);
        EXPECT_GT(*r.reynolds, 1e6);  // fluids: 2.97e6 and 6.60e6
    }
}

TEST(IecLiquid, HeatingWaterHighInABuilding)
{
    // Water at 95 °C, p1 150 kPa abs, Δp 50 kPa, 10 m³/h (the case,
    // worked by hand and by fluids + iapws): p_v 84.61 kPa, F_F 0.943. A ball
    // valve (F_L 0.6) chokes at 25.3 kPa: Kv 19.51. A globe valve (F_L 0.9)
    // chokes only at 56.9 kPa: Kv 13.88, but x_F 0.765 is past x_Fz 0.40,
    // short of F_L² 0.81: cavitation has begun.
    const auto ball = liquid(iec::sizeWater({10, 150, 50, 95, withFl(0.6), {}}));
    EXPECT_NEAR(ball.kv, 19.51, 0.005);
    EXPECT_EQ(ball.regime, Regime::choked);
    EXPECT_NEAR(ball.chokedDpKPa, 25.3, 0.05);
    const auto globe = liquid(iec::sizeWater({10, 150, 50, 95, withFl(0.9), {}}));
    EXPECT_NEAR(globe.kv, 13.88, 0.005);
    EXPECT_EQ(globe.regime, Regime::incipientCavitation);
    EXPECT_NEAR(globe.chokedDpKPa, 56.9, 0.05);
    EXPECT_NEAR(globe.xf, 0.765, 0.0005);
    EXPECT_NEAR(globe.vapourPressureKPa, 84.61, 0.005);
    EXPECT_NEAR(globe.ff, 0.943, 0.0005);
    EXPECT_EQ(globe.p1KPa, 150);
    EXPECT_EQ(globe.p2KPa, 100);
}

TEST(IecLiquid, ChilledWater)
{
    // 350 kW at 7/12 °C: 60.09 m³/h at 12 °C from IF97's enthalpies (the
    // issue's working), Δp 40 kPa at 300 kPa abs: Kv 95.03 by IEC, the
    // density at 12 °C nearly that of the reference water.
    const auto r = liquid(iec::sizeWater({60.09, 300, 40, 12, withFl(0.9), {}}));
    EXPECT_NEAR(r.kv, 95.03, 0.005);
    EXPECT_EQ(r.regime, Regime::normal);
    EXPECT_NEAR(r.densityKgM3, 999.59, 0.005);
}

TEST(IecLiquid, ReducersAndViscousFlowAsFluidsGivesThem)
{
    // 40 m³/h of water at 95 °C, 300 to 240 kPa abs, a 50 mm globe valve
    // between 80 mm pipes: fluids 1.0.22 with iapws's properties gives
    // Kv 54.6565 (50.67 without the reducers), with F_P 0.93535 taken at
    // the Kv without reducers. Ours takes F_P at the Kv it gives, the one
    // that passes the flow in those pipes: by hand, F_P 0.92573 and F_LP
    // 0.80476 at Kv 54.737, 0.15 % above fluids.
    const auto r = liquid(iec::sizeWater({40, 300, 60, 95, withFl(0.9), {50.0, 80.0, 80.0}}));
    EXPECT_NEAR(r.fp, 0.92573, 0.00005);
    EXPECT_NEAR(r.flp, 0.80476, 0.00005);
    EXPECT_NEAR(r.kv, 54.6565, 54.6565 * 0.005);
    EXPECT_NEAR(r.kv, 54.737, 0.0005);
    const auto bare = liquid(iec::sizeWater({40, 300, 60, 95, withFl(0.9), {}}));
    EXPECT_NEAR(bare.kv, 50.67, 0.005);
    EXPECT_EQ(bare.fp, 1);
    EXPECT_FALSE(bare.reynolds);

    // The standard's example liquid made 0.2 Pa s and 1 m³/h through a
    // 15 mm valve: Re_v 215 by fluids, far from turbulent. The standard's
    // search stops at the first trial Kv 30 % above the turbulent 0.4583
    // that holds it over F_R (0.866 there): fluids' Kv 0.59582.
    const iec::LiquidProperties syrup{965.4, 70.1, 22120, 0.2};
    const auto v = liquid(iec::sizeLiquid({1, 680, 220, syrup, withFl(0.9), {15.0, 15.0, 15.0}}));
    ASSERT_TRUE(v.reynolds);
    EXPECT_LT(*v.reynolds, 10000);
    EXPECT_LT(v.fr, 1);
    EXPECT_NEAR(v.kv, 0.59582, 0.000005);
    EXPECT_NEAR(v.fr, 0.86561, 0.000005);
}

TEST(IecLiquid, RegimeBounds)
{
    // The 95 °C case with a globe valve: x_F 0.7646, F_L² 0.81 at a drop of
    // 52.97 kPa, choked at 56.87 kPa.
    struct Case {
        double dp;
        double xfz;
        Regime regime;
    };
    for (const Case& c : {Case{50, 0.77, Regime::normal}, Case{50, 0.76, Regime::incipientCavitation},
                          Case{52.9, 0.40, Regime::incipientCavitation}, Case{53.0, 0.40, Regime::cavitation},
                          Case{56.8, 0.40, Regime::cavitation}, Case{56.9, 0.40, Regime::choked}}) {
        iec::ValveFactors f = withFl(0.9);
        f.xfz = c.xfz;
        const auto r = liquid(iec::sizeWater({10, 150, c.dp, 95, f, {}}));
        EXPECT_EQ(r.regime, c.regime) << "dp " << c.dp << ", x_Fz " << c.xfz;
    }
}

TEST(IecSteam, HvacCases)
{
    // The steam cases, x_T 0.7, saturated at the inlet; the figures
    // by a hand calculation with IF97, fluids + iapws 0.15 % lower by the
    // constants of its Z form (13.46 and 16.60).
    struct Case {
        double flow;
        double p1;
        double p2;
        double kv;
        Regime regime;
    };
    for (const Case& c : {Case{1000, barGauge(5), barGauge(0.5), 13.48, Regime::choked},
                          Case{1000, barGauge(5), barGauge(3.5), 16.63, Regime::normal},
                          Case{300, barGauge(1), barGauge(0.8), 20.98, Regime::normal}}) {
        const auto r = steam(iec::sizeSteam({c.flow, c.p1, c.p2, std::nullopt, withXt(0.7), {}}));
        EXPECT_NEAR(r.kv, c.kv, 0.005) << c.flow << " kg/h at " << c.p1 << " to " << c.p2;
        EXPECT_EQ(r.regime, c.regime);
        EXPECT_TRUE(r.saturated);
    }
    // To 0.5 bar g: x 0.748 past F_γ x_T 0.649, so sized at the limit, Y 2/3.
    const auto choked = steam(iec::sizeSteam({1000, barGauge(5), barGauge(0.5), std::nullopt, withXt(0.7), {}}));
    EXPECT_NEAR(choked.x, 0.748, 0.0005);
    EXPECT_NEAR(choked.fgamma * choked.xtp, 0.649, 0.0005);
    EXPECT_DOUBLE_EQ(choked.xSized, choked.fgamma * choked.xtp);
    EXPECT_DOUBLE_EQ(choked.y, 2.0 / 3.0);
    EXPECT_NEAR(choked.temperatureC, 158.92, 0.005);  // saturation at 6.01 bar abs
}

TEST(IecSteam, ReducersAndSuperheat)
{
    // 1000 kg/h from 5 to 3.5 bar g in a 32 mm valve between 50 mm pipes:
    // fluids 1.0.22 gives Kv 17.362 (F_P 0.95962 and x_TP 0.68921 at the Kv
    // without reducers); to 0.5 bar g choked, Kv 13.938. Ours takes F_P and
    // x_TP at the Kv they give: by hand F_P 0.95571, x_TP 0.68821 and Kv
    // 17.444, 0.47 % above fluids.
    const iec::Geometry reduced{32.0, 50.0, 50.0};
    const auto r = steam(iec::sizeSteam({1000, barGauge(5), barGauge(3.5), std::nullopt, withXt(0.7), reduced}));
    EXPECT_NEAR(r.fp, 0.95571, 0.00005);
    EXPECT_NEAR(r.xtp, 0.68821, 0.00005);
    EXPECT_NEAR(r.kv, 17.444, 0.0005);
    const auto c = steam(iec::sizeSteam({1000, barGauge(5), barGauge(0.5), std::nullopt, withXt(0.7), reduced}));
    EXPECT_EQ(c.regime, Regime::choked);
    EXPECT_NEAR(c.kv, 13.938, 13.938 * 0.005);

    // Superheat thins the steam: the same flow needs a larger valve.
    const auto hot = steam(iec::sizeSteam({1000, barGauge(5), barGauge(3.5), 250.0, withXt(0.7), {}}));
    EXPECT_FALSE(hot.saturated);
    EXPECT_GT(hot.kv, 16.63 * 1.03);
    EXPECT_LT(hot.densityKgM3, 3.17 * 0.85);
}

TEST(IecSeries, SmallestStandardValueThatPasses)
{
    const auto kvs = [](const iec::SeriesOutcome& o) { return std::get<iec::SeriesChoice>(o).kvs; };
    // The heating-water case: the ball valve needs 25 (the engine picks 16,
    // which passes at most 8.2 m³/h); the globe valve passes with 16.
    EXPECT_EQ(kvs(iec::iecKvs(iec::WaterCase{10, 150, 50, 95, withFl(0.6), {}})), 25);
    EXPECT_EQ(kvs(iec::iecKvs(iec::WaterCase{10, 150, 50, 95, withFl(0.9), {}})), 16);
    // Steam to 3.5 bar g needs 25; to 0.5 bar g 16 passes; the coil needs 25.
    EXPECT_EQ(kvs(iec::iecKvs(iec::SteamCase{1000, barGauge(5), barGauge(3.5), std::nullopt, withXt(0.7), {}})), 25);
    EXPECT_EQ(kvs(iec::iecKvs(iec::SteamCase{1000, barGauge(5), barGauge(0.5), std::nullopt, withXt(0.7), {}})), 16);
    EXPECT_EQ(kvs(iec::iecKvs(iec::SteamCase{300, barGauge(1), barGauge(0.8), std::nullopt, withXt(0.7), {}})), 25);
    // A required Kv on a standard value is passed by it: 10 m³/h at 1 bar of
    // the reference water itself is Kv 10.
    EXPECT_EQ(kvs(iec::iecKvs(iec::WaterCase{9.99, 300, 100, 15, withFl(0.9), {}})), 10);
    // Past the largest value: none, with the Kv the 350 valve would need.
    const auto big = std::get<iec::SeriesChoice>(iec::iecKvs(iec::WaterCase{400, 300, 100, 15, withFl(0.9), {}}));
    EXPECT_FALSE(big.kvs);
    EXPECT_GT(big.kv, 350);
    // Reducers cost capacity: Kv 15.7 in its own line passes with 16, but a
    // DN 32 valve (the series' size for 16) in a 65 mm line needs 25.
    EXPECT_EQ(kvs(iec::iecKvs(iec::WaterCase{15.7, 300, 100, 15, withFl(0.9), {}})), 16);
    EXPECT_EQ(kvs(iec::iecKvs(iec::WaterCase{15.7, 300, 100, 15, withFl(0.9), {std::nullopt, 65.0, 65.0}})), 25);
    // 100 m³/h in a 100 mm line: a 15 mm valve between reducers passes it at
    // no Kv, so the small values of the series are passed over, not refused.
    const iec::WaterCase crowded{100, 300, 100, 15, withFl(0.9), {15.0, 100.0, 100.0}};
    ASSERT_TRUE(std::holds_alternative<iec::Error>(iec::sizeWater(crowded)));
    EXPECT_EQ(std::get<iec::Error>(iec::sizeWater(crowded)).problem, iec::Problem::reducersLimitFlow);
    EXPECT_EQ(kvs(iec::iecKvs(crowded)), 160);
    // An error of the case comes back as it is.
    EXPECT_TRUE(std::holds_alternative<iec::Error>(iec::iecKvs(iec::WaterCase{10, 150, 0, 95, withFl(0.9), {}})));
}

TEST(IecErrors, OutOfRangeInputsAreTypedErrorsAtTheirBounds)
{
    using iec::Problem;
    const auto problem = [](const auto& outcome) -> std::optional<Problem> {
        if (const auto* e = std::get_if<iec::Error>(&outcome)) return e->problem;
        return std::nullopt;
    };
    const iec::ValveFactors globe = iec::typicalFactors(iec::ValveStyle::globe);
    // A figure that is no number is refused like one out of range.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct WaterRow {
        iec::WaterCase c;
        std::optional<Problem> expected;
    };
    iec::ValveFactors flOne = globe;
    flOne.fl = 1;
    iec::ValveFactors flPast = globe;
    flPast.fl = 1.0001;
    iec::ValveFactors xfzZero = globe;
    xfzZero.xfz = 0;
    for (const WaterRow& row : {
             WaterRow{{10, 300, 50, 0, globe, {}}, std::nullopt},
             WaterRow{{10, 300, 50, -0.01, globe, {}}, Problem::temperatureOutsideLiquid},
             WaterRow{{10, 20000, 50, 350, globe, {}}, std::nullopt},
             WaterRow{{10, 20000, 50, 350.01, globe, {}}, Problem::temperatureOutsideLiquid},
             WaterRow{{10, 80, 10, 95, globe, {}}, Problem::waterBoilsAtInlet},
             WaterRow{{10, 300, 0, 20, globe, {}}, Problem::outletNotBelowInlet},
             WaterRow{{10, 300, -5, 20, globe, {}}, Problem::outletNotBelowInlet},
             WaterRow{{10, 300, 300, 20, globe, {}}, Problem::outletNotPositive},
             WaterRow{{0, 300, 50, 20, globe, {}}, Problem::flowNotPositive},
             WaterRow{{10, 100000, 50, 20, globe, {}}, std::nullopt},
             WaterRow{{10, 100001, 50, 20, globe, {}}, Problem::inletPressureOutOfRange},
             WaterRow{{10, 300, 50, 20, flOne, {}}, std::nullopt},
             WaterRow{{10, 300, 50, 20, flPast, {}}, Problem::factorOutOfRange},
             WaterRow{{10, 300, 50, 20, xfzZero, {}}, Problem::factorOutOfRange},
             WaterRow{{10, 300, 50, 20, globe, {50.0, 50.0, std::nullopt}}, std::nullopt},
             WaterRow{{10, 300, 50, 20, globe, {50.0, 49.9, std::nullopt}}, Problem::diameterOutOfRange},
             WaterRow{{10, 300, 50, 20, globe, {0.0, std::nullopt, std::nullopt}}, Problem::diameterOutOfRange},
             WaterRow{{kNaN, 300, 50, 20, globe, {}}, Problem::flowNotPositive},
             WaterRow{{10, kNaN, 50, 20, globe, {}}, Problem::inletPressureOutOfRange},
             WaterRow{{10, 300, kNaN, 20, globe, {}}, Problem::outletNotBelowInlet},
             WaterRow{{10, 300, 50, kNaN, globe, {}}, Problem::temperatureOutsideLiquid},
         }) {
        EXPECT_EQ(problem(iec::sizeWater(row.c)), row.expected)
            << row.c.flowM3h << " m3/h, " << row.c.p1KPaAbs << " kPa, " << row.c.temperatureC << " C";
    }

    struct SteamRow {
        iec::SteamCase c;
        std::optional<Problem> expected;
    };
    const double p1 = barGauge(5);  // saturated at 158.919 °C
    for (const SteamRow& row : {
             SteamRow{{1000, p1, p1, std::nullopt, globe, {}}, Problem::outletNotBelowInlet},
             SteamRow{{1000, p1, p1 + 1, std::nullopt, globe, {}}, Problem::outletNotBelowInlet},
             SteamRow{{1000, p1, 0, std::nullopt, globe, {}}, Problem::outletNotPositive},
             SteamRow{{1000, p1, 200, 158.91, globe, {}}, Problem::superheatBelowSaturation},
             SteamRow{{1000, p1, 200, 158.92, globe, {}}, std::nullopt},
             SteamRow{{1000, p1, 200, 800, globe, {}}, std::nullopt},
             SteamRow{{1000, p1, 200, 800.01, globe, {}}, Problem::steamTemperatureAboveRange},
             SteamRow{{1000, 16529, 200, std::nullopt, globe, {}}, std::nullopt},
             SteamRow{{1000, 16530, 200, std::nullopt, globe, {}}, Problem::inletPressureOutOfRange},
             SteamRow{{1000, 0.5, 0.2, std::nullopt, globe, {}}, Problem::inletPressureOutOfRange},
             SteamRow{{-1, p1, 200, std::nullopt, globe, {}}, Problem::flowNotPositive},
             SteamRow{{1000, p1, kNaN, std::nullopt, globe, {}}, Problem::outletNotBelowInlet},
             SteamRow{{1000, p1, 200, kNaN, globe, {}}, Problem::superheatBelowSaturation},
         }) {
        EXPECT_EQ(problem(iec::sizeSteam(row.c)), row.expected) << row.c.p1KPaAbs << " to " << row.c.p2KPaAbs;
    }
}

// Figures kept from earlier cases give each case what working it afresh
// gives, to the last bit: kept by exactly their inlet (a p1 one bit off, the
// same p1 saturated and superheated, a case that boils or lies below
// saturation between two that do not), and still after more inlets than are kept have come and gone.
TEST(IecInletProperties, KeptFiguresAreThoseWorkedAfresh)
{
    const double p1 = barGauge(5);
    std::vector<iec::WaterCase> water = {
        {10, 150, 50, 95, withFl(0.6), {}},
        {10, std::nextafter(150.0, 200.0), 50, 95, withFl(0.6), {}},
        {10, 150, 50, std::nextafter(95.0, 0.0), withFl(0.6), {}},
        {10, 150, 50, 120, withFl(0.6), {}},  // boils
        {15.7, 300, 100, 15, withFl(0.9), {std::nullopt, 65.0, 65.0}},
        {10, 150, 50, 95, withFl(0.6), {}},
    };
    std::vector<iec::SteamCase> steam = {
        {1000, p1, barGauge(3.5), std::nullopt, withXt(0.7), {}},
        {1000, p1, barGauge(3.5), 200, withXt(0.7), {}},
        {1000, p1, barGauge(3.5), 100, withXt(0.7), {}},  // below saturation
        {1000, p1, barGauge(3.5), 0.0, withXt(0.7), {}},  // the bits of no temperature at all
        {1000, p1, barGauge(3.5), std::nullopt, withXt(0.7), {std::nullopt, 65.0, 65.0}},
        {1000, p1, barGauge(3.5), std::nullopt, withXt(0.7), {}},
    };
    for (int i = 0; i < 200; ++i) {
        water.push_back({10, 150 + i * 0.1, 50, 20.0 + i % 7, withFl(0.9), {}});
        steam.push_back({1000, p1 + i * 0.1, barGauge(3.5), i % 2 == 0 ? std::nullopt : std::optional(200.0 + i % 5),
                         withXt(0.7), {}});
    }
    water.push_back(water.front());
    steam.push_back(steam.front());
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    const auto same = [&](const auto& kept, const auto& afresh) {
        ASSERT_EQ(kept.index(), afresh.index());
        if (const auto* e = std::get_if<iec::Error>(&afresh)) {
            EXPECT_EQ(std::get<iec::Error>(kept).problem, e->problem);
            EXPECT_EQ(bits(std::get<iec::Error>(kept).value), bits(e->value));
            return;
        }
        const auto& a = std::get<0>(afresh);
        const auto& k = std::get<0>(kept);
        EXPECT_EQ(bits(k.kv), bits(a.kv));
        EXPECT_EQ(bits(k.densityKgM3), bits(a.densityKgM3));
        EXPECT_EQ(k.regime, a.regime);
    };
    const auto sameSeries = [](const iec::SeriesOutcome& kept, const iec::SeriesOutcome& afresh) {
        ASSERT_EQ(kept.index(), afresh.index());
        if (const auto* a = std::get_if<iec::SeriesChoice>(&afresh)) {
            EXPECT_EQ(std::get<iec::SeriesChoice>(kept).kvs, a->kvs);
        }
    };
    iec::InletProperties known;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : water) {
            same(iec::sizeWater(c, known), iec::sizeWater(c));
            sameSeries(iec::iecKvs(c, known), iec::iecKvs(c));
        }
        for (const auto& c : steam) {
            same(iec::sizeSteam(c, known), iec::sizeSteam(c));
            sameSeries(iec::iecKvs(c, known), iec::iecKvs(c));
        }
    }
}

TEST(IecValveStyles, NamesFindTheirRows)
{
    for (const auto& row : iec::kValveStyles) {
        EXPECT_EQ(iec::valveStyle(row.name), row.style) << row.name;
        EXPECT_EQ(&iec::typicalFactors(row.style), &row.factors) << row.name;
    }
    EXPECT_FALSE(iec::valveStyle("Globe"));
    EXPECT_FALSE(iec::valveStyle(""));
}

} // namespace
