// The fonts and colours of every control of the four windows, read back from the windows the
// installer's own code makes. Font handles belong to the process that made them, so this runs
// inside the installer's code rather than through the test driver.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "AboutWindow.h"
#include "Controls.h"
#include "Dpi.h"
#include "FontWindow.h"
#include "Frame.h"
#include "LicenceWindow.h"
#include "MainWindow.h"
#include "Modal.h"
#include "Notice.h"
#include "Text.h"
#include "WindowState.h"
#include "WineTestHelpers.h"

namespace vq {
namespace {

using namespace vq::wine_test;

enum class Kind { Button, Label, Picture };

constexpr COLORREF kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0), kBlue = RGB(0, 0, 255),
                   kAzure = RGB(0, 136, 255), kNone = 0xFFFFFFFF;

// What each control must look like, written out by hand: kind, font height in pixels, weight and
// (for a label) text colour.
struct Look {
    const char* name;
    Kind kind;
    int px;
    int weight;
    COLORREF colour;
};

Look ButtonLook(const char* name, int px) { return {name, Kind::Button, px, FW_NORMAL, kNone}; }
Look LabelLook(const char* name, int px, COLORREF colour) { return {name, Kind::Label, px, FW_BOLD, colour}; }

struct WindowCase {
    const char* window;
    const WindowSpec& (*spec)();
    std::vector<Look> looks;
};

std::vector<WindowCase> Cases() {
    std::vector<WindowCase> cases;
    cases.push_back({"MainWindow", MainWindowSpec,
                     {ButtonLook("安装汉化", 12), ButtonLook("卸载汉化", 12), ButtonLook("更换中文字体", 12),
                      ButtonLook("关于", 12), {"不支持", Kind::Label, 14, FW_NORMAL, kRed}}});
    cases.push_back({"LicenceWindow", LicenceWindowSpec,
                     {LabelLook("标题", 19, kRed), LabelLook("正文1", 14, kRed), LabelLook("正文2", 14, kRed),
                      LabelLook("正文3", 14, kRed), LabelLook("正文4", 14, kRed), LabelLook("透明标签1", 19, kRed),
                      ButtonLook("协议同意", 14), ButtonLook("协议不同意", 14)}});
    cases.push_back({"FontWindow", FontWindowSpec,
                     {LabelLook("标题", 19, kBlack), ButtonLook("兼容标清", 14), ButtonLook("浪漫雅圆", 14),
                      ButtonLook("华文琥珀", 14), ButtonLook("方正综艺", 14), ButtonLook("默认", 14),
                      ButtonLook("返回", 14), {"字体预览", Kind::Picture, 0, 0, kNone}}});
    WindowCase about{"AboutWindow", AboutWindowSpec,
                     {LabelLook("标题", 12, kBlack), LabelLook("网站", 12, kBlue), LabelLook("翻译5", 14, kRed),
                      ButtonLook("返回", 14)}};
    for (const char* credit : {"策划", "组长", "秘书", "建站", "美工", "客服", "翻译1", "翻译2", "翻译3", "翻译4"})
        about.looks.push_back(LabelLook(credit, 14, kAzure));
    cases.push_back(about);
    return cases;
}

// The window classes, registered once for every test of the program.
bool ClassesRegistered() {
    static const bool registered = static_cast<bool>(RegisterWindowClasses(GetModuleHandleW(nullptr)));
    return registered;
}

class WindowLook : public ::testing::TestWithParam<WindowCase> {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ClassesRegistered()); }
};

