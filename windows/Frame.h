#pragma once
// The frame every window of the installer shares: its window class, a window made from its layout
// table (centred, with the controls of the table), and the window procedure.
#include <windows.h>

#include "Layout.h"
#include "Status.h"

namespace vq {

// Registers the window classes (the frame, the labels and the picture box); once, at start-up.
[[nodiscard]] Status RegisterWindowClasses(HINSTANCE instance);

// Makes a window from its layout, centred, hidden; the owner may be null. Null when the window or
// one of its controls cannot be made, with the reason as the thread's last error (Status::Last()).
[[nodiscard]] HWND CreateFromSpec(const WindowSpec& spec, HWND owner);

}  // namespace vq
