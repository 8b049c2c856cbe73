#pragma once
// The keys of the program's windows (Esc closes, Enter presses the focused button, Tab and
// Shift+Tab go along the window's focus order) and the focus memory across activation.
#include <windows.h>

#include "WindowState.h"

namespace vq {

// Handles Esc, Enter and Tab for the program's windows; true when the message was used.
[[nodiscard]] bool HandleWindowKey(const MSG& msg);

// A button of the window took the focus: it is remembered as it happens, since a notice disables
// the window, and that takes the focus away before the window hears that it lost activation.
void NoteFocus(WindowState& state, HWND control);

// WM_ACTIVATE: on leaving, the focused control is remembered; on coming back, the remembered
// control (or the first of the focus order) takes the focus.
void OnActivate(HWND window, WindowState& state, bool active);

}  // namespace vq
