/*
 * Draws each program window's client area into an off-screen bitmap held in its WindowState, then
 * copies that bitmap to the screen. Pictures are decoded once, at the first compose. The bitmap is
 * rebuilt only when the client size changes. Child label and picture windows draw nothing of their
 * own: they copy the matching rectangle of their parent's bitmap, so the backdrop shows around
 * their text. Their window procedure also keeps their font and reports clicks to the parent.
 */
#include "Paint.h"

#include <string>

#include "Barrier.h"
#include "Dpi.h"
#include "Text.h"

namespace vq {
namespace {

constexpr COLORREF kShadowColour = RGB(255, 255, 255);

void DrawPicture(HDC dc, const DecodedPicture& p, const RECT& r) {
    // HALFTONE gives smoother scaling on displays deeper than 16 bits per pixel. After choosing
    // it, the brush origin has to be reset, which the next line does.
    SetStretchBltMode(dc, GetDeviceCaps(dc, BITSPIXEL) > 16 ? HALFTONE : COLORONCOLOR);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, p.info.bmiHeader.biWidth,
                  p.info.bmiHeader.biHeight, p.bits, &p.info, DIB_RGB_COLORS, SRCCOPY);
}

// Paints the text twice: first in white, moved down and right by shadowOffset, then in the given
// colour on top, so the white shows as a shadow.
void DrawLabelText(HDC dc, const std::wstring& text, HFONT font, COLORREF colour, RECT box, int shadowOffset) {
    if (text.empty()) return;
    // A null font falls back to the stock GUI font. The old object is put back afterwards.
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const UINT format = DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX;
    RECT shadow = box;
    OffsetRect(&shadow, shadowOffset, shadowOffset);
    SetTextColor(dc, kShadowColour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    SelectObject(dc, old);
}

// The pictures are decoded once, at the first paint.
void DecodePictures(WindowState& s) {
    // The flag is set before any decoding, so a failed decode is not tried again at later paints.
    if (s.picturesDecoded) return;
    s.picturesDecoded = true;
    s.backdropOk = DecodePicture(LookupPicture(s.spec->backdrop), s.backdrop);
    for (int i = 0; i < s.spec->controlCount; ++i) {
        const ControlSpec& c = s.spec->controls[i];
        DecodedPicture p;
        // Controls with no picture, or whose decode fails, still get a (false, picture) entry, so
        // pictures stays index-aligned with spec->controls.
        bool ok = c.picture && DecodePicture(LookupPicture(*c.picture), p);
        s.pictures.emplace_back(ok, p);
    }
}

// Composes the client area into the window's buffer.
void Compose(HWND w, WindowState& s) {
    RECT client;
    GetClientRect(w, &client);
    WindowDc screen(w);
    // The client rectangle starts at 0,0, so right and bottom are the width and height.
    if (!s.buffer || s.bufferSize.cx != client.right || s.bufferSize.cy != client.bottom) {
        s.buffer.reset(CreateCompatibleBitmap(screen.get(), client.right, client.bottom));
        s.bufferSize = {client.right, client.bottom};
    }
    DecodePictures(s);
    MemoryDc dc(screen.get());
    dc.select(s.buffer.get());
    FillRect(dc.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
    if (s.backdropOk) DrawPicture(dc.get(), s.backdrop, client);
    // Drawn from the last control to the first, so earlier controls in the spec end up painted
    // over later ones.
    for (int i = s.spec->controlCount - 1; i >= 0; --i) {
        const ControlSpec& c = s.spec->controls[i];
        RECT box = ScaledBox(c, s.dpi);
        if (c.kind == ControlKind::Picture) {
            // The box is filled first, so the backdrop stays hidden behind a picture box even when
            // its picture failed to decode.
            FillRect(dc.get(), &box, GetSysColorBrush(COLOR_BTNFACE));
            if (s.pictures[i].first) DrawPicture(dc.get(), s.pictures[i].second, box);
        } else if (c.kind == ControlKind::Label) {
            DrawLabelText(dc.get(), Widen(c.caption), s.fonts[i] ? s.fonts[i]->get() : nullptr, c.color, box,
                          ScaleToDpi(1, s.dpi));
        }
    }
}

// Copies part of the window's composed buffer onto a device context.
void BlitFromBuffer(HWND w, WindowState& s, HDC target, int fromX, int fromY, int width, int height) {
    // Composes only when no buffer exists yet, so a child's repaint reuses what its parent last
    // composed.
    if (!s.buffer) Compose(w, s);
    MemoryDc dc(target);
    dc.select(s.buffer.get());
    BitBlt(target, 0, 0, width, height, dc.get(), fromX, fromY, SRCCOPY);
}

}  // namespace

void PaintWindow(HWND window, WindowState& state) {
    PaintDc paint(window);
    Compose(window, state);
    RECT client;
    GetClientRect(window, &client);
    BlitFromBuffer(window, state, paint.get(), 0, 0, client.right, client.bottom);
}

namespace {

LRESULT HandleChildMessage(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    // Erasing is skipped because WM_PAINT covers the whole child with the parent's pixels; erasing
    // first would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PaintDc paint(w);
        HWND parent = GetParent(w);
        // When the parent has no state, the child paints nothing.
        WindowState* s = StateOf(parent);
        if (s) {
            RECT box;
            GetWindowRect(w, &box);
            // Converts the child's screen rectangle into the parent's client coordinates; the 2 is
            // its two corner points, which are the offsets into the buffer.
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&box), 2);
            BlitFromBuffer(parent, *s, paint.get(), box.left, box.top, box.right - box.left, box.bottom - box.top);
        }
        return 0;
    }
    case WM_SETFONT:
        // The font handle is kept in the window's first extra slot, at offset 0, which the window
        // class has to reserve.
        SetWindowLongPtrW(w, 0, static_cast<LONG_PTR>(wp));
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(w, 0);
    case WM_LBUTTONDOWN:
        // Builds the WM_COMMAND: the low word holds the control ID, the high word holds
        // kLabelPressed, and lParam holds the child handle.
        SendMessageW(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), kLabelPressed), reinterpret_cast<LPARAM>(w));
        return 0;
    default:
        return DefWindowProcW(w, message, wp, lp);
    }
}

}  // namespace

LRESULT CALLBACK PaintedChildProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    // Exceptions are caught here so none escapes the window procedure into system code; the
    // message then returns 0.
    try {
        return HandleChildMessage(w, message, wp, lp);
    } catch (...) {
        ReportException();
        return 0;
    }
}

}  // namespace vq
