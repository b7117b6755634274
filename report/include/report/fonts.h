#pragma once
// The two faces the sheet embeds, found in the program's own install
// (share/kelbrin/fonts/ beside bin/, or beside the program on Windows), never
// in a place a user could put a file of theirs above it.

#include "text/messages.h"

#include <filesystem>
#include <optional>

namespace report {

struct FontFiles {
    std::filesystem::path chinese, latin;
};

inline constexpr const char* kChineseFontFile = "gbsn00lp.ttf";  // AR PL SungtiL GB
inline constexpr const char* kLatinFontFile = "DejaVuSans.ttf";

// exe: the running program; nothing when the faces are not installed beside it.
std::optional<FontFiles> installedFonts(const std::filesystem::path& exe);
// Why no sheet is written when they are not.
text::Message fontsMissing();

} // namespace report
