// The top-level window: its class, its procedure (notifications and brushes
// handed to the child that sent them), fixed size at the system's DPI, the
// faces, the icon, the message box, the question, the open-file dialog, the
// folder shown and the file dropped.

#include "runtime/win32_controls.h"

#include "runtime/faces.h"

#include <commdlg.h>
#include <shellapi.h>

#include <cmath>
#include <memory>

namespace win32kit {

namespace {

constexpr const wchar_t* kClass = L"KelbrinForm";
constexpr UINT kShowMessage = WM_APP;

Child* childOf(HWND hwnd) { return reinterpret_cast<Child*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

void registerClass(HINSTANCE instance)
{
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(instance, kClass, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32Window::procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
}

// Fixed single border: caption, system menu, minimise, and maximise only
// when the layout asks for it.
DWORD styleFor(const rt::WindowLayout& layout)
{
    // No WS_CLIPCHILDREN: a group box paints only its line and caption, so
    // the window's own background has to go beneath it.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (layout.maxButton) style |= WS_MAXIMIZEBOX;
    if (!layout.fixedSize) style |= WS_THICKFRAME;
    return style;
}

// The message box's buttons read 确定, 是 and 否 whatever the system's
// language: the box is found as it opens, on this thread only.
LRESULT CALLBACK buttonsInChinese(int code, WPARAM w, LPARAM l)
{
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(w);
        wchar_t name[16] = {};
        GetClassNameW(box, name, 16);
        if (std::wstring_view(name) == L"#32770") {
            if (GetDlgItem(box, IDOK) != nullptr) SetDlgItemTextW(box, IDOK, L"确定");
            if (GetDlgItem(box, IDYES) != nullptr) SetDlgItemTextW(box, IDYES, L"是(&Y)");
            if (GetDlgItem(box, IDNO) != nullptr) SetDlgItemTextW(box, IDNO, L"否(&N)");
        }
    }
    return CallNextHookEx(nullptr, code, w, l);
}

int boxInChinese(HWND owner, const std::wstring& text, const std::wstring& title, UINT type)
{
    HHOOK hook = SetWindowsHookExW(WH_CBT, &buttonsInChinese, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(owner, text.c_str(), title.c_str(), type);
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    return answer;
}

} // namespace

Win32Window::Win32Window(const rt::WindowLayout& layout) : m_title(wide(layout.title))
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    registerClass(instance);
    HDC screen = GetDC(nullptr);
    m_dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    m_backColor = systemColor(layout.backColor);
    m_ownBrush = (layout.backColor & 0x80000000u) == 0;
    m_backBrush = m_ownBrush ? CreateSolidBrush(m_backColor)
                             : GetSysColorBrush(static_cast<int>(layout.backColor & 0xFFu));
    const DWORD style = styleFor(layout);
    // The layout gives the client area; the frame goes around it.
    RECT area{0, 0, MulDiv(layout.clientWidth, m_dpi, 1440), MulDiv(layout.clientHeight, m_dpi, 1440)};
    AdjustWindowRectEx(&area, style, FALSE, 0);
    const int x = MulDiv(layout.left, m_dpi, 1440) + area.left, y = MulDiv(layout.top, m_dpi, 1440) + area.top;
    m_hwnd = CreateWindowExW(0, kClass, m_title.c_str(), style, x, y, area.right - area.left,
                             area.bottom - area.top, nullptr, nullptr, instance, this);
    SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font(layout.font)), FALSE);
    m_icon = iconFromXpm(layout.icon);
    if (m_icon != nullptr) {
        SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
        SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    }
}

Win32Window::~Win32Window()
{
    if (m_hwnd != nullptr && IsWindow(m_hwnd)) {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }
    for (auto& [f, h] : m_fonts) DeleteObject(h);
    if (m_icon != nullptr) DestroyIcon(m_icon);
    if (m_ownBrush) DeleteObject(m_backBrush);
}

