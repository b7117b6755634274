// The behaviour cases on the Win32 toolkit, under Wine or Windows: the window
// is shown and driven by the messages the system sends for a user's clicks
// and keys, in this process, to the real controls.

#include "window_ui.h"

#include "runtime/win32_factory.h"
#include "window_win32_settle.h"
#include "window/sizing_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace wintest {

namespace {

using win32kit::Win32Window;

class Win32Ui final : public Ui {
public:
    Win32Ui(catalogue::Catalogue& catalogue, bool load)
        : m_controls(win32kit::build(window::sizingWindowLayout())), m_form(*m_controls, catalogue)
    {
        if (load) m_form.onLoad();
        ShowWindow(window().hwnd(), SW_SHOW);
        SetForegroundWindow(window().hwnd());
        settle();
    }

    window::SizingWindow& form() override { return m_form; }
    rt::Controls& controls() override { return *m_controls; }

    void click(std::string_view control) override
    {
        HWND h = handle(control);
        if (!reachable(h)) return;
        SendMessageW(h, BM_CLICK, 0, 0);
        settle();
    }
    void focus(std::string_view box) override
    {
        HWND h = handle(box);
        if (!reachable(h)) return;
        SetFocus(h);
        settle();
    }
    void type(std::string_view box, std::string_view text) override
    {
        HWND h = handle(box);
        if (!reachable(h)) return;
        if (GetFocus() != h) focus(box);
        for (wchar_t c : win32kit::wide(text)) key(h, c);
    }
    void backspace(std::string_view box) override
    {
        HWND h = handle(box);
        if (!reachable(h)) return;
        key(h, L'\b');
    }
    // As a pick from the open list sets it: by index, not by writing a text.
    void pick(int list, int entry) override
    {
        HWND h = handle("cboUnits(" + std::to_string(list) + ")");
        if (!reachable(h)) return;
        SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        settle();
    }
    void arrow(std::string_view button, bool down) override
    {
        HWND h = handle(button);
        if (!reachable(h)) return;
        SetFocus(h);
        dialogKey(h, down ? VK_DOWN : VK_UP, false);
    }
    void tab(bool backwards) override
    {
        HWND from = GetFocus() != nullptr ? GetFocus() : window().hwnd();
        dialogKey(from, VK_TAB, backwards);
    }
    std::string focused() override
    {
        HWND f = GetFocus();
        if (f == nullptr || GetParent(f) != window().hwnd()) return {};
        for (const rt::ControlRow& row : window::sizingWindowLayout().controls) {
            const std::string name = rt::fullName(row);
            if (handle(name) == f) return name;
        }
        return {};
    }
    std::vector<std::string> takeMessages() override
    {
        const std::vector<std::string> open = window().takePending();
        if (!open.empty()) {
            EXPECT_EQ(window().title(), L"Kelbrin") << "a message box carries the window's title";
        }
        settle();
        return open;
    }
    bool closed() override { return window().unloaded() || !IsWindowVisible(window().hwnd()); }

private:
    Win32Window& window() { return win32kit::window(*m_controls); }

    HWND handle(std::string_view name)
    {
        HWND h = win32kit::controlHandle(window(), window::sizingWindowLayout(), name);
        if (h == nullptr) throw std::out_of_range("no control " + std::string(name));
        return h;
    }
    static bool reachable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

    // A typed character as the system delivers it: WM_CHAR to the box.
    void key(HWND h, wchar_t c)
    {
        SendMessageW(h, WM_CHAR, c, 1);
        settle();
    }
    // A key the dialog manager handles (Tab, the arrows), as the message
    // loop hands it over, with Shift held for Shift+Tab.
    void dialogKey(HWND h, UINT vk, bool shift)
    {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        const BYTE was = keys[VK_SHIFT];
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        MSG msg{h, WM_KEYDOWN, vk, 1, static_cast<DWORD>(GetMessageTime()), {0, 0}};
        if (!win32kit::preTranslate(window(), msg)) SendMessageW(h, WM_KEYDOWN, vk, 1);
        keys[VK_SHIFT] = was;
        SetKeyboardState(keys);
        settle();
    }
    void settle() { wintest::settle(window().hwnd()); }

    std::unique_ptr<rt::Controls> m_controls;
    window::SizingWindow m_form;
};

} // namespace

std::unique_ptr<Ui> makeUi(catalogue::Catalogue& catalogue, bool load)
{
    return std::make_unique<Win32Ui>(catalogue, load);
}

} // namespace wintest
