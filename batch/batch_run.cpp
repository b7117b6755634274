#include "batch/batch_run.h"

#include "text/quoting.h"
#include "sheets/xlsx_reader.h"
#include "batch/row_sizer.h"
#include "catalogue/executable.h"
#include "cli/program.h"

#include <algorithm>
#include <array>
#include <optional>
#include <variant>

namespace batch {

namespace {

std::string tagOf(const Header& header, const std::vector<std::string>& fields)
{
    const auto tag = header.field(Column::Tag);
    return tag && *tag < fields.size() ? fields[*tag] : std::string();
}

// A row with a cell that holds no text is invalid, named by its column.
std::optional<text::Message> cellError(const ScheduleSource& source, const std::vector<std::string>& names)
{
    const auto errors = source.cellErrors();
    if (errors.empty()) return std::nullopt;
    const std::size_t field = errors.front().field;
    const std::string column = field < names.size() ? std::string(text::trimmed(names[field])) : sheets::columnName(field);
    return text::msg(vocab::N_("{0}: the cell holds {1}"), {column, errors.front().what});
}

// Why a record cannot be a row of the schedule at all, before any of its texts is read.
std::optional<text::Message> unreadableRow(const ScheduleSource& source, const Header& header,
                                           const std::vector<std::string>& fields)
{
    if (auto fault = source.rowFault()) return fault;
    if (fields.size() == header.size()) return std::nullopt;
    const std::string columns = std::to_string(header.size());
    if (source.endsAtLastValue()) {
        return text::msg(header.size() == 1 ? vocab::N_("has a value in column {0}, beyond the header's 1 column")
                                            : vocab::N_("has a value in column {0}, beyond the header's {1} columns"),
                         {sheets::columnName(fields.size() - 1), columns});
    }
    return text::msg(fields.size() == 1 ? vocab::N_("has 1 field, the header {1}") : vocab::N_("has {0} fields, the header {1}"),
                     {std::to_string(fields.size()), columns});
}

// The rows of a run by status, for its closing line.
class Tally {
public:
    void add(const std::string& status)
    {
        for (std::size_t i = 0; i < kStatuses.size(); ++i) {
            if (status == kStatuses[i]) ++m_counts[i];
        }
        ++m_rows;
    }
    void pass(PassedRow kind) { ++m_passed[static_cast<std::size_t>(kind)]; }
    bool allSized() const { return m_counts[0] == m_rows; }
    // "3 rows passed over: 1 section, 1 blank, 1 totals"; empty when none was.
    std::string passedText(const text::Messages& m) const
    {
        const std::size_t all = m_passed[0] + m_passed[1] + m_passed[2];
        if (all == 0) return {};
        return m.trn(all, "{0} row passed over, kept in its place without a status: {1} section, {2} blank, {3} totals",
                     "{0} rows passed over, kept in their places without a status: {1} section, {2} blank, {3} totals",
                     {std::to_string(m_passed[0]), std::to_string(m_passed[1]), std::to_string(m_passed[2])});
    }
    // "12 rows: 10 ok, 1 rejected, 1 invalid"; the statuses are the output's own words.
    std::string text(const text::Messages& m) const
    {
        std::string counts;
        for (std::size_t i = 0; i < kStatuses.size(); ++i) {
            if (m_counts[i] == 0) continue;
            counts += (counts.empty() ? "" : ", ") + std::to_string(m_counts[i]) + " " + std::string(kStatuses[i]);
        }
        if (counts.empty()) return m.trn(m_rows, "{0} row", "{0} rows");
        return m.trn(m_rows, "{0} row: {1}", "{0} rows: {1}", {counts});
    }

private:
    static constexpr std::array<std::string_view, 4> kStatuses = {"ok", "rejected", "invalid", "error"};
    std::array<std::size_t, kStatuses.size()> m_counts{};
    std::array<std::size_t, 3> m_passed{};  // by PassedRow
    std::size_t m_rows = 0;
};

} // namespace

int runSchedule(ScheduleSource& source, ResultSink& sink, std::ostream& err, catalogue::Catalogue& catalogue,
                const RunSettings& settings)
{
    std::vector<std::string> fields;
    const text::Messages english;
    const text::Messages& m = settings.messages ? *settings.messages : english;
    const std::string unit(source.unit());
    // A CSV has lines, a sheet rows: each message is written for both, so
    // that a translation says either in its own words.
    const bool lines = unit == "line";
    // The message as said in the user's language.
    const auto inputFault = [&](long at, const std::string& message) {
        sink.finish();
        err << "kelbrin-batch: ";
        if (at > 0) {
            err << m.trf(lines ? vocab::N_("line {0}: {1}") : vocab::N_("row {0}: {1}"), {std::to_string(at), message});
        } else {
            err << message;
        }
        err << '\n';
        return kExitInput;
    };
    const auto unwritable = [&] {
        err << "kelbrin-batch: " << m.say(sink.fault()) << '\n';
        return kExitIo;
    };

    // A fault of the text names its line; a stream that fails cannot be read at all.
    const auto readFault = [&](const SourceFault& f) {
        if (!f.unreadable) return inputFault(f.at, m.say(f.message));
        sink.finish();
        err << "kelbrin-batch: " << m.tr("the input cannot be read") << '\n';
        return kExitIo;
    };

    // Titles and notes above the header are passed over, and so is anything
    // above the line the user named. The two records before each are kept:
    // a header found by its last row may begin on them.
    const long named = settings.headerRow;
    long passed = 0;
    bool found = false;
    std::optional<SourceFault> passedFault;
    bool noted = false;
    const auto note = [&] {
        if (noted) return;
        noted = true;
        if (const auto what = source.readingNote()) err << "kelbrin-batch: " << m.say(*what) << '\n';
    };
    std::vector<HeaderRecord> above;
    // Every record read, with the blank lines or rows before it, goes to
    // the sink in its place: above the header, in it, or a row of the
    // schedule. `expected` is where the last record read would have begun
    // with no blank before it.
    long expected = 0;
    const auto nextRecord = [&] {
        expected = source.following();
        return source.next(fields);
    };
    const auto blanksBefore = [&] { return source.at() - expected; };
    const std::vector<std::string> none;
    const auto putAbove = [&](long blanks, const std::vector<std::string>& record) {
        for (long k = 0; k < blanks; ++k) sink.above(none);
        sink.above(record);
    };
    std::vector<long> aboveBlanks;  // before each record of above
    std::vector<HeaderRecord> passedShown;
    while (nextRecord()) {
        note();
        if (named > 0 ? source.at() >= named : Header::isHeader(fields)) {
            found = true;
            break;
        }
        if (auto fault = source.rowFault(); fault && !passedFault) passedFault = SourceFault{source.at(), *fault};
        ++passed;
        if (settings.read && passedShown.size() < kPassedShown) passedShown.push_back({source.at(), fields});
        above.push_back({source.at(), fields});
        aboveBlanks.push_back(blanksBefore());
        if (above.size() == kMaxHeaderRows) {
            putAbove(aboveBlanks.front(), above.front().fields);
            above.erase(above.begin());
            aboveBlanks.erase(aboveBlanks.begin());
        }
    }
    const long headerBlanks = found ? blanksBefore() : 0;
    note();
    if (!found) {
        if (const auto f = source.fault()) return readFault(*f);
        // A header in another encoding than the input was read in names
        // nothing: what is wrong with its bytes is the news, not the header.
        if (passedFault) return inputFault(passedFault->at, m.say(passedFault->message));
        if (named > 0) {
            return inputFault(0, m.trf(lines ? vocab::N_("no line {0} (--header-row): the input ends before it")
                                             : vocab::N_("no row {0} (--header-row): the input ends before it"),
                                       {std::to_string(named)}));
        }
        if (passed == 0) {
            return inputFault(1, m.tr(lines ? vocab::N_("no header line (an empty input)")
                                            : vocab::N_("no header row (an empty input)")));
        }
        constexpr const char* kQuantities = "flow, dp, load, dt, or a name of theirs such as 流量";
        return inputFault(0, lines ? m.trn(passed,
                                           "no header line: no line names a quantity column ({1}) or only known "
                                           "columns ({0} line read); name the header's line with --header-row N",
                                           "no header line: no line names a quantity column ({1}) or only known "
                                           "columns ({0} lines read); name the header's line with --header-row N",
                                           {kQuantities})
                                   : m.trn(passed,
                                           "no header row: no row names a quantity column ({1}) or only known "
                                           "columns ({0} row read); name the header's row with --header-row N",
                                           "no header row: no row names a quantity column ({1}) or only known "
                                           "columns ({0} rows read); name the header's row with --header-row N",
                                           {kQuantities}));
    }
    if (named > 0 && source.at() != named) {
        return inputFault(named, m.trf(lines ? vocab::N_("no header here (--header-row): the line is empty or inside a "
                                                         "quoted field of the one before; the next record begins on "
                                                         "line {0}")
                                             : vocab::N_("no header here (--header-row): the row is empty or inside a "
                                                         "quoted field of the one before; the next record begins on "
                                                         "row {0}"),
                                       {std::to_string(source.at())}));
    }
    if (const auto fault = source.rowFault()) return inputFault(source.at(), m.say(*fault));
    // A sheet's header ends at its last name, whatever rows above it held.
    const auto endAtLastName = [&](std::vector<std::string>& names) {
        if (!source.endsAtLastValue()) return;
        while (!names.empty() && text::trimmed(names.back()).empty()) names.pop_back();
    };
    endAtLastName(fields);
    const bool sheet = source.endsAtLastValue();
    const auto merges = source.mergedRanges();
    if (const auto f = source.fault()) return readFault(*f);
    // The header's rows: found, the rows above it that its merged cells join
    // to it, and those below that they reach down to; named, from the first
    // row down. A record read to see whether it is the header's is the first
    // row when it is not.
    std::vector<HeaderRecord> rows{{source.at(), fields}};
    std::vector<long> rowBlanks{headerBlanks};
    bool pending = false;
    std::size_t up = 0;
    if (named == 0) {
        up = headerRowsAbove(above, rows.front(), merges, sheet);
        rows.insert(rows.begin(), above.end() - static_cast<std::ptrdiff_t>(up), above.end());
        rowBlanks.insert(rowBlanks.begin(), aboveBlanks.end() - static_cast<std::ptrdiff_t>(up), aboveBlanks.end());
        passed -= static_cast<long>(up);
        const std::size_t height = sheet ? headerRowsFrom(rows.front().at, merges, fields.size()) : 2;
        while (!pending && rows.size() < height && nextRecord()) {
            endAtLastName(fields);
            if (source.at() == rows.back().at + 1 && !source.rowFault() &&
                (sheet || exportedMergeAbove(rows.back().fields, fields))) {
                rows.push_back({source.at(), fields});
                rowBlanks.push_back(0);
            } else {
                pending = true;
            }
        }
        if (const auto f = source.fault(); f && !pending) return readFault(*f);
    } else {
        const std::size_t height = settings.headerRows ? settings.headerRows : headerRowsFrom(named, merges, fields.size());
        while (rows.size() < height) {
            const bool more = nextRecord();
            if (!more || source.at() != rows.back().at + 1 || source.rowFault()) {
                if (const auto f = source.fault()) return readFault(*f);
                return inputFault(named, m.trf(lines ? vocab::N_("the header's lines {0} to {1} (--header-rows): line {2} "
                                                                 "is empty or not there")
                                                     : vocab::N_("the header's rows {0} to {1} (--header-rows): row {2} "
                                                                 "is empty or not there"),
                                               {std::to_string(named), std::to_string(named + static_cast<long>(height) - 1),
                                                std::to_string(rows.back().at + 1)}));
            }
            endAtLastName(fields);
            rows.push_back({source.at(), fields});
            rowBlanks.push_back(0);
        }
    }
    // The records above the header, then the header's rows but its last,
    // whose place the header's names take.
    for (std::size_t i = 0; i + up < above.size(); ++i) putAbove(aboveBlanks[i], above[i].fields);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) putAbove(rowBlanks[i], rows[i].fields);
    for (long k = 0; k < rowBlanks.back(); ++k) sink.above(none);
    std::vector<std::string> record = pending ? fields : std::vector<std::string>{};
    fields = headerNames(rows, merges);
    endAtLastName(fields);
    // The user's meanings stand in for the names only where the header is parsed:
    // the outputs write the schedule's own names back.
    std::vector<std::string> meant = fields;
    for (const auto& [field, column] : settings.meanings) {
        if (field < meant.size()) meant[field] = std::string(columnName(column));
    }
    auto parsed = Header::parse(meant);
    if (auto* message = std::get_if<text::Message>(&parsed)) return inputFault(rows.front().at, m.say(*message));
    Header header = std::get<Header>(parsed);
    if (!settings.loadColumn.empty()) {
        if (const auto wrong = header.chooseLoad(settings.loadColumn)) return inputFault(0, m.say(*wrong));
    }
    ScheduleColumns columns{fields, header.ownColumns(), header.field(Column::Tag)};
    columns.iec = header.hasIec();
    const std::string first = std::to_string(rows.front().at), last = std::to_string(rows.back().at);
    if (rows.size() > 1) {
        err << "kelbrin-batch: "
            << (lines ? m.trn(passed, "the header is lines {1} to {2}; {0} line above it passed over",
                              "the header is lines {1} to {2}; {0} lines above it passed over", {first, last})
                      : m.trn(passed, "the header is rows {1} to {2}; {0} row above it passed over",
                              "the header is rows {1} to {2}; {0} rows above it passed over", {first, last}))
            << '\n';
    } else if (passed > 0) {
        err << "kelbrin-batch: "
            << (lines ? m.trn(passed, "the header is line {1}; {0} line above it passed over",
                              "the header is line {1}; {0} lines above it passed over", {first})
                      : m.trn(passed, "the header is row {1}; {0} row above it passed over",
                              "the header is row {1}; {0} rows above it passed over", {first}))
            << '\n';
    }
    if (const auto note = header.unnamedColumnsNote(columns.names, !lines)) err << "kelbrin-batch: " << m.say(*note) << '\n';
    if (const auto note = header.ownColumnsNote(columns.names)) err << "kelbrin-batch: " << m.say(*note) << '\n';
    for (const auto& note : header.unitNotes()) err << "kelbrin-batch: " << m.say(note) << '\n';

