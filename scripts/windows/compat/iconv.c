/* One character at a time, so that a character the target cannot hold, or a
 * byte sequence the source does not allow, stops the conversion just before
 * it with EILSEQ, as iconv does: libmdb then writes "?" and steps over it. */

#include "iconv.h"

#include <windows.h>

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* kGb18030OverGbk is no code page of Windows: GB18030 read as GBK (936)
 * plus its four-byte sequences for the characters beyond the BMP, which map
 * onto them in one run. */
enum { kUtf16 = 1200, kGb18030 = 54936, kGbk = 936, kGb18030OverGbk = 0x10000 + 54936 };

struct kelbrin_iconv {
    UINT to;
    UINT from;
};

static int equalsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? (char)(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? (char)(*b - 32) : *b;
        if (x != y) return 0;
    }
    return *a == *b;
}

static UINT numberAfter(const char* name, const char* prefix)
{
    size_t n = strlen(prefix);
    if (strlen(name) <= n) return 0;
    for (size_t i = 0; i < n; ++i) {
        char c = name[i] >= 'a' && name[i] <= 'z' ? (char)(name[i] - 32) : name[i];
        if (c != prefix[i]) return 0;
    }
    char* end = NULL;
    unsigned long page = strtoul(name + n, &end, 10);
    return *end == '\0' && page > 0 && page < 65536 ? (UINT)page : 0;
}

/* The names libmdb asks for: UTF-8, UCS-2LE, and the code page of a Jet 3
 * file as WINDOWS-n, CPn, IBMn or one of a few names of its own. */
static UINT codePageOf(const char* name)
{
    static const struct { const char* name; UINT page; } named[] = {
        {"UTF-8", CP_UTF8}, {"UTF8", CP_UTF8}, {"UCS-2LE", kUtf16}, {"UTF-16LE", kUtf16},
        {"GBK", 936}, {"GB2312", 936}, {"EUC-CN", 936}, {"CP936", 936}, {"BIG5", 950},
        {"SHIFT_JIS", 932}, {"EUC-KR", 949}, {"KOI8-R", 20866}, {"ISO-8859-1", 28591},
        {"ASCII", 20127}, {"US-ASCII", 20127},
    };
    for (size_t i = 0; i < sizeof named / sizeof named[0]; ++i)
        if (equalsIgnoringCase(name, named[i].name)) return named[i].page;
    /* Windows has GB18030 as code page 54936; Wine 8 has not, and there GBK
     * (code page 936, what Excel on a Chinese Windows writes) stands in for
     * the one- and two-byte characters. Of the four-byte ones only those
     * beyond the BMP are read; a four-byte BMP character stops there. */
    if (equalsIgnoringCase(name, "GB18030")) return IsValidCodePage(kGb18030) ? kGb18030 : kGb18030OverGbk;
    UINT page = numberAfter(name, "WINDOWS-");
    if (!page) page = numberAfter(name, "CP");
    if (!page) page = numberAfter(name, "IBM");
    if (page && page != kUtf16 && page != kGb18030OverGbk && !IsValidCodePage(page)) return 0;
    return page;
}

iconv_t iconv_open(const char* tocode, const char* fromcode)
{
    UINT to = codePageOf(tocode);
    UINT from = codePageOf(fromcode);
    if (!to || !from || to == kGb18030OverGbk) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    iconv_t cd = malloc(sizeof *cd);
    if (!cd) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    cd->to = to;
    cd->from = from;
    return cd;
}

int iconv_close(iconv_t cd)
{
    free(cd);
    return 0;
}

/* The bytes of the next character of the source: 0 when the input ends inside
 * it (EINVAL), -1 when it is no character (EILSEQ). */
