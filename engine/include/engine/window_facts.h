#pragma once
// Facts of the window that every front end must share to give the window's
// figures: the valve-type names the catalogue lists (the option buttons carry
// the same words), what the boxes hold after start-up, and how much a box takes.

#include <array>
#include <cstddef>
#include <string_view>

namespace engine {

// In the order of ValveType.
inline constexpr std::array<std::string_view, 3> kValveTypeNames = {"二通阀", "三通混合阀", "三通分流阀"};

// The boxes after start-up; txtFlow and txtLoad start empty.
inline constexpr std::string_view kStartPressure = "5.5";           // txtDP
inline constexpr std::string_view kStartTemperatureDifference = "5"; // txtDT
inline constexpr std::string_view kStartKv = "3333.33";              // txtKv

// A box takes at most this many characters typed (UTF-16 code units, as the widget counts).
inline constexpr std::size_t kBoxMaxLength = 20;

} // namespace engine
