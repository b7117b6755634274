#include "batch/batch_run.h"

#include "batch/csv.h"
#include "batch/headless_sizer.h"

#include <variant>

namespace batch {

int runSchedule(std::istream& in, std::ostream& out, std::ostream& err, Format format, catalogue::Catalogue& catalogue)
{
    CsvReader reader(in);
    std::vector<std::string> fields;
    const auto inputFault = [&](long line, const std::string& message) {
        err << "kelbrin-batch: line " << line << ": " << message << '\n';
        return kExitInput;
    };

    if (!reader.next(fields)) {
        if (reader.readFailed()) {
            err << "kelbrin-batch: the input cannot be read\n";
            return kExitIo;
        }
        if (const auto& e = reader.error()) return inputFault(e->line, e->message);
        return inputFault(1, "no header line (an empty input)");
    }
    auto parsed = Header::parse(fields);
    if (auto* message = std::get_if<std::string>(&parsed)) return inputFault(reader.recordLine(), *message);
    const Header header = std::get<Header>(parsed);

    HeadlessSizer sizer(catalogue);
    ResultWriter writer(out, format);
    writer.header();
    while (reader.next(fields)) {
        if (fields.size() != header.size()) {
            out.flush();
            return inputFault(reader.recordLine(), "has " + std::to_string(fields.size()) + " fields, the header " +
                                                       std::to_string(header.size()));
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
    if (reader.readFailed()) {
        err << "kelbrin-batch: the input cannot be read\n";
        return kExitIo;
    }
    if (const auto& e = reader.error()) return inputFault(e->line, e->message);
    if (!out) {
        err << "kelbrin-batch: the output cannot be written\n";
        return kExitIo;
    }
    return kExitOk;
}

} // namespace batch
