#pragma once
// The largest catalogue that is still read whole: what kelbrin-catalogue build
// accepts, so that it never writes a file the lookup cannot read back. Each
// model stays well inside the lookup's bound on one value and on one row
// (1 MiB), and a row with both models at their bound still fits one CSV line.

#include <cstddef>
#include <string_view>

namespace catalogue {

inline constexpr std::size_t kMaxModelBytes = std::size_t{256} << 10;
inline constexpr std::string_view kMaxModelText = "256 KiB";
inline constexpr std::size_t kMaxRows = 1'000'000;

} // namespace catalogue
