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
#include <streambuf>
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
        throw ShowError(text::msg("cannot read {0}: {1}", {text::escaped(file.string()), error->message}));
    }
    return std::move(std::get<std::unique_ptr<catalogue::ValveTable>>(loaded));
}

CatalogueListing::CatalogueListing(const std::filesystem::path& file, bool terminal)
    : m_file(text::escaped(file.string())), m_table(readCatalogue(file)), m_terminal(terminal)
{
    for (const std::string_view name : catalogue::kLookupColumns) {
        bool found = false;
        for (const auto& c : m_table->info().columns) found = found || c.canonical == name;
        if (!found) throw ShowError(text::msg("{0}: table valve has no column {1}", {m_file, std::string(name)}));
    }
    std::string select = "SELECT ";
    for (std::size_t i = 0; i < catalogue::kLookupColumns.size(); ++i) {
        select += (i ? ", \"" : "\"") + std::string(catalogue::kLookupColumns[i]) + "\"";
    }
    select += " FROM valve ORDER BY rowid";
    m_rows = std::make_unique<catalogue::Statement>(m_table->handle(), select);
    if (!m_rows->prepared()) throw ShowError(text::msg("{0}: {1}", {m_file, sqlite3_errmsg(m_table->handle())}));
    m_own = std::make_unique<OwnColumns>(file, *m_table);
}

CatalogueListing::~CatalogueListing() = default;

std::string CatalogueListing::field(const std::string& text) const
{
    return csvField(m_terminal ? text::forTerminal(text) : text);
}

bool CatalogueListing::next(std::string& line)
{
    line.clear();
    if (!m_headerDone) {
        m_headerDone = true;
        line = kCsvHeader;
        for (const std::string& name : m_own->names()) line += ',' + field(name);
        line += '\n';
        return true;
    }
    if (m_done) return false;
    const int rc = m_rows->step();
    if (rc != SQLITE_ROW) {
        m_done = true;
        if (rc != SQLITE_DONE) throw ShowError(text::msg("{0}: {1}", {m_file, sqlite3_errmsg(m_table->handle())}));
        return false;
    }
    for (std::size_t i = 0; i < catalogue::kLookupColumns.size(); ++i) {
        if (i) line += ',';
        if (const auto v = value(m_rows->get(), static_cast<int>(i), i == kKvColumn)) line += field(*v);
    }
    for (const auto& v : m_own->next()) {
        line += ',';
        if (v) line += field(*v);
    }
    line += '\n';
    return true;
}

void showCatalogue(const std::filesystem::path& file, std::ostream& out, bool terminal)
{
    CatalogueListing listing(file, terminal);
    for (std::string line; listing.next(line);) out << line;
}

namespace {

// The listing read as a stream, a line at a time, so that build can take a
// catalogue as its input without holding the listing whole.
class ListingBuffer final : public std::streambuf {
public:
    explicit ListingBuffer(const std::filesystem::path& file) : m_listing(file) {}

private:
    int_type underflow() override
    {
        if (!m_listing.next(m_line)) return traits_type::eof();
        setg(m_line.data(), m_line.data(), m_line.data() + m_line.size());
        return traits_type::to_int_type(m_line.front());
    }

    CatalogueListing m_listing;
    std::string m_line;
};

class ListingStream final : public std::istream {
public:
    explicit ListingStream(const std::filesystem::path& file) : std::istream(nullptr), m_buffer(file)
    {
        rdbuf(&m_buffer);
    }

private:
    ListingBuffer m_buffer;
};

} // namespace

std::unique_ptr<std::istream> catalogueAsCsv(const std::filesystem::path& file)
{
    const catalogue::Probe probe = catalogue::probe(file);
    if (probe.fault != catalogue::ProbeFault::None || probe.format == catalogue::FileFormat::Unknown) {
        return nullptr;
    }
    return std::make_unique<ListingStream>(file);
}

} // namespace tools
