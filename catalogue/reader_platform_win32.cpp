// What the Access reader asks of Windows. Its sandbox is the job object its
// parent starts it in, suspended (catalogue/platform_win32.cpp): ended with
// the parent and at its deadline, bounded in processor time and memory, no
// second process, no reach into the desktop. The reader lowers nothing
// itself: libmdb writes the file it is given to a temporary file to read it
// (fmemopen in scripts/windows/compat), which a low-integrity token would
// refuse.

#include "reader_platform.h"

#include <windows.h>

#include <process.h>

#include <cstdio>

namespace catalogue::reader {

bool enterSandbox() { return true; }

std::uint64_t standardInputSize()
{
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    LARGE_INTEGER size;
    if (in == INVALID_HANDLE_VALUE || GetFileType(in) != FILE_TYPE_DISK || !GetFileSizeEx(in, &size) ||
        size.QuadPart < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

Input readStandardInput(std::vector<unsigned char>& bytes, std::uint64_t limit, std::uint64_t expected)
{
    bytes.clear();
    if (expected > 0 && expected <= limit) bytes.reserve(static_cast<std::size_t>(expected) + 1);
    unsigned char buffer[1 << 16];
    for (;;) {
        // The C library's stream: binary on Windows too (binary_streams.o).
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        if (n == 0) return std::ferror(stdin) ? Input::Unreadable : Input::Read;
        if (bytes.size() + n > limit) return Input::TooLarge;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

void exitNow(int status) { _exit(status); }

} // namespace catalogue::reader