TEST_P(WindowLook, EveryControlHasItsFontAndColour) {
    const WindowCase& c = GetParam();
    const WindowSpec& spec = c.spec();
    HWND window = CreateFromSpec(spec, nullptr);
    ASSERT_NE(window, nullptr);

    // The children in z-order, top first, are the rows of the layout in order.
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    ASSERT_EQ(children.size(), c.looks.size());
    ASSERT_EQ(spec.controlCount, static_cast<int>(c.looks.size()));

    for (size_t i = 0; i < children.size(); ++i) {
        const ControlSpec& row = spec.controls[i];
        SCOPED_TRACE(std::string(c.window) + " " + row.name);
        const Look* look = nullptr;
        for (const Look& l : c.looks)
            if (std::strcmp(l.name, row.name) == 0) look = &l;
        ASSERT_NE(look, nullptr) << "a control with no expected look";
        HWND child = children[i];
        EXPECT_EQ(WindowText(child), Widen(row.caption));
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        EXPECT_TRUE(style & WS_VISIBLE);
        EXPECT_TRUE(IsWindowEnabled(child));

        if (look->kind == Kind::Picture) {
            EXPECT_EQ(WindowClass(child), L"VelquarinPicture");
            EXPECT_FALSE(style & WS_TABSTOP);
            continue;
        }
        if (look->kind == Kind::Button) {
            EXPECT_EQ(WindowClass(child), L"Button");
            EXPECT_EQ(style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
            EXPECT_TRUE(style & BS_MULTILINE);
            EXPECT_TRUE(style & WS_TABSTOP);
        } else {
            EXPECT_EQ(WindowClass(child), L"VelquarinLabel");
            EXPECT_FALSE(style & WS_TABSTOP);
            EXPECT_EQ(row.color, look->colour);
        }

        // The font the control draws with, as the system holds it.
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW lf = {};
        ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
        EXPECT_STREQ(lf.lfFaceName, L"微软雅黑");
        EXPECT_EQ(lf.lfHeight, -look->px);
        EXPECT_EQ(lf.lfWeight, look->weight);
        EXPECT_EQ(lf.lfWidth, 0);
        EXPECT_EQ(lf.lfEscapement, 0);
        EXPECT_EQ(lf.lfOrientation, 0);
        EXPECT_FALSE(lf.lfItalic);
        EXPECT_FALSE(lf.lfUnderline);
        EXPECT_FALSE(lf.lfStrikeOut);
        EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(lf.lfOutPrecision, OUT_DEFAULT_PRECIS);
        EXPECT_EQ(lf.lfClipPrecision, CLIP_DEFAULT_PRECIS);
        EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
        EXPECT_EQ(lf.lfPitchAndFamily, DEFAULT_PITCH);
    }
    DestroyWindow(window);
}

// No window has an icon of its own: each shows the program icon through its class, large and small.
TEST_P(WindowLook, ShowsTheProgramIconLargeAndSmall) {
    HWND window = CreateFromSpec(GetParam().spec(), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
    const struct {
        int index;
        int side;
    } icons[] = {{GCLP_HICON, GetSystemMetrics(SM_CXICON)}, {GCLP_HICONSM, GetSystemMetrics(SM_CXSMICON)}};
    for (const auto& icon : icons) {
        HICON handle = reinterpret_cast<HICON>(GetClassLongPtrW(window, icon.index));
        ASSERT_NE(handle, nullptr);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(handle, &info));
        BITMAP colour = {};
        ASSERT_TRUE(info.hbmColor != nullptr);
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, icon.side);
        EXPECT_EQ(colour.bmHeight, icon.side);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    DestroyWindow(window);
}

// The windows at the display scale this process runs at (the prefix's LogPixels: 96 under ctest;
// tests/e2e/test_display_scale.py runs this test again at 144 and 192 DPI): each control's font
// is its height scaled by DPI / 96, and a label whose caption fits the part of its box the window
// shows at 96 DPI fits it at this scale too.
TEST_P(WindowLook, FontsAndCaptionsAtTheProcessDpi) {
    DeclareDpiAwareness();
    const int dpi = SystemDpi();
    std::printf("display scale: %d DPI\n", dpi);
    const WindowCase& c = GetParam();
    const WindowSpec& spec = c.spec();
    HWND window = CreateFromSpec(spec, nullptr);
    ASSERT_NE(window, nullptr);
    RECT client;
    GetClientRect(window, &client);
    const int client96 = (client.right * kBaseDpi + dpi / 2) / dpi;
    HDC dc = GetDC(nullptr);
    int i = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++i) {
        const ControlSpec& row = spec.controls[i];
        SCOPED_TRACE(std::string(c.window) + " " + row.name);
        if (row.kind == ControlKind::Picture) continue;
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW lf = {};
        ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
        EXPECT_EQ(lf.lfHeight, -ScaleToDpi(row.fontPx, dpi));
        EXPECT_EQ(lf.lfWeight, row.fontWeight);
        if (row.kind != ControlKind::Label) continue;

        const std::wstring text = Widen(row.caption);
        auto extent = [&](HFONT f) {
            SIZE size = {};
            HGDIOBJ old = SelectObject(dc, f);
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            SelectObject(dc, old);
            return size;
        };
        LOGFONTW at96 = lf;
        at96.lfHeight = -row.fontPx;
        HFONT font96 = CreateFontIndirectW(&at96);
        const SIZE text96 = extent(font96);
        DeleteObject(font96);
        const SIZE textNow = extent(font);
        const bool fits96 = text96.cx <= std::min(row.x + row.w, client96) - row.x && text96.cy <= row.h;
        const RECT box = ScaledBox(row, dpi);
        const bool fitsNow = textNow.cx <= std::min<LONG>(box.right, client.right) - box.left &&
                             textNow.cy <= box.bottom - box.top;
        if (fits96) {
            EXPECT_TRUE(fitsNow) << textNow.cx << " x " << textNow.cy << " in " << box.right - box.left << " x "
                                 << box.bottom - box.top;
        }
    }
    ReleaseDC(nullptr, dc);
    DestroyWindow(window);
}

