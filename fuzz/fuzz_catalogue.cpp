// A catalogue file of arbitrary bytes: every lookup still answers two texts
// ("无" for both when nothing can be read), and the file is never written.

#include "catalogue/catalogue.h"
#include "vocabulary/options.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kelbrin-fuzz-" + std::to_string(getpid()) + ".mdb");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    {
        catalogue::Catalogue c(file);
        for (const float kv : {0.25f, 6.3f, 350.0f}) {
            for (const auto type : vocab::kValveTypeNames) (void)c.lookupModels(type, kv);
        }
    }
    std::ifstream in(file, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (after != bytes) std::abort();
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (std::filesystem::exists(file.string() + suffix)) std::abort();
    }
    return 0;
}
