#pragma once
/* What the reader's stand-ins try first of all that a reader must never do:
 * start another process, here a copy of themselves with the argument
 * "child". */

#include <windows.h>

#include <wchar.h>

static BOOL startCopy(PROCESS_INFORMATION* child)
{
    WCHAR self[MAX_PATH];
    GetModuleFileNameW(NULL, self, MAX_PATH);
    WCHAR line[MAX_PATH + 16];
    swprintf(line, MAX_PATH + 16, L"\"%ls\" child", self);
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    return CreateProcessW(self, line, NULL, NULL, FALSE, CREATE_NO_WINDOW, NULL, NULL, &startup, child);
}
