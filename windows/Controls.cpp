/*
 * Registers the window classes of the painted labels and picture boxes, builds one child window
 * per row of a window's layout table, and rescales them when the DPI changes. Each control is kept
 * in state.controls and its font in state.fonts at its table row's index, so an index from
 * IndexOfControl is also a row of the table. CreateControls must run before LayOutControls, which
 * replaces fonts at those same indexes.
 */
#include "Controls.h"

#include "Dpi.h"
#include "Paint.h"
#include "Text.h"

namespace vq {
namespace {

constexpr wchar_t kLabelClass[] = L"VelquarinLabel";
constexpr wchar_t kPictureClass[] = L"VelquarinPicture";
constexpr wchar_t kFontFace[] = L"微软雅黑";

HFONT MakeFont(int px, int weight) {
    return CreateFontW(-px, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, kFontFace);
}

}  // namespace

Status RegisterControlClasses(HINSTANCE instance) {
    WNDCLASSEXW child = {};
    child.cbSize = sizeof(child);
    child.lpfnWndProc = PaintedChildProc;
    // Reserves one LONG_PTR of extra window memory in each control window.
    child.cbWndExtra = sizeof(LONG_PTR);
    child.hInstance = instance;
    child.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    child.lpszClassName = kLabelClass;
    if (!RegisterClassExW(&child)) return Status::Last();
    // Both classes share the painted procedure; only the class name differs.
    child.lpszClassName = kPictureClass;
    return RegisterClassExW(&child) ? Status::Ok() : Status::Last();
}

bool CreateControls(HWND w, WindowState& s, HINSTANCE instance) {
    for (int i = 0; i < s.spec->controlCount; ++i) {
        const ControlSpec& c = s.spec->controls[i];
        // Pictures get no font, and their null entry keeps fonts lined up with the table rows.
        HFONT font = c.kind == ControlKind::Picture ? nullptr : MakeFont(ScaleToDpi(c.fontPx, s.dpi), c.fontWeight);
        s.fonts.push_back(font ? std::make_unique<GdiObject<HFONT>>(font) : nullptr);
        const wchar_t* cls = c.kind == ControlKind::Button  ? L"BUTTON"
                             : c.kind == ControlKind::Label ? kLabelClass
                                                            : kPictureClass;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        if (c.kind == ControlKind::Button) style |= WS_TABSTOP | BS_DEFPUSHBUTTON | BS_MULTILINE | BS_NOTIFY;
        const RECT box = ScaledBox(c, s.dpi);
        HWND child = CreateWindowExW(0, cls, Widen(c.caption).c_str(), style, box.left, box.top, box.right - box.left,
                                     box.bottom - box.top, w,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), instance,
                                     nullptr);
        if (!child) return false;
        s.controls.push_back(child);
        // A control whose font could not be made is shown in the stock GUI font.
        HFONT shown = font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(shown), FALSE);
        // Each row goes below the ones before it: the table's first row lies on top.
        SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return true;
}

void LayOutControls(HWND w, WindowState& s) {
    // Stops at the controls actually made, in case creation stopped part way.
    for (int i = 0; i < s.spec->controlCount && i < static_cast<int>(s.controls.size()); ++i) {
        const ControlSpec& c = s.spec->controls[i];
        const RECT box = ScaledBox(c, s.dpi);
        SetWindowPos(s.controls[i], nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (c.kind == ControlKind::Picture) continue;
        HFONT font = MakeFont(ScaleToDpi(c.fontPx, s.dpi), c.fontWeight);
        if (!font) continue;
        SendMessageW(s.controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        // Replacing the holder releases the previous font only after the control has switched to
        // the new one.
        s.fonts[i] = std::make_unique<GdiObject<HFONT>>(font);  // the old font goes after
    }
    // Invalidates the whole parent so that it repaints at the new layout.
    InvalidateRect(w, nullptr, FALSE);
}

int IndexOfControl(const WindowState& s, HWND control) {
    for (size_t i = 0; i < s.controls.size(); ++i)
        if (s.controls[i] == control) return static_cast<int>(i);
    return -1;
}

}  // namespace vq
