#pragma once
// The Win32 toolkit: the control interfaces over the system's own controls
// (group boxes, auto radio buttons, single-line edits, drop-down lists,
// static labels, push buttons, report-view list views, progress bars), all children of the one top-level window and
// placed from the frames' corners, so that every notification reaches the
// window procedure. Places and sizes are twips outside and pixels at the
// system's DPI inside; what was laid down or moved reads back as written.
// Each control finds its object through GWLP_USERDATA.

#include "runtime/controls.h"
#include "runtime/layout.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace win32kit {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);

// What the window procedure asks of a child: a notification (WM_COMMAND) and
// the brush it is painted with (WM_CTLCOLOR*), nullptr for the window's own.
class Child {
public:
    virtual ~Child() = default;
    virtual void command(int /*code*/) {}
    virtual HBRUSH paint(HDC /*dc*/) { return nullptr; }
    // A key pressed in it that it handles itself, before the dialog manager.
    virtual bool key(UINT /*virtualKey*/) { return false; }
};

class Win32Frame;

// A disabled label's or option button's caption drawn embossed in greys of
// the window's own background, as the classic look draws it; the system
// draws the enabled ones. A subclass (SetWindowSubclass) with this id, its
// data 1 for an option button.
constexpr UINT_PTR kDisabledPaint = 2;
LRESULT CALLBACK paintDisabled(HWND hwnd, UINT message, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR radio);

// One control's own state (visible, enabled) and where it lies; what the
// system shows is its own state within its frame's.
class Node {
public:
    Node(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi);
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    HWND hwnd() const { return m_hwnd; }
    bool ownVisible() const { return m_visible; }
    bool ownEnabled() const { return m_enabled; }
    void setOwnVisible(bool visible);
    void setOwnEnabled(bool enabled);
    // Shows the own state within the frames'.
    virtual void apply();
    int leftTwips() const { return m_left; }
    int topTwips() const { return m_top; }
    int widthTwips() const { return m_width; }
    int heightTwips() const { return m_height; }
    void moveTo(int left, int top);
    void resizeTo(int width, int height);
    int dpi() const { return m_dpi; }
    std::string tip() const { return m_tip; }
    void setTip(std::string_view tip) { m_tip = std::string(tip); }

protected:
    int px(int twips) const { return MulDiv(twips, m_dpi, 1440); }
    void place();
    // The height the system is given; a drop-down list's takes its open list.
    virtual int systemHeight() const { return px(m_height); }

    HWND m_hwnd;
    Win32Frame* m_frame;
    bool m_visible, m_enabled;
    int m_left, m_top, m_width, m_height;
    int m_dpi;
    std::string m_tip;
};

template <class Interface>
class Win32Control : public Interface, public Node, public Child {
public:
    using Node::Node;
    bool visible() const override { return ownVisible(); }
    void setVisible(bool visible) override { setOwnVisible(visible); }
    bool enabled() const override { return ownEnabled(); }
    void setEnabled(bool enabled) override { setOwnEnabled(enabled); }
    std::string toolTip() const override { return tip(); }
    void setToolTip(std::string_view t) override { setTip(t); }
    int left() const override { return leftTwips(); }
    int top() const override { return topTwips(); }
    int width() const override { return widthTwips(); }
    int height() const override { return heightTwips(); }
    void move(int left, int top) override { moveTo(left, top); }
};

class Win32Frame final : public Win32Control<rt::Frame> {
public:
    using Win32Control::Win32Control;
    void adopt(Node* member) { m_members.push_back(member); }
    // Visible and enabled as the user meets it: its own and its frames'.
    bool shown() const;
    bool usable() const;
    // The frame's outer corner in the window's client area, in pixels.
    POINT origin() const;
    void apply() override;

private:
    std::vector<Node*> m_members;
};

class Win32TextBox final : public Win32Control<rt::TextBox> {
public:
    Win32TextBox(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi);
    ~Win32TextBox() override;

    std::string text() const override;
    void setText(std::string_view text) override;
    rt::Color backColor() const override { return m_backColor; }
    void setBackColor(rt::Color color) override;
    bool locked() const override;
    void setLocked(bool locked) override;
    int selStart() const override;
    int selLength() const override;
    void setSelection(int start, int length) override;
    void onChange(rt::Handler handler) override { m_change = std::move(handler); }
    void onGotFocus(rt::Handler handler) override { m_gotFocus = std::move(handler); }

    void command(int code) override;
    HBRUSH paint(HDC dc) override;

private:
    static LRESULT CALLBACK mouse(HWND hwnd, UINT message, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR self);

    rt::Color m_backColor = rt::kSystemWindowBackground;
    bool m_focusByMouse = false;
    HBRUSH m_brush = nullptr;  // ours when the colour is not a system one
    rt::Handler m_change, m_gotFocus;
};

class Win32OptionButton final : public Node, public Child {
public:
    Win32OptionButton(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi, class Win32OptionGroup& group,
                      int index);
    ~Win32OptionButton() override;
    void command(int code) override;
    bool key(UINT virtualKey) override;

private:
    Win32OptionGroup& m_group;
    int m_index;
};

class Win32OptionGroup final : public rt::OptionGroup {
public:
    int selected() const override;
    void select(int index) override;
    bool enabled(int index) const override;
    void setEnabled(int index, bool enabled) override;
    void onClick(rt::IndexHandler handler) override { m_handler = std::move(handler); }

