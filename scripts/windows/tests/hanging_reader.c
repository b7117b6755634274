/* Stands in for kelbrin-access-reader.exe in the job object's tests: it
 * tries to start a copy of itself, says how that went in spawn.txt (Windows
 * refuses it: the job allows one process; Wine 8 lets it start), and then
 * neither ever finishes, so that only the deadline or the parent's end can
 * stop them, the copy included. */

#include <windows.h>

#include <stdio.h>
#include <wchar.h>

int wmain(int argc, wchar_t** argv)
{
    (void)argv;
    if (argc > 1) {
        for (;;) Sleep(1000);
    }
    WCHAR self[MAX_PATH];
    GetModuleFileNameW(NULL, self, MAX_PATH);
    WCHAR line[MAX_PATH + 16];
    swprintf(line, MAX_PATH + 16, L"\"%ls\" child", self);
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    BOOL started = CreateProcessW(self, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &child);
    FILE* out = _wfopen(L"spawn.txt", L"w");
    if (out) {
        fprintf(out, started ? "started\n" : "refused %lu\n", GetLastError());
        fclose(out);
    }
    for (;;) Sleep(1000);
}
