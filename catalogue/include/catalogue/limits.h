#pragma once
// What a catalogue may hold. Two sets of bounds, the lookup's at least as
// wide as the build's, so that kelbrin-catalogue build never writes a file the
// lookup cannot read back; both far above any real catalogue (a few hundred
// rows of short texts), to keep a crafted file from taking all the memory.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace catalogue {

// What kelbrin-catalogue build accepts. Each model stays well inside the
// lookup's bound on one value (kMaxTextBytes), and a row with both models at
// their bound still fits one CSV line.
inline constexpr std::size_t kMaxModelBytes = std::size_t{256} << 10;
inline constexpr std::string_view kMaxModelText = "256 KiB";
inline constexpr std::size_t kMaxRows = 1'000'000;

// What the lookup reads; beyond any of these the whole file is refused.
// Rows of table valve.
inline constexpr std::size_t kMaxReadRows = 2'000'000;
// Bytes (UTF-8) of one text value: a type name or a model.
inline constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;
// Bytes of all the texts read, together.
inline constexpr std::size_t kMaxTotalTextBytes = std::size_t{256} << 20;
// The address space that reading a catalogue whole takes at most, as the
// lookup reads it (and show, check, build from a catalogue, the batch's
// --catalogue), for a catalogue at all the bounds above at once: the program
// itself, a share of the copy for each row, and each byte of text up to
// three times, as a text of 类型 or kv is kept in the copy, in its index and,
// while the index is made, in SQLite's sort. Measured at both bounds with the
// text in 类型: about 69 MiB, 38 bytes a row and the three copies.
inline constexpr std::uint64_t kWholeReadProgramBytes = std::uint64_t{80} << 20;
inline constexpr std::uint64_t kWholeReadBytesPerRow = 48;
inline constexpr std::uint64_t kWholeReadMemoryBytes =
    ((kWholeReadProgramBytes + kMaxReadRows * kWholeReadBytesPerRow + 3 * kMaxTotalTextBytes) + (1 << 20) - 1) >> 20
    << 20;
// Size of an Access file, which the reader takes into memory whole.
inline constexpr std::uint64_t kMaxAccessFileBytes = std::uint64_t{512} << 20;
// How long a lookup waits for another program that is writing an SQLite
// catalogue (a replace or an update in place), in milliseconds.
inline constexpr int kBusyTimeoutMs = 250;

static_assert(kMaxModelBytes <= kMaxTextBytes && kMaxRows <= kMaxReadRows);

} // namespace catalogue
