#pragma once
/* What libmdb needs of a C library beyond what msvcrt has, for MinGW. */

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Read-only ("r" or "rb"): the bytes are copied into a temporary file that
 * goes when the stream is closed. Any other mode fails with EINVAL. */
FILE* fmemopen(void* buffer, size_t size, const char* mode);

#ifdef __cplusplus
}
#endif
