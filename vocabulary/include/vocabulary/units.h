#pragma once
// The entries of the four unit lists, cboUnits(0) to (3), in list order. The
// conversions key on these texts exactly, blanks and parentheses included.

#include <array>
#include <string_view>

namespace vocab {

inline constexpr std::array<std::string_view, 4> kFlowUnits = {
    "立方米/时 (m3/h)", "升/秒 (l/s)", "升/分 (l/m)", "加仑/分 (gpm)"};
inline constexpr std::array<std::string_view, 4> kPressureUnits = {
    "磅/平方英寸 (psi)", "公斤/平方厘米(kg/cm2)", "千帕 (kPa)", "巴 (bar)"};
inline constexpr std::array<std::string_view, 2> kLoadUnits = {"千瓦 (kw)", "千卡/小时(kcal/h)"};
inline constexpr std::array<std::string_view, 4> kSteamFlowUnits = {
    "千克/时 (kg/h)", "千克/分 (kg/m)", "千克/秒 (kg/s)", "磅/时 (lb/h)"};

} // namespace vocab
