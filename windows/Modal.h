#pragma once
// The message loops: the program's own, and the nested one of each modal window, which disables
// the program's other windows while it runs (what they are given back when the modal window goes is
// in WindowState.h).
#include <windows.h>

#include "Layout.h"
#include "Status.h"

namespace vq {

// Makes the hidden window that owns the modal windows, so that MainWindow alone is on the task
// bar; once, at start-up, after RegisterWindowClasses.
[[nodiscard]] Status CreateModalOwner(HINSTANCE instance);

// Opens a window modally: makes it from its layout, runs its creation step, shows it, disables
// every other top-level window of the program, and runs a nested message loop until the window
// has been destroyed; success then. Otherwise the reason the window could not be opened: it could
// not be made, its creation step failed, or there was no memory to note what it would disable
// (the window is gone again, and every other window is as it was). The caller reports it.
[[nodiscard]] Status OpenModal(const WindowSpec& spec);

// The program's message loop, from when the first window exists to the quit message that the
// destruction of the last window posts; returns the program's exit code.
[[nodiscard]] int RunProgramLoop();

}  // namespace vq
