/*
 * Runs windows modally over the rest of the thread. OpenModal gives the new window the shared
 * modal owner and records the window that was active. It runs the creation step before showing the
 * window. It then disables every other window of the thread and pumps messages until the new
 * window is gone.
 */
#include "Modal.h"

namespace vq {
namespace {

struct DisableContext {
    HWND modal;
};

BOOL CALLBACK DisableOther(HWND other, LPARAM lp) {
    auto* context = reinterpret_cast<DisableContext*>(lp);
    if (other == context->modal) return TRUE;
    // Each window's earlier enabled state is recorded before it is disabled, so one that was
    // already disabled is remembered as disabled.
    RememberDisabled(context->modal, other, IsWindowEnabled(other) != FALSE);
    EnableWindow(other, FALSE);
    return TRUE;
}

}  // namespace

void HandleMessage(MSG& msg) {
    if (HandleWindowKey(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

bool OpenModal(const WindowSpec& spec) {
    HWND previous = GetActiveWindow();
    HWND w = CreateFromSpec(spec, ModalOwner());
    if (!w) return false;
    RememberReturnTo(w, previous);
    if (spec.behaviour.onCreated) spec.behaviour.onCreated(w);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    DisableContext context{w};
    EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&context));

    MSG msg;
    while (IsWindow(w)) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends as well
            break;
        }
        if (got < 0) break;
        HandleMessage(msg);
    }
    return true;
}

void RequestDestroy(HWND window) { PostMessageW(window, kRequestDestroyMessage, 0, 0); }

}  // namespace vq
