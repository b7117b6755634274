#pragma once
// Turbulent sizing by IEC 60534-2-1: the Kv a valve needs for a liquid
// (water by IAPWS-IF97, or any liquid whose properties are given) and for
// steam, with choked flow, the piping geometry factor of reducers, the
// Reynolds number factor, and for liquids the onset of cavitation. A second
// opinion beside the engine's own sizing, which it does not touch.
//
// Units as the user has them: pressures in kPa absolute, temperatures in °C,
// liquid flow in m³/h, steam flow in kg/h, diameters in mm.

#include "iec/valve_styles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

namespace iec {

inline constexpr double kAtmosphereKPa = 101.325;  // gauge + this = absolute

enum class Regime {
    normal,
    incipientCavitation,  // liquids: x_F reached x_Fz, below F_L²
    cavitation,           // liquids: x_F at or past F_L², not yet choked
    choked,
};

// Why a case cannot be sized; value is the figure refused, limit the bound it crossed.
enum class Problem {
    flowNotPositive,
    inletPressureOutOfRange,      // p1 not positive, or past the formulation's range
    outletNotBelowInlet,          // p2 ≥ p1 (a drop not positive)
    outletNotPositive,            // p2 ≤ 0 kPa abs
    temperatureOutsideLiquid,     // water: t outside 0 to 350 °C (IF97 region 1)
    waterBoilsAtInlet,            // water: p1 at or below the saturation pressure at t
    superheatBelowSaturation,     // steam: t below the saturation temperature at p1
    steamTemperatureAboveRange,   // steam: t above 800 °C
    fluidPropertyOutOfRange,      // a given liquid's ρ, p_v, p_c or μ
    factorOutOfRange,             // F_L, x_T, F_d or x_Fz outside (0, 1]
    diameterOutOfRange,           // a diameter not positive, or a pipe smaller than the valve
    reducersLimitFlow,            // no Kv of a valve of this size passes the flow in these pipes
};

struct Error {
    Problem problem;
    double value;
    double limit;
};

// The pipe around the valve, for F_P (reducers) and the Reynolds number.
// Without a valve size the piping factor is 1 and the flow is taken as
// turbulent; without pipes the valve sits in a pipe of its own size.
struct Geometry {
    std::optional<double> valveMm;   // d, the valve's nominal size
    std::optional<double> inletMm;   // D1, the pipe before the valve
    std::optional<double> outletMm;  // D2, the pipe after it
};

// A liquid as the standard's examples give it.
struct LiquidProperties {
    double densityKgM3;
    double vapourPressureKPa;   // p_v at the inlet temperature
    double criticalPressureKPa; // p_c
    double viscosityPaS;        // dynamic viscosity
};

struct LiquidCase {
    double flowM3h;
    double p1KPaAbs;
    double p2KPaAbs;
    LiquidProperties liquid;
    ValveFactors valve;
    Geometry geometry;
};

// Water: its properties from IF97 at p1 and t1.
struct WaterCase {
    double flowM3h;
    double p1KPaAbs;
    double dpKPa;  // across the valve and its reducers
    double temperatureC;
    ValveFactors valve;
    Geometry geometry;
};

// Steam: saturated at p1 when no temperature is given, else superheated.
struct SteamCase {
    double flowKgH;
    double p1KPaAbs;
    double p2KPaAbs;
    std::optional<double> temperatureC;
    ValveFactors valve;
    Geometry geometry;
};

// A liquid sizing: the Kv and the figures it was worked from.
struct LiquidResult {
    double kv;
    Regime regime;
    double p1KPa;             // absolute
    double p2KPa;             // absolute
    double dpKPa;
    double densityKgM3;
    double vapourPressureKPa;
    double viscosityPaS;
    double ff;                // liquid critical pressure ratio factor F_F
    double fp;                // piping geometry factor F_P (1 without reducers)
    double flp;               // F_LP, or F_L without reducers
    double chokedDpKPa;       // the drop at which the flow chokes
    double xf;                // Δp / (p1 − p_v)
    double xfz;
    double fr;                // Reynolds number factor F_R (1 when turbulent)
    std::optional<double> reynolds;  // Re_v, when a valve size is given
};

struct SteamResult {
    double kv;
    Regime regime;            // normal or choked
    double p1KPa;             // absolute
    double p2KPa;             // absolute
    double temperatureC;      // the inlet temperature used
    bool saturated;
    double densityKgM3;       // ρ1
    double kappa;             // isentropic exponent w²ρ/p
    double fgamma;            // F_γ = κ / 1.40
    double x;                 // Δp / p1
    double xSized;            // x, or F_γ x_TP when choked
    double xtp;               // x_TP, or x_T without reducers
    double y;                 // expansion factor Y
    double fp;
};

using LiquidOutcome = std::variant<LiquidResult, Error>;
using SteamOutcome = std::variant<SteamResult, Error>;

LiquidOutcome sizeLiquid(const LiquidCase& c);
LiquidOutcome sizeWater(const WaterCase& c);
SteamOutcome sizeSteam(const SteamCase& c);

// IF97's figures at the inlets met so far, each kept by exactly the p1 and
// t1 it was worked from: the rows of a schedule mostly share a few
// conditions, and the series of sizes a case is tried at shares its own. A
// fixed few, a new inlet taking the place of an old one.
class InletProperties {
public:
    // Water's ρ, p_v, p_c and μ at p1 (kPa abs) and t (°C), or that it boils
    // there; p1 and t within the ranges sizeWater checks first.
    std::variant<LiquidProperties, Error> water(double p1KPaAbs, double temperatureC);

