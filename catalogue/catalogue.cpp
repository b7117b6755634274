#include "catalogue/catalogue.h"

#include "catalogue/connection.h"
#include "runtime/values.h"

#include <sqlite3.h>

#include <optional>

namespace catalogue {

namespace {

// The first row is all a lookup reads; the rest of the run is dropped at once
// so that the file is not kept locked between lookups.
class ResetAfterUse {
public:
    explicit ResetAfterUse(Statement& statement) : m_statement(statement) {}
    ~ResetAfterUse() { m_statement.reset(); }
    ResetAfterUse(const ResetAfterUse&) = delete;
    ResetAfterUse& operator=(const ResetAfterUse&) = delete;

private:
    Statement& m_statement;
};

} // namespace

std::string queryText(std::string_view typeName, float kv)
{
    return " SELECT * from valve where 类型='" + rt::trim(typeName) + " ' and kv=" + rt::singleToText(kv);
}

Catalogue::Catalogue(std::filesystem::path file) : m_file(std::move(file)) {}
Catalogue::~Catalogue() = default;

bool Catalogue::connect()
{
    if (m_connection && !m_connection->stillNames(m_file)) m_connection.reset();
    if (!m_connection) m_connection = ReadOnlyConnection::open(m_file);
    return m_connection != nullptr;
}

Models Catalogue::lookupModels(std::string_view typeName, float kv)
{
    const Models none{std::string(kNone), std::string(kNone)};
    try {
        if (!connect()) return none;
        Statement* query = m_connection->prepared(queryText(typeName, kv));
        if (!query) return none;
        const ResetAfterUse done(*query);
        if (query->step() != SQLITE_ROW) return none;
        // Both or neither: a body model without its actuator is no answer.
        const std::optional<std::string> body = columnText(query->get(), query->column(kValveBodyColumn));
        const std::optional<std::string> actuator = columnText(query->get(), query->column(kActuatorColumn));
        if (!body || !actuator) return none;
        return {*body, *actuator};
    } catch (...) {
        // Only an allocation can throw here; the sizing result must still show.
        return none;
    }
}

} // namespace catalogue
