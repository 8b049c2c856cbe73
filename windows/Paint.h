#pragma once
// The paint routine: the backdrop stretched over the whole client area, then the pictures and the
// shadowed labels from the bottom of the z-order up, composed in a buffer and copied to the screen.
#include <windows.h>

#include "WindowState.h"

namespace vq {

// Paints a window's client area (its WM_PAINT).
void PaintWindow(HWND window, WindowState& state);

// Window procedure of the labels and the picture box: they paint what their window composed
// beneath them, keep their font, and report a left-button press to their window as a command
// with the code kLabelPressed.
LRESULT CALLBACK PaintedChildProc(HWND w, UINT message, WPARAM wp, LPARAM lp);

// Notification code of a left-button press on a label.
constexpr UINT kLabelPressed = 0x4001;

}  // namespace vq
