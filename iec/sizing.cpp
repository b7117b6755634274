#include "iec/sizing.h"

#include "iec/if97.h"
#include "vocabulary/kv_series.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>

namespace iec {

namespace {

// The numerical constants of IEC 60534-2-1 for Kv, with flows in m³/h or
// kg/h, pressures in kPa, densities in kg/m³, diameters in mm and kinematic
// viscosity in m²/s.
constexpr double kN1 = 0.1;
constexpr double kN2 = 1.60e-3;
constexpr double kN4 = 7.07e-2;
constexpr double kN5 = 1.80e-3;
constexpr double kN6 = 3.16;
constexpr double kTurbulentReynolds = 10000;
constexpr double kCelsiusZero = 273.15;
constexpr double kMaxSteamTemperatureC = 800;
constexpr double kMaxLiquidTemperatureC = if97::kRegion1MaxTemperatureK - kCelsiusZero;
constexpr int kMaxIterations = 10000;

bool inUnitRange(double v) { return v > 0 && v <= 1; }

std::optional<Error> checkFactors(const ValveFactors& f)
{
    for (const double v : {f.fl, f.xt, f.fd, f.xfz}) {
        if (!inUnitRange(v)) return Error{Problem::factorOutOfRange, v, v > 1 ? 1.0 : 0.0};
    }
    return std::nullopt;
}

std::optional<Error> checkGeometry(const Geometry& g)
{
    for (const auto& v : {g.valveMm, g.inletMm, g.outletMm}) {
        if (v && !(*v > 0)) return Error{Problem::diameterOutOfRange, *v, 0};
    }
    if (g.valveMm) {
        for (const auto& pipe : {g.inletMm, g.outletMm}) {
            if (pipe && *pipe < *g.valveMm) return Error{Problem::diameterOutOfRange, *pipe, *g.valveMm};
        }
    }
    return std::nullopt;
}

std::optional<Error> checkPressures(double p1, double p2, double maxP1)
{
    if (!(p1 > 0) || !(p1 <= maxP1)) return Error{Problem::inletPressureOutOfRange, p1, p1 > 0 ? maxP1 : 0};
    if (!(p2 < p1)) return Error{Problem::outletNotBelowInlet, p2, p1};
    if (!(p2 > 0)) return Error{Problem::outletNotPositive, p2, 0};
    return std::nullopt;
}

// The reducers' loss coefficients (the standard's ζ): the sum that sets F_P
// and the inlet's share that sets F_LP and x_TP. Zero without reducers.
struct Reducers {
    double d = 0;          // valve size, mm; 0 when there are no reducers
    double sum = 0;        // ζ1 + ζ2 + ζB1 − ζB2
    double inlet = 0;      // ζ1 + ζB1

