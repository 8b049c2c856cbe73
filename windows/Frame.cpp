#include "Frame.h"

#include <string>

#include "Barrier.h"
#include "Controls.h"
#include "Dpi.h"
#include "Focus.h"
#include "Paint.h"
#include "Text.h"
#include "WindowState.h"

namespace vq {
namespace {

constexpr DWORD kFrameStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// Why the window being made was not made, noted by its WM_NCCREATE or WM_CREATE for
// CreateFromSpec, which hands it to its caller; success while nothing has failed.
Status g_creationFailure;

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

// Moved to a monitor of another DPI: the window takes its size for that DPI at the place the
// system suggests, and its controls, fonts and composed picture are made again.
void OnDpiChanged(HWND w, WindowState& s, int dpi, const RECT& suggested) {
    if (dpi <= 0 || dpi == s.dpi) return;
    s.dpi = dpi;
    const SIZE outer = OuterSizeAt(*s.spec, kFrameStyle, dpi);
    SetWindowPos(w, nullptr, suggested.left, suggested.top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    s.buffer.reset();
    LayOutControls(w, s);
}

LRESULT HandleWindowMessage(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    WindowState* s = StateOf(w);
    switch (message) {
    case WM_NCCREATE:
        AttachState(w, *static_cast<const WindowSpec*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        break;
    case WM_CREATE:
        s->dpi = WindowDpi(w);
        if (CreateControls(w, *s, reinterpret_cast<CREATESTRUCTW*>(lp)->hInstance)) return 0;
        g_creationFailure = Status::Last();
        return -1;
    case kDpiChangedMessage:
        OnDpiChanged(w, *s, HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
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

// No exception leaves the window procedure: one that reaches it is reported; a window that was
// being made is not made, and the one who asked for it reports why.
LRESULT CALLBACK WindowProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    try {
        return HandleWindowMessage(w, message, wp, lp);
    } catch (...) {
        if (message == WM_NCCREATE || message == WM_CREATE) {
            g_creationFailure = StatusOfCurrentException();
            return message == WM_NCCREATE ? FALSE : -1;
        }
        ReportException();
        return 0;
    }
}

}  // namespace

Status RegisterWindowClasses(HINSTANCE instance) {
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
    if (!RegisterClassExW(&wc)) return Status::Last();
    return RegisterControlClasses(instance);
}

HWND CreateFromSpec(const WindowSpec& spec, HWND owner) {
    // Sized and centred for the screen's DPI (the table's sizes at 96), then, should the window
    // have come out at another DPI, sized and centred again for its own.
    std::wstring title;
    try {
        title = Widen(spec.title);
    } catch (...) {
        SetLastError(StatusOfCurrentException().error);
        return nullptr;
    }
    SIZE outer = OuterSizeAt(spec, kFrameStyle, SystemDpi());
    int x = (GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2;
    g_creationFailure = Status::Ok();
    HWND w = CreateWindowExW(0, kWindowClass, title.c_str(), kFrameStyle, x, y, outer.cx, outer.cy, owner, nullptr,
                             GetModuleHandleW(nullptr), const_cast<WindowSpec*>(&spec));
    if (!w) {
        // Noted by the window's own messages, or else the system's reason for not making it.
        const Status failure = g_creationFailure ? Status::Last() : g_creationFailure;
        SetLastError(failure.error);
        return nullptr;
    }
    if (const WindowState* s = StateOf(w); s && s->dpi != SystemDpi()) {
        outer = OuterSizeAt(spec, kFrameStyle, s->dpi);
        x = (GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2;
    }
    RECT made;
    GetWindowRect(w, &made);
    if (made.right - made.left != outer.cx || made.bottom - made.top != outer.cy)
        SetWindowPos(w, nullptr, x, y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Of the system menu, Move and Close alone remain.
    HMENU menu = GetSystemMenu(w, FALSE);
    for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) DeleteMenu(menu, command, MF_BYCOMMAND);
    return w;
}

}  // namespace vq
