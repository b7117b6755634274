#include "batch/batch_run.h"

#include "csv/csv.h"
#include "csv/text.h"
#include "batch/headless_sizer.h"

#include <variant>

namespace batch {

namespace {

std::string faultText(csv::Fault fault)
{
    switch (fault) {
    case csv::Fault::RecordTooLong:
    case csv::Fault::TooManyFields: return csv::limitText(fault);
    case csv::Fault::QuoteInPlainField: return "a quote inside an unquoted field";
    case csv::Fault::TextAfterClosingQuote: return "text after a closing quote";
    case csv::Fault::UnclosedQuote: return "a quoted field is not closed";
    case csv::Fault::InvalidUtf8: return "invalid UTF-8";
    case csv::Fault::ReadError: return "read error";
    }
    return "malformed CSV";
}

} // namespace

int runSchedule(std::istream& in, std::ostream& out, std::ostream& err, Format format, catalogue::Catalogue& catalogue,
                const CheckLimits& limits, bool terminal)
{
    csv::Reader reader(in);
    std::vector<std::string> fields;
    const auto inputFault = [&](long line, const std::string& message) {
        err << "kelbrin-batch: line " << line << ": " << message << '\n';
        return kExitInput;
    };

    // A fault of the text names its line; a stream that fails cannot be read at all.
    const auto readFault = [&](const csv::Error& e) {
        if (e.fault != csv::Fault::ReadError) return inputFault(e.line, faultText(e.fault));
        err << "kelbrin-batch: the input cannot be read\n";
        return kExitIo;
    };

    if (!reader.next(fields)) {
        if (const auto& e = reader.error()) return readFault(*e);
        return inputFault(1, "no header line (an empty input)");
    }
    auto parsed = Header::parse(fields);
    if (auto* message = std::get_if<std::string>(&parsed)) return inputFault(reader.recordLine(), *message);
    const Header header = std::get<Header>(parsed);

    HeadlessSizer sizer(catalogue, limits);
    ResultWriter writer(out, format, terminal);
    writer.header();
    while (reader.next(fields)) {
        if (fields.size() != header.size()) {
            out.flush();
            return inputFault(reader.recordLine(), "has " + text::counted(fields.size(), "field", "fields") +
                                                       ", the header " + std::to_string(header.size()));
        }
        const auto row = readRow(header, fields);
        if (const auto* entries = std::get_if<Entries>(&row)) {
            writer.write(sizer.size(*entries));
        } else {
            writer.write(HeadlessSizer::invalid(std::get<InvalidRow>(row)));
        }
        if (!out) {
            err << "kelbrin-batch: the output cannot be written\n";
            return kExitIo;
        }
    }
    out.flush();
    if (const auto& e = reader.error()) return readFault(*e);
    if (!out) {
        err << "kelbrin-batch: the output cannot be written\n";
        return kExitIo;
    }
    return kExitOk;
}

} // namespace batch
