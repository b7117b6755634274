#pragma once
// The ToUnicode CMap of a face drawn with libharu's UTF-8 encoder, whose
// two-byte codes are the characters' own UTF-16 units: libharu writes an
// encoding CMap (begincidrange) in that place, which readers reject, so the
// sheet writes this one over it.

#include <cstdint>
#include <set>
#include <string>

namespace report {

// The code libharu's UTF-8 encoder writes for c (it draws a character
// beyond the first plane as a space).
std::uint16_t drawnCode(char32_t c);

// A CMap mapping each of codes to the same UTF-16BE value, in ranges where
// they run on within one high byte, single characters elsewhere.
std::string toUnicodeCMap(const std::set<std::uint16_t>& codes);

} // namespace report
