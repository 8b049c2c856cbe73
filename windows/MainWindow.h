#pragma once
#include <windows.h>

#include "Status.h"

namespace vq {

// Makes MainWindow, runs its creation step (the licence) and shows it; success too when the
// licence was refused (MainWindow's end is asked for then). Otherwise the reason MainWindow or the
// licence window could not be made, and no window is left.
[[nodiscard]] Status CreateMainWindow();

struct WindowSpec;
// The window's layout, for the tests of its look.
const WindowSpec& MainWindowSpec();

}  // namespace vq
