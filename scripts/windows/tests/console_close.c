/* Does to a running program what Windows does when its console window is
 * closed, the user logs off or the system shuts down: starts a thread in it
 * at the system's own dispatcher of control events (CtrlRoutine, where
 * Windows starts it) with the event, waits for the program's handlers to
 * return, and then ends the program at once, as Windows does. Says how long
 * the handlers kept it alive, in milliseconds, on standard output.
 *
 *   console_close.exe PID close|logoff|shutdown
 */

#include <windows.h>

#include <stdio.h>
#include <wchar.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) return 2;
    DWORD event;
    if (wcscmp(argv[2], L"close") == 0) event = CTRL_CLOSE_EVENT;
    else if (wcscmp(argv[2], L"logoff") == 0) event = CTRL_LOGOFF_EVENT;
    else if (wcscmp(argv[2], L"shutdown") == 0) event = CTRL_SHUTDOWN_EVENT;
    else return 2;
    /* The system's libraries lie at the same address in every process. */
    LPTHREAD_START_ROUTINE dispatcher =
        (LPTHREAD_START_ROUTINE)(void*)GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine");
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, (DWORD)wcstoul(argv[1], NULL, 10));
    if (!dispatcher || !process) {
        fprintf(stderr, "cannot reach the program: %lu\n", GetLastError());
        return 1;
    }
    ULONGLONG start = GetTickCount64();
    HANDLE thread = CreateRemoteThread(process, NULL, 0, dispatcher, (LPVOID)(ULONG_PTR)event, 0, NULL);
    if (!thread) {
        fprintf(stderr, "cannot start the dispatcher: %lu\n", GetLastError());
        return 1;
    }
    DWORD waited = WaitForSingleObject(thread, 30000);
    ULONGLONG took = GetTickCount64() - start;
    TerminateProcess(process, STATUS_CONTROL_C_EXIT);
    WaitForSingleObject(process, 10000);
    if (waited != WAIT_OBJECT_0) {
        fprintf(stderr, "the handlers did not return\n");
        return 1;
    }
    printf("%llu\n", took);
    return 0;
}
