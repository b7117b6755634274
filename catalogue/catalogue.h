#pragma once
// The valve catalogue: the valve-body and actuator models listed for a valve
// type and a standard Kv, read from an SQLite file that is never written.

#include <filesystem>
#include <string>
#include <string_view>

namespace catalogue {

struct Models {
    std::string valveBodyModel;
    std::string actuatorModel;
};

class Catalogue {
public:
    explicit Catalogue(std::filesystem::path file);
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // Never fails: anything that cannot be read gives "无" for both.
    Models lookupModels(std::string_view typeName, float kv);

    const std::filesystem::path& file() const { return m_file; }

    // The fixed place of the program's catalogue.
    static std::filesystem::path defaultPath();

private:
    std::filesystem::path m_file;
};

} // namespace catalogue
