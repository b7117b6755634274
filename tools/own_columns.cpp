#include "own_columns.h"

#include "catalogue/connection.h"
#include "catalogue/valve_table.h"
#include "csv/text.h"
#include "tools/catalogue_show.h"

#include <sqlite3.h>

namespace tools {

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
    if (!m_connection) throw ShowError(text::msg("cannot read {0}: {1}", {text::escaped(file.string()), why}));
    // The query the copy was read with, so the rows come in the copy's order.
    m_rows = std::make_unique<catalogue::Statement>(m_connection->handle(), "SELECT * FROM valve");
    if (!m_rows->prepared()) {
        throw ShowError(text::msg("{0}: {1}", {text::escaped(file.string()), sqlite3_errmsg(m_connection->handle())}));
    }
}

OwnColumns::~OwnColumns() = default;

std::vector<std::optional<std::string>> OwnColumns::next()
{
    std::vector<std::optional<std::string>> values;
    if (!m_rows) return values;
    const int rc = m_rows->step();
    if (rc == SQLITE_DONE) throw ShowError(text::msg("table valve changed while it was read"));
    if (rc != SQLITE_ROW) {
        throw ShowError(text::msg("cannot read table valve: {0}", {sqlite3_errmsg(m_connection->handle())}));
    }
    for (const int field : m_fields) values.push_back(catalogue::columnText(m_rows->get(), field));
    return values;
}

} // namespace tools
