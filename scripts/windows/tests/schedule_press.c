/* Drives kelbrin-schedule.exe's window from another process as a user
 * would: waits for it (class KelbrinForm, title "Kelbrin 批量选型") to be
 * shown, presses the button whose caption, its "(&X)" left off, is CAPTION
 * (BM_CLICK), answers each question the program asks with ANSWER (yes or
 * no) and each message box with OK, and once the window has been idle for a
 * while prints the text of each control in it and closes it as its close box
 * would (WM_CLOSE). Each question is printed as "question: TEXT", each
 * message as "message: TEXT", then the controls' texts, one a line in UTF-8.
 *
 *   schedule_press.exe CAPTION yes|no [SECONDS]
 *
 * Exit 0 once the button was pressed and the program ended after WM_CLOSE;
 * 1 when no such window or button was shown, or the program outlived
 * SECONDS (default 30). */

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static void printUtf8(const char* prefix, const wchar_t* text)
{
    static char buffer[65536];
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL);
    fputs(prefix, stdout);
    if (n > 0) fwrite(buffer, 1, (size_t)(n - 1), stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

/* WM_GETTEXT, not GetWindowTextW: the latter reads only this process's own windows' texts. */
static void textOf(HWND h, wchar_t* text, int size)
{
    text[0] = L'\0';
    if (h != NULL) SendMessageTimeoutW(h, WM_GETTEXT, (WPARAM)size, (LPARAM)text, SMTO_NORMAL, 2000, NULL);
}

struct Search {
    const wchar_t* caption;
    HWND found;
};

/* "选型(&S)" answers to 选型. */
static BOOL CALLBACK findButton(HWND control, LPARAM l)
{
    struct Search* s = (struct Search*)l;
    wchar_t name[32] = L"", text[256];
    GetClassNameW(control, name, 32);
    if (_wcsicmp(name, L"Button") != 0) return TRUE;
    textOf(control, text, 256);
    wchar_t* mnemonic = wcsstr(text, L"(&");
    if (mnemonic != NULL) *mnemonic = L'\0';
    if (wcscmp(text, s->caption) != 0) return TRUE;
    s->found = control;
    return FALSE;
}

struct Dialog {
    DWORD process;
    HWND found;
};

/* A system dialog of the program a user can answer now. */
static BOOL CALLBACK findDialog(HWND h, LPARAM l)
{
    struct Dialog* d = (struct Dialog*)l;
    wchar_t name[16] = L"";
    DWORD process = 0;
    GetWindowThreadProcessId(h, &process);
    if (process != d->process || !IsWindowVisible(h) || !IsWindowEnabled(h)) return TRUE;
    GetClassNameW(h, name, 16);
    if (wcscmp(name, L"#32770") != 0) return TRUE;
    d->found = h;
    return FALSE;
}

static BOOL CALLBACK printControl(HWND control, LPARAM unused)
{
    (void)unused;
    static wchar_t text[16384];
    textOf(control, text, 16384);
    if (text[0] != L'\0') printUtf8("", text);
    return TRUE;
}

static void press(HWND dialog, int button)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(dialog, button));
}

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        fputs("usage: schedule_press.exe CAPTION yes|no [SECONDS]\n", stderr);
        return 2;
    }
    const BOOL yes = wcscmp(argv[2], L"yes") == 0;
    const int seconds = argc > 3 ? _wtoi(argv[3]) : 30;
    _setmode(_fileno(stdout), _O_BINARY); /* lines end in LF alone, as the test reads them */
    const DWORD deadline = GetTickCount() + (DWORD)seconds * 1000;

    HWND window = NULL;
    while (GetTickCount() < deadline) {
        window = FindWindowW(L"KelbrinForm", L"Kelbrin 批量选型");
        if (window != NULL && IsWindowVisible(window) && IsWindowEnabled(window)) break;
        window = NULL;
        Sleep(50);
    }
    if (window == NULL) {
        fprintf(stderr, "schedule_press: no window of kelbrin-schedule's shown in %d s\n", seconds);
        return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE program = OpenProcess(SYNCHRONIZE, FALSE, pid);
    /* The schedule named on its command line is read before the window takes input. */
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, NULL);
    struct Search search = {argv[1], NULL};
    EnumChildWindows(window, findButton, (LPARAM)&search);
    if (search.found == NULL || !IsWindowEnabled(search.found)) {
        fprintf(stderr, "schedule_press: the window has no usable button of that caption\n");
        EnumChildWindows(window, printControl, 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 1;
    }
    /* Posted: the click runs the program's own handler, which may ask. */
    PostMessageW(search.found, BM_CLICK, 0, 0);

    /* Answered while they come; idle once the window has answered a
     * message of ours, no dialog open, for a second and a half running. */
    HWND answered = NULL;
    int quiet = 0;
    while (quiet < 15 && GetTickCount() < deadline) {
        struct Dialog dialog = {pid, NULL};
        EnumWindows(findDialog, (LPARAM)&dialog);
        if (dialog.found != NULL) {
            quiet = 0;
            if (dialog.found != answered) {
                static wchar_t text[16384];
                answered = dialog.found;
                textOf(GetDlgItem(dialog.found, 0xFFFF), text, 16384);
                if (GetDlgItem(dialog.found, IDYES) != NULL) {
                    printUtf8("question: ", text);
                    press(dialog.found, yes ? IDYES : IDNO);
                } else {
                    printUtf8("message: ", text);
                    press(dialog.found, IDOK);
                }
            }
        } else if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, NULL) != 0) {
            ++quiet;
        } else {
            quiet = 0;
        }
        Sleep(100);
    }
    EnumChildWindows(window, printControl, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    const DWORD left = GetTickCount() < deadline ? deadline - GetTickCount() : 0;
    if (program == NULL || WaitForSingleObject(program, left + 5000) != WAIT_OBJECT_0) {
        fprintf(stderr, "schedule_press: kelbrin-schedule still runs after WM_CLOSE\n");
        return 1;
    }
    return 0;
}
