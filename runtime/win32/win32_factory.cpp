#include "runtime/win32_factory.h"

#include <commctrl.h>

#include <algorithm>

namespace win32kit {

namespace {

int idOf(const rt::WindowLayout& layout, const rt::ControlRow& row)
{
    return static_cast<int>(&row - layout.controls.data()) + 1;
}

class Factory final : public rt::ControlFactory {
public:
    explicit Factory(const rt::WindowLayout& layout) : m_layout(layout)
    {
        // The list view and the progress bar are Common Controls' own classes.
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&classes);
    }

    std::unique_ptr<rt::Window> window(const rt::WindowLayout& layout) override
    {
        auto w = std::make_unique<Win32Window>(layout);
        m_window = w.get();
        return w;
    }

    std::unique_ptr<rt::Frame> frame(const rt::ControlRow& row, rt::Frame* parent) override
    {
        HWND h = make(L"BUTTON", row, BS_GROUPBOX | WS_GROUP);
        auto f = std::make_unique<Win32Frame>(h, in(parent), row, m_window->dpi());
        return finishChild(std::move(f), row);
    }

    std::unique_ptr<rt::OptionGroup> optionGroup(std::span<const rt::ControlRow* const> buttons,
                                                 rt::Frame* parent) override
    {
        auto group = std::make_unique<Win32OptionGroup>();
        bool first = true;
        for (const rt::ControlRow* b : buttons) {
            // The first button opens the group; the next control that is no
            // button of it closes it.
            HWND h = make(L"BUTTON", *b, BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0));
            first = false;
            if (b->selected) SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
            auto button = std::make_unique<Win32OptionButton>(h, in(parent), *b, m_window->dpi(), *group, b->index);
            SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<Child*>(button.get())));
            button->apply();
            group->add(b->index, std::move(button));
        }
        return group;
    }

    std::unique_ptr<rt::TextBox> textBox(const rt::ControlRow& row, rt::Frame* parent) override
    {
        DWORD style = ES_AUTOHSCROLL | ES_LEFT | WS_GROUP;
        if (row.locked) style |= ES_READONLY;
        if (row.tabStop && row.tabIndex >= 0) style |= WS_TABSTOP;
        HWND h = make(L"EDIT", row, style, row.border ? WS_EX_CLIENTEDGE : 0);
        auto box = std::make_unique<Win32TextBox>(h, in(parent), row, m_window->dpi());
        // The text goes in before the handlers are set: the layout's own
        // text is no change.
        const std::wstring text = wide(row.caption);
        SetWindowTextW(h, text.c_str());
        return finishChild(std::move(box), row);
    }

    std::unique_ptr<rt::PickList> pickList(const rt::ControlRow& row, rt::Frame* parent) override
    {
        HWND h = make(L"COMBOBOX", row, CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP);
        auto list = std::make_unique<Win32PickList>(h, in(parent), row, m_window->dpi());
        return finishChild(std::move(list), row);
    }

    std::unique_ptr<rt::Label> label(const rt::ControlRow& row, rt::Frame* parent) override
    {
        // A label that names a control takes its mnemonic: the dialog manager
        // gives the focus to the control after it in the tab order.
        HWND h = make(L"STATIC", row, SS_LEFT | (row.buddy.empty() ? SS_NOPREFIX : 0) | WS_GROUP);
        auto label = std::make_unique<Win32Label>(h, in(parent), row, m_window->dpi());
        return finishChild(std::move(label), row);
    }

    std::unique_ptr<rt::CommandButton> commandButton(const rt::ControlRow& row, rt::Frame* parent) override
    {
        HWND h = make(L"BUTTON", row, BS_PUSHBUTTON | WS_GROUP | (row.tabIndex >= 0 ? WS_TABSTOP : 0));
        auto button = std::make_unique<Win32CommandButton>(h, in(parent), row, m_window->dpi());
        return finishChild(std::move(button), row);
    }

    std::unique_ptr<rt::RowTable> rowTable(const rt::ControlRow& row, rt::Frame* parent) override
    {
        HWND h = make(WC_LISTVIEWW, row,
                      LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_GROUP | WS_TABSTOP,
                      WS_EX_CLIENTEDGE);
        auto table = std::make_unique<Win32RowTable>(h, in(parent), row, m_window->dpi());
        return finishChild(std::move(table), row);
    }

    std::unique_ptr<rt::ProgressBar> progressBar(const rt::ControlRow& row, rt::Frame* parent) override
    {
        HWND h = make(PROGRESS_CLASSW, row, PBS_SMOOTH);
        auto bar = std::make_unique<Win32ProgressBar>(h, in(parent), row, m_window->dpi());
        return finishChild(std::move(bar), row);
    }

    // Nothing on the screen: the window's catalogue stands for it.
    void dataControl(const rt::ControlRow&, rt::Frame*) override {}

    void finish(std::span<const rt::ControlRow* const> tabOrder) override
    {
        // The dialog manager follows the children's order for Tab, so the
        // order is the tab order; the frames go beneath all, the outer
        // beneath the inner, so that they never hide what they hold.
        HWND after = HWND_TOP;
        for (const rt::ControlRow* row : tabOrder) {
            HWND h = GetDlgItem(m_window->hwnd(), idOf(m_layout, *row));
            if (h == nullptr) continue;
            SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            after = h;
        }
        // A label with a mnemonic goes just before the control it names.
        for (const rt::ControlRow& row : m_layout.controls) {
            if (row.kind != rt::Kind::Label || row.buddy.empty()) continue;
            HWND label = GetDlgItem(m_window->hwnd(), idOf(m_layout, row));
            HWND buddy = controlHandle(*m_window, m_layout, row.buddy);
            if (label == nullptr || buddy == nullptr || GetWindow(buddy, GW_HWNDPREV) == label) continue;
            HWND before = GetWindow(buddy, GW_HWNDPREV);
            SetWindowPos(label, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        for (const rt::ControlRow& row : m_layout.controls) {
            if (row.kind != rt::Kind::Frame) continue;
            HWND h = GetDlgItem(m_window->hwnd(), idOf(m_layout, row));
            SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        if (!tabOrder.empty()) m_first = GetDlgItem(m_window->hwnd(), idOf(m_layout, *tabOrder.front()));
        if (m_first != nullptr) {
            m_window->setFocusOnActivate(m_first);
            SetFocus(m_first);
        }
    }

private:
    HWND make(const wchar_t* cls, const rt::ControlRow& row, DWORD style, DWORD exStyle = 0)
    {
        const std::wstring caption = row.kind == rt::Kind::TextBox ? std::wstring() : wide(row.caption);
        HWND h = CreateWindowExW(exStyle, cls, caption.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                                 m_window->hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(idOf(m_layout, row))),
                                 GetModuleHandleW(nullptr), nullptr);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(m_window->font(row.font)), FALSE);
        return h;
    }

    template <class T>
    std::unique_ptr<T> finishChild(std::unique_ptr<T> control, const rt::ControlRow&)
    {
        SetWindowLongPtrW(control->hwnd(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<Child*>(control.get())));
        control->apply();
        return control;
    }

    Win32Frame* in(rt::Frame* parent) const { return static_cast<Win32Frame*>(parent); }

    const rt::WindowLayout& m_layout;
    Win32Window* m_window = nullptr;
    HWND m_first = nullptr;
};

} // namespace

