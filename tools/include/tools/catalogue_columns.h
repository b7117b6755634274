#pragma once
// The columns of a catalogue as engineers keep it: the lookup's four, named
// in any letter case and any order, and columns of their own (DN, 备注)
// beside them, which a build keeps in table valve as text and show lists back.

#include "tools/csv.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue {
class ReadOnlyConnection;
class Statement;
class ValveTable;
}

namespace tools {

struct CatalogueColumns {
    // The field of 类型, kv, 阀门编号 and 驱动器编号, in that order.
    std::array<std::size_t, 4> lookup{};
    // The other columns: their fields and their names as the header has them.
    std::vector<std::size_t> extraFields;
    std::vector<std::string> extraNames;
    std::size_t size = 0;
};

// The header's columns. Names lose surrounding spaces and tabs, and the
// lookup's names match in any case of A to Z (Kv, KV). Throws BadLine for a
// lookup column missing or given twice, and for an own column without a name
// or whose name repeats another's (as SQLite compares names: A to Z in any case).
CatalogueColumns catalogueColumns(const std::vector<std::string>& names, std::size_t line);

// A name as an SQL identifier, whatever it holds: "DN", "a""b".
std::string sqlIdentifier(std::string_view name);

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
