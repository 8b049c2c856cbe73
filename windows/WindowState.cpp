/*
 * Keeps each program window's WindowState pointer in GWLP_USERDATA between AttachState and
 * DetachState. Also counts live windows and posts the quit message when the last one goes, but
 * only after ArmEndOfProgram.
 */
#include "WindowState.h"

#include <cwchar>

namespace vq {
namespace {

int g_liveWindows = 0;
bool g_endArmed = false;

}  // namespace

bool IsProgramWindow(HWND window) {
    wchar_t cls[32] = {};
    // Longer class names are cut at 31 characters, so they do not match.
    GetClassNameW(window, cls, 32);
    return std::wcscmp(cls, kWindowClass) == 0;
}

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
    // The slot is cleared before the delete, so StateOf returns null rather than a freed pointer.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete state;
    --g_liveWindows;
    // The quit message is posted only from a detach; arming while no windows exist posts nothing.
    if (g_endArmed && g_liveWindows == 0) PostQuitMessage(0);
}

void RequestDestroy(HWND window) { PostMessageW(window, kRequestDestroyMessage, 0, 0); }

void GiveBackDisabled(HWND modal) {
    WindowState* s = StateOf(modal);
    if (!s) return;
    for (auto& [other, wasEnabled] : s->disabled)
        if (IsWindow(other)) EnableWindow(other, wasEnabled);
    s->disabled.clear();
    // Hand activation back before this window goes, so that it does not fall to the hidden owner.
    if (s->returnTo && IsWindow(s->returnTo) && IsWindowVisible(s->returnTo) && IsWindowEnabled(s->returnTo) &&
        GetActiveWindow() == modal)
        SetActiveWindow(s->returnTo);
    s->returnTo = nullptr;
}

int LiveWindowCount() { return g_liveWindows; }

void ArmEndOfProgram() { g_endArmed = true; }

}  // namespace vq
