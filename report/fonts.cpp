#include "report/fonts.h"

#include "cli/program.h"
#include "vocabulary/marked_text.h"

namespace report {

std::optional<FontFiles> installedFonts(const std::filesystem::path& exe)
{
    if (exe.empty()) return std::nullopt;
    for (const auto& base : cli::catalogueBases(exe)) {
        const auto folder = base / "share" / "kelbrin" / "fonts";
        std::error_code ec;
        FontFiles files{folder / kChineseFontFile, folder / kLatinFontFile};
        if (std::filesystem::is_regular_file(files.chinese, ec) && std::filesystem::is_regular_file(files.latin, ec)) {
            return files;
        }
    }
    return std::nullopt;
}

text::Message fontsMissing() { return text::msg(vocab::N_("the fonts of the calculation sheet are not installed")); }

} // namespace report
