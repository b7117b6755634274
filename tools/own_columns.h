#pragma once
// The own columns of a catalogue file (DN, 备注: tools/catalogue_columns.h), read
// back for show beside the lookup's copy, which holds only the lookup's four.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace catalogue {
class ReadOnlyConnection;
class Statement;
class ValveTable;
}

namespace tools {

// The own columns of table valve in a catalogue file as show lists them, row
// by row in the order of the lookup's copy. Only an SQLite file has them read
// back; an Access file's own columns are not listed.
class OwnColumns {
public:
    OwnColumns(const std::filesystem::path& file, const catalogue::ValveTable& table);
    ~OwnColumns();
    OwnColumns(const OwnColumns&) = delete;
    OwnColumns& operator=(const OwnColumns&) = delete;

    const std::vector<std::string>& names() const { return m_names; }
    // The next row's values (nothing for a Null); throws ShowError when the
    // file has fewer rows than the copy, or cannot be read.
    std::vector<std::optional<std::string>> next();

private:
    std::vector<std::string> m_names;
    std::vector<int> m_fields;  // their places in a row of table valve
    std::unique_ptr<catalogue::ReadOnlyConnection> m_connection;
    std::unique_ptr<catalogue::Statement> m_rows;
};

} // namespace tools
