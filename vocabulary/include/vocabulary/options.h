#pragma once
// The captions of the three option groups, in the order of their buttons
// (engine::Medium, engine::ValveType, engine::SizingMethod). The valve-type
// captions are also the names the catalogue lists its valves by.

#include <array>
#include <string_view>

namespace vocab {

inline constexpr std::array<std::string_view, 2> kMediumCaptions = {"冷/热水", "蒸汽"};
inline constexpr std::array<std::string_view, 3> kValveTypeNames = {"二通阀", "三通混合阀", "三通分流阀"};
inline constexpr std::array<std::string_view, 3> kMethodCaptions = {"根据流量计算", "根据冷/热量计算", "根据风量计算"};

} // namespace vocab
