/* Linked into every program (not through a library, which would leave it
 * out as unreferenced): standard input, output and error carry bytes
 * unchanged, as on POSIX. binmode.o does that for files the program opens,
 * but msvcrt has set up the three standard streams before it takes effect. */

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

__attribute__((constructor)) static void binaryStandardStreams(void)
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
