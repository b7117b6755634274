// What only the Win32 toolkit has to show: the system's own controls with
// the faces (or their stand-ins), sizes and styles the layout lays down,
// every caption whole in the face really used, the disabled captions
// embossed, the red mark as the box is painted, the message box as the
// system draws it, read from another thread while it is open, the
// system's save dialog answered from there as a user does, the keys typed at
// start reaching the first box, and the tables' columns as wide as their
// headers and what they hold.

#include "window_ui.h"
#include "window_win32_fit.h"
#include "window_win32_settle.h"

#include "runtime/faces.h"
#include "runtime/win32_factory.h"
#include "window/sizing_layout.h"

#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using win32kit::Win32Window;

class Win32Form : public ::testing::Test {
protected:
    Win32Form() : controls(win32kit::build(layout)), window(win32kit::window(*controls))
    {
        ShowWindow(window.hwnd(), SW_SHOW);
        UpdateWindow(window.hwnd());
    }
    HWND handle(std::string_view name) const { return win32kit::controlHandle(window, layout, name); }
    int px(int twips) const { return MulDiv(twips, window.dpi(), 1440); }

    const rt::WindowLayout& layout = window::sizingWindowLayout();
    std::unique_ptr<rt::Controls> controls;
    Win32Window& window;
};

LOGFONTW faceOf(HWND h)
{
    LOGFONTW face{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), sizeof face, &face);
    return face;
}

// The family itself, or the stand-in the system has where it lacks it.
::testing::AssertionResult isFaceOf(const LOGFONTW& face, const rt::Font& font)
{
    const std::string name = win32kit::utf8(face.lfFaceName);
    if (name == font.family) return ::testing::AssertionSuccess();
    for (std::string_view standIn : rt::standInsFor(font.family)) {
        if (name == standIn) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << name << " stands in for no " << font.family;
}

TEST_F(Win32Form, EveryControlIsAWideWindowInTheFaceItsRowLaysDown)
{
    for (const rt::ControlRow& row : layout.controls) {
        if (row.kind == rt::Kind::DataControl) continue;
        HWND h = handle(rt::fullName(row));
        ASSERT_NE(h, nullptr) << rt::fullName(row);
        EXPECT_TRUE(IsWindowUnicode(h)) << rt::fullName(row);
        const LOGFONTW face = faceOf(h);
        EXPECT_TRUE(isFaceOf(face, row.font)) << rt::fullName(row);
        EXPECT_EQ(face.lfCharSet, row.font.charset) << rt::fullName(row);
        EXPECT_EQ(face.lfWeight, row.font.weight) << rt::fullName(row);
    }
    const LOGFONTW windowFace = faceOf(window.hwnd());
    EXPECT_TRUE(isFaceOf(windowFace, layout.font));
    EXPECT_EQ(windowFace.lfCharSet, 134);
}

TEST_F(Win32Form, FixedInSizeWithTheClientAreaOfTheLayoutAtTheSystemsDpi)
{
    RECT client;
    GetClientRect(window.hwnd(), &client);
    EXPECT_EQ(client.right, px(layout.clientWidth));
    EXPECT_EQ(client.bottom, px(layout.clientHeight));
    const LONG_PTR style = GetWindowLongPtrW(window.hwnd(), GWL_STYLE);
    EXPECT_EQ(style & WS_THICKFRAME, 0) << "the user cannot resize it";
    EXPECT_EQ(style & WS_MAXIMIZEBOX, layout.maxButton ? WS_MAXIMIZEBOX : 0);
    EXPECT_EQ(win32kit::utf8(window.title()), layout.title);
}

TEST_F(Win32Form, ControlsAreTheSystemsOwnOfTheirKind)
{
    struct Case {
        const char* control;
        const wchar_t* cls;
        LONG_PTR style, mask;
    };
    for (const Case& c : {Case{"txtFlow", L"Edit", 0, ES_READONLY}, Case{"txtKv", L"Edit", ES_READONLY, ES_READONLY},
                          Case{"optMedium(0)", L"Button", BS_AUTORADIOBUTTON, BS_TYPEMASK},
                          Case{"Command1", L"Button", BS_PUSHBUTTON, BS_TYPEMASK},
                          Case{"cboUnits(0)", L"ComboBox", CBS_DROPDOWNLIST, 3},
                          Case{"fraRuslt", L"Button", BS_GROUPBOX, BS_TYPEMASK}}) {
        HWND h = handle(c.control);
        wchar_t cls[32] = {};
        GetClassNameW(h, cls, 32);
        EXPECT_EQ(CompareStringOrdinal(cls, -1, c.cls, -1, TRUE), CSTR_EQUAL) << c.control;
        EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE) & c.mask, c.style) << c.control;
    }
}

