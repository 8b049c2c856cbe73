/*
 * Catches Esc, Enter and Tab key-downs of the program's windows before the usual dispatch, and
 * keeps each window's focus across activation. Tab moves along the spec's focus order by looking
 * each entry's row up with RowOf and comparing that row's control with the focused one.
 * WindowState::savedFocus is written by NoteFocus and on deactivation, and read on activation,
 * where the first entry of the focus order stands in when nothing usable was saved.
 */
#include "Focus.h"

#include "Controls.h"

namespace vq {
namespace {

void MoveFocusAlongOrder(WindowState& s, bool backwards) {
    const WindowSpec& spec = *s.spec;
    if (spec.focusCount == 0) return;
    HWND focus = GetFocus();
    int at = -1;
    for (int i = 0; i < spec.focusCount; ++i) {
        int row = RowOf(spec, spec.focusOrder[i]);
        if (row >= 0 && s.controls[row] == focus) at = i;
    }
    // With focusCount 4, Shift+Tab from entry 0 gives (0+3)%4 = 3, the last one, and Tab from
    // entry 3 gives 0. When the focus lies outside the order, at stays -1 and entry 0 takes it.
    int next = at < 0 ? 0 : (at + (backwards ? spec.focusCount - 1 : 1)) % spec.focusCount;
    int row = RowOf(spec, spec.focusOrder[next]);
    if (row >= 0) SetFocus(s.controls[row]);
}

HWND FirstInFocusOrder(WindowState& s) {
    if (s.spec->focusCount == 0) return nullptr;
    int row = RowOf(*s.spec, s.spec->focusOrder[0]);
    return row >= 0 ? s.controls[row] : nullptr;
}

}  // namespace

bool HandleWindowKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    if (!top || !IsProgramWindow(top)) return false;
    WindowState* s = StateOf(top);
    if (!s) return false;
    switch (msg.wParam) {
    case VK_ESCAPE:
        SendMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    case VK_RETURN: {
        int index = IndexOfControl(*s, msg.hwnd);
        if (index >= 0 && s->spec->controls[index].kind == ControlKind::Button)
            SendMessageW(top, WM_COMMAND, MAKEWPARAM(kFirstControlId + index, BN_CLICKED),
                         reinterpret_cast<LPARAM>(msg.hwnd));
        // Enter is used up even when the focus is not on a button, so it never reaches the
        // control.
        return true;
    }
    case VK_TAB:
        MoveFocusAlongOrder(*s, GetKeyState(VK_SHIFT) < 0);
        return true;
    default:
        return false;
    }
}

void NoteFocus(WindowState& state, HWND control) { state.savedFocus = control; }

void OnActivate(HWND window, WindowState& state, bool active) {
    if (!active) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) state.savedFocus = focus;
    } else {
        HWND target = state.savedFocus && IsWindow(state.savedFocus) ? state.savedFocus : FirstInFocusOrder(state);
        if (target) SetFocus(target);
    }
}

}  // namespace vq
