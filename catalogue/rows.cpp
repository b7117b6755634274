// The rows of the copy as values, and the rows of it that no lookup finds.
// The file's own columns are not in the copy: they are read from the file
// beside it, row for row, by the query the copy was made with.

#include "catalogue/rows.h"

#include "connection.h"
#include "valve_table.h"
#include "vocabulary/kv_series.h"
#include "vocabulary/options.h"

#include <sqlite3.h>

#include <cmath>

namespace catalogue {

namespace {

Value valueOf(sqlite3_stmt* stmt, int column)
{
    Value v;
    if (column < 0) return v;
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        v.kind = Value::Kind::Integer;
        v.integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        v.kind = Value::Kind::Real;
        v.real = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const bool text = sqlite3_column_type(stmt, column) == SQLITE_TEXT;
        const void* bytes = text ? static_cast<const void*>(sqlite3_column_text(stmt, column))
                                 : sqlite3_column_blob(stmt, column);
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
        // A text that cannot be had (out of memory) reads as no value, as a
        // lookup reads it; an empty blob has no bytes to point at.
        if (text && !bytes) break;
        v.kind = text ? Value::Kind::Text : Value::Kind::Blob;
        if (bytes) v.bytes.assign(static_cast<const char*>(bytes), size);
        break;
    }
    default: break;
    }
    return v;
}

std::string quotedNames()
{
    std::string list;
    for (const std::string_view name : vocab::kValveTypeNames) list += (list.empty() ? "'" : ", '") + std::string(name) + "'";
    return list;
}

} // namespace

std::optional<std::string> Value::text() const
{
    switch (kind) {
    case Kind::Integer: return std::to_string(integer);
    case Kind::Real: return doubleToText(real);
    case Kind::Text: return bytes;
    case Kind::Null:
    case Kind::Blob: break;
    }
    return std::nullopt;
}

struct RowListing::State {
    sqlite3* copy = nullptr;
    std::unique_ptr<Statement> rows;
    std::array<int, 4> places{-1, -1, -1, -1};  // of the lookup's columns in a row of rows
    std::vector<std::string> ownNames;
    std::vector<int> ownFields;  // their places in a row of table valve in the file
    std::unique_ptr<ReadOnlyConnection> file;
    std::unique_ptr<Statement> fileRows;
    std::optional<ListingFault> fault;
    bool done = false;

    bool stop(ListingFault::Where where, std::string said)
    {
        fault = ListingFault{where, std::move(said)};
        done = true;
        return false;
    }
};

RowListing::RowListing() : m(std::make_unique<State>()) { m->done = true; }
RowListing::RowListing(RowListing&&) noexcept = default;
RowListing& RowListing::operator=(RowListing&&) noexcept = default;
RowListing::~RowListing() = default;

RowListing::RowListing(const ValveTable& table, const std::filesystem::path& file, OwnColumns own)
    : m(std::make_unique<State>())
{
    m->copy = table.handle();
    const SourceInfo& info = table.info();
    std::string select;
    int place = 0;
    for (std::size_t i = 0; i < kLookupColumns.size(); ++i) {
        if (!info.column(kLookupColumns[i])) continue;
        select += (select.empty() ? "SELECT \"" : ", \"") + std::string(kLookupColumns[i]) + "\"";
        m->places[i] = place++;
    }
    if (select.empty()) {
        m->done = true;
        return;
    }
    select += " FROM valve ORDER BY rowid";
    m->rows = std::make_unique<Statement>(m->copy, select);
    if (!m->rows->prepared()) {
        m->stop(ListingFault::Where::Copy, sqlite3_errmsg(m->copy));
        return;
    }
    if (own == OwnColumns::Left || info.format != FileFormat::SQLite) return;
    for (std::size_t i = 0; i < info.columns.size(); ++i) {
        if (!info.columns[i].canonical.empty()) continue;
        m->ownNames.push_back(info.columns[i].name);
        m->ownFields.push_back(static_cast<int>(i));
    }
    if (m->ownNames.empty()) return;
    std::string why;
    m->file = ReadOnlyConnection::open(file, &why);
    if (!m->file) {
        m->stop(ListingFault::Where::Open, why);
        return;
    }
    // The query the copy was read with, so the rows come in the copy's order.
    m->fileRows = std::make_unique<Statement>(m->file->handle(), "SELECT * FROM valve");
    if (!m->fileRows->prepared()) m->stop(ListingFault::Where::Query, sqlite3_errmsg(m->file->handle()));
}

const std::vector<std::string>& RowListing::ownNames() const { return m->ownNames; }

const std::optional<ListingFault>& RowListing::fault() const { return m->fault; }

bool RowListing::next(ListedRow& row)
{
    if (m->done) return false;
    const int rc = m->rows->step();
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) return m->stop(ListingFault::Where::Copy, sqlite3_errmsg(m->copy));
        m->done = true;
        return false;
    }
    for (std::size_t i = 0; i < row.lookup.size(); ++i) row.lookup[i] = valueOf(m->rows->get(), m->places[i]);
    row.own.clear();
    if (!m->fileRows) return true;
    const int own = m->fileRows->step();
    if (own == SQLITE_DONE) return m->stop(ListingFault::Where::Changed, {});
    if (own != SQLITE_ROW) return m->stop(ListingFault::Where::Row, sqlite3_errmsg(m->file->handle()));
    for (const int field : m->ownFields) row.own.push_back(valueOf(m->fileRows->get(), field));
    return true;
}

StrayRows ValveTable::strayRows() const
{
    StrayRows stray;
    if (m_info.column(kKvColumn)) {
        Statement kvs(m_db, "SELECT rowid, kv FROM valve WHERE typeof(kv) = 'real'");
        while (kvs.prepared() && kvs.step() == SQLITE_ROW) {
            const double v = sqlite3_column_double(kvs.get(), 1);
            for (const double k : vocab::kKvSeries) {
                if (v != k && std::fabs(v - k) <= 1e-6 * k && stray.nearKv++ == 0) {
                    stray.firstNearRow = sqlite3_column_int64(kvs.get(), 0);
                    stray.firstNearKv = v;
                }
            }
        }
    }
    if (m_info.column(kTypeColumn)) {
        // The column compares without trailing blanks, as the lookup's query does.
        Statement types(m_db, "SELECT rowid, \"" + std::string(kTypeColumn) + "\" FROM valve WHERE \"" +
                                  std::string(kTypeColumn) + "\" IS NULL OR \"" + std::string(kTypeColumn) +
                                  "\" NOT IN (" + quotedNames() + ")");
        while (types.prepared() && types.step() == SQLITE_ROW) {
            if (stray.otherType++ == 0) {
                stray.firstOtherRow = sqlite3_column_int64(types.get(), 0);
                stray.firstOtherType = columnText(types.get(), 1);
            }
        }
    }
    return stray;
}

} // namespace catalogue
