/* msvcrt has no streams over memory: one would have to be a temporary file,
 * and the Access reader runs where it may create no file. The reader hands
 * libmdb the catalogue's own read-only handle as a stream instead
 * (mdb_handle_from_stream); this only lets libmdb's opener over memory link,
 * and refuses. */

#include "kelbrin_compat.h"

#include <errno.h>

FILE* fmemopen(void* buffer, size_t size, const char* mode)
{
    (void)buffer;
    (void)size;
    (void)mode;
    errno = ENOSYS;
    return NULL;
}
