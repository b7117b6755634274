#pragma once
// The sizing window as it is created: the window's own properties and every control with
// its name, kind, frame, caption, place and size in twips, font, tab index,
// tool tip and start state. A toolkit builds the window from this table.

#include "runtime/layout.h"

#include <span>
#include <string_view>

namespace window {

inline constexpr rt::Font kWindowFont{"黑体", 12, 134, 400};   // the window's own font
inline constexpr rt::Font kControlFont{"宋体", 10.5, 134, 400}; // every control's font

// What the pressure field is called for each medium: the caption beside it
// and the tool tips of the pressure box and its unit list. The window opens with water's.
struct PressureField {
    std::string_view caption, boxTip, listTip;
};
inline constexpr PressureField kWaterPressure{"压差:", "请输入压差值", "请选择压差单位"};
inline constexpr PressureField kSteamPressure{"入口压力:", "请输入入口压力值", "请选择入口压力单位"};

// The window's 16 × 16 icon of 16 colours, as XPM lines: a two-way valve
// with its actuator. The desktop files draw the same picture.
std::span<const char* const> valveIcon();

const rt::WindowLayout& sizingWindowLayout();

} // namespace window
