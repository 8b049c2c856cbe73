#include "Frame.h"

#include <cwchar>

#include "Barrier.h"
#include "Controls.h"
#include "Focus.h"
#include "Modal.h"
#include "Paint.h"
#include "Text.h"
#include "WindowState.h"

namespace vq {
namespace {

constexpr wchar_t kWindowClass[] = L"VelquarinWindow";
constexpr DWORD kFrameStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// A button click or a press on a label, passed to the window's behaviour. An exception of the
// click's work ends that work alone: it is reported, and the window goes on.
void OnCommand(HWND w, WindowState& s, WPARAM wp, LPARAM lp) {
    HWND from = reinterpret_cast<HWND>(lp);
    int index = from ? IndexOfControl(s, from) : -1;
    if (index < 0) return;
    UINT code = HIWORD(wp);
    if (code == BN_SETFOCUS) NoteFocus(s, from);
    if ((code == BN_CLICKED || code == kLabelPressed) && s.spec->behaviour.onClick) {
        try {
            s.spec->behaviour.onClick(w, s.spec->controls[index]);
        } catch (...) {
            ReportException();
        }
    }
}

LRESULT HandleWindowMessage(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    WindowState* s = StateOf(w);
    switch (message) {
    case WM_NCCREATE:
        AttachState(w, *static_cast<const WindowSpec*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        break;
    case WM_CREATE:
        return CreateControls(w, *s, reinterpret_cast<CREATESTRUCTW*>(lp)->hInstance) ? 0 : -1;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintWindow(w, *s);
        return 0;
    case WM_COMMAND:
        OnCommand(w, *s, wp, lp);
        return 0;
    case WM_ACTIVATE:
        OnActivate(w, *s, LOWORD(wp) != WA_INACTIVE);
        return 0;
    case WM_CLOSE:
    case kRequestDestroyMessage:
        GiveBackDisabled(w);
        DestroyWindow(w);
        return 0;
    case WM_NCDESTROY:
        if (s) DetachState(w);
        break;
    default:
        break;
    }
    return DefWindowProcW(w, message, wp, lp);
}

// No exception leaves the window procedure: one that reaches it is reported, and a window that
// was being made is not made.
LRESULT CALLBACK WindowProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    try {
        return HandleWindowMessage(w, message, wp, lp);
    } catch (...) {
        ReportException();
        if (message == WM_NCCREATE) return FALSE;
        if (message == WM_CREATE) return -1;
        return 0;
    }
}

}  // namespace

bool RegisterWindowClasses(HINSTANCE instance) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&wc)) return false;
    return RegisterControlClasses(instance);
}

HWND CreateFromSpec(const WindowSpec& spec, HWND owner) {
    const int x = (GetSystemMetrics(SM_CXSCREEN) - spec.outerWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - spec.outerHeight) / 2;
    HWND w = CreateWindowExW(0, kWindowClass, Widen(spec.title).c_str(), kFrameStyle, x, y, spec.outerWidth,
                             spec.outerHeight, owner, nullptr, GetModuleHandleW(nullptr), const_cast<WindowSpec*>(&spec));
    if (!w) return nullptr;
    RECT made;
    GetWindowRect(w, &made);
    if (made.right - made.left != spec.outerWidth || made.bottom - made.top != spec.outerHeight)
        SetWindowPos(w, nullptr, x, y, spec.outerWidth, spec.outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // Of the system menu, Move and Close alone remain.
    HMENU menu = GetSystemMenu(w, FALSE);
    for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) DeleteMenu(menu, command, MF_BYCOMMAND);
    return w;
}

bool IsProgramWindow(HWND window) {
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, 32);
    return std::wcscmp(cls, kWindowClass) == 0;
}

}  // namespace vq