// The colour the box is painted in, read from the screen inside its border.
COLORREF paintedBackground(HWND box)
{
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT r;
    GetClientRect(box, &r);
    HDC dc = GetDC(box);
    const COLORREF c = GetPixel(dc, r.right - 2, r.bottom / 2);
    ReleaseDC(box, dc);
    return c;
}

TEST_F(Win32Form, TheRedMarkIsPaintedAndTakenOffAgain)
{
    auto& box = controls->textBox("txtFlow");
    HWND h = handle("txtFlow");
    box.setBackColor(rt::kRed);
    EXPECT_EQ(paintedBackground(h), RGB(255, 0, 0));
    box.setBackColor(rt::kSystemWindowBackground);
    EXPECT_EQ(paintedBackground(h), GetSysColor(COLOR_WINDOW));
}

// A disabled caption on the window's grey: embossed, its shadow dark enough
// to read (Wine's theme draws it in BDBDBD on C0C0C0) and its white
// highlight below and right of it; an enabled one in the text colour.
TEST(Win32Captions, DisabledOnesAreEmbossedAndReadable)
{
    catalogue::Catalogue catalogue{wintest::missingCatalogue()};
    const auto ui = wintest::makeUi(catalogue);
    Win32Window& window = win32kit::window(ui->controls());
    const auto handle = [&](const char* name) {
        return win32kit::controlHandle(window, window::sizingWindowLayout(), name);
    };
    const auto luminance = [](COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; };
    const int back = luminance(window.backColor());
    struct Count {
        int dark = 0, light = 0;
    };
    const auto count = [&](HWND h, bool radio) {
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        RECT r;
        GetClientRect(h, &r);
        // The caption's own pixels only (a label may reach under the box
        // beside it), after a radio button's glyph and gap.
        const int end = std::min<int>(r.right, (radio ? wintest::decorations(rt::Kind::OptionButton, h) : 0) +
                                                   wintest::measure(h, wintest::textOf(h)).width + 2);
        HDC dc = GetDC(h);
        Count n;
        for (int y = 0; y < r.bottom; ++y) {
            for (int x = 0; x < end; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                if (c == CLR_INVALID) continue;  // under a sibling drawn above it
                const int l = luminance(c);
                n.dark += l <= back - 48;
                n.light += l >= back + 48;
            }
        }
        ReleaseDC(h, dc);
        return n;
    };
    for (const char* disabled : {"optMethod(2)", "Label2", "Label4"}) {
        ASSERT_FALSE(IsWindowEnabled(handle(disabled))) << disabled;
        const Count n = count(handle(disabled), disabled[0] == 'o');
        EXPECT_GE(n.dark, 40) << disabled << ": the shadow";
        EXPECT_GE(n.light, 40) << disabled << ": the highlight";
    }
    ui->click("optMethod(1)");  // by heat load: the frame's labels come on
    ASSERT_TRUE(IsWindowEnabled(handle("Label2")));
    EXPECT_EQ(count(handle("Label2"), false).light, 0) << "no highlight on an enabled caption";
}

