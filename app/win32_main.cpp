// Start-up on Windows: the one window, built by the Win32 toolkit over the
// catalogue at its fixed place, loaded, shown, and the message loop until the
// window is unloaded.

#include "catalogue/catalogue.h"
#include "runtime/win32_factory.h"
#include "window/sizing_window.h"
#include "window/sizing_layout.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    catalogue::Catalogue catalogue(catalogue::Catalogue::defaultPath());
    const auto controls = win32kit::build(window::sizingWindowLayout());
    window::SizingWindow form(*controls, catalogue);
    form.onLoad();
    win32kit::Win32Window& w = win32kit::window(*controls);
    ShowWindow(w.hwnd(), show);
    UpdateWindow(w.hwnd());
    win32kit::pumpMessages(w, true);
    return 0;
}
