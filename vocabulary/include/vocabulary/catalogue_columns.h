#pragma once
// The catalogue's table and the columns of it that a lookup reads, as the
// files, the query and the catalogue tool spell them.

#include <array>
#include <string_view>

namespace vocab {

inline constexpr std::string_view kTypeColumn = "类型";
inline constexpr std::string_view kKvColumn = "kv";
inline constexpr std::string_view kValveBodyColumn = "阀门编号";
inline constexpr std::string_view kActuatorColumn = "驱动器编号";
inline constexpr std::array<std::string_view, 4> kLookupColumns = {kTypeColumn, kKvColumn, kValveBodyColumn,
                                                                   kActuatorColumn};

} // namespace vocab