static int nextLength(UINT page, const unsigned char* in, size_t left)
{
    if (page == kUtf16) {
        if (left < 2) return 0;
        unsigned unit = in[0] | in[1] << 8;
        if (unit >= 0xDC00 && unit < 0xE000) return -1;
        if (unit >= 0xD800 && unit < 0xDC00) {
            if (left < 4) return 0;
            unsigned low = in[2] | in[3] << 8;
            return low >= 0xDC00 && low < 0xE000 ? 4 : -1;
        }
        return 2;
    }
    if (page == CP_UTF8) {
        int n = in[0] < 0x80 ? 1 : in[0] >= 0xF0 ? 4 : in[0] >= 0xE0 ? 3 : in[0] >= 0xC0 ? 2 : -1;
        if (n > 0 && (size_t)n > left) return 0;
        return n;
    }
    if (page == kGb18030 || page == kGb18030OverGbk) {
        if (in[0] < 0x80) return 1;
        if (in[0] == 0x80 || in[0] == 0xFF) return -1;
        if (left < 2) return 0;
        if (in[1] < 0x30 || in[1] > 0x39) return 2;
        return left < 4 ? 0 : 4;
    }
    if (IsDBCSLeadByteEx(page, in[0])) return left < 2 ? 0 : 2;
    return 1;
}

/* A four-byte GB18030 sequence from 0x90308130 on: U+10000 and up, in
 * order. 0 for any other four bytes. */
static int supplementaryOf(const unsigned char* in, WCHAR* wide)
{
    if (in[0] < 0x90 || in[0] > 0xE3 || in[2] < 0x81 || in[2] > 0xFE || in[3] < 0x30 || in[3] > 0x39) return 0;
    unsigned long linear = (((in[0] - 0x90ul) * 10 + (in[1] - 0x30)) * 126 + (in[2] - 0x81)) * 10 + (in[3] - 0x30);
    if (linear > 0xFFFFF) return 0;
    wide[0] = (WCHAR)(0xD800 + (linear >> 10));
    wide[1] = (WCHAR)(0xDC00 + (linear & 0x3FF));
    return 2;
}

size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft)
{
    if (!inbuf || !*inbuf) return 0; /* no shift states to reset */
    while (*inbytesleft) {
        const unsigned char* in = (const unsigned char*)*inbuf;
        int n = nextLength(cd->from, in, *inbytesleft);
        if (n <= 0) {
            errno = n == 0 ? EINVAL : EILSEQ;
            return (size_t)-1;
        }
        WCHAR wide[4];
        int units;
        if (cd->from == kUtf16) {
            units = n / 2;
            for (int i = 0; i < units; ++i) wide[i] = (WCHAR)(in[2 * i] | in[2 * i + 1] << 8);
        } else if (cd->from == kGb18030OverGbk && n == 4) {
            units = supplementaryOf(in, wide);
            if (!units) {
                errno = EILSEQ;
                return (size_t)-1;
            }
        } else {
            UINT page = cd->from == kGb18030OverGbk ? kGbk : cd->from;
            units = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, (LPCSTR)in, n, wide, 4);
            if (units <= 0) {
                errno = EILSEQ;
                return (size_t)-1;
            }
        }
        char bytes[16];
        int written;
        if (cd->to == kUtf16) {
            for (int i = 0; i < units; ++i) {
                bytes[2 * i] = (char)(wide[i] & 0xFF);
                bytes[2 * i + 1] = (char)(wide[i] >> 8);
            }
            written = 2 * units;
        } else if (cd->to == CP_UTF8) {
            written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, units, bytes, sizeof bytes, NULL, NULL);
        } else {
            /* Without WC_NO_BEST_FIT_CHARS a "³" would silently become "3". */
            BOOL lost = FALSE;
            written = WideCharToMultiByte(cd->to, WC_NO_BEST_FIT_CHARS, wide, units, bytes, sizeof bytes, NULL, &lost);
            if (lost) written = 0;
        }
        if (written <= 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        if ((size_t)written > *outbytesleft) {
            errno = E2BIG;
            return (size_t)-1;
        }
        memcpy(*outbuf, bytes, (size_t)written);
        *outbuf += written;
        *outbytesleft -= (size_t)written;
        *inbuf += n;
        *inbytesleft -= (size_t)n;
    }
    return 0;
}
