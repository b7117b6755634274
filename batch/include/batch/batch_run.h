#pragma once
// The batch front end's whole run: a schedule in, one result line per row out.

#include "batch/checks.h"
#include "batch/output.h"
#include "batch/result_sink.h"
#include "batch/schedule_source.h"
#include "batch/unit_options.h"

#include <functional>
#include <istream>
#include <ostream>

namespace catalogue {
class Catalogue;
}

namespace batch {

enum ExitCode { kExitOk = 0, kExitIo = 1, kExitInput = 2, kExitInterrupted = 130 };

// Reads the schedule to its end, streaming results as it goes. Faults of the
// input stop the run with a message naming the line (or row) on `err`; the
// results before it are in the sink. interrupted is asked between rows; true
// stops the run at once (kExitInterrupted, nothing said). `units` fill the
// rows' empty or missing unit cells.
int runSchedule(ScheduleSource& source, ResultSink& sink, std::ostream& err, catalogue::Catalogue& catalogue,
                const CheckLimits& limits = {}, const std::function<bool()>& interrupted = {},
                const UnitOptions& units = {});

// A UTF-8 CSV schedule to CSV or JSON lines. A terminal `out` gets control
// characters in the data escaped.
int runSchedule(std::istream& in, std::ostream& out, std::ostream& err, Format format,
                catalogue::Catalogue& catalogue, const CheckLimits& limits = {}, bool terminal = false,
                const UnitOptions& units = {});

} // namespace batch
