// The schedule window's cases on the Win32 toolkit, under Wine or Windows:
// the system's own file dialogs, question boxes and message boxes answered
// as a user would (the name typed and OK, Yes, No or OK pressed) from a
// timer that runs inside their modal loops, a drop as the shell hands it
// over (an HDROP in WM_DROPFILES), and keys through the dialog manager.

#include "schedule_window_ui.h"

#include "runtime/win32_factory.h"
#include "text/messages.h"
#include "window/schedule_layout.h"

#include <commctrl.h>
#include <dlgs.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <stdexcept>

namespace wintest {

namespace {

using win32kit::Win32Window;

// The system's dialog of this thread a user can answer now: one that opens
// over another (a file dialog's own question) leaves that one disabled.
HWND openDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(h, name, 16);
            if (std::wstring_view(name) != L"#32770" || !IsWindowVisible(h) || !IsWindowEnabled(h)) return TRUE;
            *reinterpret_cast<HWND*>(l) = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string textOf(HWND h)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    return win32kit::utf8(text);
}

// As the button's click reaches the dialog.
void press(HWND dialog, int button)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

class Win32ScheduleUi final : public ScheduleUi {
public:
    Win32ScheduleUi(catalogue::Catalogue& catalogue, const std::string& schedule)
        : m_controls(win32kit::build(window::scheduleWindowLayout())), m_form(*m_controls, catalogue, m_messages, builtFonts())
    {
        ShowWindow(window().hwnd(), SW_SHOW);
        SetForegroundWindow(window().hwnd());
        // Its procedure runs in every message loop of this thread, the
        // dialogs' own: whatever opens is answered while it is open.
        SetTimer(window().hwnd(), timerId(), 20, &Win32ScheduleUi::tick);
        settle();
        m_form.onLoad(schedule);
        settle();
    }
    ~Win32ScheduleUi() override { KillTimer(window().hwnd(), timerId()); }

    window::ScheduleWindow& form() override { return m_form; }
    rt::Controls& controls() override { return *m_controls; }

    void answerFile(std::optional<std::string> path) override { m_files.push_back(std::move(path)); }
    void answer(bool yes) override { m_answers.push_back(yes); }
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
        settle();
        return std::exchange(m_said, {});
    }
    std::vector<std::string> takeFoldersShown() override { return {}; }
    // ShellExecuteW opens Wine's own file manager in the tests' desktop,
    // where it takes the focus the cases follow, and leaves no trace to read.
    bool showsFolders() const override { return false; }
    bool closed() override { return window().unloaded() || !IsWindowVisible(window().hwnd()); }

private:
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
    static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        if (HWND dialog = openDialog()) reinterpret_cast<Win32ScheduleUi*>(id)->answerDialog(dialog);
    }
    // Each dialog once: the press is posted, and the dialog stays open until
    // its loop takes it. One still open after that is a fault, told and
    // closed, not a case waiting for ever.
    void answerDialog(HWND dialog)
    {
        // What a file dialog says of the name it was given (no such file)
        // is the case's fault: told, and the file dialog cancelled.
        if (dialog == m_refused) {
            m_refused = nullptr;
            return press(dialog, IDCANCEL);
        }
        if (HWND owner = GetWindow(dialog, GW_OWNER); owner != window().hwnd() && owner != nullptr) {
            if (dialog == m_answered) return;
            m_answered = dialog;
            ADD_FAILURE() << "the file dialog said: " << textOf(GetDlgItem(dialog, 0xFFFF));
            m_refused = owner;
            return press(dialog, GetDlgItem(dialog, IDNO) != nullptr ? IDNO : IDOK);
        }
        if (dialog == m_answered) {
            if (GetTickCount() - m_answeredAt < 3000) return;
            ADD_FAILURE() << "a dialog stayed open after its answer: " << textOf(dialog) << " "
                          << textOf(GetDlgItem(dialog, 0xFFFF));
            m_answeredAt = GetTickCount();
            return press(dialog, GetDlgItem(dialog, IDNO) != nullptr ? IDNO : IDCANCEL);
        }
        m_answered = dialog;
        m_answeredAt = GetTickCount();
        HWND name = GetDlgItem(dialog, cmb13) != nullptr ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
        if (name != nullptr) {
            // Typed into the name box and OK, as a user does; cancelled when
            // the case gave no name (or none was awaited).
            std::optional<std::string> file;
            if (!m_files.empty()) {
                file = std::move(m_files.front());
                m_files.pop_front();
            }
            if (!file) return press(dialog, IDCANCEL);
            SetWindowTextW(name, win32kit::wide(*file).c_str());
            return press(dialog, IDOK);
        }
        const std::string text = textOf(GetDlgItem(dialog, 0xFFFF));
        const std::string title = textOf(dialog);
        if (GetDlgItem(dialog, IDYES) != nullptr) {
            m_questions.push_back(text);
            // No to a question the case did not await: nothing is replaced.
            const bool yes = !m_answers.empty() && m_answers.front();
            if (!m_answers.empty()) m_answers.pop_front();
            return press(dialog, yes ? IDYES : IDNO);
        }
        m_said.push_back(text);
        EXPECT_EQ(title, textOf(window().hwnd())) << "a message box carries the window's title: " << text;
        press(dialog, IDOK);
    }

    // What the system has posted, the window's own message boxes too.
    void settle()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    text::Messages m_messages;
    std::unique_ptr<rt::Controls> m_controls;
    window::ScheduleWindow m_form;
    std::deque<std::optional<std::string>> m_files;
    std::deque<bool> m_answers;
    HWND m_answered = nullptr, m_refused = nullptr;
    DWORD m_answeredAt = 0;
    std::vector<std::string> m_questions, m_said;
};

} // namespace

std::unique_ptr<ScheduleUi> makeScheduleUi(catalogue::Catalogue& catalogue, const std::string& schedule)
{
    return std::make_unique<Win32ScheduleUi>(catalogue, schedule);
}

} // namespace wintest
