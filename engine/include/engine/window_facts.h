#pragma once
// Facts of the window that every front end must share to give the window's
// figures: what the boxes hold after start-up, and how much a box takes.

#include <cstddef>
#include <string_view>

namespace engine {

// The boxes after start-up; txtFlow and txtLoad start empty.
inline constexpr std::string_view kStartPressure = "5.5";           // txtDP
inline constexpr std::string_view kStartTemperatureDifference = "5"; // txtDT
inline constexpr std::string_view kStartKv = "3333.33";              // txtKv

// A box takes at most this many characters typed (UTF-16 code units, as the widget counts).
inline constexpr std::size_t kBoxMaxLength = 20;

} // namespace engine
