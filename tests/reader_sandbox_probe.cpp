// Enters the Access reader's sandbox, the same function the reader calls,
// then does what it is told: one call the sandbox must refuse, only what
// a reader does (read its input, take memory, write its output), or take
// more memory than it may, as C++ or as GLib takes it.

#include "reader_memory.h"
#include "reader_platform.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const std::string_view what = argv[1];
    // As in the reader: a buffer of its own, which stdio would otherwise size by asking the system.
    static char out[1 << 12];
    std::setvbuf(stdout, out, _IOFBF, sizeof out);
    const bool outOfMemory = what == "out-of-memory" || what == "glib-out-of-memory";
    constexpr std::size_t kMemory = std::size_t{1} << 30;
    if (outOfMemory) {
        const struct rlimit memory = {kMemory, kMemory};
        if (::setrlimit(RLIMIT_AS, &memory) != 0) return 4;
        catalogue::reader::endWhenMemoryRunsOut();
    }
    if (!catalogue::reader::enterSandbox()) return 4;
    if (what == "out-of-memory") {
        std::vector<char> big(2 * kMemory, 'x');
        return big[0] == 'x' ? 6 : 7;  // given what it may not have
    }
    if (what == "glib-out-of-memory") return g_malloc(2 * kMemory) != nullptr ? 6 : 7;
    if (what == "read") {
        std::vector<unsigned char> bytes;
        if (catalogue::reader::readStandardInput(bytes, 1 << 20) != catalogue::reader::Input::Read) return 5;
        // Much more memory than the input, as libmdb takes it: the large blocks come from mmap.
        std::vector<char> big(std::size_t{64} << 20, 'x');
        std::printf("read %zu bytes, held %zu\n", bytes.size(), big.size());
        std::fflush(stdout);
        catalogue::reader::exitNow(0);
    }
    if (what == "open") ::open("/etc/hostname", O_RDONLY);
    if (what == "create") ::open("left-behind", O_WRONLY | O_CREAT, 0600);
    if (what == "socket") ::socket(AF_INET, SOCK_STREAM, 0);
    if (what == "exec") {
        char* const args[] = {const_cast<char*>("/bin/true"), nullptr};
        ::execv("/bin/true", args);
    }
    if (what == "fork") {
        if (::fork() == 0) ::_exit(0);
    }
    if (what == "executable-memory") ::mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (what == "write-elsewhere") ::write(3, "x", 1);
    // Still here: the sandbox let the call through.
    return 3;
}
