#pragma once
// Water and steam by IAPWS-IF97 (the revised release of 2007): the liquid of
// region 1, the vapour of region 2, the saturation line of region 4, and the
// dynamic viscosity by the IAPWS 2008 formulation without its critical
// enhancement, as industrial tools do. Pressures in MPa and temperatures in K,
// the release's own units; each function takes its arguments inside the range
// its region is valid for, which the sizing checks before it asks.

namespace iec::if97 {

inline constexpr double kGasConstant = 0.461526;     // kJ/(kg K), the release's R
inline constexpr double kCriticalPressureMPa = 22.064;
inline constexpr double kCriticalTemperatureK = 647.096;
inline constexpr double kTriplePressureMPa = 611.213e-6;  // the lower end of the saturation line
inline constexpr double kRegion1MaxTemperatureK = 623.15;
inline constexpr double kMaxPressureMPa = 100;

// Region 4: the saturation pressure at a temperature, 273.15 K to the
// critical point (Eq. 30), and the saturation temperature at a pressure,
// 611.213 Pa to the critical point (Eq. 31).
double saturationPressure(double temperatureK);
double saturationTemperature(double pressureMPa);

// Region 1 (liquid, 273.15 K to 623.15 K, saturation pressure to 100 MPa):
// specific volume in m³/kg (Eq. 7 and Table 3).
double liquidSpecificVolume(double pressureMPa, double temperatureK);

// Region 2 (vapour, up to the saturation pressure below 623.15 K): specific
// volume in m³/kg and the speed of sound in m/s (Eq. 15 and Table 12).
double vapourSpecificVolume(double pressureMPa, double temperatureK);
double vapourSpeedOfSound(double pressureMPa, double temperatureK);
// Both from one working of the residual part, which they share.
struct Vapour {
    double specificVolume = 0;
    double speedOfSound = 0;
};
Vapour vapour(double pressureMPa, double temperatureK);

// Dynamic viscosity in Pa s at a temperature and density (IAPWS R12-08,
// Eq. 10 with the critical enhancement μ2 = 1).
double viscosity(double temperatureK, double densityKgM3);

} // namespace iec::if97
