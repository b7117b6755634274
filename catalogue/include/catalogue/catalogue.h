#pragma once
// The valve catalogue: the valve-body and actuator models listed for a valve
// type and a standard Kv, read from an SQLite file that is never written.
// It reads that one file through the SQLite C API and formats numbers with the
// runtime's value services; it knows nothing of the window or of Qt.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace catalogue {

class ReadOnlyConnection;

struct Models {
    std::string valveBodyModel;
    std::string actuatorModel;
    bool operator==(const Models&) const = default;
};

// What both designations read when none can be found.
inline constexpr std::string_view kNone = "无";

// The columns of table valve that the lookup reads.
inline constexpr std::string_view kValveBodyColumn = "阀门编号";
inline constexpr std::string_view kActuatorColumn = "驱动器编号";

// The query for one lookup, word for word as the catalogue has always been
// asked: the type name trimmed and followed by one blank inside the quotes,
// the Kv unquoted in its single-to-text form ("kv=1", "kv=0.25").
std::string queryText(std::string_view typeName, float kv);

class Catalogue {
public:
    explicit Catalogue(std::filesystem::path file);
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // Never fails: anything that cannot be read gives "无" for both. The file
    // is opened at the first lookup and kept open; every lookup queries it
    // again, and one that finds the path gone or naming another file opens
    // afresh.
    Models lookupModels(std::string_view typeName, float kv);

    const std::filesystem::path& file() const { return m_file; }

    // The fixed place of the program's catalogue: C:\valve\Valve.mdb on
    // Windows, elsewhere <folder of the executable>/../share/valve/Valve.mdb.
    static std::filesystem::path defaultPath();

private:
    bool connect();

    std::filesystem::path m_file;
    std::unique_ptr<ReadOnlyConnection> m_connection;
};

} // namespace catalogue