// A window moved to a monitor of another DPI (the system sends WM_DPICHANGED with the new DPI and
// a suggested rectangle) lays itself out again: its outer size for that DPI at the suggested
// place, each control at its scaled box with a font of the scaled height; back at 96 DPI it has
// its table's size again.
TEST_P(WindowLook, AMoveToAnotherMonitorsDpiLaysTheWindowOutAgain) {
    const WindowSpec& spec = GetParam().spec();
    HWND window = CreateFromSpec(spec, nullptr);
    ASSERT_NE(window, nullptr);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    for (int to : {192, 144, 96}) {
        SCOPED_TRACE(to);
        RECT suggested = {40, 30, 60, 50};
        SendMessageW(window, kDpiChangedMessage, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
        RECT outer;
        GetWindowRect(window, &outer);
        EXPECT_EQ(outer.left, 40);
        EXPECT_EQ(outer.top, 30);
        const SIZE size = OuterSizeAt(spec, style, to);
        EXPECT_EQ(outer.right - outer.left, size.cx);
        EXPECT_EQ(outer.bottom - outer.top, size.cy);
        if (to == kBaseDpi && SystemDpi() == kBaseDpi) {
            EXPECT_EQ(size.cx, spec.outerWidth);
            EXPECT_EQ(size.cy, spec.outerHeight);
        } else {
            EXPECT_GT(size.cx, spec.outerWidth);
        }
        int i = 0;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++i) {
            const ControlSpec& row = spec.controls[i];
            SCOPED_TRACE(row.name);
            RECT box;
            GetWindowRect(child, &box);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
            const RECT expected = ScaledBox(row, to);
            EXPECT_EQ(box.left, expected.left);
            EXPECT_EQ(box.top, expected.top);
            EXPECT_EQ(box.right, expected.right);
            EXPECT_EQ(box.bottom, expected.bottom);
            if (row.kind == ControlKind::Picture) continue;
            LOGFONTW lf = {};
            ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), sizeof lf, &lf));
            EXPECT_EQ(lf.lfHeight, -ScaleToDpi(row.fontPx, to));
        }
    }
    DestroyWindow(window);
}

// The system's error for a window of a class that is not registered (the label's, unregistered).
DWORD NoSuchClassError() {
    EXPECT_EQ(CreateWindowExW(0, L"VelquarinLabel", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr),
              nullptr);
    return GetLastError();
}

// A window whose controls cannot all be made is not made, leaves no state behind, and gives the
// system's reason for the control that could not be made.
TEST(WindowCreation, AControlThatCannotBeMadeFailsTheWindow) {
    ASSERT_TRUE(ClassesRegistered());
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const int live = LiveWindowCount();
    ASSERT_TRUE(UnregisterClassW(L"VelquarinLabel", instance));
    EXPECT_EQ(CreateFromSpec(LicenceWindowSpec(), nullptr), nullptr);
    const DWORD error = GetLastError();
    EXPECT_EQ(error, NoSuchClassError());
    EXPECT_EQ(LiveWindowCount(), live);
    ASSERT_TRUE(UnregisterClassW(L"VelquarinPicture", instance));
    ASSERT_TRUE(RegisterControlClasses(instance));
    HWND window = CreateFromSpec(LicenceWindowSpec(), nullptr);
    EXPECT_NE(window, nullptr);
    DestroyWindow(window);
    EXPECT_EQ(LiveWindowCount(), live);
}