    void add(int index, std::unique_ptr<Win32OptionButton> button);
    Win32OptionButton* button(int index) const;
    // The system has checked a button (a click).
    void clicked(int index);
    // An arrow key on the button at `from`: the next button in reach in that
    // direction takes the focus and is chosen; at the end of the group,
    // nothing moves.
    void step(int from, bool forward);

private:
    void check(int index);
    void keepTabOnSelected();

    std::vector<std::pair<int, std::unique_ptr<Win32OptionButton>>> m_buttons;
    int m_selected = -1;
    rt::IndexHandler m_handler;
};

class Win32PickList final : public Win32Control<rt::PickList> {
public:
    Win32PickList(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi);

    std::string text() const override;
    void setText(std::string_view text) override;
    std::string entry(int index) const override;
    int count() const override;

private:
    // The closed box is as high as its face makes it; the list drops below.
    int systemHeight() const override { return px(m_height) * 8; }
};

class Win32Label final : public Win32Control<rt::Label> {
public:
    Win32Label(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi);
    ~Win32Label() override;

    std::string caption() const override;
    void setCaption(std::string_view caption) override;

private:
    bool m_autoSize;
};

class Win32CommandButton final : public Win32Control<rt::CommandButton> {
public:
    using Win32Control::Win32Control;
    void onClick(rt::Handler handler) override { m_click = std::move(handler); }
    void command(int code) override;

private:
    rt::Handler m_click;
};

// A report-view list view: a header of the layout's columns, whole rows
// selected, one at most.
class Win32RowTable final : public Win32Control<rt::RowTable> {
public:
    Win32RowTable(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi);

    void setRows(std::vector<std::vector<std::string>> rows) override;
    int rowCount() const override;
    std::string cell(int row, int column) const override;
    int selectedRow() const override;
    void selectRow(int row) override;
    // The width column c's header needs to show its text whole: the text in
    // the header's face between the margins the header draws it within.
    int headerWidth(int c) const;

private:
    int m_columns;
};

class Win32ProgressBar final : public Win32Control<rt::ProgressBar> {
public:
    Win32ProgressBar(HWND hwnd, Win32Frame* frame, const rt::ControlRow& row, int dpi);

    int maximum() const override { return m_maximum; }
    void setMaximum(int maximum) override;
    int value() const override { return m_value; }
    void setValue(int value) override;

private:
    int m_maximum = 100, m_value = 0;
};

// The top-level window: fixed in size, its controls' fonts, brushes and
// notifications, and the message box.
class Win32Window final : public rt::Window {
public:
    explicit Win32Window(const rt::WindowLayout& layout);
    ~Win32Window() override;
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    HWND hwnd() const { return m_hwnd; }
    int dpi() const { return m_dpi; }
    std::wstring title() const { return m_title; }
    // The face of a row, made once per face: the family, else the first of
    // its stand-ins (runtime/faces.h) the system has.
    HFONT font(const rt::Font& font);
    HBRUSH backBrush() const { return m_backBrush; }
    COLORREF backColor() const { return m_backColor; }

    // Queued and shown from the message loop, so the handler that tells it
    // goes on and returns.
    void messageBox(std::string_view text) override;
    void unload() override;
    bool unloaded() const { return m_unloaded; }
    std::optional<std::string> openFile(const rt::FileDialog& dialog) override;
    std::optional<std::string> saveFile(const rt::FileDialog& dialog) override;
    bool ask(std::string_view question) override;
    void showFolder(const std::string& path) override;
    void onFileDropped(rt::PathHandler handler) override;
    // The messages told and not shown yet; they are dropped.
    std::vector<std::string> takePending();
    // The control that gets the focus when the window is next activated.
    void setFocusOnActivate(HWND control) { m_focus = control; }

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);

private:
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    void showNextMessage();
    // The system's open or save dialog over this window.
    std::optional<std::string> fileDialog(const rt::FileDialog& dialog, bool save);

    HWND m_hwnd = nullptr;
    int m_dpi = 96;
    std::wstring m_title;
    COLORREF m_backColor = 0;
    HBRUSH m_backBrush = nullptr;
    bool m_ownBrush = false;  // made for a colour that is no system one
    HICON m_icon = nullptr;
    HFONT m_font = nullptr;  // the window's own face, one of m_fonts
    std::vector<std::pair<rt::Font, HFONT>> m_fonts;
    std::deque<std::string> m_pending;
    bool m_unloaded = false;
    rt::PathHandler m_dropped;
    // The control that had the focus as the window lost it (the first tab
    // stop before it was ever active): activation gives it back.
    HWND m_focus = nullptr;
};

// The filter of an open-file dialog as the system takes it: each
// "NAME (*.a *.b)" of a ";;"-separated list becomes NAME, NUL, "*.a;*.b",
// NUL, with one more NUL at the end.
std::wstring systemFilter(std::string_view filter);

// The family of the face the system really draws a font in (a face it stands
// in with keeps the asked-for name in GetTextFaceW, not in its own name table).
std::wstring realFamily(HFONT font);
// The colour a forms colour stands for on the screen.
COLORREF systemColor(rt::Color color);
// A 16 × 16 icon from its XPM lines; nullptr for a picture it cannot read.
HICON iconFromXpm(std::span<const char* const> xpm);

} // namespace win32kit
