// Any byte stream given to the batch front end as a schedule: every row gets
// a result line, or the run stops with exit 2 and a message naming a line
// inside the input; nothing crashes or loops.

#include "batch/batch_run.h"
#include "catalogue/catalogue.h"

#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    static catalogue::Catalogue none("/nonexistent/kelbrin-fuzz/Valve.mdb");
    const std::string input(reinterpret_cast<const char*>(data), size);
    long lines = 1;
    for (char c : input) lines += c == '\n' || c == '\r';

    for (const auto format : {batch::Format::Csv, batch::Format::Json}) {
        std::istringstream in(input);
        std::ostringstream out, err;
        const int exit = batch::runSchedule(in, out, err, format, none);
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