// A window with one button whose click throws what the case throws.
enum class ThrowingControl { Button };
constexpr ControlSpec kThrowingLayout[] = {Button(ThrowingControl::Button, "按钮", "按钮", 10, 10, 80, 30, 12)};
constexpr ControlId kThrowingFocus[] = {ThrowingControl::Button};
void (*g_throw)() = nullptr;
void ThrowingClick(HWND, const ControlSpec&) { g_throw(); }
constexpr WindowSpec kThrowingWindow = {"按钮", 200, 120, PictureId::MainBackdrop, kThrowingLayout, 1,
                                        kThrowingFocus, 1, {ThrowingClick, nullptr}};

// The message box of this process, found, read and closed by OK from another thread.
BOOL CALLBACK FindNoticeOfThisProcess(HWND w, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process != GetCurrentProcessId() || WindowClass(w) != L"#32770" || !IsWindowVisible(w)) return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

struct SeenNotice {
    std::wstring title, text;
    bool icon = false;
};

// Runs `show` on this thread, which shows a notice, and reads the notice from another thread:
// its title, its text and whether it shows an icon; then closes it by OK.
template <class Show>
SeenNotice ReadNoticeOf(Show show) {
    std::atomic<bool> stop{false};
    SeenNotice seen;
    std::thread watcher([&] {
        HWND box = nullptr;
        WaitUntil([&] {
            EnumWindows(FindNoticeOfThisProcess, reinterpret_cast<LPARAM>(&box));
            return box || stop;
        });
        if (!box) return;
        // A message box is shown once its dialog has set its text and icon; its text is read once
        // it is there all the same (every notice of these tests has one).
        WaitUntil([&] { return !WindowText(GetDlgItem(box, 0xFFFF)).empty(); });
        seen.title = WindowText(box);
        seen.text = WindowText(GetDlgItem(box, 0xFFFF));
        seen.icon = ShowsIcon(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    show();
    stop = true;
    watcher.join();
    return seen;
}

struct ThrowCase {
    const char* name;
    void (*raise)();
    DWORD error;
};

class ClickBarrier : public ::testing::TestWithParam<ThrowCase> {};

// An exception of a click's work stops at the barrier: a notice gives the system's reason and
// number, and the window goes on.
TEST_P(ClickBarrier, AnExceptionBecomesANoticeAndTheWindowGoesOn) {
    ASSERT_TRUE(ClassesRegistered());
    HWND window = CreateFromSpec(kThrowingWindow, nullptr);
    ASSERT_NE(window, nullptr);
    HWND button = GetWindow(window, GW_CHILD);
    ASSERT_NE(button, nullptr);
    g_throw = GetParam().raise;
    const SeenNotice seen = ReadNoticeOf([&] {
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(kFirstControlId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    });
    const DWORD error = GetParam().error;
    EXPECT_EQ(seen.title, L"错误");
    EXPECT_EQ(seen.text, Widen("操作未能完成。\n\n原因：") + SystemReason(error) + Widen("（错误代码 ") +
                             std::to_wstring(error) + Widen("）"));
    EXPECT_TRUE(IsWindow(window));
    DestroyWindow(window);
}

// The notice that the program cannot start: its text, the system's reason and number, and the
// error icon, which no other notice has.
TEST(CannotStartNotice, ShowsTheReasonAndTheErrorIcon) {
    const SeenNotice failure = ReadNoticeOf(
        [] { ShowCannotStart("无法创建主窗口，程序将退出。", "标题", Status{ERROR_NOT_ENOUGH_MEMORY}); });
    EXPECT_EQ(failure.title, L"标题");
    EXPECT_EQ(failure.text, Widen("无法创建主窗口，程序将退出。\n\n原因：") + SystemReason(ERROR_NOT_ENOUGH_MEMORY) +
                                Widen("（错误代码 8）"));
    EXPECT_TRUE(failure.icon);
    const SeenNotice notice = ReadNoticeOf([] { ShowNotice("文字", "标题"); });
    EXPECT_EQ(notice.text, L"文字");
    EXPECT_FALSE(notice.icon);
}

INSTANTIATE_TEST_SUITE_P(Throws, ClickBarrier,
                         ::testing::Values(ThrowCase{"OutOfMemory", [] { throw std::bad_alloc(); }, 8},
                                           ThrowCase{"AnythingElse", [] { throw std::runtime_error("x"); }, 1359}),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

// A modal window with one button, pressed as soon as the window is shown: the click notes whether
// the two windows of the test are enabled while it is open, and closes it.
enum class ModalControl { Close };
constexpr ControlSpec kModalLayout[] = {Button(ModalControl::Close, "关闭", "关闭", 10, 10, 80, 30, 12)};
constexpr ControlId kModalFocus[] = {ModalControl::Close};
HWND g_others[2] = {};
bool g_enabledWhileOpen[2] = {true, true};
void NoteAndClose(HWND window, const ControlSpec&) {
    for (int i = 0; i < 2; ++i) g_enabledWhileOpen[i] = IsWindowEnabled(g_others[i]) != FALSE;
    RequestDestroy(window);
}
Status PressCloseWhenShown(HWND window) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(kFirstControlId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetWindow(window, GW_CHILD)));
    return Status::Ok();
}
constexpr WindowSpec kModalWindow = {"模态", 200, 120, PictureId::MainBackdrop, kModalLayout, 1,
                                     kModalFocus, 1, {NoteAndClose, PressCloseWhenShown}};
Status RefuseToBeCreated(HWND) { return Status{ERROR_ACCESS_DENIED}; }
constexpr WindowSpec kFailingCreation = {"模态", 200, 120, PictureId::MainBackdrop, kModalLayout, 1,
                                         kModalFocus, 1, {NoteAndClose, RefuseToBeCreated}};

// While a modal window is open every other window of the program is disabled; when it goes, each
// has what it had before (a window disabled before stays disabled).
TEST(ModalWindow, DisablesTheOtherWindowsWhileOpenAndGivesEachBackWhatItHad) {
    ASSERT_TRUE(ClassesRegistered());
    g_others[0] = CreateFromSpec(MainWindowSpec(), nullptr);
    g_others[1] = CreateFromSpec(AboutWindowSpec(), nullptr);
    ASSERT_NE(g_others[0], nullptr);
    ASSERT_NE(g_others[1], nullptr);
    EnableWindow(g_others[1], FALSE);
    const int live = LiveWindowCount();
    EXPECT_TRUE(OpenModal(kModalWindow));
    EXPECT_FALSE(g_enabledWhileOpen[0]);
    EXPECT_FALSE(g_enabledWhileOpen[1]);
    EXPECT_TRUE(IsWindowEnabled(g_others[0]));
    EXPECT_FALSE(IsWindowEnabled(g_others[1]));
    EXPECT_EQ(LiveWindowCount(), live);
    for (HWND other : g_others) DestroyWindow(other);
}

// A modal window that cannot be opened gives the reason to its caller and leaves no window and
// every other window as it was: when a control cannot be made, and when its creation step fails.
TEST(ModalWindow, AWindowThatCannotBeOpenedGivesTheReasonAndChangesNothing) {
    ASSERT_TRUE(ClassesRegistered());
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND other = CreateFromSpec(kThrowingWindow, nullptr);  // a window without labels
    ASSERT_NE(other, nullptr);
    const int live = LiveWindowCount();

    Status opened = OpenModal(kFailingCreation);
    EXPECT_EQ(opened.error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(LiveWindowCount(), live);
    EXPECT_TRUE(IsWindowEnabled(other));

    ASSERT_TRUE(UnregisterClassW(L"VelquarinLabel", instance));
    opened = OpenModal(LicenceWindowSpec());
    EXPECT_EQ(opened.error, NoSuchClassError());
    EXPECT_EQ(LiveWindowCount(), live);
    EXPECT_TRUE(IsWindowEnabled(other));
    ASSERT_TRUE(UnregisterClassW(L"VelquarinPicture", instance));
    ASSERT_TRUE(RegisterControlClasses(instance));
    DestroyWindow(other);
}

// The About window, when it cannot be opened, says so with the system's reason and number.
TEST(ModalWindow, AnAboutWindowThatCannotBeOpenedIsReportedWithTheReason) {
    ASSERT_TRUE(ClassesRegistered());
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    ASSERT_TRUE(UnregisterClassW(L"VelquarinLabel", instance));
    const DWORD error = NoSuchClassError();
    const SeenNotice seen = ReadNoticeOf([] { OpenAboutWindow(); });
    ASSERT_TRUE(UnregisterClassW(L"VelquarinPicture", instance));
    ASSERT_TRUE(RegisterControlClasses(instance));
    EXPECT_EQ(seen.title, L"错误");
    EXPECT_EQ(seen.text, Widen("操作未能完成。\n\n原因：") + SystemReason(error) + Widen("（错误代码 ") +
                             std::to_wstring(error) + Widen("）"));
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowLook, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.window); });

}  // namespace
}  // namespace vq
