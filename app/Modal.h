#pragma once
#include "Frame.h"

namespace vq {

// Opens a window modally: makes it from its layout, runs its creation step, shows it, disables
// every other top-level window of the program, and runs a nested message loop until the window
// has been destroyed. Returns true then (false only when the window could not be made).
bool OpenModal(const WindowSpec& spec);

// Asks for the destruction of a window; it happens later, in the message loop, in the order asked.
void RequestDestroy(HWND window);

// One message of a loop: the windows' keys first, then the usual dispatch.
void HandleMessage(MSG& msg);

}  // namespace vq
