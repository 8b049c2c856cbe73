#include "Modal.h"

#include "Focus.h"
#include "Frame.h"
#include "WindowState.h"

namespace vq {
namespace {

constexpr wchar_t kOwnerClass[] = L"VelquarinOwner";

HWND g_modalOwner = nullptr;

struct DisableContext {
    HWND modal;
    WindowState* state;
};

BOOL CALLBACK DisableOther(HWND other, LPARAM lp) {
    auto* context = reinterpret_cast<DisableContext*>(lp);
    if (other == context->modal) return TRUE;
    context->state->disabled.emplace_back(other, IsWindowEnabled(other) != FALSE);
    EnableWindow(other, FALSE);
    return TRUE;
}

// One message of a loop: the windows' keys first, then the usual dispatch.
void HandleMessage(MSG& msg) {
    if (HandleWindowKey(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace

bool CreateModalOwner(HINSTANCE instance) {
    WNDCLASSEXW owner = {};
    owner.cbSize = sizeof(owner);
    owner.lpfnWndProc = DefWindowProcW;
    owner.hInstance = instance;
    owner.lpszClassName = kOwnerClass;
    if (!RegisterClassExW(&owner)) return false;
    g_modalOwner = CreateWindowExW(WS_EX_TOOLWINDOW, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   instance, nullptr);
    return g_modalOwner != nullptr;
}

bool OpenModal(const WindowSpec& spec) {
    HWND previous = GetActiveWindow();
    HWND w = CreateFromSpec(spec, g_modalOwner);
    if (!w) return false;
    WindowState* state = StateOf(w);
    state->returnTo = previous;
    if (spec.behaviour.onCreated) spec.behaviour.onCreated(w);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    if ((state = StateOf(w)) != nullptr) {
        DisableContext context{w, state};
        EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&context));
    }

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

int RunProgramLoop() {
    ArmEndOfProgram();
    if (LiveWindowCount() == 0) return 0;
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) HandleMessage(msg);
    return got == 0 ? static_cast<int>(msg.wParam) : 0;
}

}  // namespace vq
