#pragma once
// The message loops: the program's own, and the nested one of each modal window, with the modal
// bookkeeping (what a modal window disabled and where activation goes back to when it closes).
#include <windows.h>

#include "Layout.h"

namespace vq {

// Makes the hidden window that owns the modal windows, so that MainWindow alone is on the task
// bar; once, at start-up, after RegisterWindowClasses.
bool CreateModalOwner(HINSTANCE instance);

// Opens a window modally: makes it from its layout, runs its creation step, shows it, disables
// every other top-level window of the program, and runs a nested message loop until the window
// has been destroyed. Returns true then (false only when the window could not be made).
bool OpenModal(const WindowSpec& spec);

// Asks for the destruction of a window; it happens later, in the message loop, in the order asked.
void RequestDestroy(HWND window);

// Posted by RequestDestroy: the window gives back what it disabled and is destroyed.
constexpr UINT kRequestDestroyMessage = WM_APP + 1;

// Gives back to the windows a modal window disabled what they had, and hands activation back to
// the window that was active when it opened; before the modal window goes.
void GiveBackDisabled(HWND modal);

// The program's message loop, from when the first window exists to the quit message that the
// destruction of the last window posts; returns the program's exit code.
int RunProgramLoop();

}  // namespace vq
