/*
 * Declares the process's DPI awareness and works out DPIs and frame sizes, using newer user32
 * functions where they exist and older calls otherwise. OuterSizeAt takes the 96-DPI frame out of
 * the table's outer size, scales the client area that is left, and adds the frame at the target
 * DPI.
 */
#include "Dpi.h"

#include "SystemFunction.h"

namespace vq {
namespace {

using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
using SetProcessDpiAwareFn = BOOL(WINAPI*)();
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForSystemFn = UINT(WINAPI*)();
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 (Windows 10, 1703).
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));

// The frame's widths (left + right, top + bottom) at a DPI: as the system computes it for that
// DPI where it can, otherwise its frame at its own DPI, scaled.
SIZE FrameAt(DWORD style, int dpi) {
    RECT r = {0, 0, 0, 0};
    // Looked up once and kept for the life of the process; null where the function is absent.
    static const auto forDpi = SystemFunction<AdjustWindowRectExForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
    if (forDpi && forDpi(&r, style, FALSE, 0, static_cast<UINT>(dpi))) return {r.right - r.left, r.bottom - r.top};
    r = {0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    const int system = SystemDpi();
    const SIZE frame = {r.right - r.left, r.bottom - r.top};
    if (dpi == system) return frame;
    // Scales the frame, rounding to nearest: a 16-pixel width at 96 DPI gives (16×144+48)/96 = 24
    // at 144 DPI.
    return {(frame.cx * dpi + system / 2) / system, (frame.cy * dpi + system / 2) / system};
}

}  // namespace

void DeclareDpiAwareness() {
    const auto perMonitor =
        SystemFunction<SetProcessDpiAwarenessContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext");
    // When per-monitor awareness is set, the system-wide fallback is skipped.
    if (perMonitor && perMonitor(kPerMonitorAwareV2)) return;
    if (const auto systemAware = SystemFunction<SetProcessDpiAwareFn>(L"user32.dll", "SetProcessDPIAware"))
        systemAware();
}

int SystemDpi() {
    static const auto forSystem = SystemFunction<GetDpiForSystemFn>(L"user32.dll", "GetDpiForSystem");
    if (forSystem) return static_cast<int>(forSystem());
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
    if (screen) ReleaseDC(nullptr, screen);
    // A zero or failed reading falls back to 96.
    return dpi > 0 ? dpi : kBaseDpi;
}

int WindowDpi(HWND window) {
    static const auto forWindow = SystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (forWindow) {
        // A zero result counts as unknown and falls through to the system DPI.
        if (const UINT dpi = forWindow(window)) return static_cast<int>(dpi);
    }
    return SystemDpi();
}

SIZE OuterSizeAt(const WindowSpec& spec, DWORD style, int dpi) {
    const SIZE base = FrameAt(style, kBaseDpi);
    const SIZE frame = dpi == kBaseDpi ? base : FrameAt(style, dpi);
    // With a 16 by 39 frame at 96 DPI, a 624 by 345 table leaves a 608 by 306 client area, which
    // becomes 912 by 459 at 144 DPI before the larger frame is added.
    return {ScaleToDpi(spec.outerWidth - base.cx, dpi) + frame.cx, ScaleToDpi(spec.outerHeight - base.cy, dpi) + frame.cy};
}

}  // namespace vq
