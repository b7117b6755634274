#include "tools/catalogue_show.h"

#include "own_columns.h"

#include "catalogue/catalogue.h"
#include "catalogue/connection.h"
#include "catalogue/valve_table.h"
#include "tools/catalogue_rows.h"
#include "tools/csv.h"
#include "csv/text.h"

#include <sqlite3.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>

namespace tools {

namespace {

constexpr std::size_t kKvColumn = 1;

// Nothing for a Null (or a blob, which has no text either).
std::optional<std::string> value(sqlite3_stmt* stmt, int column, bool isKv)
{
    if (isKv && sqlite3_column_type(stmt, column) == SQLITE_FLOAT) return text::shortest(sqlite3_column_double(stmt, column));
    return catalogue::columnText(stmt, column);
}

} // namespace

std::unique_ptr<catalogue::ValveTable> readCatalogue(const std::filesystem::path& file)
{
    catalogue::ValveTable::Loaded loaded = catalogue::ValveTable::load(file);
    if (auto* error = std::get_if<catalogue::LoadError>(&loaded)) {
        throw ShowError("cannot read " + text::escaped(file.string()) + ": " + error->message);
    }
    return std::move(std::get<std::unique_ptr<catalogue::ValveTable>>(loaded));
}

void showCatalogue(const std::filesystem::path& file, std::ostream& out, bool terminal)
{
    const auto table = readCatalogue(file);
    for (const std::string_view name : catalogue::kLookupColumns) {
        bool found = false;
        for (const auto& c : table->info().columns) found = found || c.canonical == name;
        if (!found) throw ShowError(text::escaped(file.string()) + ": table valve has no column " + std::string(name));
    }
    sqlite3* db = table->handle();
    std::string select = "SELECT ";
    for (std::size_t i = 0; i < catalogue::kLookupColumns.size(); ++i) {
        select += (i ? ", \"" : "\"") + std::string(catalogue::kLookupColumns[i]) + "\"";
    }
    select += " FROM valve ORDER BY rowid";
    catalogue::Statement all(db, select);
    if (!all.prepared()) throw ShowError(text::escaped(file.string()) + ": " + sqlite3_errmsg(db));

    OwnColumns own(file, *table);
    const auto shown = [terminal](const std::string& field) {
        return csvField(terminal ? text::forTerminal(field) : field);
    };
    out << kCsvHeader;
    for (const std::string& name : own.names()) out << ',' << shown(name);
    out << '\n';
    int rc;
    while ((rc = all.step()) == SQLITE_ROW) {
        std::string line;
        for (std::size_t i = 0; i < catalogue::kLookupColumns.size(); ++i) {
            if (i) line += ',';
            if (const auto field = value(all.get(), static_cast<int>(i), i == kKvColumn)) line += shown(*field);
        }
        for (const auto& field : own.next()) {
            line += ',';
            if (field) line += shown(*field);
        }
        out << line << '\n';
    }
    if (rc != SQLITE_DONE) throw ShowError(text::escaped(file.string()) + ": " + sqlite3_errmsg(db));
}

std::optional<std::string> catalogueAsCsv(const std::filesystem::path& file)
{
    const catalogue::Probe probe = catalogue::probe(file);
    if (probe.fault != catalogue::ProbeFault::None || probe.format == catalogue::FileFormat::Unknown) {
        return std::nullopt;
    }
    std::ostringstream csv;
    showCatalogue(file, csv);
    return std::move(csv).str();
}

} // namespace tools
