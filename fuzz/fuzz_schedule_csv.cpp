// Any byte stream read as a schedule gives records and row entries, or an error
// that names a line inside the input; nothing crashes or loops.

#include "batch/csv.h"
#include "batch/schedule.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    batch::CsvReader reader(in);
    std::vector<std::string> fields;
    long lines = 1;
    for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n' || data[i] == '\r';

    std::optional<batch::Header> header;
    while (reader.next(fields)) {
        if (!header) {
            auto h = batch::Header::parse(fields);
            if (std::holds_alternative<std::string>(h)) return 0;
            header = std::get<batch::Header>(h);
            continue;
        }
        if (fields.size() != header->size()) return 0;
        const auto row = batch::readRow(*header, fields);
        if (const auto* bad = std::get_if<batch::InvalidRow>(&row); bad && bad->message.empty()) std::abort();
    }
    if (const auto& e = reader.error()) {
        if (e->line < 1 || e->line > lines || e->message.empty()) std::abort();
    }
    return 0;
}
