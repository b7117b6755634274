#pragma once
// The four unit lists and the seven conversions between a picked unit and the
// base unit (m3/h, lb/h, psi, kW). A conversion is keyed by the list's current
// text, compared exactly with every entry in turn; a text that matches no entry
// converts everything to 0.

#include <array>
#include <string_view>

namespace engine {

inline constexpr std::array<std::string_view, 4> kFlowUnits = {
    "立方米/时 (m3/h)", "升/秒 (l/s)", "升/分 (l/m)", "加仑/分 (gpm)"};
inline constexpr std::array<std::string_view, 4> kPressureUnits = {
    "磅/平方英寸 (psi)", "公斤/平方厘米(kg/cm2)", "千帕 (kPa)", "巴 (bar)"};
inline constexpr std::array<std::string_view, 2> kLoadUnits = {"千瓦 (kw)", "千卡/小时(kcal/h)"};
inline constexpr std::array<std::string_view, 4> kSteamFlowUnits = {
    "千克/时 (kg/h)", "千克/分 (kg/m)", "千克/秒 (kg/s)", "磅/时 (lb/h)"};

// Inward: the value in the picked unit to the base unit.
float flowCMH(const float& flow, std::string_view unit);
float zqflowLBH(const float& zqflow, std::string_view unit);
float pressurePSI(const float& pressure, std::string_view unit);
float loadKW(const float& load, std::string_view unit);

// Outward: a base-unit value to the picked unit.
float flowother(const float& flowCMH, std::string_view unit);
float pressureother(const float& pressurePSI, std::string_view unit);
float loadother(const float& loadKW, std::string_view unit);

} // namespace engine
