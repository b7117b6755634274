// An Access file of arbitrary bytes read as the catalogue reads one (by the
// reader process, which libmdb may crash): it gives a table or a reason,
// never a crash or a hang, every lookup answers two texts, and the file is
// not changed. The same bytes also go straight into the decoder of what the
// reader sends back, which must take anything a crashed or hostile reader
// could send.

#include "access_stream.h"
#include "catalogue/catalogue.h"
#include "engine/window_facts.h"
#include "catalogue/valve_table.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

namespace {

void lookUpAll(catalogue::ValveTable::Loaded& loaded)
{
    if (auto* table = std::get_if<std::unique_ptr<catalogue::ValveTable>>(&loaded)) {
        for (const float kv : {0.25f, 6.3f, 350.0f}) {
            for (const auto type : engine::kValveTypeNames) (void)(*table)->lookup(catalogue::queryText(type, kv));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    catalogue::ValveTable::Loaded decoded =
        catalogue::access_stream::decode(std::span(data, size), {}, catalogue::FileFormat::Jet4);
    lookUpAll(decoded);

    // Only what the catalogue would take for an Access file goes to the reader.
    if (catalogue::formatOf(data, size) == catalogue::FileFormat::Unknown ||
        catalogue::formatOf(data, size) == catalogue::FileFormat::SQLite) {
        return 0;
    }
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kelbrin-fuzz-access-" + std::to_string(getpid()) + ".mdb");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    catalogue::ValveTable::Loaded loaded = catalogue::ValveTable::load(file);
    lookUpAll(loaded);
    std::ifstream in(file, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (after != bytes) std::abort();
    return 0;
}
