// kelbrin.exe with the catalogue at its fixed place (C:\valve\Valve.mdb),
// driven from this second process as another program would: started, 4 m³/h
// typed into the flow box, 计算 clicked, then the standard Kv and the two
// model labels read back and printed on one line ("10|VB|ACT"), and 取消
// clicked. kelbrin.exe is the one beside this program; the Windows step puts
// the sample catalogue at the fixed place.

#include "text/utf16.h"
#include "runtime/win32_factory.h"
#include "window/sizing_layout.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK visibleOf(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window)) return TRUE;
    search->found = window;
    return FALSE;
}

std::string textOf(HWND control)
{
    wchar_t buffer[256] = {};
    SendMessageW(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer));
    return text::utf8(reinterpret_cast<const char16_t*>(buffer));
}

} // namespace

int main()
{
    std::wstring program(MAX_PATH, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), MAX_PATH));
    program = program.substr(0, program.find_last_of(L'\\') + 1) + L"kelbrin.exe";
    std::wstring line = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        std::fprintf(stderr, "cannot start kelbrin.exe: error %lu\n", GetLastError());
        return 1;
    }
    CloseHandle(started.hThread);
    Search search{started.dwProcessId, nullptr};
    for (int i = 0; i < 200 && !search.found; ++i) {
        Sleep(50);
        EnumWindows(visibleOf, reinterpret_cast<LPARAM>(&search));
    }
    if (!search.found) {
        std::fprintf(stderr, "kelbrin.exe showed no window\n");
        TerminateProcess(started.hProcess, 1);
        return 1;
    }
    const rt::WindowLayout& layout = window::sizingWindowLayout();
    const auto control = [&](const char* name) { return GetDlgItem(search.found, win32kit::controlId(layout, name)); };
    SendMessageW(control("txtFlow"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"4"));
    SendMessageW(control("Command1"), BM_CLICK, 0, 0);
    std::printf("%s|%s|%s\n", textOf(control("Label6(5)")).c_str(), textOf(control("Label8(1)")).c_str(),
                textOf(control("Label8(3)")).c_str());
    std::fflush(stdout);
    SendMessageW(control("Command2"), BM_CLICK, 0, 0);
    const bool ended = WaitForSingleObject(started.hProcess, 10000) == WAIT_OBJECT_0;
    if (!ended) {
        std::fprintf(stderr, "kelbrin.exe did not end on 取消\n");
        TerminateProcess(started.hProcess, 1);
    }
    CloseHandle(started.hProcess);
    return ended ? 0 : 1;
}
