#include "batch/batch_run.h"

#include "csv/text.h"
#include "batch/row_sizer.h"

#include <variant>

namespace batch {

namespace {

// A row with a cell that holds no text is invalid, named by its column.
std::optional<InvalidRow> cellError(const ScheduleSource& source, const Header& header,
                                    const std::vector<std::string>& names, const std::vector<std::string>& fields)
{
    const auto errors = source.cellErrors();
    if (errors.empty()) return std::nullopt;
    const auto tag = header.field(Column::Tag);
    return InvalidRow{tag ? fields[*tag] : std::string(),
                      std::string(text::trimmed(names[errors.front().field])) + ": the cell holds " +
                          errors.front().what};
}

} // namespace

int runSchedule(ScheduleSource& source, ResultSink& sink, std::ostream& err, catalogue::Catalogue& catalogue,
                const CheckLimits& limits, const std::function<bool()>& interrupted, const UnitOptions& units)
{
    std::vector<std::string> fields;
    const auto inputFault = [&](long at, const std::string& message) {
        sink.finish();
        err << "kelbrin-batch: ";
        if (at > 0) err << source.unit() << ' ' << at << ": ";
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

    if (!source.next(fields)) {
        if (const auto f = source.fault()) return readFault(*f);
        return inputFault(1, std::string("no header ") + std::string(source.unit()) + " (an empty input)");
    }
    auto parsed = Header::parse(fields);
    if (auto* message = std::get_if<std::string>(&parsed)) return inputFault(source.at(), *message);
    const Header header = std::get<Header>(parsed);
    const std::vector<std::string> names = fields;

    RowSizer sizer(catalogue, limits);
    sink.begin(names);
    while (source.next(fields)) {
        if (interrupted && interrupted()) return kExitInterrupted;
        if (fields.size() != header.size()) {
            return inputFault(source.at(), "has " + text::counted(fields.size(), "field", "fields") +
                                               ", the header " + std::to_string(header.size()));
        }
        if (const auto bad = cellError(source, header, names, fields)) {
            sink.write(fields, RowSizer::invalid(*bad), false);
        } else {
            const auto row = readRow(header, fields, units);
            if (const auto* entries = std::get_if<Entries>(&row)) {
                auto result = sizer.size(*entries);
                if (result.status == "ok") result.message = entries->sizedAs;
                sink.write(fields, result, entries->method == engine::SizingMethod::ByLoad);
            } else {
                sink.write(fields, RowSizer::invalid(std::get<InvalidRow>(row)), false);
            }
        }
        if (!sink.good()) return unwritable();
    }
    if (const auto f = source.fault()) return readFault(*f);
    if (!sink.finish()) return unwritable();
    return kExitOk;
}

int runSchedule(std::istream& in, std::ostream& out, std::ostream& err, Format format, catalogue::Catalogue& catalogue,
                const CheckLimits& limits, bool terminal, const UnitOptions& units)
{
    CsvSchedule source(in, csv::Encoding::Utf8);
    ResultWriter writer(out, format, terminal);
    return runSchedule(source, writer, err, catalogue, limits, {}, units);
}

} // namespace batch