    if (settings.read) {
        // The header's own rows are not among those passed over.
        while (!passedShown.empty() && passedShown.back().at >= rows.front().at) passedShown.pop_back();
        settings.read(ScheduleReading{source.unit(), rows.front().at,
                                      rows.back().at, passed, std::move(passedShown), columns.names, header});
    }
    Tally tally;
    std::size_t unreadable = 0;
    RowSizer sizer(catalogue, settings.limits);
    columns.catalogueDn = sizer.catalogueHasDn();
    std::size_t ownUnit = 0;
    sink.begin(columns);
    // However the run ends, the rows written so far reach the output.
    struct Handed {
        ResultSink& sink;
        ~Handed() { sink.flush(); }
    } handed{sink};
    sizer.checksInChinese(sink.chinese());
    // Chinese results say why a row is not sized in Chinese too, whatever the
    // language of what the run says on err.
    std::optional<text::Messages> chinese;
    if (sink.chinese() || settings.chineseRowMessages) {
        if (m.language() != text::Language::Chinese) {
            chinese = cli::programMessages("kelbrin-batch", catalogue::executable(), err, text::Language::Chinese);
        }
        const text::Messages* said = chinese ? &*chinese : &m;
        if (sink.chinese()) sizer.rowMessagesFrom(said);
        else sizer.rowMessagesShownFrom(said);
    }
    if (const auto renamed = sink.renamed(); !renamed.empty()) {
        err << "kelbrin-batch: "
            << m.trf("the schedule's own columns named as result columns are written back renamed: {0}", {renamed}) << '\n';
    }
    // Rows that are no valves keep their places with no result: blank lines
    // and rows the source passes over, sections and totals.
    const RowResult noResult;
    const auto pass = [&](long at, PassedRow kind, const std::vector<std::string>& row, RowResult result) {
        tally.pass(kind);
        if (settings.passedRow) settings.passedRow(at, kind);
        sink.write(row, result);
        return sink.good();
    };
    Entries rowEntries;  // each row's, its texts' capacity kept from row to row
    while (pending || nextRecord()) {
        // No record was read since the pending one: its blanks are still told.
        const long blanks = blanksBefore();
        if (pending) fields = std::move(record);
        pending = false;
        if (settings.interrupted && settings.interrupted()) return kExitInterrupted;
        for (long k = 0; k < blanks; ++k) {
            if (!pass(source.at() - blanks + k, PassedRow::Blank, none, noResult)) return unwritable();
        }
        if (source.endsAtLastValue()) {
            while (fields.size() > header.size() && fields.back().empty()) fields.pop_back();
            if (fields.size() < header.size()) fields.resize(header.size());
        }
        // The tag and the schedule's own cells as the workbook shows them
        // (2024-05-01, 50%, 1.10), not as the numbers they hold.
        std::vector<FormattedCell> formatted;
        for (const auto& cell : source.shownCells()) {
            const bool own = std::find(columns.own.begin(), columns.own.end(), cell.field) != columns.own.end();
            if (cell.field >= fields.size() || !(own || cell.field == columns.tag)) continue;
            if (own) formatted.push_back({cell.field, fields[cell.field], cell.formatId, cell.formatCode});
            fields[cell.field] = cell.shown;
        }
        // A line of empty fields (",,,", what a spreadsheet saves for a row
        // it once formatted) is a blank row, however many fields it has.
        const bool empty = std::all_of(fields.begin(), fields.end(), [](const std::string& f) {
            return text::trimmed(f).empty();
        });
        if (!source.rowFault() && (empty || fields.size() == header.size())) {
            const auto formulas = source.formulas();
            const bool summed = std::any_of(formulas.begin(), formulas.end(), [&](const sheets::CellFormula& f) {
                return isQuantityField(header, f.field) && sums(f.text);
            });
            if (const auto kind = passedOver(header, fields, summed)) {
                RowResult kept;
                if (*kind != PassedRow::Blank) kept.tag = tagOf(header, fields);
                sink.formats(std::move(formatted));
                if (!pass(source.at(), *kind, fields, std::move(kept))) return unwritable();
                continue;
            }
        }
        // The sizer's one result, filled in by whichever branch gives it:
        // no row makes a result of its own.
        const RowResult& result = [&]() -> const RowResult& {
            if (const auto why = unreadableRow(source, header, fields)) {
                // Said once, since a file in another encoding makes every row such a row.
                if (unreadable++ == 0) {
                    err << "kelbrin-batch: "
                        << m.trf(lines ? vocab::N_("line {0}: {1}; the row is invalid")
                                       : vocab::N_("row {0}: {1}; the row is invalid"),
                                 {std::to_string(source.at()), m.say(*why)})
                        << '\n';
                }
                return sizer.invalidRow(InvalidRow{tagOf(header, fields), *why});
            }
            if (const auto bad = cellError(source, columns.names)) {
                return sizer.invalidRow(InvalidRow{tagOf(header, fields), *bad});
            }
            if (auto bad = readRow(header, fields, settings.units, rowEntries)) return sizer.invalidRow(*bad);
            if (!rowEntries.unitDiffers.empty()) ++ownUnit;
            return sizer.size(rowEntries);
        }();
        tally.add(result.status);
        sink.formats(std::move(formatted));
        sink.write(fields, result);
        if (!sink.good()) return unwritable();
    }
    if (const auto f = source.fault()) return readFault(*f);
    if (!sink.finish()) return unwritable();
    if (ownUnit > 0) {
        err << "kelbrin-batch: "
            << m.trn(ownUnit, "{0} row is sized in the unit of its own unit cell, not its column header's (see its checks)",
                     "{0} rows are sized in the unit of their own unit cell, not their column header's (see their checks)")
            << '\n';
    }
    if (const auto passedRows = tally.passedText(m); !passedRows.empty()) err << "kelbrin-batch: " << passedRows << '\n';
    err << "kelbrin-batch: " << tally.text(m) << '\n';
    return tally.allSized() ? kExitOk : kExitNotAllSized;
}

int runSchedule(std::istream& in, std::ostream& out, std::ostream& err, Format format, catalogue::Catalogue& catalogue,
                const RunSettings& settings, bool terminal)
{
    CsvSchedule source(in, sheets::Encoding::Utf8);
    ResultWriter writer(out, format, terminal);
    return runSchedule(source, writer, err, catalogue, settings);
}

} // namespace batch
