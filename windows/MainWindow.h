#pragma once
#include <windows.h>

namespace vq {

// Makes MainWindow, runs its creation step and shows it; null when it cannot be made.
HWND CreateMainWindow();

struct WindowSpec;
// The window's layout, for the tests of its look.
const WindowSpec& MainWindowSpec();

}  // namespace vq
