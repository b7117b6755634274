/* Waits for kelbrin's window (class KelbrinForm, title Kelbrin) to be shown
 * by another process, prints the title and then the text of each control in
 * it, one a line in UTF-8, and closes it as its close box would (WM_CLOSE).
 * Exit 0 once it was found and closed, 1 when none was shown within the
 * seconds given (default 20). How the installer's test sees that the
 * installed kelbrin.exe starts and shows its window. */

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static void printUtf8(const wchar_t* text)
{
    char buffer[1024];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL);
    if (n > 0) {
        fwrite(buffer, 1, (size_t)(n - 1), stdout);
    }
    fputc('\n', stdout);
}

static BOOL CALLBACK printControl(HWND control, LPARAM unused)
{
    (void)unused;
    wchar_t text[512] = L"";
    /* WM_GETTEXT, not GetWindowTextW: the latter reads only this process's own windows' texts. */
    SendMessageW(control, WM_GETTEXT, sizeof text / sizeof text[0], (LPARAM)text);
    if (text[0] != L'\0') printUtf8(text);
    return TRUE;
}

int wmain(int argc, wchar_t** argv)
{
    const int seconds = argc > 1 ? _wtoi(argv[1]) : 20;
    _setmode(_fileno(stdout), _O_BINARY); /* lines end in LF alone, as the test reads them */
    for (int i = 0; i < seconds * 20; ++i) {
        HWND window = FindWindowW(L"KelbrinForm", L"Kelbrin");
        if (window != NULL && IsWindowVisible(window)) {
            /* Its controls are made before it is shown; a moment more for its first paint. */
            Sleep(200);
            printUtf8(L"Kelbrin");
            EnumChildWindows(window, printControl, 0);
            fflush(stdout);
            PostMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        }
        Sleep(50);
    }
    fprintf(stderr, "window_texts: no window of kelbrin's shown in %d s\n", seconds);
    return 1;
}