    bool present() const { return d > 0; }
    double fp(double c) const
    {
        const double r = c / (d * d);
        return present() ? 1 / std::sqrt(1 + sum / kN2 * r * r) : 1;
    }
};

Reducers reducers(const Geometry& g)
{
    Reducers z;
    if (!g.valveMm || (!g.inletMm && !g.outletMm)) return z;
    const double d = *g.valveMm;
    const double a1 = d / g.inletMm.value_or(d);
    const double a2 = d / g.outletMm.value_or(d);
    const double zeta1 = 0.5 * (1 - a1 * a1) * (1 - a1 * a1);
    const double zeta2 = 1.0 * (1 - a2 * a2) * (1 - a2 * a2);
    const double bernoulli1 = 1 - a1 * a1 * a1 * a1;
    const double bernoulli2 = 1 - a2 * a2 * a2 * a2;
    z.sum = zeta1 + zeta2 + bernoulli1 - bernoulli2;
    z.inlet = zeta1 + bernoulli1;
    if (z.sum != 0 || z.inlet != 0) z.d = d;
    return z;
}

// The fixed point of c = next(c), from c0: F_P, F_LP and x_TP fall as the
// Kv they are worked from rises, so the iteration settles, slower the nearer
// the reducers come to passing the flow at no Kv at all. None when it does
// not settle: then no valve of that size passes the flow in those pipes.
template <typename Next>
std::optional<double> settle(double c0, Next next)
{
    double c = c0;
    for (int i = 0; i < kMaxIterations; ++i) {
        const double n = next(c);
        if (!std::isfinite(n)) return std::nullopt;
        if (std::fabs(n - c) <= 1e-12 * c) return n;
        c = n;
    }
    return std::nullopt;
}

// F_R for full-size trim, from the Reynolds number at a trial Kv.
double reynoldsFactor(double fl, double ci, double d, double rev)
{
    const double cd = ci / (d * d);
    const double n1 = kN2 / (cd * cd);
    const double laminar = 0.026 / fl * std::sqrt(n1 * rev);
    if (rev < 10) return std::min(laminar, 1.0);
    const double transitional = 1 + 0.33 * std::sqrt(fl) / std::sqrt(std::sqrt(n1)) * std::log10(rev / kTurbulentReynolds);
    return std::min({transitional, laminar, 1.0});
}

LiquidOutcome sizeLiquidChecked(const LiquidCase& c)
{
    const double p1 = c.p1KPaAbs;
    const double dp = p1 - c.p2KPaAbs;
    const LiquidProperties& l = c.liquid;
    const ValveFactors& v = c.valve;
    const double ff = 0.96 - 0.28 * std::sqrt(l.vapourPressureKPa / l.criticalPressureKPa);
    const double relative = l.densityKgM3 / referenceWaterDensity();
    const double chokeHead = p1 - ff * l.vapourPressureKPa;
    const Reducers z = reducers(c.geometry);

    const auto flp = [&](double kv) {
        if (!z.present()) return v.fl;
        const double r = kv / (z.d * z.d);
        return v.fl / std::sqrt(1 + v.fl * v.fl / kN2 * z.inlet * r * r);
    };
    const auto choked = [&](double kv) {
        const double ratio = flp(kv) / z.fp(kv);
        return dp >= ratio * ratio * chokeHead;
    };
    const auto kvAt = [&](double kv) {
        if (choked(kv)) return c.flowM3h / (kN1 * flp(kv)) * std::sqrt(relative / chokeHead);
        return c.flowM3h / (kN1 * z.fp(kv)) * std::sqrt(relative / dp);
    };
    const auto settled = settle(c.flowM3h / kN1 * std::sqrt(relative / dp), kvAt);
    if (!settled) return Error{Problem::reducersLimitFlow, c.flowM3h, *c.geometry.valveMm};
    double kv = *settled;

    LiquidResult r{};
    r.p1KPa = p1;
    r.p2KPa = c.p2KPaAbs;
    r.dpKPa = dp;
    r.densityKgM3 = l.densityKgM3;
    r.vapourPressureKPa = l.vapourPressureKPa;
    r.viscosityPaS = l.viscosityPaS;
    r.ff = ff;
    r.fp = z.fp(kv);
    r.flp = flp(kv);
    const double limitRatio = r.flp / r.fp;
    r.chokedDpKPa = limitRatio * limitRatio * chokeHead;
    r.xf = dp / (p1 - l.vapourPressureKPa);
    r.xfz = v.xfz;
    r.fr = 1;
    const bool isChoked = choked(kv);

    // The Reynolds number needs the valve's size; the pipe before it, or a
    // pipe of the valve's own size, sets D.
    if (c.geometry.valveMm) {
        const double d = *c.geometry.valveMm;
        const double pipe = c.geometry.inletMm.value_or(d);
        const double nu = l.viscosityPaS / l.densityKgM3;
        const auto reynolds = [&](double ci) {
            return kN4 * v.fd * c.flowM3h / (nu * std::sqrt(ci * v.fl)) *
                   std::sqrt(std::sqrt(v.fl * v.fl * ci * ci / (kN2 * pipe * pipe * pipe * pipe) + 1));
        };
        r.reynolds = reynolds(kv);
        if (*r.reynolds < kTurbulentReynolds && !isChoked) {
            // Not turbulent: the standard's search. A trial Kv 30 % above the
            // turbulent one, raised by 30 % until the turbulent Kv over F_R
            // at it fits within it; the trial value is the answer.
            double ci = 1.3 * kv;
            double fr = reynoldsFactor(v.fl, ci, d, reynolds(ci));
            for (int i = 0; i < kMaxIterations && kv / fr > ci; ++i) {
                ci *= 1.3;
                fr = reynoldsFactor(v.fl, ci, d, reynolds(ci));
            }
            r.reynolds = reynolds(ci);
            r.fr = fr;
            kv = ci;
        }
    }
    r.kv = kv;
    if (isChoked) {
        r.regime = Regime::choked;
    } else if (r.xf >= limitRatio * limitRatio) {
        r.regime = Regime::cavitation;
    } else if (r.xf >= v.xfz) {
        r.regime = Regime::incipientCavitation;
    } else {
        r.regime = Regime::normal;
    }
    return r;
}

} // namespace

double referenceWaterDensity()
{
    static const double rho0 = 1 / if97::liquidSpecificVolume(kAtmosphereKPa / 1000, 15 + kCelsiusZero);
    return rho0;
}

LiquidOutcome sizeLiquid(const LiquidCase& c)
{
    if (!(c.flowM3h > 0)) return Error{Problem::flowNotPositive, c.flowM3h, 0};
    if (auto e = checkPressures(c.p1KPaAbs, c.p2KPaAbs, if97::kMaxPressureMPa * 1000)) return *e;
    const LiquidProperties& l = c.liquid;
    if (!(l.densityKgM3 > 0)) return Error{Problem::fluidPropertyOutOfRange, l.densityKgM3, 0};
    if (!(l.viscosityPaS > 0)) return Error{Problem::fluidPropertyOutOfRange, l.viscosityPaS, 0};
    if (!(l.vapourPressureKPa >= 0)) return Error{Problem::fluidPropertyOutOfRange, l.vapourPressureKPa, 0};
    if (!(l.vapourPressureKPa < c.p1KPaAbs))
        return Error{Problem::fluidPropertyOutOfRange, l.vapourPressureKPa, c.p1KPaAbs};
    if (!(l.criticalPressureKPa > l.vapourPressureKPa))
        return Error{Problem::fluidPropertyOutOfRange, l.criticalPressureKPa, l.vapourPressureKPa};
    if (auto e = checkFactors(c.valve)) return *e;
    if (auto e = checkGeometry(c.geometry)) return *e;
    return sizeLiquidChecked(c);
}

namespace {

// The water's properties at the case's inlet from `properties(p1 kPa abs,
// t °C)` once the case's own figures pass, or why they do not.
template <typename Properties>
LiquidOutcome sizeWaterWith(const WaterCase& c, Properties properties)
{
    if (!(c.temperatureC >= 0) || !(c.temperatureC <= kMaxLiquidTemperatureC))
        return Error{Problem::temperatureOutsideLiquid, c.temperatureC, c.temperatureC >= 0 ? kMaxLiquidTemperatureC : 0};
    const double p1 = c.p1KPaAbs;
    if (!(p1 > 0) || !(p1 <= if97::kMaxPressureMPa * 1000))
        return Error{Problem::inletPressureOutOfRange, p1, p1 > 0 ? if97::kMaxPressureMPa * 1000 : 0};
    if (!(c.dpKPa > 0)) return Error{Problem::outletNotBelowInlet, p1 - c.dpKPa, p1};
    const auto water = properties(p1, c.temperatureC);
    if (const auto* e = std::get_if<Error>(&water)) return *e;
    const LiquidCase l{c.flowM3h, p1, p1 - c.dpKPa, std::get<LiquidProperties>(water), c.valve, c.geometry};
    return sizeLiquid(l);
}

// Liquid water by IF97 at p1 and t, or that it boils there.
std::variant<LiquidProperties, Error> waterAt(double p1KPa, double temperatureC)
{
    const double t = temperatureC + kCelsiusZero;
    const double pv = if97::saturationPressure(t) * 1000;
    if (!(p1KPa > pv)) return Error{Problem::waterBoilsAtInlet, p1KPa, pv};
    const double rho = 1 / if97::liquidSpecificVolume(p1KPa / 1000, t);
    return LiquidProperties{rho, pv, if97::kCriticalPressureMPa * 1000, if97::viscosity(t, rho)};
}

// Steam by IF97 at p1, at t or saturated, or why it cannot be taken at t.
std::variant<InletProperties::Steam, Error> steamAt(double p1KPa, std::optional<double> temperatureC)
{
    const double ts = if97::saturationTemperature(p1KPa / 1000) - kCelsiusZero;
    const double tc = temperatureC.value_or(ts);
    if (temperatureC) {
        if (!(tc >= ts)) return Error{Problem::superheatBelowSaturation, tc, ts};
        if (!(tc <= kMaxSteamTemperatureC)) return Error{Problem::steamTemperatureAboveRange, tc, kMaxSteamTemperatureC};
    }
    const if97::Vapour vapour = if97::vapour(p1KPa / 1000, tc + kCelsiusZero);
    return InletProperties::Steam{tc, 1 / vapour.specificVolume, vapour.speedOfSound};
}

// Region 2 holds every superheat up to 800 °C below the saturation pressure
// at 350 °C; above it saturated steam lies in region 3.
double maxSteamP1()
{
    static const double maxP1 = if97::saturationPressure(if97::kRegion1MaxTemperatureK) * 1000;
    return maxP1;
}

// The steam's properties at the case's inlet from `properties(p1 kPa abs,
// t °C or none)` once the case's own figures pass, or why they do not.
template <typename Properties>
SteamOutcome sizeSteamWith(const SteamCase& c, Properties properties)
{
    if (!(c.flowKgH > 0)) return Error{Problem::flowNotPositive, c.flowKgH, 0};
    const double maxP1 = maxSteamP1();
    const double minP1 = if97::kTriplePressureMPa * 1000;
    const double p1 = c.p1KPaAbs;
    if (!(p1 >= minP1) || !(p1 <= maxP1)) return Error{Problem::inletPressureOutOfRange, p1, p1 >= minP1 ? maxP1 : minP1};
    if (auto e = checkPressures(p1, c.p2KPaAbs, maxP1)) return *e;
    if (auto e = checkFactors(c.valve)) return *e;
    if (auto e = checkGeometry(c.geometry)) return *e;
    const auto steam = properties(p1, c.temperatureC);
    if (const auto* e = std::get_if<Error>(&steam)) return *e;
    const auto& inlet = std::get<InletProperties::Steam>(steam);
    const double tc = inlet.temperatureC;
    const double rho = inlet.densityKgM3;
    const double w = inlet.speedOfSoundMS;
    const double kappa = w * w * rho / (p1 * 1000);
    const double fgamma = kappa / 1.40;
    const double x = (p1 - c.p2KPaAbs) / p1;
    const double xt = c.valve.xt;
    const Reducers z = reducers(c.geometry);

    const auto xtp = [&](double kv) {
        if (!z.present()) return xt;
        const double fp = z.fp(kv);
        const double r = kv / (z.d * z.d);
        return xt / (fp * fp) / (1 + xt * z.inlet / kN5 * r * r);
    };
    struct Point {
        double xs;
        double y;
        double kv;
    };
    const auto at = [&](double kv) {
        const double limit = fgamma * xtp(kv);
        const double xs = std::min(x, limit);
        const double y = std::max(1 - xs / (3 * limit), 2.0 / 3.0);
        return Point{xs, y, c.flowKgH / (kN6 * z.fp(kv) * y * std::sqrt(xs * p1 * rho))};
    };
    const auto settled = settle(at(1).kv, [&](double k) { return at(k).kv; });
    if (!settled) return Error{Problem::reducersLimitFlow, c.flowKgH, *c.geometry.valveMm};
    const double kv = *settled;
    const Point p = at(kv);

    SteamResult r{};
    r.kv = p.kv;
    r.regime = x >= fgamma * xtp(kv) ? Regime::choked : Regime::normal;
    r.p1KPa = p1;
    r.p2KPa = c.p2KPaAbs;
    r.temperatureC = tc;
    r.saturated = !c.temperatureC;
    r.densityKgM3 = rho;
    r.kappa = kappa;
    r.fgamma = fgamma;
    r.x = x;
    r.xSized = p.xs;
    r.xtp = xtp(kv);
    r.y = p.y;
    r.fp = z.fp(kv);
    return r;
}

} // namespace

template <typename Value, typename Work>
std::variant<Value, Error> InletProperties::kept(Slots<Value>& slots, double p1, std::optional<double> t, Work work)
{
    const auto p = std::bit_cast<std::uint64_t>(p1);
    const auto tBits = t ? std::bit_cast<std::uint64_t>(*t) : 0;
    // The low bits of a figure typed in a few digits are mostly noise of its
    // binary form; folded with the high ones they spread such figures well.
    std::uint64_t h = (p ^ (p >> 29)) * 0x9E3779B97F4A7C15u ^ (tBits ^ (tBits >> 31));
    h *= 0xBF58476D1CE4E5B9u;
    Known<Value>& slot = slots[(h >> 58) % slots.size()];
    if (slot.used && slot.p1 == p && slot.t == tBits && slot.hasT == t.has_value()) return slot.value;
    const std::variant<Value, Error> worked = work();
    // A refused inlet is refused at once again, and is no figure worth keeping.
    if (const auto* v = std::get_if<Value>(&worked)) slot = {p, tBits, t.has_value(), *v, true};
    return worked;
}

std::variant<LiquidProperties, Error> InletProperties::water(double p1KPaAbs, double temperatureC)
{
    return kept(m_water, p1KPaAbs, temperatureC, [&] { return waterAt(p1KPaAbs, temperatureC); });
}

std::variant<InletProperties::Steam, Error> InletProperties::steam(double p1KPaAbs, std::optional<double> temperatureC)
{
    return kept(m_steam, p1KPaAbs, temperatureC, [&] { return steamAt(p1KPaAbs, temperatureC); });
}

LiquidOutcome sizeWater(const WaterCase& c) { return sizeWaterWith(c, waterAt); }

LiquidOutcome sizeWater(const WaterCase& c, InletProperties& known)
{
    return sizeWaterWith(c, [&](double p1, double t) { return known.water(p1, t); });
}

SteamOutcome sizeSteam(const SteamCase& c) { return sizeSteamWith(c, steamAt); }

SteamOutcome sizeSteam(const SteamCase& c, InletProperties& known)
{
    return sizeSteamWith(c, [&](double p1, std::optional<double> t) { return known.steam(p1, t); });
}


namespace {

// The case with the series value's own nominal diameter as the valve's size
// when the case says anything of sizes; a pipe no larger than it drops out.
Geometry atSeriesValue(const Geometry& g, std::size_t i)
{
    const double d = vocab::kNominalDiameters[i];
    Geometry s{d, g.inletMm, g.outletMm};
    if (s.inletMm && *s.inletMm <= d) s.inletMm.reset();
    if (s.outletMm && *s.outletMm <= d) s.outletMm.reset();
    return s;
}

template <typename Case, typename Size>
SeriesOutcome choose(const Case& c, Size size)
{
    SeriesChoice choice{std::nullopt, 0, Regime::normal};
    const Geometry& g = c.geometry;
    if (!g.valveMm && !g.inletMm && !g.outletMm) {
        // Without sizes the Kv needed is the same for every value.
        const auto outcome = size(c);
        if (const auto* e = std::get_if<Error>(&outcome)) return *e;
        const auto& r = std::get<0>(outcome);
        choice.kv = r.kv;
        choice.regime = r.regime;
        choice.kvs = smallestSeriesKv(r.kv);
        return choice;
    }
    for (std::size_t i = 0; i < vocab::kKvSeries.size(); ++i) {
        Case at = c;
        at.geometry = atSeriesValue(c.geometry, i);
        const auto outcome = size(at);
        if (const auto* e = std::get_if<Error>(&outcome)) {
            // A value whose size the reducers choke does not pass; a larger may.
            if (e->problem == Problem::reducersLimitFlow) continue;
            return *e;
        }
        const auto& r = std::get<0>(outcome);
        choice.kv = r.kv;
        choice.regime = r.regime;
        if (vocab::kKvSeries[i] >= r.kv) {
            choice.kvs = vocab::kKvSeries[i];
            return choice;
        }
    }
    return choice;
}

} // namespace

std::optional<double> smallestSeriesKv(double kv)
{
    for (const double kvs : vocab::kKvSeries) {
        if (kvs >= kv) return kvs;
    }
    return std::nullopt;
}

SeriesOutcome iecKvs(const WaterCase& c) { return choose(c, [](const WaterCase& w) { return sizeWater(w); }); }
SeriesOutcome iecKvs(const SteamCase& c) { return choose(c, [](const SteamCase& s) { return sizeSteam(s); }); }

SeriesOutcome iecKvs(const WaterCase& c, InletProperties& known)
{
    return choose(c, [&](const WaterCase& w) { return sizeWater(w, known); });
}

SeriesOutcome iecKvs(const SteamCase& c, InletProperties& known)
{
    return choose(c, [&](const SteamCase& s) { return sizeSteam(s, known); });
}

} // namespace iec
