#include "WindowState.h"

namespace vq {
namespace {

int g_liveWindows = 0;
bool g_endArmed = false;

}  // namespace

WindowState* StateOf(HWND window) {
    return reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void AttachState(HWND window, const WindowSpec& spec) {
    auto* state = new WindowState;
    state->spec = &spec;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    ++g_liveWindows;
}

void DetachState(HWND window) {
    WindowState* state = StateOf(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete state;
    --g_liveWindows;
    if (g_endArmed && g_liveWindows == 0) PostQuitMessage(0);
}

int LiveWindowCount() { return g_liveWindows; }

void ArmEndOfProgram() { g_endArmed = true; }

}  // namespace vq
