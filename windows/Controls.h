#pragma once
// The controls of a window, made from the rows of its layout table.
#include <windows.h>

#include "Status.h"
#include "WindowState.h"

namespace vq {

// The identifier of the control of the layout's first row; the others follow in order.
constexpr int kFirstControlId = 100;

// Registers the classes of the labels and the picture box.
[[nodiscard]] Status RegisterControlClasses(HINSTANCE instance);

// Makes the controls of the window's layout, each with its font, in the table's z-order (the
// first row on top). False when one of them cannot be made, with the reason as the thread's last
// error.
[[nodiscard]] bool CreateControls(HWND window, WindowState& state, HINSTANCE instance);

// Lays the controls out again for the window's DPI (state.dpi): each gets its scaled box and a
// font of its scaled height. It cannot fail: a control whose font cannot be made at the new
// height keeps the font it has, so that its text is still shown in the window's face.
void LayOutControls(HWND window, WindowState& state);

// The row of the layout that a control of the window was made from, or -1.
int IndexOfControl(const WindowState& state, HWND control);

}  // namespace vq
