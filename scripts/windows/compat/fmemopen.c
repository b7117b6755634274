/* msvcrt has no streams over memory, and libmdb reads a file given as bytes
 * through one: the bytes go to a temporary file, deleted by the system when
 * the last handle closes, even if the process is killed. */

#include "kelbrin_compat.h"

#include <windows.h>

#include <errno.h>
#include <fcntl.h>
#include <io.h>

static HANDLE createTemporary(void)
{
    WCHAR folder[MAX_PATH + 1];
    WCHAR name[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return INVALID_HANDLE_VALUE;
    if (!GetTempFileNameW(folder, L"kmb", 0, name)) return INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE | DELETE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, NULL);
    if (file == INVALID_HANDLE_VALUE) DeleteFileW(name);
    return file;
}

FILE* fmemopen(void* buffer, size_t size, const char* mode)
{
    if (!mode || mode[0] != 'r' || (mode[1] && (mode[1] != 'b' || mode[2]))) {
        errno = EINVAL;
        return NULL;
    }
    HANDLE file = createTemporary();
    if (file == INVALID_HANDLE_VALUE) {
        errno = EACCES;
        return NULL;
    }
    const char* at = buffer;
    for (size_t left = size; left > 0;) {
        DWORD chunk = left > (1u << 30) ? (1u << 30) : (DWORD)left;
        DWORD written = 0;
        if (!WriteFile(file, at, chunk, &written, NULL) || written == 0) {
            CloseHandle(file);
            errno = ENOSPC;
            return NULL;
        }
        at += written;
        left -= written;
    }
    LARGE_INTEGER start = {0};
    int fd = SetFilePointerEx(file, start, NULL, FILE_BEGIN) ? _open_osfhandle((intptr_t)file, _O_RDONLY | _O_BINARY) : -1;
    if (fd < 0) {
        CloseHandle(file);
        errno = EIO;
        return NULL;
    }
    FILE* stream = _fdopen(fd, "rb");
    if (!stream) _close(fd);
    return stream;
}
