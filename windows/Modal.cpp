#include "Modal.h"

#include <utility>
#include <vector>

#include "Focus.h"
#include "Frame.h"
#include "WindowState.h"

namespace vq {
namespace {

constexpr wchar_t kOwnerClass[] = L"VelquarinOwner";

HWND g_modalOwner = nullptr;

// The system calls these back for each top-level window of the thread. No exception may leave
// them through the system's frames, so they allocate nothing: the notes go into room made before.
BOOL CALLBACK CountWindow(HWND, LPARAM count) noexcept {
    ++*reinterpret_cast<size_t*>(count);
    return TRUE;
}

struct DisableContext {
    HWND modal;
    std::vector<std::pair<HWND, bool>>* noted;
};

BOOL CALLBACK DisableOther(HWND other, LPARAM lp) noexcept {
    auto* context = reinterpret_cast<DisableContext*>(lp);
    if (other == context->modal) return TRUE;
    if (context->noted->size() == context->noted->capacity()) return FALSE;  // no room: left as it is
    context->noted->emplace_back(other, IsWindowEnabled(other) != FALSE);
    EnableWindow(other, FALSE);
    return TRUE;
}

// Disables every other top-level window of the thread, noting in the modal window's state whether
// each was enabled. The room for the notes is made first, outside the system's callback (no
// window can come between the count and the enumeration); false when it cannot be made, and then
// nothing is disabled.
bool DisableOthers(HWND modal, WindowState& state) {
    size_t count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    try {
        state.disabled.reserve(state.disabled.size() + count);
    } catch (...) {
        return false;
    }
    DisableContext context{modal, &state.disabled};
    EnumThreadWindows(GetCurrentThreadId(), DisableOther, reinterpret_cast<LPARAM>(&context));
    return true;
}

// One message of a loop: the windows' keys first, then the usual dispatch.
void HandleMessage(MSG& msg) {
    if (HandleWindowKey(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

}  // namespace

Status CreateModalOwner(HINSTANCE instance) {
    WNDCLASSEXW owner = {};
    owner.cbSize = sizeof(owner);
    owner.lpfnWndProc = DefWindowProcW;
    owner.hInstance = instance;
    owner.lpszClassName = kOwnerClass;
    if (!RegisterClassExW(&owner)) return Status::Last();
    g_modalOwner = CreateWindowExW(WS_EX_TOOLWINDOW, kOwnerClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   instance, nullptr);
    return g_modalOwner ? Status::Ok() : Status::Last();
}

Status OpenModal(const WindowSpec& spec) {
    HWND previous = GetActiveWindow();
    HWND w = CreateFromSpec(spec, g_modalOwner);
    if (!w) return Status::Last();
    WindowState* state = StateOf(w);
    state->returnTo = previous;
    if (spec.behaviour.onCreated) {
        if (const Status created = spec.behaviour.onCreated(w); !created) {
            DestroyWindow(w);
            return created;
        }
    }
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    if ((state = StateOf(w)) != nullptr && !DisableOthers(w, *state)) {
        DestroyWindow(w);  // it would not be modal
        return Status{ERROR_NOT_ENOUGH_MEMORY};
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
    return Status::Ok();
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