namespace {

bool sameName(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace

std::wstring realFamily(HFONT font)
{
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    std::wstring name;
    if (const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr); size > 0) {
        const auto metrics = std::make_unique<OUTLINETEXTMETRICW[]>(size / sizeof(OUTLINETEXTMETRICW) + 1);
        if (GetOutlineTextMetricsW(dc, size, metrics.get()) > 0) {
            const char* base = reinterpret_cast<const char*>(metrics.get());
            name = reinterpret_cast<const wchar_t*>(base + reinterpret_cast<uintptr_t>(metrics[0].otmpFamilyName));
        }
    }
    if (name.empty()) {
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        name = face;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return name;
}

// Where the system lacks the family it draws a face of its own choosing
// (Wine: whatever fontconfig offers, or a FontSubstitutes entry), whose Latin
// letters may be wider than the layout was drawn for: the family's stand-ins
// are tried in order, and the system's choice is kept when none is there.
HFONT Win32Window::font(const rt::Font& f)
{
    for (const auto& [known, h] : m_fonts) {
        if (known == f) return h;
    }
    const int height = -static_cast<int>(std::lround(f.points * m_dpi / 72.0));
    const auto make = [&](const std::wstring& face) {
        return CreateFontW(height, 0, 0, 0, f.weight, f.italic, f.underline, f.strikeout,
                           static_cast<DWORD>(f.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    };
    const std::wstring family = wide(f.family);
    const std::span<const std::string_view> standIns = rt::standInsFor(f.family);
    // The family answers to its Latin name as well (宋体 is SimSun).
    const std::wstring latin = standIns.empty() ? family : wide(standIns.front());
    const auto isFamily = [&](const std::wstring& name) { return sameName(name, family) || sameName(name, latin); };
    HFONT h = make(family);
    if (!isFamily(realFamily(h))) {
        for (std::string_view standIn : standIns) {
            const std::wstring face = wide(standIn);
            HFONT candidate = make(face);
            const std::wstring real = realFamily(candidate);
            if (sameName(real, face) || isFamily(real)) {
                DeleteObject(h);
                h = candidate;
                break;
            }
            DeleteObject(candidate);
        }
    }
    m_fonts.emplace_back(f, h);
    return h;
}

void Win32Window::messageBox(std::string_view text)
{
    m_pending.emplace_back(text);
    PostMessageW(m_hwnd, kShowMessage, 0, 0);
}

std::vector<std::string> Win32Window::takePending()
{
    std::vector<std::string> texts(m_pending.begin(), m_pending.end());
    m_pending.clear();
    return texts;
}

void Win32Window::showNextMessage()
{
    if (m_pending.empty()) return;
    const std::wstring text = wide(m_pending.front());
    m_pending.pop_front();
    boxInChinese(m_hwnd, text, m_title, MB_OK | MB_ICONWARNING);
}

std::optional<std::string> Win32Window::fileDialog(const rt::FileDialog& dialog, bool save)
{
    const std::wstring filter = systemFilter(dialog.filter), title = wide(dialog.title);
    // Long enough for any path the system takes (\\?\ paths reach 32767).
    std::wstring file(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hwnd;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // No OFN_OVERWRITEPROMPT: the window asks before replacing a file, in
    // its own words, as on Qt; nor a default extension, which it adds itself.
    if (!save) ofn.Flags |= OFN_FILEMUSTEXIST;
    if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return std::nullopt;
    file.resize(wcslen(file.c_str()));
    return utf8(file);
}

std::optional<std::string> Win32Window::openFile(const rt::FileDialog& dialog) { return fileDialog(dialog, false); }

std::optional<std::string> Win32Window::saveFile(const rt::FileDialog& dialog) { return fileDialog(dialog, true); }

bool Win32Window::ask(std::string_view question)
{
    return boxInChinese(m_hwnd, wide(question), m_title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void Win32Window::showFolder(const std::string& path)
{
    const std::wstring folder = wide(path);
    ShellExecuteW(m_hwnd, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32Window::onFileDropped(rt::PathHandler handler)
{
    m_dropped = std::move(handler);
    DragAcceptFiles(m_hwnd, m_dropped ? TRUE : FALSE);
}

namespace {

// The one file a drop brings; several are refused (empty).
std::wstring droppedFile(HDROP drop)
{
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) != 1) return {};
    std::wstring path(static_cast<std::size_t>(DragQueryFileW(drop, 0, nullptr, 0)) + 1, L'\0');
    path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
    return path;
}

} // namespace

void Win32Window::unload()
{
    if (m_unloaded) return;
    m_unloaded = true;
    ShowWindow(m_hwnd, SW_HIDE);
    PostQuitMessage(0);
}

LRESULT CALLBACK Win32Window::procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        self->m_hwnd = hwnd;  // before CreateWindowExW returns it
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(hwnd, message, w, l);
    return self->handle(message, w, l);
}

LRESULT Win32Window::handle(UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_COMMAND:
        if (l != 0) {
            if (Child* child = childOf(reinterpret_cast<HWND>(l))) child->command(HIWORD(w));
            return 0;
        }
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(w);
        if (Child* child = childOf(reinterpret_cast<HWND>(l))) {
            if (HBRUSH brush = child->paint(dc)) return reinterpret_cast<LRESULT>(brush);
        }
        if (message == WM_CTLCOLOREDIT) break;
        SetBkColor(dc, m_backColor);
        return reinterpret_cast<LRESULT>(m_backBrush);
    }
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(m_hwnd, &r);
        FillRect(reinterpret_cast<HDC>(w), &r, m_backBrush);
        return 1;
    }
    // A window of our own class keeps its face only if it is told to.
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(w);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_DROPFILES: {
        auto* drop = reinterpret_cast<HDROP>(w);
        const std::wstring path = droppedFile(drop);
        DragFinish(drop);
        if (m_dropped && !path.empty()) m_dropped(utf8(path));
        return 0;
    }
    // The dialog manager moves the focus by this message (a label's mnemonic
    // gives it to the control after the label); a window that is no dialog
    // has to do it itself.
    case WM_NEXTDLGCTL: {
        HWND to = LOWORD(l) != 0 ? reinterpret_cast<HWND>(w) : GetNextDlgTabItem(m_hwnd, GetFocus(), w != 0);
        if (to != nullptr) SetFocus(to);
        return 0;
    }
    // DefWindowProc gives the focus to the window itself when it is
    // activated, where no key reaches a control; a dialog's own procedure
    // keeps the control that had it, and so does this window.
    case WM_ACTIVATE:
        if (LOWORD(w) == WA_INACTIVE) {
            if (HWND had = GetFocus(); had != nullptr && IsChild(m_hwnd, had)) m_focus = had;
            return 0;
        }
        if (HIWORD(w) == 0) {  // not minimised: there it keeps no focus
            HWND to = m_focus;
            if (to == nullptr || !IsWindow(to) || !IsWindowVisible(to) || !IsWindowEnabled(to))
                to = GetNextDlgTabItem(m_hwnd, nullptr, FALSE);
            if (to != nullptr) SetFocus(to);
        }
        return 0;
    case kShowMessage:
        showNextMessage();
        return 0;
    case WM_CLOSE:
        unload();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_hwnd, message, w, l);
}

} // namespace win32kit
