// The schedule window's cases on the Win32 toolkit, under Wine or Windows:
// the system's own file dialog and question box answered as a user would
// (the name typed and OK, Yes or No pressed) from a timer that runs inside
// their modal loops, a drop as the shell hands it over (an HDROP in
// WM_DROPFILES), and keys through the dialog manager.

#include "schedule_window_ui.h"

#include "runtime/win32_factory.h"
#include "window_win32_settle.h"
#include "text/messages.h"
#include "window/schedule_layout.h"

#include <commctrl.h>
#include <dlgs.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace wintest {

namespace {

using win32kit::Win32Window;

// The system's dialog of this thread that the window owns, open now.
HWND openDialog(HWND owner)
{
    struct Search {
        HWND owner, found;
    } search{owner, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<Search*>(l);
            wchar_t name[16] = {};
            GetClassNameW(h, name, 16);
            if (std::wstring_view(name) != L"#32770" || !IsWindowVisible(h) || GetWindow(h, GW_OWNER) != s->owner)
                return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class Win32ScheduleUi final : public ScheduleUi {
public:
    Win32ScheduleUi(catalogue::Catalogue& catalogue, const std::string& schedule)
        : m_controls(win32kit::build(window::scheduleWindowLayout())), m_form(*m_controls, catalogue, m_messages, builtFonts())
    {
        ShowWindow(window().hwnd(), SW_SHOW);
        SetForegroundWindow(window().hwnd());
        settle();
        m_form.onLoad(schedule);
        settle();
    }
    ~Win32ScheduleUi() override { KillTimer(window().hwnd(), timerId()); }

    window::ScheduleWindow& form() override { return m_form; }
    rt::Controls& controls() override { return *m_controls; }

    void answerFile(std::optional<std::string> path) override
    {
        m_answer = path ? Answer::File : Answer::CancelFile;
        m_file = path.value_or(std::string());
        arm();
    }
    void answer(bool yes) override
    {
        m_answer = yes ? Answer::Yes : Answer::No;
        arm();
    }
    void click(std::string_view button) override
    {
        HWND h = handle(button);
        if (!reachable(h)) return;
        SendMessageW(h, BM_CLICK, 0, 0);
        settle();
    }
    // The mouse pressed and let go over the row's first cell, as the system posts it.
    void clickRow(std::string_view table, int row) override
    {
        HWND h = handle(table);
        if (!reachable(h)) return;
        RECT cell{};
        cell.left = LVIR_LABEL;
        if (!SendMessageW(h, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell))) return;
        const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(h, WM_LBUTTONUP, 0, at);
        settle();
    }
    // As a pick from the open list sets it: by index, not by writing a text.
    void pick(std::string_view list, int entry) override
    {
        HWND h = handle(list);
        if (!reachable(h)) return;
        SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        settle();
    }
    // Only a window that has said it takes files (DragAcceptFiles) is given one.
    void drop(const std::string& path) override
    {
        HWND w = window().hwnd();
        if ((GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) == 0) return;
        const std::wstring file = win32kit::wide(path);
        const std::size_t bytes = sizeof(DROPFILES) + (file.size() + 2) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GHND, bytes);
        ASSERT_NE(memory, nullptr);
        auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
        files->pFiles = sizeof(DROPFILES);
        files->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), file.c_str(), file.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        // The window's handler calls DragFinish, which frees it.
        SendMessageW(w, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
        settle();
    }
    void mnemonic(char letter) override
    {
        HWND from = GetFocus() != nullptr ? GetFocus() : window().hwnd();
        MSG msg{from, WM_SYSCHAR, static_cast<WPARAM>(letter), 1 | (1 << 29), static_cast<DWORD>(GetMessageTime()),
                {0, 0}};
        win32kit::preTranslate(window(), msg);
        settle();
    }
    void tab() override
    {
        HWND from = GetFocus() != nullptr ? GetFocus() : window().hwnd();
        MSG msg{from, WM_KEYDOWN, VK_TAB, 1, static_cast<DWORD>(GetMessageTime()), {0, 0}};
        if (!win32kit::preTranslate(window(), msg)) SendMessageW(from, WM_KEYDOWN, VK_TAB, 1);
        settle();
    }
    std::string focused() override
    {
        HWND f = GetFocus();
        if (f == nullptr) return {};
        for (const rt::ControlRow& row : window::scheduleWindowLayout().controls) {
            const std::string name = rt::fullName(row);
            HWND h = win32kit::controlHandle(window(), window::scheduleWindowLayout(), name);
            // A drop-down list's edit or a list view's header may hold it.
            if (h != nullptr && (h == f || IsChild(h, f))) return name;
        }
        return {};
    }
    std::vector<std::string> takeQuestions() override { return std::exchange(m_questions, {}); }
    std::vector<std::string> takeMessages() override
    {
        const std::vector<std::string> open = window().takePending();
        settle();
        return open;
    }
    std::vector<std::string> takeFoldersShown() override { return {}; }
    // ShellExecuteW opens Wine's own file manager in the tests' desktop,
    // where it takes the focus the cases follow, and leaves no trace to read.
    bool showsFolders() const override { return false; }
    bool closed() override { return window().unloaded() || !IsWindowVisible(window().hwnd()); }

private:
    enum class Answer { None, File, CancelFile, Yes, No };

    Win32Window& window() const { return win32kit::window(*m_controls); }
    UINT_PTR timerId() const { return reinterpret_cast<UINT_PTR>(this); }

    HWND handle(std::string_view name) const
    {
        HWND h = win32kit::controlHandle(window(), window::scheduleWindowLayout(), name);
        if (h == nullptr) throw std::out_of_range("no control " + std::string(name));
        return h;
    }
    static bool reachable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

    // The timer's id is this object, so its procedure finds it.
    void arm()
    {
        m_tries = 0;
        SetTimer(window().hwnd(), timerId(), 20, &Win32ScheduleUi::tick);
    }
    static void CALLBACK tick(HWND hwnd, UINT, UINT_PTR id, DWORD)
    {
        auto* self = reinterpret_cast<Win32ScheduleUi*>(id);
        if (self->act() || ++self->m_tries > 250) {
            KillTimer(hwnd, id);
            self->m_answer = Answer::None;
        }
    }
    // Answers the dialog open now, if it is the kind awaited.
    bool act()
    {
        HWND dialog = openDialog(window().hwnd());
        if (dialog == nullptr) return false;
        const bool question = GetDlgItem(dialog, IDYES) != nullptr;
        HWND name = GetDlgItem(dialog, cmb13) != nullptr ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
        switch (m_answer) {
        case Answer::Yes:
        case Answer::No: {
            if (!question) return false;
            wchar_t text[1024] = {};
            GetDlgItemTextW(dialog, 0xFFFF, text, 1024);
            m_questions.push_back(win32kit::utf8(text));
            const int button = m_answer == Answer::Yes ? IDYES : IDNO;
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
            return true;
        }
        case Answer::File:
        case Answer::CancelFile: {
            if (name == nullptr) return false;
            if (m_answer == Answer::CancelFile) {
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
                return true;
            }
            // Typed into the name box and OK, as a user does.
            const std::wstring file = win32kit::wide(m_file);
            SetWindowTextW(name, file.c_str());
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            return true;
        }
        case Answer::None: return true;
        }
        return true;
    }

    void settle() { wintest::settle(window().hwnd()); }

    text::Messages m_messages;
    std::unique_ptr<rt::Controls> m_controls;
    window::ScheduleWindow m_form;
    Answer m_answer = Answer::None;
    std::string m_file;
    int m_tries = 0;
    std::vector<std::string> m_questions;
};

} // namespace

std::unique_ptr<ScheduleUi> makeScheduleUi(catalogue::Catalogue& catalogue, const std::string& schedule)
{
    return std::make_unique<Win32ScheduleUi>(catalogue, schedule);
}

bool catalogueDialogsDriven() { return false; }

} // namespace wintest
