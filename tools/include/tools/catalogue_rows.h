#pragma once
// The rows of a catalogue as an engineer writes them in a spreadsheet: the
// header 类型,kv,阀门编号,驱动器编号 and one row per valve, each checked before
// anything is written.

#include "tools/csv.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct CatalogueRow {
    std::size_t line = 0;  // where it stands in the CSV
    std::string type;      // one of engine::kValveTypeNames, without surrounding blanks
    std::string kv;        // the number as written, without surrounding blanks
    std::string valveBodyModel;
    std::string actuatorModel;
};

// A line that is valid but probably not what was meant; line 0 for the file
// as a whole.
struct Warning {
    std::size_t line = 0;
    std::string message;
};

struct CatalogueCsv {
    std::vector<CatalogueRow> rows;
    std::vector<Warning> warnings;
};

inline constexpr std::string_view kCsvHeader = "类型,kv,阀门编号,驱动器编号";

// Throws BadLine for the first line that is wrong: the header, a record with
// other than four fields, an unknown type name, a kv that is not a number
// greater than 0; and for text that is no CSV at all.
CatalogueCsv readCatalogueCsv(std::string_view text);

} // namespace tools
