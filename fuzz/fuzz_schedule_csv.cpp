// Any byte stream given to the batch front end as a schedule: every row gets
// a result line, or the run stops with exit 2 and a message naming a line
// inside the input; nothing crashes or loops. In UTF-8 and in GB18030 alike.

#include "batch/batch_run.h"
#include "batch/output.h"
#include "batch/schedule_source.h"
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

    // UTF-8 to CSV and to JSON lines, and the same bytes read as GB18030.
    for (const auto& [format, encoding] : {std::pair{batch::Format::Csv, csv::Encoding::Utf8},
                                          std::pair{batch::Format::Json, csv::Encoding::Utf8},
                                          std::pair{batch::Format::Csv, csv::Encoding::Gb18030}}) {
        std::istringstream in(input);
        std::ostringstream out, err;
        batch::CsvSchedule source(in, encoding);
        batch::ResultWriter writer(out, format);
        const int exit = batch::runSchedule(source, writer, err, none);
        const std::string message = err.str();
        if (exit == batch::kExitOk) {
            if (!message.empty()) std::abort();
        } else if (exit == batch::kExitInput) {
            // "kelbrin-batch: line N: ..."
            const auto at = message.find(": line ");
            if (at == std::string::npos) std::abort();
            const long line = std::strtol(message.c_str() + at + 7, nullptr, 10);
            if (line < 1 || line > lines) std::abort();
        } else {
            std::abort();  // memory streams never fail to read or write
        }
        // Every line written is a whole result line.
        const std::string written = out.str();
        if (!written.empty() && written.back() != '\n') std::abort();
    }
    return 0;
}
