#include "batch/batch_run.h"

#include "csv/text.h"
#include "csv/xlsx_reader.h"
#include "batch/row_sizer.h"

#include <algorithm>
#include <array>
#include <variant>

namespace batch {

namespace {

std::string tagOf(const Header& header, const std::vector<std::string>& fields)
{
    const auto tag = header.field(Column::Tag);
    return tag && *tag < fields.size() ? fields[*tag] : std::string();
}

// A row with a cell that holds no text is invalid, named by its column.
std::optional<InvalidRow> cellError(const ScheduleSource& source, const Header& header,
                                    const std::vector<std::string>& names, const std::vector<std::string>& fields)
{
    const auto errors = source.cellErrors();
    if (errors.empty()) return std::nullopt;
    const std::size_t field = errors.front().field;
    const std::string column = field < names.size() ? std::string(text::trimmed(names[field])) : csv::columnName(field);
    return InvalidRow{tagOf(header, fields), column + ": the cell holds " + errors.front().what};
}

// Why a record cannot be a row of the schedule at all, before any of its texts is read.
std::optional<std::string> unreadableRow(const ScheduleSource& source, const Header& header,
                                         const std::vector<std::string>& fields)
{
    if (auto fault = source.rowFault()) return fault;
    if (fields.size() == header.size()) return std::nullopt;
    if (source.endsAtLastValue()) {
        return "has a value in column " + csv::columnName(fields.size() - 1) + ", beyond the header's " +
               text::counted(header.size(), "column", "columns");
    }
    return "has " + text::counted(fields.size(), "field", "fields") + ", the header " + std::to_string(header.size());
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
    bool allSized() const { return m_counts[0] == m_rows; }
    // "12 rows: 10 ok, 1 rejected, 1 invalid"
    std::string text() const
    {
        std::string s = text::counted(m_rows, "row", "rows");
        const char* separator = ": ";
        for (std::size_t i = 0; i < kStatuses.size(); ++i) {
            if (m_counts[i] == 0) continue;
            s += separator + std::to_string(m_counts[i]) + " " + std::string(kStatuses[i]);
            separator = ", ";
        }
        return s;
    }

private:
    static constexpr std::array<std::string_view, 4> kStatuses = {"ok", "rejected", "invalid", "error"};
    std::array<std::size_t, kStatuses.size()> m_counts{};
    std::size_t m_rows = 0;
};

} // namespace

int runSchedule(ScheduleSource& source, ResultSink& sink, std::ostream& err, catalogue::Catalogue& catalogue,
                const RunSettings& settings)
{
    std::vector<std::string> fields;
    const std::string unit(source.unit());
    const auto inputFault = [&](long at, const std::string& message) {
        sink.finish();
        err << "kelbrin-batch: ";
        if (at > 0) err << unit << ' ' << at << ": ";
        err << message << '\n';
        return kExitInput;
    };
    const auto unwritable = [&] {
        err << "kelbrin-batch: " << sink.fault() << '\n';
        return kExitIo;
    };

    // A fault of the text names its line; a stream that fails cannot be read at all.
    const auto readFault = [&](const SourceFault& f) {
        if (!f.unreadable) return inputFault(f.at, f.message);
        sink.finish();
        err << "kelbrin-batch: the input cannot be read\n";
        return kExitIo;
    };

    // Titles and notes above the header are passed over, and so is anything
    // above the line the user named.
    const long named = settings.headerRow;
    long passed = 0;
    bool found = false;
    std::optional<SourceFault> passedFault;
    while (source.next(fields)) {
        if (named > 0 ? source.at() >= named : Header::isHeader(fields)) {
            found = true;
            break;
        }
        if (auto fault = source.rowFault(); fault && !passedFault) passedFault = SourceFault{source.at(), *fault};
        ++passed;
    }
    if (!found) {
        if (const auto f = source.fault()) return readFault(*f);
        // A header in another encoding than the input was read in names
        // nothing: what is wrong with its bytes is the news, not the header.
        if (passedFault) return inputFault(passedFault->at, passedFault->message);
        if (named > 0) {
            return inputFault(0, "no " + unit + " " + std::to_string(named) +
                                     " (--header-row): the input ends before it");
        }
        if (passed == 0) return inputFault(1, "no header " + unit + " (an empty input)");
        return inputFault(0, "no header " + unit + ": no " + unit +
                                 " names a quantity column (flow, dp, load, dt, or a name of theirs such as 流量) or "
                                 "only known columns (" + text::counted(passed, unit, unit + "s") +
                                 " read); name the header's " + unit + " with --header-row N");
    }
    if (named > 0 && source.at() != named) {
        return inputFault(named, "no header here (--header-row): the " + unit +
                                     " is empty or inside a quoted field of the one before; the next record begins on " +
                                     unit + " " + std::to_string(source.at()));
    }
    if (const auto fault = source.rowFault()) return inputFault(source.at(), *fault);
    // A sheet's header ends at its last name, whatever rows above it held.
    if (source.endsAtLastValue()) {
        while (!fields.empty() && text::trimmed(fields.back()).empty()) fields.pop_back();
    }
    auto parsed = Header::parse(fields);
    if (auto* message = std::get_if<std::string>(&parsed)) return inputFault(source.at(), *message);
    const Header header = std::get<Header>(parsed);
    const ScheduleColumns columns{fields, header.ownColumns()};
    if (passed > 0) {
        err << "kelbrin-batch: the header is " << unit << ' ' << source.at() << "; "
            << text::counted(passed, unit, unit + "s") << " above it passed over\n";
    }
    if (const std::string note = header.ownColumnsNote(columns.names); !note.empty()) {
        err << "kelbrin-batch: " << note << '\n';
    }
    for (const auto& note : header.unitNotes()) err << "kelbrin-batch: " << note << '\n';

    RowSizer sizer(catalogue, settings.limits);
    Tally tally;
    std::size_t unreadable = 0;
    sink.begin(columns);
    while (source.next(fields)) {
        if (settings.interrupted && settings.interrupted()) return kExitInterrupted;
        // A line of empty fields (",,,", what a spreadsheet saves for a row
        // it once formatted) holds no row, as a blank line does.
        if (!source.rowFault() && std::all_of(fields.begin(), fields.end(), [](const std::string& f) {
                return text::trimmed(f).empty();
            })) {
            continue;
        }
        if (source.endsAtLastValue()) {
            while (fields.size() > header.size() && fields.back().empty()) fields.pop_back();
            if (fields.size() < header.size()) fields.resize(header.size());
        }
        RowResult result;
        if (const auto why = unreadableRow(source, header, fields)) {
            // Said once, since a file in another encoding makes every row such a row.
            if (unreadable++ == 0) {
                err << "kelbrin-batch: " << unit << ' ' << source.at() << ": " << *why << "; the row is invalid\n";
            }
            result = RowSizer::invalid(InvalidRow{tagOf(header, fields), *why});
        } else if (const auto bad = cellError(source, header, columns.names, fields)) {
            result = RowSizer::invalid(*bad);
        } else {
            const auto row = readRow(header, fields, settings.units);
            if (const auto* entries = std::get_if<Entries>(&row)) {
                result = sizer.size(*entries);
                if (result.status == "ok") result.message = entries->sizedAs;
            } else {
                result = RowSizer::invalid(std::get<InvalidRow>(row));
            }
        }
        tally.add(result.status);
        sink.write(fields, result);
        if (!sink.good()) return unwritable();
    }
    if (const auto f = source.fault()) return readFault(*f);
    if (!sink.finish()) return unwritable();
    err << "kelbrin-batch: " << tally.text() << '\n';
    return tally.allSized() ? kExitOk : kExitNotAllSized;
}

int runSchedule(std::istream& in, std::ostream& out, std::ostream& err, Format format, catalogue::Catalogue& catalogue,
                const RunSettings& settings, bool terminal)
{
    CsvSchedule source(in, csv::Encoding::Utf8);
    ResultWriter writer(out, format, terminal);
    return runSchedule(source, writer, err, catalogue, settings);
}

} // namespace batch
