#pragma once
/* What libmdb needs of a C library beyond what msvcrt has, for MinGW. */

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Always fails with ENOSYS: there is no stream over memory without a file. */
FILE* fmemopen(void* buffer, size_t size, const char* mode);

#ifdef __cplusplus
}
#endif
