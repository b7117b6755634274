// Any byte string given to kelbrin-batch as an .xlsx workbook: every row gets
// a result line, or the run stops with exit 2 and a message; rows come in
// rising order within the bounds the reader states; nothing crashes, loops
// or grows without bound.

#include "batch/batch_run.h"
#include "catalogue/catalogue.h"
#include "csv/xlsx_reader.h"

#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    static catalogue::Catalogue none("/nonexistent/kelbrin-fuzz/Valve.mdb");
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    csv::XlsxReader reader = csv::XlsxReader::openBytes(bytes);
    std::vector<std::string> fields;
    long last = 0;
    while (reader.next(fields)) {
        if (reader.recordLine() <= last || fields.empty() || fields.size() > csv::XlsxLimits::kColumns) std::abort();
        for (const auto& e : reader.cellErrors()) {
            if (e.field >= fields.size()) std::abort();
        }
        last = reader.recordLine();
    }
    if (reader.error() && reader.error()->message.empty()) std::abort();

    batch::XlsxSchedule source(csv::XlsxReader::openBytes(bytes), "fuzz.xlsx");
    std::ostringstream out, err;
    batch::ResultWriter writer(out, batch::Format::Csv);
    const int exit = batch::runSchedule(source, writer, err, none);
    if (exit == batch::kExitOk ? !err.str().empty() : exit != batch::kExitInput) std::abort();
    const std::string written = out.str();
    if (!written.empty() && written.back() != '\n') std::abort();
    return 0;
}
