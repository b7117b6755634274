// Any byte stream given to the batch front end as a schedule: every row gets
// a result line and the run ends with its count of the rows, or it stops with
// exit 2 and a message naming a line inside the input (or saying that no line
// is a header); nothing crashes or loops. In UTF-8 and in GB18030 alike, with
// the header found and with it named, and in the encoding the schedule
// window finds from the bytes.

#include "batch/batch_run.h"
#include "batch/output.h"
#include "batch/schedule_source.h"
#include "batch/unit_options.h"
#include "catalogue/catalogue.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    static catalogue::Catalogue none("/nonexistent/kelbrin-fuzz/Valve.mdb");
    const std::string input(reinterpret_cast<const char*>(data), size);
    long lines = 1;
    for (char c : input) lines += c == '\n' || c == '\r';

    // UTF-8 to CSV and to JSON lines, the same bytes read as GB18030, and
    // with the header named on line 2; with units given on the command line
    // for some, so that rows without unit cells are sized too.
    static const batch::UnitOptions units = [] {
        batch::UnitOptions u;
        batch::setUnitOption(u, batch::kFlowUnitOption, "m3/h");
        batch::setUnitOption(u, batch::kFlowUnitOption, "kg/h");
        batch::setUnitOption(u, batch::kDpUnitOption, "kPa");
        batch::setUnitOption(u, batch::kLoadUnitOption, "kW");
        return u;
    }();
    struct Run {
        batch::Format format;
        sheets::Encoding encoding;
        long headerRow;
        bool withUnits;
        sheets::EncodingFrom from = sheets::EncodingFrom::Asked;
    };
    std::istringstream whole(input);
    const sheets::Encoding found = sheets::csvEncodingOf(whole);
    for (const auto& [format, encoding, headerRow, withUnits, from] :
         {Run{batch::Format::Csv, sheets::Encoding::Utf8, 0, false}, Run{batch::Format::Json, sheets::Encoding::Utf8, 0, true},
          Run{batch::Format::Csv, sheets::Encoding::Gb18030, 0, true}, Run{batch::Format::Csv, sheets::Encoding::Utf8, 2, true},
          Run{batch::Format::Csv, found, 0, true, sheets::EncodingFrom::Found}}) {
        std::istringstream in(input);
        std::ostringstream out, err;
        batch::CsvSchedule source(in, encoding, sheets::Delimiter::Found, from);
        batch::ResultWriter writer(out, format);
        batch::RunSettings settings;
        settings.headerRow = headerRow;
        if (withUnits) settings.units = units;
        const int exit = batch::runSchedule(source, writer, err, none, settings);
        const std::string message = err.str();
        if (exit == batch::kExitOk || exit == batch::kExitNotAllSized) {
            // The last line counts the rows: "kelbrin-batch: 3 rows: 2 ok, 1 invalid".
            if (message.empty() || message.back() != '\n') std::abort();
            const auto start = message.rfind('\n', message.size() - 2);
            const std::string last = message.substr(start == std::string::npos ? 0 : start + 1);
            if (!last.starts_with("kelbrin-batch: ") || last.find(" row") == std::string::npos) std::abort();
            const bool unsized = last.find(" rejected") != std::string::npos || last.find(" invalid") != std::string::npos ||
                                 last.find(" error") != std::string::npos;
            if (unsized != (exit == batch::kExitNotAllSized)) std::abort();
        } else if (exit == batch::kExitInput) {
            // "kelbrin-batch: line N: ...", or no line at all was a header.
            const auto at = message.find(": line ");
            if (at == std::string::npos) {
                if (message.find("no header line") == std::string::npos && message.find("no line 2") == std::string::npos) {
                    std::abort();
                }
            } else {
                const long line = std::strtol(message.c_str() + at + 7, nullptr, 10);
                if (line < 1 || line > lines) std::abort();
            }
        } else {
            std::abort();  // memory streams never fail to read or write
        }
        // Every line written is a whole result line.
        const std::string written = out.str();
        if (!written.empty() && written.back() != '\n') std::abort();
    }
    return 0;
}
