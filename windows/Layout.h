#pragma once
// A window as a table: its controls, in z-order, each with its place, its font and what it shows,
// and what the window does when one of them is pressed. Positions are in pixels, relative to the
// client area. Each window names its controls with an enum of its own; the layout table gives
// each value its row, and the focus order and the click dispatch use the same values.
#include <windows.h>

#include <optional>
#include <type_traits>

#include "Pictures.h"
#include "Status.h"

namespace vq {

// The colours of the texts.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kAzure = RGB(0, 136, 255);

// A control of a window, by a value of the window's enum.
struct ControlId {
    int value;
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    constexpr ControlId(E e) : value(static_cast<int>(e)) {}
};

enum class ControlKind { Button, Label, Picture };

// One row of a window's layout.
struct ControlSpec {
    ControlId id;
    const char* name;  // the control's name, as the group wrote it
    ControlKind kind;
    const char* caption;
    int x, y, w, h;
    int fontPx;        // character height in pixels
    int fontWeight;    // FW_NORMAL or FW_BOLD
    COLORREF color;    // text colour of a label
    std::optional<PictureId> picture;  // picture of a picture box; none for the other kinds
};

constexpr ControlSpec Button(ControlId id, const char* name, const char* caption, int x, int y, int w, int h,
                             int fontPx) {
    return {id, name, ControlKind::Button, caption, x, y, w, h, fontPx, FW_NORMAL, 0, std::nullopt};
}
constexpr ControlSpec Label(ControlId id, const char* name, const char* caption, int x, int y, int w, int h,
                            int fontPx, int fontWeight, COLORREF color) {
    return {id, name, ControlKind::Label, caption, x, y, w, h, fontPx, fontWeight, color, std::nullopt};
}
constexpr ControlSpec Picture(ControlId id, const char* name, int x, int y, int w, int h, PictureId picture) {
    return {id, name, ControlKind::Picture, "", x, y, w, h, 0, FW_NORMAL, 0, picture};
}

// The window's enum value of a control, for the window's click dispatch.
template <class E>
constexpr E ControlOf(const ControlSpec& control) {
    return static_cast<E>(control.id.value);
}

// True when the table gives each value of the window's enum, 0 to N-1, exactly one row.
template <int N>
constexpr bool EachControlOnce(const ControlSpec (&controls)[N]) {
    for (int value = 0; value < N; ++value) {
        int rows = 0;
        for (const ControlSpec& c : controls) rows += c.id.value == value ? 1 : 0;
        if (rows != 1) return false;
    }
    return true;
}

// What a window does: a click on a button (or a left-button press on a label) and the creation
// step, run once after the window is made and before it is first shown. A creation step that
// fails ends the window before it is shown, and whoever opened it reports the reason.
struct WindowBehaviour {
    void (*onClick)(HWND window, const ControlSpec& control);
    Status (*onCreated)(HWND window);
};

struct WindowSpec {
    const char* title;
    int outerWidth, outerHeight;
    PictureId backdrop;
    const ControlSpec* controls;  // in z-order: the first lies on top
    int controlCount;
    const ControlId* focusOrder;  // the buttons in Tab order
    int focusCount;
    WindowBehaviour behaviour;
};

// The row of the control in the window's layout, or -1.
constexpr int RowOf(const WindowSpec& spec, ControlId id) {
    for (int i = 0; i < spec.controlCount; ++i)
        if (spec.controls[i].id.value == id.value) return i;
    return -1;
}

}  // namespace vq
