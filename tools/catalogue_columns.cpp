#include "tools/catalogue_columns.h"

#include "catalogue/catalogue.h"
#include "catalogue/connection.h"
#include "catalogue/valve_table.h"
#include "csv/text.h"
#include "tools/catalogue_rows.h"
#include "tools/catalogue_show.h"

#include <sqlite3.h>

namespace tools {

CatalogueColumns catalogueColumns(const std::vector<std::string>& names, std::size_t line)
{
    CatalogueColumns columns;
    columns.size = names.size();
    std::array<bool, 4> found{};
    const auto needs = " (the header needs " + std::string(kCsvHeader) + ", in any order; other columns are kept)";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = text::trimmed(names[i]);
        std::size_t known = 0;
        while (known < catalogue::kLookupColumns.size() && !text::equalAsciiCase(name, catalogue::kLookupColumns[known])) {
            ++known;
        }
        if (known < catalogue::kLookupColumns.size()) {
            if (found[known]) throw BadLine(line, "column " + text::quoted(name) + " appears twice");
            found[known] = true;
            columns.lookup[known] = i;
            continue;
        }
        if (name.empty()) throw BadLine(line, "column " + std::to_string(i + 1) + " has no name" + needs);
        for (const std::string& other : columns.extraNames) {
            if (text::equalAsciiCase(name, other)) {
                throw BadLine(line, "column " + text::quoted(name) + " repeats column " + text::quoted(other));
            }
        }
        columns.extraFields.push_back(i);
        columns.extraNames.emplace_back(name);
    }
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (!found[k]) throw BadLine(line, "no column " + std::string(catalogue::kLookupColumns[k]) + needs);
    }
    return columns;
}

std::string sqlIdentifier(std::string_view name)
{
    std::string s = "\"";
    for (const char c : name) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + '"';
}

OwnColumns::OwnColumns(const std::filesystem::path& file, const catalogue::ValveTable& table)
{
    if (table.info().format != catalogue::FileFormat::SQLite) return;
    const auto& columns = table.info().columns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].canonical.empty()) continue;
        m_names.push_back(columns[i].name);
        m_fields.push_back(static_cast<int>(i));
    }
    if (m_names.empty()) return;
    std::string why;
    m_connection = catalogue::ReadOnlyConnection::open(file, &why);
    if (!m_connection) throw ShowError("cannot read " + text::escaped(file.string()) + ": " + why);
    // The query the copy was read with, so the rows come in the copy's order.
    m_rows = std::make_unique<catalogue::Statement>(m_connection->handle(), "SELECT * FROM valve");
    if (!m_rows->prepared()) {
        throw ShowError(text::escaped(file.string()) + ": " + sqlite3_errmsg(m_connection->handle()));
    }
}

OwnColumns::~OwnColumns() = default;

std::vector<std::optional<std::string>> OwnColumns::next()
{
    std::vector<std::optional<std::string>> values;
    if (!m_rows) return values;
    const int rc = m_rows->step();
    if (rc == SQLITE_DONE) throw ShowError("table valve changed while it was read");
    if (rc != SQLITE_ROW) throw ShowError("cannot read table valve: " + std::string(sqlite3_errmsg(m_connection->handle())));
    for (const int field : m_fields) values.push_back(catalogue::columnText(m_rows->get(), field));
    return values;
}

} // namespace tools