    // Steam at p1 (kPa abs, within sizeSteam's range), saturated without a
    // temperature: the temperature taken, its density and speed of sound, or
    // why the temperature cannot be taken.
    struct Steam {
        double temperatureC;
        double densityKgM3;
        double speedOfSoundMS;
    };
    std::variant<Steam, Error> steam(double p1KPaAbs, std::optional<double> temperatureC);

private:
    template <typename Value>
    struct Known {
        std::uint64_t p1 = 0;  // the figures' bits: exactly these, no nearer
        std::uint64_t t = 0;
        bool hasT = false;
        Value value{};
        bool used = false;
    };
    template <typename Value>
    using Slots = std::array<Known<Value>, 64>;
    template <typename Value, typename Work>
    static std::variant<Value, Error> kept(Slots<Value>& slots, double p1, std::optional<double> t, Work work);

    Slots<LiquidProperties> m_water{};
    Slots<Steam> m_steam{};
};

// The same as sizeWater(c) and sizeSteam(c), the inlet's properties from
// (and into) `known`.
LiquidOutcome sizeWater(const WaterCase& c, InletProperties& known);
SteamOutcome sizeSteam(const SteamCase& c, InletProperties& known);

// The density of water at 15 °C and one atmosphere by IF97, the ρ0 of the
// relative density ρ1/ρ0.
double referenceWaterDensity();

// The smallest value of the standard Kv series (vocab::kKvSeries) that passes
// the flow by IEC, with the Kv and regime of the sizing at that value. When
// the case gives a valve size or a pipe, each value is sized with its own
// nominal diameter as d (a pipe no larger than that drops out: no reducer).
struct SeriesChoice {
    std::optional<double> kvs;  // none: even the largest value is too small
    double kv;                  // at the chosen value, or at the largest sized
    Regime regime;
};
using SeriesOutcome = std::variant<SeriesChoice, Error>;

SeriesOutcome iecKvs(const WaterCase& c);
SeriesOutcome iecKvs(const SteamCase& c);
SeriesOutcome iecKvs(const WaterCase& c, InletProperties& known);
SeriesOutcome iecKvs(const SteamCase& c, InletProperties& known);

// The smallest series value at or above a Kv sized without valve or pipe
// sizes, where every value needs the same Kv; none above the series.
std::optional<double> smallestSeriesKv(double kv);

} // namespace iec
