#include "runtime/win32_controls.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

namespace win32kit {

std::wstring wide(std::string_view utf8)
{
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(std::wstring_view text)
{
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

namespace {

std::wstring windowText(HWND hwnd)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

COLORREF systemColor(rt::Color color)
{
    if (color & 0x80000000u) return GetSysColor(static_cast<int>(color & 0xFFu));
    return static_cast<COLORREF>(color & 0xFFFFFFu);
}

// --- disabled captions -------------------------------------------------------

namespace {

// The grey of the classic look's shadow, taken from the face the text stands
// on: two thirds of it, as 808080 is of C0C0C0. The system's own disabled
// colours (Wine's default theme: A6A6A6, BDBDBD) are made for a near-white
// face and vanish on the window's grey.
COLORREF shadowOf(COLORREF back)
{
    return RGB(GetRValue(back) * 2 / 3, GetGValue(back) * 2 / 3, GetBValue(back) * 2 / 3);
}

void drawEmbossed(HDC dc, RECT room, const std::wstring& text, UINT format, COLORREF back)
{
    SetBkMode(dc, TRANSPARENT);
    OffsetRect(&room, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room, format);
    OffsetRect(&room, -1, -1);
    SetTextColor(dc, shadowOf(back));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room, format);
}

// A radio button's glyph, disabled, as the button draws it (themed or
// classic); returns where its caption begins: after the glyph and half a
// digit's width, the button's own spacing.
int drawDisabledRadio(HWND hwnd, HDC dc, const RECT& client)
{
    const bool checked = SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SIZE box{MulDiv(12, GetDeviceCaps(dc, LOGPIXELSX), 96) + 1, 0};
    box.cy = box.cx;
    if (HTHEME theme = IsAppThemed() ? OpenThemeData(hwnd, L"BUTTON") : nullptr) {
        const int state = checked ? RBS_CHECKEDDISABLED : RBS_UNCHECKEDDISABLED;
        GetThemePartSize(theme, dc, BP_RADIOBUTTON, state, nullptr, TS_DRAW, &box);
        RECT r{0, (client.bottom - box.cy) / 2, box.cx, (client.bottom - box.cy) / 2 + box.cy};
        DrawThemeBackground(theme, dc, BP_RADIOBUTTON, state, &r, nullptr);
        CloseThemeData(theme);
    } else {
        RECT r{0, (client.bottom - box.cy) / 2, box.cx, (client.bottom - box.cy) / 2 + box.cy};
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_INACTIVE | (checked ? DFCS_CHECKED : 0));
    }
    int digit = 0;
    GetCharWidth32W(dc, L'0', L'0', &digit);
    return box.cx + digit / 2;
}

} // namespace

LRESULT CALLBACK paintDisabled(HWND hwnd, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR radio)
{
    if (message != WM_PAINT || IsWindowEnabled(hwnd)) return DefSubclassProc(hwnd, message, w, l);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    // The window's own brush and colour for its children, as the control
    // itself would ask.
    auto* brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(hwnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    const COLORREF back = GetBkColor(dc);
    FillRect(dc, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    RECT room = client;
    UINT format = DT_LEFT | DT_NOPREFIX;
    if (radio != 0) {
        room.left += drawDisabledRadio(hwnd, dc, client);
        format |= DT_SINGLELINE | DT_VCENTER;
    } else {
        format |= DT_WORDBREAK | DT_EXPANDTABS;  // as SS_LEFT lays its text out
        if ((GetWindowLongW(hwnd, GWL_STYLE) & SS_NOPREFIX) == 0) format &= ~static_cast<UINT>(DT_NOPREFIX);
    }
    drawEmbossed(dc, room, windowText(hwnd), format, back);
    SelectObject(dc, old);
    EndPaint(hwnd, &paint);
    return 0;
}

// --- node --------------------------------------------------------------------

Node::Node(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi)
    : m_hwnd(hwnd), m_frame(frame), m_visible(row.visible), m_enabled(row.enabled), m_left(row.left),
      m_top(row.top), m_width(row.width), m_height(row.height), m_dpi(dpi), m_tip(row.toolTip)
{
    if (frame != nullptr) frame->adopt(this);
    place();
}

void Node::setOwnVisible(bool visible)
{
    m_visible = visible;
    apply();
}

void Node::setOwnEnabled(bool enabled)
{
    m_enabled = enabled;
    apply();
}

void Node::apply()
{
    const bool shown = m_visible && (m_frame == nullptr || m_frame->shown());
    const bool usable = m_enabled && (m_frame == nullptr || m_frame->usable());
    // A hidden control that has the focus gives it up, as it does on the desktop.
    if (!shown && GetFocus() == m_hwnd) SetFocus(GetParent(m_hwnd));
    ShowWindow(m_hwnd, shown ? SW_SHOWNA : SW_HIDE);
    EnableWindow(m_hwnd, usable ? TRUE : FALSE);
}

void Node::moveTo(int left, int top)
{
    m_left = left;
    m_top = top;
    place();
}

void Node::resizeTo(int width, int height)
{
    m_width = width;
    m_height = height;
    place();
}

void Node::place()
{
    POINT at{0, 0};
    if (m_frame != nullptr) at = m_frame->origin();
    SetWindowPos(m_hwnd, nullptr, at.x + px(m_left), at.y + px(m_top), px(m_width), systemHeight(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- frame -------------------------------------------------------------------

bool Win32Frame::shown() const { return m_visible && (m_frame == nullptr || m_frame->shown()); }
bool Win32Frame::usable() const { return m_enabled && (m_frame == nullptr || m_frame->usable()); }

POINT Win32Frame::origin() const
{
    POINT at{0, 0};
    if (m_frame != nullptr) at = m_frame->origin();
    return POINT{at.x + px(m_left), at.y + px(m_top)};
}

void Win32Frame::apply()
{
    Node::apply();
    for (Node* member : m_members) member->apply();
}

// --- text box ----------------------------------------------------------------

Win32TextBox::Win32TextBox(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi)
    : Win32Control(hwnd, frame, row, dpi)
{
    // The box refuses typing beyond the limit; a text written by code is kept
    // whole, as the system's edit does with WM_SETTEXT.
    SendMessageW(hwnd, EM_SETLIMITTEXT, row.maxLength > 0 ? static_cast<WPARAM>(row.maxLength) : 0, 0);
    if (row.backColor) setBackColor(*row.backColor);
    SetWindowSubclass(hwnd, &Win32TextBox::mouse, 1, reinterpret_cast<DWORD_PTR>(this));
}

// A click that brings the focus puts the caret where the mouse is, after the
// focus handler has run: a selection made on focus is made again once the
// button is up, unless the user has dragged one of their own.
LRESULT CALLBACK Win32TextBox::mouse(HWND hwnd, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR self)
{
    auto* box = reinterpret_cast<Win32TextBox*>(self);
    if (message == WM_LBUTTONDOWN) box->m_focusByMouse = GetFocus() != hwnd;
    const LRESULT result = DefSubclassProc(hwnd, message, w, l);
    if (message == WM_LBUTTONUP && box->m_focusByMouse) {
        box->m_focusByMouse = false;
        if (box->selLength() == 0 && box->m_gotFocus) box->m_gotFocus();
    }
    return result;
}

Win32TextBox::~Win32TextBox()
{
    RemoveWindowSubclass(m_hwnd, &Win32TextBox::mouse, 1);
    if (m_brush != nullptr) DeleteObject(m_brush);
}

std::string Win32TextBox::text() const { return utf8(windowText(m_hwnd)); }

void Win32TextBox::setText(std::string_view text)
{
    const std::wstring w = wide(text);
    if (w == windowText(m_hwnd)) return;
    // EN_CHANGE arrives inside WM_SETTEXT, so the handler has run on return.
    SetWindowTextW(m_hwnd, w.c_str());
    SendMessageW(m_hwnd, EM_SETSEL, 0, 0);
}

void Win32TextBox::setBackColor(rt::Color color)
{
    m_backColor = color;
    if (m_brush != nullptr) DeleteObject(m_brush);
    m_brush = (color & 0x80000000u) ? nullptr : CreateSolidBrush(systemColor(color));
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

HBRUSH Win32TextBox::paint(HDC dc)
{
    SetBkColor(dc, systemColor(m_backColor));
    return m_brush != nullptr ? m_brush : GetSysColorBrush(static_cast<int>(m_backColor & 0xFFu));
}

bool Win32TextBox::locked() const { return (GetWindowLongPtrW(m_hwnd, GWL_STYLE) & ES_READONLY) != 0; }

void Win32TextBox::setLocked(bool locked) { SendMessageW(m_hwnd, EM_SETREADONLY, locked ? TRUE : FALSE, 0); }

int Win32TextBox::selStart() const
{
    DWORD start = 0, end = 0;
    SendMessageW(m_hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(start);
}

int Win32TextBox::selLength() const
{
    DWORD start = 0, end = 0;
    SendMessageW(m_hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

void Win32TextBox::setSelection(int start, int length)
{
    SendMessageW(m_hwnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + length));
}

void Win32TextBox::command(int code)
{
    if (code == EN_CHANGE && m_change) m_change();
    if (code == EN_SETFOCUS && m_gotFocus) m_gotFocus();
}

// --- option buttons ----------------------------------------------------------

Win32OptionButton::Win32OptionButton(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi,
                                     Win32OptionGroup& group, int index)
    : Node(hwnd, frame, row, dpi), m_group(group), m_index(index)
{
    SetWindowSubclass(hwnd, &paintDisabled, kDisabledPaint, 1);
}

Win32OptionButton::~Win32OptionButton() { RemoveWindowSubclass(m_hwnd, &paintDisabled, kDisabledPaint); }

void Win32OptionButton::command(int code)
{
    if (code == BN_CLICKED) m_group.clicked(m_index);
}

// The dialog manager would wrap round from the last button to the first; the
// window's groups stop at their ends, as on every toolkit.
bool Win32OptionButton::key(UINT virtualKey)
{
    if (virtualKey != VK_DOWN && virtualKey != VK_RIGHT && virtualKey != VK_UP && virtualKey != VK_LEFT) return false;
    m_group.step(m_index, virtualKey == VK_DOWN || virtualKey == VK_RIGHT);
    return true;
}

void Win32OptionGroup::step(int from, bool forward)
{
    std::vector<int> order;
    for (const auto& [i, b] : m_buttons) order.push_back(i);
    std::sort(order.begin(), order.end());
    if (!forward) std::reverse(order.begin(), order.end());
    const auto at = std::find(order.begin(), order.end(), from);
    if (at == order.end()) return;
    for (auto next = at + 1; next != order.end(); ++next) {
        HWND h = button(*next)->hwnd();
        if (!IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
        SetFocus(h);
        clicked(*next);
        return;
    }
}

void Win32OptionGroup::add(int index, std::unique_ptr<Win32OptionButton> button)
{
    if (SendMessageW(button->hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED) m_selected = index;
    m_buttons.emplace_back(index, std::move(button));
    keepTabOnSelected();
}

Win32OptionButton* Win32OptionGroup::button(int index) const
{
    for (const auto& [i, b] : m_buttons) {
        if (i == index) return b.get();
    }
    return nullptr;
}

int Win32OptionGroup::selected() const { return m_selected; }

void Win32OptionGroup::check(int index)
{
    for (const auto& [i, b] : m_buttons) {
        SendMessageW(b->hwnd(), BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void Win32OptionGroup::select(int index)
{
    if (button(index) == nullptr || index == m_selected) return;
    // BM_SETCHECK sends no notification: the group's handler runs here.
    check(index);
    clicked(index);
}

void Win32OptionGroup::clicked(int index)
{
    if (index == m_selected) return;
    m_selected = index;
    // An auto radio button unchecks only its own group's others; the array
    // is the group.
    check(index);
    keepTabOnSelected();
    if (m_handler) m_handler(index);
}

void Win32OptionGroup::keepTabOnSelected()
{
    // Tab enters the group at its selected button, the arrow keys move within.
    const int stop = m_selected >= 0 ? m_selected : (m_buttons.empty() ? -1 : m_buttons.front().first);
    for (const auto& [i, b] : m_buttons) {
        LONG_PTR style = GetWindowLongPtrW(b->hwnd(), GWL_STYLE);
        style = i == stop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
        SetWindowLongPtrW(b->hwnd(), GWL_STYLE, style);
    }
}

bool Win32OptionGroup::enabled(int index) const
{
    const Win32OptionButton* b = button(index);
    return b != nullptr && b->ownEnabled();
}

void Win32OptionGroup::setEnabled(int index, bool enabled)
{
    if (Win32OptionButton* b = button(index)) b->setOwnEnabled(enabled);
}

// --- pick list ---------------------------------------------------------------

Win32PickList::Win32PickList(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi)
    : Win32Control(hwnd, frame, row, dpi)
{
    for (std::string_view e : row.entries) {
        const std::wstring w = wide(e);
        SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
    }
    SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    place();  // again, now with the open list's height
}

std::string Win32PickList::text() const
{
    const LRESULT at = SendMessageW(m_hwnd, CB_GETCURSEL, 0, 0);
    return at == CB_ERR ? std::string() : entry(static_cast<int>(at));
}

// CB_FINDSTRINGEXACT ignores case; the entries are compared as they stand.
void Win32PickList::setText(std::string_view text)
{
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i) {
        if (entry(i) == text) found = i;
    }
    SendMessageW(m_hwnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

std::string Win32PickList::entry(int index) const
{
    const LRESULT n = SendMessageW(m_hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == CB_ERR) return {};
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    SendMessageW(m_hwnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.data()));
    w.resize(static_cast<size_t>(n));
    return utf8(w);
}

int Win32PickList::count() const { return static_cast<int>(SendMessageW(m_hwnd, CB_GETCOUNT, 0, 0)); }

// --- label, command button ---------------------------------------------------

Win32Label::Win32Label(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi)
    : Win32Control(hwnd, frame, row, dpi), m_autoSize(row.autoSize)
{
    SetWindowSubclass(hwnd, &paintDisabled, kDisabledPaint, 0);
    if (m_autoSize) setCaption(row.caption);
}

Win32Label::~Win32Label() { RemoveWindowSubclass(m_hwnd, &paintDisabled, kDisabledPaint); }

std::string Win32Label::caption() const { return utf8(windowText(m_hwnd)); }

void Win32Label::setCaption(std::string_view caption)
{
    const std::wstring w = wide(caption);
    SetWindowTextW(m_hwnd, w.c_str());
    if (!m_autoSize) return;
    // One line in the label's own face; the corner stays.
    HDC dc = GetDC(m_hwnd);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(m_hwnd, WM_GETFONT, 0, 0)));
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_hwnd, dc);
    resizeTo(MulDiv(size.cx, 1440, m_dpi), MulDiv(std::max<LONG>(size.cy, metrics.tmHeight), 1440, m_dpi));
}

void Win32CommandButton::command(int code)
{
    if (code == BN_CLICKED && m_click) m_click();
}

} // namespace win32kit

namespace win32kit {

// --- row table -----------------------------------------------------------------

Win32RowTable::Win32RowTable(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi)
    : Win32Control(hwnd, frame, row, dpi), m_columns(static_cast<int>(row.entries.size()))
{
    SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int c = 0; c < m_columns; ++c) {
        std::wstring name = wide(row.entries[static_cast<std::size_t>(c)]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = name.data();
        column.cx = px(1200);
        column.iSubItem = c;
        SendMessageW(hwnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
        SendMessageW(hwnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), std::max(px(1200), headerWidth(c)));
    }
}

int Win32RowTable::headerWidth(int c) const
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(m_hwnd, LVM_GETHEADER, 0, 0));
    wchar_t text[256] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    if (header == nullptr ||
        !SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item)))
        return 0;
    HDC dc = GetDC(header);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(header, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(header, dc);
    // The header draws its text this far in from either side; the divider
    // takes an edge more.
    const int margin = static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
    return size.cx + 2 * margin + GetSystemMetrics(SM_CXEDGE);
}

void Win32RowTable::setRows(std::vector<std::vector<std::string>> rows)
{
    SendMessageW(m_hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_hwnd, LVM_DELETEALLITEMS, 0, 0);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& cells = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < m_columns; ++c) {
            std::wstring text = c < static_cast<int>(cells.size()) ? wide(cells[static_cast<std::size_t>(c)])
                                                                    : std::wstring();
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = r;
            item.iSubItem = c;
            item.pszText = text.data();
            if (c == 0) SendMessageW(m_hwnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            else SendMessageW(m_hwnd, LVM_SETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
        }
    }
    // Every column as wide as what it holds and its header, as Qt sizes them
    // to their contents, the last taking what is left. The header's width is
    // measured here: LVSCW_AUTOSIZE_USEHEADER under Wine leaves it a pixel
    // short of the header's margins, and a one-character header ends in "…".
    for (int c = 0; c < m_columns; ++c) {
        const LPARAM how = c + 1 == m_columns ? LVSCW_AUTOSIZE_USEHEADER : LVSCW_AUTOSIZE;
        SendMessageW(m_hwnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), how);
        const int fits = static_cast<int>(SendMessageW(m_hwnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
        SendMessageW(m_hwnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), std::max(fits, headerWidth(c)));
    }
    SendMessageW(m_hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

int Win32RowTable::rowCount() const { return static_cast<int>(SendMessageW(m_hwnd, LVM_GETITEMCOUNT, 0, 0)); }

std::string Win32RowTable::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns) return {};
    // The list view copies at most the buffer's length: grown until the text fits.
    std::wstring text(256, L'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text.data();
        item.cchTextMax = static_cast<int>(text.size());
        const auto n = static_cast<std::size_t>(
            SendMessageW(m_hwnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        if (n + 1 < text.size()) {
            text.resize(n);
            return utf8(text);
        }
        text.assign(text.size() * 2, L'\0');
    }
}

int Win32RowTable::selectedRow() const
{
    return static_cast<int>(SendMessageW(m_hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void Win32RowTable::selectRow(int row)
{
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    if (row < 0 || row >= rowCount()) return;
    LVITEMW chosen{};
    chosen.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    chosen.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&chosen));
    SendMessageW(m_hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// --- progress bar --------------------------------------------------------------

Win32ProgressBar::Win32ProgressBar(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi)
    : Win32Control(hwnd, frame, row, dpi)
{
    SendMessageW(hwnd, PBM_SETRANGE32, 0, m_maximum);
    SendMessageW(hwnd, PBM_SETPOS, 0, 0);
}

void Win32ProgressBar::setMaximum(int maximum)
{
    m_maximum = std::max(maximum, 0);
    m_value = std::min(m_value, m_maximum);
    SendMessageW(m_hwnd, PBM_SETRANGE32, 0, m_maximum);
    SendMessageW(m_hwnd, PBM_SETPOS, static_cast<WPARAM>(m_value), 0);
}

void Win32ProgressBar::setValue(int value)
{
    m_value = std::clamp(value, 0, m_maximum);
    SendMessageW(m_hwnd, PBM_SETPOS, static_cast<WPARAM>(m_value), 0);
    // Painted now: the run goes on inside the handler, the message loop waits.
    UpdateWindow(m_hwnd);
}

// --- the open-file dialog's filter ---------------------------------------------

std::wstring systemFilter(std::string_view filter)
{
    std::wstring out;
    while (!filter.empty()) {
        const std::size_t end = filter.find(";;");
        const std::string_view one = filter.substr(0, end);
        filter = end == std::string_view::npos ? std::string_view() : filter.substr(end + 2);
        std::string patterns;
        const std::size_t open = one.rfind('('), close = one.rfind(')');
        if (open != std::string_view::npos && close != std::string_view::npos && open < close) {
            std::string_view list = one.substr(open + 1, close - open - 1);
            while (!list.empty()) {
                const std::size_t space = list.find(' ');
                const std::string_view pattern = list.substr(0, space);
                list = space == std::string_view::npos ? std::string_view() : list.substr(space + 1);
                if (pattern.empty()) continue;
                if (!patterns.empty()) patterns += ';';
                patterns += pattern;
            }
        }
        if (patterns.empty()) patterns = "*.*";
        out += wide(one);
        out += L'\0';
        out += wide(patterns);
        out += L'\0';
    }
    out += L'\0';
    return out;
}

} // namespace win32kit
