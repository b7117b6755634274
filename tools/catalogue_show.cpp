#include "tools/catalogue_show.h"

#include "catalogue/catalogue.h"
#include "catalogue/connection.h"
#include "tools/catalogue_rows.h"
#include "tools/csv.h"
#include "csv/text.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <optional>
#include <string>

namespace tools {

namespace {

constexpr std::array<std::string_view, 4> kColumns = {"类型", "kv", catalogue::kValveBodyColumn,
                                                      catalogue::kActuatorColumn};
constexpr std::size_t kKvColumn = 1;

// Nothing for a Null (or a blob, which has no text either).
std::optional<std::string> value(sqlite3_stmt* stmt, int column, bool isKv)
{
    if (isKv && sqlite3_column_type(stmt, column) == SQLITE_FLOAT) {
        char buf[40];
        const auto end = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(stmt, column)).ptr;
        return std::string(buf, end);
    }
    return catalogue::columnText(stmt, column);
}

} // namespace

void showCatalogue(const std::filesystem::path& file, std::ostream& out, bool terminal)
{
    std::string why;
    const auto connection = catalogue::ReadOnlyConnection::open(file, &why);
    if (!connection) throw ShowError("cannot open " + text::escaped(file.string()) + ": " + why);
    sqlite3* db = connection->handle();
    catalogue::Statement all(db, "SELECT * FROM valve");
    if (!all.prepared()) throw ShowError(text::escaped(file.string()) + " is no catalogue: " + sqlite3_errmsg(db));

    std::array<int, kColumns.size()> index{};
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        index[i] = all.column(kColumns[i]);
        if (index[i] < 0) throw ShowError(text::escaped(file.string()) + ": table valve has no column " + std::string(kColumns[i]));
    }

    out << kCsvHeader << '\n';
    int rc;
    while ((rc = all.step()) == SQLITE_ROW) {
        std::string line;
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            if (i) line += ',';
            if (const auto field = value(all.get(), index[i], i == kKvColumn)) {
                line += csvField(terminal ? text::forTerminal(*field) : *field);
            }
        }
        out << line << '\n';
    }
    if (rc != SQLITE_DONE) throw ShowError(text::escaped(file.string()) + ": " + sqlite3_errmsg(db));
}

} // namespace tools
