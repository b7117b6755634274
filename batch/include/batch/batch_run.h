#pragma once
// The batch front end's whole run: a schedule in, one result line per row out.

#include "batch/checks.h"
#include "batch/header_rows.h"
#include "batch/output.h"
#include "batch/result_sink.h"
#include "batch/schedule.h"
#include "batch/schedule_source.h"
#include "batch/unit_options.h"

#include "text/messages.h"

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace catalogue {
class Catalogue;
}

namespace batch {

// kExitNotAllSized: the schedule was read to its end, but some rows have no
// result (rejected, invalid or error): the window would show none for them.
enum ExitCode { kExitOk = 0, kExitIo = 1, kExitInput = 2, kExitNotAllSized = 3, kExitInterrupted = 130 };

// The most --header-row takes.
inline constexpr long kMaxHeaderRow = 2147483647;

// The most records above the header a reading keeps to show (all are counted).
inline constexpr std::size_t kPassedShown = 100;

// How a schedule was read, told once its header is found and before any row
// is sized, so that a window can show it: the header's lines (or rows), the
// records above it passed over, and what each field of the header means.
struct ScheduleReading {
    std::string_view unit;  // "line" or "row", as ScheduleSource::unit
    long headerFirst = 0, headerLast = 0;
    long passedCount = 0;
    // The first kPassedShown of them, with the line or row each began on.
    std::vector<HeaderRecord> passed;
    // Every field of the header as written, and the parsed header: the
    // column each field names (Header::field), the user's own (ownColumns).
    std::vector<std::string> names;
    Header header;
};

struct RunSettings {
    CheckLimits limits;
    // The line (CSV) or sheet row of the header, from 1; 0: the first record
    // that Header::isHeader takes.
    long headerRow = 0;
    // How many rows the header spans, from headerRow on (1 to
    // kMaxHeaderRows); 0: as its merged cells reach down, one in CSV.
    std::size_t headerRows = 0;
    // Asked between rows; true stops the run at once (kExitInterrupted, nothing said).
    std::function<bool()> interrupted;
    // What fills the rows' empty or missing unit cells.
    UnitOptions units;
    // --load-column: which of a four-pipe schedule's two load columns rows
    // read whose medium says neither cooling nor heating; empty: none.
    std::string loadColumn;
    // The language of what the run says on err; none: English.
    const text::Messages* messages = nullptr;
    // Why a row is not sized said in Chinese too where the results are not
    // (RowResult::shownMessage), for a window whose interface is Chinese; the
    // results' own message stays in their language (ResultSink::chinese).
    bool chineseRowMessages = false;
    // The user's own word on what a header's field means, by field (from 0):
    // read as that column whatever its name. A field no longer in the header
    // is passed over.
    std::vector<std::pair<std::size_t, Column>> meanings;
    // Told how the schedule was read, once, before its first row.
    std::function<void(const ScheduleReading&)> read;
    // Told of each line or row below the header that holds no valve (a
    // blank, a section, a totals row), with its line or row and what it is.
    std::function<void(long at, PassedRow kind)> passedRow;
};

// Reads the schedule to its end, streaming results as it goes. A row that
// cannot be read as one (a wrong number of fields, a stray quote, bytes that
// are not text) is an invalid row; only what leaves nothing to read on from
// stops the run, with a message naming the line (or row) on `err`, and the
// results before it are in the sink. A completed run ends with a line on
// `err` that counts the rows by status.
int runSchedule(ScheduleSource& source, ResultSink& sink, std::ostream& err, catalogue::Catalogue& catalogue,
                const RunSettings& settings = {});

// A UTF-8 CSV schedule to CSV or JSON lines. A terminal `out` gets control
// characters in the data escaped.
int runSchedule(std::istream& in, std::ostream& out, std::ostream& err, Format format,
                catalogue::Catalogue& catalogue, const RunSettings& settings = {}, bool terminal = false);

} // namespace batch
