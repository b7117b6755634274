// Start-up of kelbrin-schedule.exe: the schedule window, built by the Win32
// toolkit over the catalogue at its fixed place, with the schedule named on
// the command line (a file dropped on the program's icon) opened at once,
// then the message loop until the window is unloaded.

#include "catalogue/catalogue.h"
#include "catalogue/executable.h"
#include "cli/program.h"
#include "report/fonts.h"
#include "runtime/win32_factory.h"
#include "window/schedule_layout.h"
#include "window/schedule_window.h"

#include <shellapi.h>

#include <iostream>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    // The desktop passes the files dropped on the icon; the window takes one.
    std::string schedule;
    int argc = 0;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        if (argc > 1) schedule = win32kit::utf8(argv[1]);
        LocalFree(argv);
    }
    const text::Messages messages = cli::programMessages("kelbrin-schedule", catalogue::executable(), std::cerr);
    catalogue::Catalogue catalogue(catalogue::Catalogue::defaultPath());
    const auto controls = win32kit::build(window::scheduleWindowLayout());
    window::ScheduleWindow form(*controls, catalogue, messages, report::installedFonts(catalogue::executable()));
    win32kit::Win32Window& w = win32kit::window(*controls);
    ShowWindow(w.hwnd(), show);
    UpdateWindow(w.hwnd());
    form.onLoad(schedule);
    win32kit::pumpMessages(w, true);
    return 0;
}
