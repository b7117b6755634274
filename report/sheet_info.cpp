#include "report/sheet_info.h"

#include "report/sha256.h"

#include "kelbrin/version.h"
#include "text/path.h"

namespace report {

namespace {

std::string utf8(const std::filesystem::path& path)
{
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

} // namespace

SheetInfo sheetInfo(const std::optional<std::string>& schedule, std::string date,
                    const std::filesystem::path& catalogue, const batch::CheckLimits& limits,
                    const text::Messages& m)
{
    SheetInfo info;
    // The file's name; a schedule's own title row, when it has one, replaces
    // it as the run reads it (ReportSink::above).
    const std::string base = schedule ? utf8(text::pathOf(*schedule).filename()) : std::string();
    info.title = schedule && !base.empty() ? base : m.tr("standard input");
    info.scheduleFile = schedule.value_or("-");
    info.date = std::move(date);
    info.version = std::string(kelbrin::kVersion);
    info.catalogueFile = utf8(catalogue);
    info.catalogueSha256 = fileSha256(catalogue).value_or("");
    info.limits = limits;
    return info;
}

} // namespace report
