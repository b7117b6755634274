#pragma once
// The valve catalogue: the valve-body and actuator models listed for a valve
// type and a standard Kv, read from an SQLite or Access (Jet 3, Jet 4, ACE)
// file that is never written. The file is read whole into an in-memory copy
// that compares as the Access engine does, and kept until the file changes.
// It reads SQLite files through SQLite, Access files through the
// kelbrin-access-reader process (libmdb), formats numbers with the runtime's
// value services, and knows nothing of the window or of Qt.

#include "vocabulary/catalogue_columns.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace catalogue {

class ValveTable;

struct Models {
    std::string valveBodyModel;
    std::string actuatorModel;
    bool operator==(const Models&) const = default;
};

// What both designations read when none can be found.
inline constexpr std::string_view kNone = "无";

// The columns of table valve that the lookup reads, named where the
// catalogue tool finds them too.
using vocab::kActuatorColumn;
using vocab::kKvColumn;
using vocab::kLookupColumns;
using vocab::kTypeColumn;
using vocab::kValveBodyColumn;

// The query for one lookup, word for word as the catalogue has always been
// asked: the type name trimmed and followed by one blank inside the quotes,
// the Kv unquoted in its single-to-text form ("kv=1", "kv=0.25").
std::string queryText(std::string_view typeName, float kv);

class Catalogue {
public:
    enum class Reload {
        WhenChanged,  // look at the file before each lookup; read it again once it differs
        Never,        // read it at the first lookup and keep that for good (one batch run)
    };

    explicit Catalogue(std::filesystem::path file, Reload reload = Reload::WhenChanged);
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // Never fails: anything that cannot be read gives "无" for both. The file
    // is read at the first lookup; later lookups use that copy while the path
    // names the same unchanged file (device, inode, size, modification and
    // change times).
    Models lookupModels(std::string_view typeName, float kv);

    // Why lookups cannot find anything in the file, reading it if it has not
    // been read yet; nothing when it was read.
    std::optional<std::string> problem();

    const std::filesystem::path& file() const { return m_file; }

    // The fixed place of the program's catalogue: C:\valve\Valve.mdb on
    // Windows, elsewhere <folder of the executable>/../share/valve/Valve.mdb.
    static std::filesystem::path defaultPath();

private:
    struct Read;  // what the last read of the file gave
    ValveTable* current();

    std::filesystem::path m_file;
    Reload m_reload;
    std::unique_ptr<Read> m_read;
};

} // namespace catalogue