// The caret the click puts down comes after the focus handler's selection.
TEST(Win32Box, AClickIntoABoxSelectsItsTextAsTabDoes)
{
    catalogue::Catalogue catalogue{wintest::missingCatalogue()};
    const auto ui = wintest::makeUi(catalogue);
    window::SizingWindow& form = ui->form();
    HWND box = win32kit::controlHandle(win32kit::window(ui->controls()), window::sizingWindowLayout(), "txtDP");
    ASSERT_NE(GetFocus(), box);
    const LPARAM at = MAKELPARAM(3, 3);
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(box, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(form.pressureBox().selStart(), 0);
    EXPECT_EQ(form.pressureBox().selLength(), rt::boxLength(form.pressureBox().text()));
    // A second click in the box that has the focus is the user's own.
    SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(box, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(form.pressureBox().selLength(), 0);
}

// The box is found from a second thread, read, and closed with its button, as
// a user would; the window's thread sits in the system's modal loop meanwhile.
TEST_F(Win32Form, ARunTimeErrorIsToldInABoxWithTheButtonQueding)
{
    std::wstring text, button, title;
    std::atomic<bool> found{false};
    std::thread reader([&] {
        for (int i = 0; i < 500 && !found; ++i) {
            HWND box = FindWindowW(L"#32770", L"Kelbrin");
            if (box != nullptr && IsWindowVisible(box)) {
                wchar_t buffer[256] = {};
                GetDlgItemTextW(box, IDOK, buffer, 256);
                button = buffer;
                GetDlgItemTextW(box, 0xFFFF, buffer, 256);
                text = buffer;
                GetWindowTextW(box, buffer, 256);
                title = buffer;
                found = true;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    window.messageBox("运行时错误 '6':\n\n溢出");
    win32kit::pumpMessages(window, false);
    reader.join();
    ASSERT_TRUE(found);
    EXPECT_EQ(button, L"确定");
    EXPECT_EQ(text, L"运行时错误 '6':\n\n溢出");
    EXPECT_EQ(title, L"Kelbrin");
}

// The name typed into the save dialog and 保存 pressed comes back as typed,
// a file there already too: the window asks before replacing one in its
// own words, so the dialog asks nothing. The kinds listed are the filter's.
TEST_F(Win32Form, TheSaveDialogGivesTheNameTypedAndAsksNothing)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / L"kelbrin-保存.xlsx";
    std::ofstream(file) << "there";
    const std::wstring typed = file.wstring();
    // The system's dialog boxes the window's thread has open now.
    const DWORD thread = GetCurrentThreadId();
    const auto openBoxes = [thread] {
        std::vector<HWND> boxes;
        EnumThreadWindows(
            thread,
            [](HWND h, LPARAM l) -> BOOL {
                wchar_t name[16] = {};
                GetClassNameW(h, name, 16);
                if (std::wstring_view(name) == L"#32770" && IsWindowVisible(h))
                    reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&boxes));
        return boxes;
    };
    std::wstring kinds;
    bool typedIn = false, stayed = false;
    std::thread user([&] {
        for (int i = 0; i < 500 && !typedIn; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (HWND dialog : openBoxes()) {
                HWND name = GetDlgItem(dialog, cmb13) != nullptr ? GetDlgItem(dialog, cmb13) : GetDlgItem(dialog, edt1);
                if (name == nullptr) continue;
                wchar_t buffer[256] = {};
                GetWindowTextW(GetDlgItem(dialog, cmb1), buffer, 256);
                kinds = buffer;
                SetWindowTextW(name, typed.c_str());
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
                typedIn = true;
                break;
            }
        }
        // A question of the system's, or the dialog itself, still open a
        // second later is answered No and cancelled, so that saveFile returns.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (int i = 0; i < 20; ++i) {
            const std::vector<HWND> boxes = openBoxes();
            if (boxes.empty()) break;
            stayed = true;
            for (HWND box : boxes) {
                PostMessageW(box, WM_COMMAND, IDNO, 0);
                PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const std::optional<std::string> chosen = window.saveFile({"导出阀门目录", "Excel 工作簿 (*.xlsx)"});
    user.join();
    std::filesystem::remove(file);
    ASSERT_TRUE(typedIn) << "no save dialog with a name box opened";
    EXPECT_FALSE(stayed) << "the dialog, or a question of its own, stayed open after 保存";
    EXPECT_EQ(kinds, L"Excel 工作簿 (*.xlsx)");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(win32kit::wide(*chosen), typed);
}

// The window is shown as the program shows it: no click comes first.
TEST_F(Win32Form, KeysReachTheFirstBoxAtStartAndTheLastBoxWhenTheWindowIsBack)
{
    SetForegroundWindow(window.hwnd());
    wintest::settle(window.hwnd());
    HWND flow = handle("txtFlow");
    ASSERT_EQ(GetFocus(), flow) << "the first in the tab order";
    INPUT keys[2] = {};
    for (INPUT& k : keys) {
        k.type = INPUT_KEYBOARD;
        k.ki.wVk = '4';
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
    for (int i = 0; i < 100 && GetWindowTextLengthW(flow) == 0; ++i) {
        wintest::settle(window.hwnd());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    wchar_t text[16] = {};
    GetWindowTextW(flow, text, 16);
    EXPECT_STREQ(text, L"4");

    // Another window takes the activation, then this one is back.
    HWND pressure = handle("txtDP");
    SetFocus(pressure);
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SetActiveWindow(other);
    wintest::settle(window.hwnd());
    EXPECT_NE(GetActiveWindow(), window.hwnd());
    SetActiveWindow(window.hwnd());
    wintest::settle(window.hwnd());
    EXPECT_EQ(GetFocus(), pressure);
    DestroyWindow(other);
    wintest::settle(window.hwnd());
}

// A table with headers narrower than any column the list view would size by
// itself, shown empty, with short cells and with a first cell wider than
// its header.
constexpr std::array<std::string_view, 4> kTableColumns = {"行", "位号", "状态", "原因"};
constexpr rt::Font kTableFont{.family = "宋体", .points = 9, .charset = 134};
constexpr std::array<rt::ControlRow, 1> kTableRows = {
    rt::ControlRow{.name = "tblRows", .kind = rt::Kind::RowTable, .left = 120, .top = 120, .width = 7200,
                   .height = 2400, .font = kTableFont, .tabIndex = 0, .entries = kTableColumns}};
constexpr rt::WindowLayout kTableLayout{.name = "frmTable", .title = "Kelbrin", .clientWidth = 7440,
                                        .clientHeight = 2640, .backColor = 0x8000000Fu, .font = kTableFont,
                                        .controls = kTableRows};

TEST(Win32RowTable, EveryColumnShowsItsHeaderWholeAndWhatItHolds)
{
    using Rows = std::vector<std::vector<std::string>>;
    const auto controls = win32kit::build(kTableLayout);
    Win32Window& window = win32kit::window(*controls);
    ShowWindow(window.hwnd(), SW_SHOW);
    HWND list = win32kit::controlHandle(window, kTableLayout, "tblRows");
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    const int margin = static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
    const auto check = [&](const Rows& rows, const char* what) {
        wintest::settle(window.hwnd());
        HDC dc = GetDC(header);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(header, WM_GETFONT, 0, 0)));
        for (int c = 0; c < static_cast<int>(kTableColumns.size()); ++c) {
            const std::wstring name = win32kit::wide(kTableColumns[static_cast<std::size_t>(c)]);
            SIZE size{};
            GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size);
            RECT r{};
            SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&r));
            EXPECT_GE(r.right - r.left, size.cx + 2 * margin) << what << ": header " << c;
            if (c + 1 == static_cast<int>(kTableColumns.size())) continue;  // the last takes what is left
            const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
            for (const auto& cells : rows) {
                const std::wstring cell = win32kit::wide(cells[static_cast<std::size_t>(c)]);
                const int needs = static_cast<int>(
                    SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(cell.c_str())));
                EXPECT_GT(width, needs) << what << ": cell " << win32kit::utf8(cell);
            }
        }
        SelectObject(dc, old);
        ReleaseDC(header, dc);
    };
    check({}, "as built");
    struct Case {
        const char* what;
        Rows rows;
    };
    for (const Case& c : {Case{"no rows", {}},
                          Case{"short cells",
                               {{"8", "HX-2", "无法选型", "has a value in column M"},
                                {"11", "R-1", "数值有误", "流量: \"0\" is not above 0"}}},
                          Case{"cells wider than the headers", {{"第 1048576 行", "FCU-12-北-03", "已选型", ""}}}}) {
        controls->rowTable("tblRows").setRows(c.rows);
        check(c.rows, c.what);
    }
}

// Each state shows other captions: the steam pressure's, the heat-load
// frame's, the result panel's.
struct State {
    const char* name;
    std::function<void(wintest::Ui&)> enter;
};

void PrintTo(const State& s, std::ostream* os) { *os << s.name; }

class EveryCaption : public ::testing::TestWithParam<State> {};

TEST_P(EveryCaption, FitsItsControlInTheFaceReallyUsed)
{
    catalogue::Catalogue catalogue{wintest::missingCatalogue()};
    const auto ui = wintest::makeUi(catalogue);
    GetParam().enter(*ui);
    std::string faults;
    for (const std::string& f : wintest::captionFaults(win32kit::window(ui->controls()), window::sizingWindowLayout()))
        faults += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults;
}

INSTANTIATE_TEST_SUITE_P(
    Window, EveryCaption,
    ::testing::Values(State{"Loaded", [](wintest::Ui&) {}},
                      State{"SteamSelected", [](wintest::Ui& ui) { ui.click("optMedium(1)"); }},
                      State{"ByLoadSelected", [](wintest::Ui& ui) { ui.click("optMethod(1)"); }},
                      State{"Result",
                            [](wintest::Ui& ui) {
                                ui.pick(1, 1);
                                ui.type("txtFlow", "400");
                                ui.click("Command1");
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
