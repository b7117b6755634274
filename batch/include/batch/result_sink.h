#pragma once
// Where a batch run's results go: CSV or JSON lines on a stream, or an .xlsx
// workbook. Each gets the schedule's own header and row beside each result,
// so that a sheet can repeat the schedule before its results.

#include "text/messages.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace batch {

struct RowResult;

// The schedule's header as the sinks get it.
struct ScheduleColumns {
    std::vector<std::string> names;  // every field of the header, as written
    // The fields that name no column of the window's, in their order: the
    // user's own, which every output form writes back beside the results.
    std::vector<std::size_t> own;
    // The tag's field, which every form writes as text: tags 1.10 and 1.1 are two.
    std::optional<std::size_t> tag = std::nullopt;
    // Whether the catalogue has a DN column of its own: the results then
    // have the column catalogue_dn after dn.
    bool catalogueDn = false;
    // The schedule has a column of the IEC 60534-2-1 check: the results get
    // the check's columns.
    bool iec = false;
};

// A kept cell of the schedule that its workbook shows through a number
// format (a date, a percentage): the row's field holds the text shown; a
// workbook writes the number itself with the format.
struct FormattedCell {
    std::size_t field;
    std::string number;  // the shortest decimal of the cell's number
    unsigned formatId;   // a built-in format (below 164) or the schedule's own
    std::string formatCode;
};

class ResultSink {
public:
    virtual ~ResultSink() = default;
    // A row above the header (a title, a note, a blank row: none), before
    // begin(). Only a workbook keeps them, so that its sheet is the schedule's.
    virtual void above(const std::vector<std::string>& /*fields*/) {}
    virtual void begin(const ScheduleColumns& columns) = 0;
    // input: the row's fields, as many as the header's or, for a row that
    // could not be read as one, more or fewer; a row passed over (a section,
    // a blank or a totals row) comes with a result of no status.
    virtual void write(const std::vector<std::string>& input, const RowResult& result) = 0;
    // Before write(): the cells of the row it writes that a number format
    // shows; CSV and JSON write the texts shown, which the row holds.
    virtual void formats(std::vector<FormattedCell> cells) { (void)cells; }
    // Whether the sink writes its words (statuses, checks) in Chinese: once
    // begun, as its header is; JSON never does.
    virtual bool chinese() const { return false; }
    // Once begun: the schedule's own columns written back under another
    // name than their own, as "NAME" as "NAME (schedule)"; empty when none is.
    virtual std::string renamed() const { return {}; }
    // False once the output cannot be written.
    virtual bool good() const = 0;
    // Completes the output; false when it cannot be written.
    virtual bool finish() = 0;
    // Hands what is written so far to the output, for a run that stops
    // before finish(): the rows up to a fault are not kept back.
    virtual void flush() {}
    // Once good() or finish() said false: what went wrong, naming the output
    // ("cannot write results.csv: No space left on device").
    virtual text::Message fault() const = 0;
};

} // namespace batch
