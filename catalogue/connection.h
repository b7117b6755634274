#pragma once
// Read-only access to a catalogue file that may come from anywhere. The
// connection is set up so that a crafted file can make a query do nothing but
// read ordinary tables: defensive mode, no trust in the schema, no extensions,
// no views, triggers or virtual tables, bounded value sizes, and an
// authorizer that allows only reading.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace catalogue {

// The guards of a connection that reads outside data (also used on the
// in-memory copy of a catalogue). False when one cannot be set.
bool hardenForReading(sqlite3* db);

// One prepared query, finalised when it goes. It prepares only a single
// read-only statement: text after the first statement is refused.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return m_stmt != nullptr; }
    int step();  // SQLite's result code (SQLITE_ROW, SQLITE_DONE, an error)
    // Ends the run, and with it the read of the file, so that writers are not held up.
    void reset();
    sqlite3_stmt* get() const { return m_stmt; }

    // The index of the result column of that name (ASCII letters in either
    // case), or -1.
    int column(std::string_view name) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
};

class ReadOnlyConnection {
public:
    // Null when the file cannot be opened; *error (if given) then says why.
    // A file that is not a database still opens: its first query fails.
    static std::unique_ptr<ReadOnlyConnection> open(const std::filesystem::path& file,
                                                    std::string* error = nullptr);
    ~ReadOnlyConnection();
    ReadOnlyConnection(const ReadOnlyConnection&) = delete;
    ReadOnlyConnection& operator=(const ReadOnlyConnection&) = delete;

    sqlite3* handle() const { return m_db; }

private:
    explicit ReadOnlyConnection(sqlite3* db) : m_db(db) {}

    sqlite3* m_db;
};

// A column of the current row as text: a text as stored (an empty one stays
// empty), a number in the forms runtime's number-to-text form ("63", not
// "63.0"). Nothing for a Null, a blob, a column index of -1 or a failed read.
std::optional<std::string> columnText(sqlite3_stmt* stmt, int column);

// A double as the forms runtime writes one: at most fifteen significant
// digits, no trailing zeros, no point for a whole number, E notation outside
// 1E-04 .. 1E+15.
std::string doubleToText(double value);

} // namespace catalogue
