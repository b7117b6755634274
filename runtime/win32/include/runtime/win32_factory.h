#pragma once
// Builds a window of the Win32 toolkit from its layout. Each control's id is
// its place in the layout's rows plus one, so another program can find it.

#include "runtime/win32_controls.h"
#include "runtime/window_builder.h"

#include <memory>
#include <string_view>

namespace win32kit {

// The first control in tab order has the focus once the window is shown.
std::unique_ptr<rt::Controls> build(const rt::WindowLayout& layout);

// The window of a Win32 build; std::bad_cast for another toolkit's.
Win32Window& window(const rt::Controls& controls);

// The id of a control by its full name ("optMedium(1)"), the same in every
// window of that layout and so in another process's; 0 for none.
int controlId(const rt::WindowLayout& layout, std::string_view fullName);

// The window handle of a control by its full name, nullptr for none.
HWND controlHandle(const Win32Window& window, const rt::WindowLayout& layout, std::string_view fullName);

// What the message loop does with a message before dispatching it: the keys
// a control handles itself, then Tab and the arrows through the dialog
// manager. True when it has been handled.
bool preTranslate(const Win32Window& window, const MSG& msg);

// Runs the messages waiting for this thread's windows, Tab and the arrow
// keys through the dialog manager; false once the window has been unloaded.
bool pumpMessages(Win32Window& window, bool wait);

} // namespace win32kit
