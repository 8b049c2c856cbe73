#pragma once
// What every window of the installer shares: its frame and placement, the controls built from its
// layout table, the paint routine (stretched backdrop, then shadowed labels, double-buffered), the
// keys (Esc, Enter, Tab) and the focus memory.
#include <windows.h>

#include "Pictures.h"

namespace vq {

enum class ControlKind { Button, Label, Picture };

// One row of a window's layout: positions are relative to the client area, in pixels.
struct ControlSpec {
    const char* name;
    ControlKind kind;
    const char* caption;
    int x, y, w, h;
    int fontPx;        // character height in pixels
    int fontWeight;    // FW_NORMAL or FW_BOLD
    COLORREF color;    // text colour of a label
    PictureId picture; // picture of a picture box
};

constexpr ControlSpec Button(const char* name, const char* caption, int x, int y, int w, int h, int fontPx) {
    return {name, ControlKind::Button, caption, x, y, w, h, fontPx, FW_NORMAL, 0, PictureId::MainBackdrop};
}
constexpr ControlSpec Label(const char* name, const char* caption, int x, int y, int w, int h, int fontPx,
                            int fontWeight, COLORREF color) {
    return {name, ControlKind::Label, caption, x, y, w, h, fontPx, fontWeight, color, PictureId::MainBackdrop};
}
constexpr ControlSpec Picture(const char* name, int x, int y, int w, int h, PictureId picture) {
    return {name, ControlKind::Picture, "", x, y, w, h, 0, FW_NORMAL, 0, picture};
}

struct WindowSpec;

// What a window does: a click on a button (or a left-button press on a label) and the creation
// step, run once after the window is made and before it is first shown.
struct WindowBehaviour {
    void (*onClick)(HWND window, const ControlSpec& control);
    void (*onCreated)(HWND window);
};

struct WindowSpec {
    const char* title;
    int outerWidth, outerHeight;
    PictureId backdrop;
    const ControlSpec* controls;  // in z-order: the first lies on top
    int controlCount;
    const char* const* focusOrder;  // names of the buttons in Tab order
    int focusCount;
    WindowBehaviour behaviour;
};

// True when the control bears that name.
bool Is(const ControlSpec& control, const char* name);

// Registers the window classes; once, at start-up.
bool RegisterWindowClasses(HINSTANCE instance);

// Makes a window from its layout, centred, hidden; the owner may be null.
HWND CreateFromSpec(const WindowSpec& spec, HWND owner);

// The hidden window that owns the modal windows, so that MainWindow alone is on the task bar.
HWND ModalOwner();

// Handles Esc, Enter and Tab for the program's windows; true when the message was used.
bool HandleWindowKey(const MSG& msg);

// Posted by RequestDestroy: the window gives back what it disabled and is destroyed.
constexpr UINT kRequestDestroyMessage = WM_APP + 1;

// Where activation goes back to when a modal window closes.
void RememberReturnTo(HWND modal, HWND previous);

// Number of the program's windows that exist.
int LiveWindowCount();
// From now on, the destruction of the last window posts the quit message.
void ArmEndOfProgram();

// Modal bookkeeping: the windows a modal window disabled, given back when it goes.
void RememberDisabled(HWND modal, HWND other, bool wasEnabled);
void GiveBackDisabled(HWND modal);

}  // namespace vq
