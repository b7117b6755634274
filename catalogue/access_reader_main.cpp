// kelbrin-access-reader: reads table valve of the Access file on standard
// input and writes it to standard output as records (access_stream.h). It is
// run by the catalogue for each Access file, so that a file that makes
// libmdb crash or hang takes down only this process.

#include "access_rows.h"
#include "catalogue/limits.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

int main()
{
    std::vector<unsigned char> bytes;
    unsigned char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 1;
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > catalogue::kMaxAccessFileBytes) {
            catalogue::access_stream::Writer(stdout).error(
                catalogue::LoadCause::TooLarge,
                "an Access file larger than " + std::to_string(catalogue::kMaxAccessFileBytes >> 20) + " MiB");
            return 0;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    static char out[1 << 16];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    catalogue::access_stream::Writer writer(stdout);
    catalogue::readAccessTable(bytes, writer);
    return std::fflush(stdout) == 0 && writer.ok() ? 0 : 1;
}
