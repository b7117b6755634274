#pragma once
/* The part of iconv that libmdb uses, for MinGW, where Debian has no iconv:
 * conversions between Windows code pages (and UTF-16LE) through the system's
 * own MultiByteToWideChar and WideCharToMultiByte. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kelbrin_iconv* iconv_t;

iconv_t iconv_open(const char* tocode, const char* fromcode);
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif
