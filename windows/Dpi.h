#pragma once
// Display scale. The program declares itself DPI-aware and lays each window out for its DPI:
// every size of the layout tables (the outer size, each control's place and size, font heights,
// the label shadow's offset) is scaled by DPI / 96, rounded. At 96 DPI everything is as the
// tables give it.
#include <windows.h>

#include "Layout.h"

namespace vq {

constexpr int kBaseDpi = 96;

// The message a per-monitor-aware window gets when it moves to a monitor of another DPI (its
// new DPI in the high word of wParam, the suggested window rectangle in lParam).
constexpr UINT kDpiChangedMessage = 0x02E0;  // WM_DPICHANGED

// Declares the process DPI-aware, before any window exists: per monitor (v2) where the system
// has it, otherwise system-wide; nothing on a system that has neither (XP). Both functions are
// looked up at run time.
void DeclareDpiAwareness();

// The DPI of the primary screen as the process sees it.
int SystemDpi();
// The DPI a window is shown at: its monitor's where the system tells it, otherwise SystemDpi.
int WindowDpi(HWND window);

// A length of the layout at the given DPI: value × dpi / 96, rounded half away from zero.
constexpr int ScaleToDpi(int value, int dpi) {
    const long long scaled = static_cast<long long>(value) * dpi;
    return static_cast<int>(scaled >= 0 ? (scaled + kBaseDpi / 2) / kBaseDpi : -((-scaled + kBaseDpi / 2) / kBaseDpi));
}

// A control's box in the window's client area at the given DPI.
constexpr RECT ScaledBox(const ControlSpec& c, int dpi) {
    const int x = ScaleToDpi(c.x, dpi), y = ScaleToDpi(c.y, dpi);
    return {x, y, x + ScaleToDpi(c.w, dpi), y + ScaleToDpi(c.h, dpi)};
}

// The outer size of a window at the given DPI: the client area the table's outer size leaves at
// 96 DPI, scaled, within the frame the system draws at that DPI.
SIZE OuterSizeAt(const WindowSpec& spec, DWORD style, int dpi);

}  // namespace vq