std::unique_ptr<rt::Controls> build(const rt::WindowLayout& layout)
{
    Factory factory(layout);
    return rt::buildWindow(layout, factory);
}

Win32Window& window(const rt::Controls& controls) { return dynamic_cast<Win32Window&>(controls.window()); }

int controlId(const rt::WindowLayout& layout, std::string_view fullName)
{
    for (const rt::ControlRow& row : layout.controls) {
        if (rt::fullName(row) == fullName) return idOf(layout, row);
    }
    return 0;
}

HWND controlHandle(const Win32Window& window, const rt::WindowLayout& layout, std::string_view fullName)
{
    const int id = controlId(layout, fullName);
    return id == 0 ? nullptr : GetDlgItem(window.hwnd(), id);
}

bool preTranslate(const Win32Window& window, const MSG& msg)
{
    if (msg.message == WM_KEYDOWN && GetParent(msg.hwnd) == window.hwnd()) {
        auto* child = reinterpret_cast<Child*>(GetWindowLongPtrW(msg.hwnd, GWLP_USERDATA));
        if (child != nullptr && child->key(static_cast<UINT>(msg.wParam))) return true;
    }
    return IsDialogMessageW(window.hwnd(), const_cast<MSG*>(&msg)) != 0;
}

bool pumpMessages(Win32Window& window, bool wait)
{
    MSG msg;
    while (!window.unloaded() && (wait ? GetMessageW(&msg, nullptr, 0, 0) > 0
                                       : PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != 0)) {
        if (msg.message == WM_QUIT) break;
        if (preTranslate(window, msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return !window.unloaded();
}

} // namespace win32kit
