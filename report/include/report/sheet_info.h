#pragma once
// What the calculation sheet says of its run besides the rows: the cover's
// facts and the checks' limits, made in one place for every program that
// writes a sheet (kelbrin-batch --report, the schedule window's 选型), so
// that the same schedule and catalogue give the same sheet from either.

#include "batch/checks.h"
#include "text/messages.h"

#include <filesystem>
#include <optional>
#include <string>

namespace report {

struct SheetInfo {
    std::string title;          // the schedule's title, else its file name
    std::string scheduleFile;   // as the command line named it
    std::string date;           // YYYY-MM-DD
    std::string version;        // Kelbrin's
    std::string catalogueFile;
    std::string catalogueSha256;  // empty when the catalogue cannot be read
    batch::CheckLimits limits;
};

// schedule: the file as named (UTF-8), none for standard input; date: as
// sheetDate() gives it; catalogue: the file the run reads its models from.
SheetInfo sheetInfo(const std::optional<std::string>& schedule, std::string date,
                    const std::filesystem::path& catalogue, const batch::CheckLimits& limits,
                    const text::Messages& m);

} // namespace report
