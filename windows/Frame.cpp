#include "Frame.h"

#include <cstring>
#include <cwchar>
#include <memory>
#include <vector>

#include "Gdi.h"
#include "Text.h"

namespace vq {
namespace {

constexpr wchar_t kWindowClass[] = L"VelquarinWindow";
constexpr wchar_t kLabelClass[] = L"VelquarinLabel";
constexpr wchar_t kPictureClass[] = L"VelquarinPicture";
constexpr wchar_t kOwnerClass[] = L"VelquarinOwner";
constexpr wchar_t kFontFace[] = L"微软雅黑";
constexpr int kFirstControlId = 100;
constexpr UINT kLabelPressed = 0x4001;  // notification code of a left-button press on a label
constexpr DWORD kFrameStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr COLORREF kShadowColour = RGB(255, 255, 255);

// A bitmap file of the executable, parsed: its header and where its pixels lie.
struct DecodedPicture {
    BITMAPINFO info{};
    const void* bits = nullptr;
};

// A complete, uncompressed, 24-bit bottom-up bitmap file: 14-byte file header, 40-byte info
// header, then the pixels from the offset the file header gives.
bool DecodePicture(PictureFile file, DecodedPicture& out) {
    constexpr uint32_t kFileHeader = 14, kInfoHeader = 40;
    if (file.length < kFileHeader + kInfoHeader || file.bytes[0] != 'B' || file.bytes[1] != 'M') return false;
    auto u32 = [&](uint32_t at) {
        return uint32_t(file.bytes[at]) | uint32_t(file.bytes[at + 1]) << 8 | uint32_t(file.bytes[at + 2]) << 16 |
               uint32_t(file.bytes[at + 3]) << 24;
    };
    auto u16 = [&](uint32_t at) { return uint16_t(file.bytes[at] | file.bytes[at + 1] << 8); };
    const uint32_t pixelsAt = u32(10);
    BITMAPINFOHEADER& h = out.info.bmiHeader;
    h.biSize = u32(kFileHeader);
    h.biWidth = static_cast<LONG>(u32(kFileHeader + 4));
    h.biHeight = static_cast<LONG>(u32(kFileHeader + 8));
    h.biPlanes = u16(kFileHeader + 12);
    h.biBitCount = u16(kFileHeader + 14);
    h.biCompression = u32(kFileHeader + 16);
    if (h.biSize != kInfoHeader || h.biWidth <= 0 || h.biHeight <= 0 || h.biPlanes != 1 || h.biBitCount != 24 ||
        h.biCompression != BI_RGB)
        return false;
    const uint64_t stride = (uint64_t(h.biWidth) * 3 + 3) / 4 * 4;
    if (pixelsAt < kFileHeader + kInfoHeader || pixelsAt + stride * uint64_t(h.biHeight) > file.length) return false;
    h.biSizeImage = 0;
    out.bits = file.bytes + pixelsAt;
    return true;
}

// Per-window state, kept in the window's user data from creation to destruction.
struct WindowState {
    const WindowSpec* spec = nullptr;
    std::vector<HWND> controls;                       // in layout order
    std::vector<std::unique_ptr<GdiObject<HFONT>>> fonts;  // one per control, may be empty
    bool backdropTried = false;
    bool backdropOk = false;
    DecodedPicture backdrop;
    std::vector<std::pair<bool, DecodedPicture>> pictures;  // per control: decoded picture of a picture box
    GdiObject<HBITMAP> buffer;                        // the composed client area
    SIZE bufferSize{};
    HWND savedFocus = nullptr;
    std::vector<std::pair<HWND, bool>> disabled;      // windows this one disabled as a modal window
    HWND returnTo = nullptr;                          // the window that was active when it opened
};

int g_liveWindows = 0;
bool g_endArmed = false;
HWND g_modalOwner = nullptr;

WindowState* StateOf(HWND w) { return reinterpret_cast<WindowState*>(GetWindowLongPtrW(w, GWLP_USERDATA)); }

int IndexOfControl(const WindowState& s, HWND control) {
    for (size_t i = 0; i < s.controls.size(); ++i)
        if (s.controls[i] == control) return static_cast<int>(i);
    return -1;
}

void DrawPicture(HDC dc, const DecodedPicture& p, const RECT& r) {
    SetStretchBltMode(dc, GetDeviceCaps(dc, BITSPIXEL) > 16 ? HALFTONE : COLORONCOLOR);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, p.info.bmiHeader.biWidth,
                  p.info.bmiHeader.biHeight, p.bits, &p.info, DIB_RGB_COLORS, SRCCOPY);
}

void DrawLabelText(HDC dc, const std::wstring& text, HFONT font, COLORREF colour, RECT box) {
    if (text.empty()) return;
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    const UINT format = DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_NOPREFIX;
    RECT shadow = box;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, kShadowColour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    SelectObject(dc, old);
}

// The paint routine: backdrop stretched over the whole client area, then the pictures and the
// labels from the bottom of the z-order up, into the window's buffer.
void Compose(HWND w, WindowState& s) {
    RECT client;
    GetClientRect(w, &client);
    WindowDc screen(w);
    if (!s.buffer || s.bufferSize.cx != client.right || s.bufferSize.cy != client.bottom) {
        s.buffer.reset(CreateCompatibleBitmap(screen.get(), client.right, client.bottom));
        s.bufferSize = {client.right, client.bottom};
    }
    if (!s.backdropTried) {
        s.backdropTried = true;
        s.backdropOk = DecodePicture(LookupPicture(s.spec->backdrop), s.backdrop);
        for (int i = 0; i < s.spec->controlCount; ++i) {
            const ControlSpec& c = s.spec->controls[i];
            DecodedPicture p;
            bool ok = c.kind == ControlKind::Picture && DecodePicture(LookupPicture(c.picture), p);
            s.pictures.emplace_back(ok, p);
        }
    }
    MemoryDc dc(screen.get());
    dc.select(s.buffer.get());
    FillRect(dc.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
    if (s.backdropOk) DrawPicture(dc.get(), s.backdrop, client);
    for (int i = s.spec->controlCount - 1; i >= 0; --i) {
        const ControlSpec& c = s.spec->controls[i];
        RECT box = {c.x, c.y, c.x + c.w, c.y + c.h};
        if (c.kind == ControlKind::Picture) {
            FillRect(dc.get(), &box, GetSysColorBrush(COLOR_BTNFACE));
            if (s.pictures[i].first) DrawPicture(dc.get(), s.pictures[i].second, box);
        } else if (c.kind == ControlKind::Label) {
            DrawLabelText(dc.get(), Widen(c.caption), s.fonts[i] ? s.fonts[i]->get() : nullptr, c.color, box);
        }
    }
}

// Copies part of the window's composed buffer onto a device context.
void BlitFromBuffer(HWND w, WindowState& s, HDC target, int fromX, int fromY, int width, int height) {
    if (!s.buffer) Compose(w, s);
    MemoryDc dc(target);
    dc.select(s.buffer.get());
    BitBlt(target, 0, 0, width, height, dc.get(), fromX, fromY, SRCCOPY);
}

HFONT MakeFont(int px, int weight) {
    return CreateFontW(-px, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, kFontFace);
}

void MoveFocusAlongOrder(WindowState& s, bool backwards) {
    const WindowSpec& spec = *s.spec;
    if (spec.focusCount == 0) return;
    HWND focus = GetFocus();
    int at = -1;
    for (int i = 0; i < spec.focusCount; ++i) {
        for (int c = 0; c < spec.controlCount; ++c)
            if (Is(spec.controls[c], spec.focusOrder[i]) && s.controls[c] == focus) at = i;
    }
    int next = at < 0 ? 0 : (at + (backwards ? spec.focusCount - 1 : 1)) % spec.focusCount;
    for (int c = 0; c < spec.controlCount; ++c)
        if (Is(spec.controls[c], spec.focusOrder[next])) SetFocus(s.controls[c]);
}

HWND FirstInFocusOrder(WindowState& s) {
    if (s.spec->focusCount == 0) return nullptr;
    for (int c = 0; c < s.spec->controlCount; ++c)
        if (Is(s.spec->controls[c], s.spec->focusOrder[0])) return s.controls[c];
    return nullptr;
}

void CreateControls(HWND w, WindowState& s, HINSTANCE instance) {
    for (int i = 0; i < s.spec->controlCount; ++i) {
        const ControlSpec& c = s.spec->controls[i];
        HFONT font = c.kind == ControlKind::Picture ? nullptr : MakeFont(c.fontPx, c.fontWeight);
        s.fonts.push_back(font ? std::make_unique<GdiObject<HFONT>>(font) : nullptr);
        const wchar_t* cls = c.kind == ControlKind::Button  ? L"BUTTON"
                             : c.kind == ControlKind::Label ? kLabelClass
                                                            : kPictureClass;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        if (c.kind == ControlKind::Button) style |= WS_TABSTOP | BS_DEFPUSHBUTTON | BS_MULTILINE | BS_NOTIFY;
        HWND child = CreateWindowExW(0, cls, Widen(c.caption).c_str(), style, c.x, c.y, c.w, c.h, w,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), instance,
                                     nullptr);
        s.controls.push_back(child);
        HFONT shown = font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(shown), FALSE);
        // Each row goes below the ones before it: the table's first row lies on top.
        SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

LRESULT CALLBACK WindowProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    WindowState* s = StateOf(w);
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* state = new WindowState;
        state->spec = static_cast<const WindowSpec*>(create->lpCreateParams);
        SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        ++g_liveWindows;
        break;
    }
    case WM_CREATE:
        CreateControls(w, *s, reinterpret_cast<CREATESTRUCTW*>(lp)->hInstance);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PaintDc paint(w);
        Compose(w, *s);
        RECT client;
        GetClientRect(w, &client);
        BlitFromBuffer(w, *s, paint.get(), 0, 0, client.right, client.bottom);
        return 0;
    }
    case WM_COMMAND: {
        HWND from = reinterpret_cast<HWND>(lp);
        int index = from ? IndexOfControl(*s, from) : -1;
        UINT code = HIWORD(wp);
        // Remembered as it happens: a notice disables the window, and that takes the focus away
        // before the window hears that it lost activation.
        if (index >= 0 && code == BN_SETFOCUS) s->savedFocus = from;
        if (index >= 0 && (code == BN_CLICKED || code == kLabelPressed) && s->spec->behaviour.onClick)
            s->spec->behaviour.onClick(w, s->spec->controls[index]);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(w, focus)) s->savedFocus = focus;
        } else {
            HWND target = s->savedFocus && IsWindow(s->savedFocus) ? s->savedFocus : FirstInFocusOrder(*s);
            if (target) SetFocus(target);
        }
        return 0;
    case WM_CLOSE:
    case kRequestDestroyMessage:
        GiveBackDisabled(w);
        DestroyWindow(w);
        return 0;
    case WM_NCDESTROY: {
        SetWindowLongPtrW(w, GWLP_USERDATA, 0);
        delete s;
        --g_liveWindows;
        if (g_endArmed && g_liveWindows == 0) PostQuitMessage(0);
        break;
    }
    default:
        break;
    }
    return DefWindowProcW(w, message, wp, lp);
}

// Labels and the picture box paint what their window composed beneath them.
LRESULT CALLBACK PaintedChildProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PaintDc paint(w);
        HWND parent = GetParent(w);
        WindowState* s = StateOf(parent);
        if (s) {
            RECT box;
            GetWindowRect(w, &box);
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&box), 2);
            BlitFromBuffer(parent, *s, paint.get(), box.left, box.top, box.right - box.left, box.bottom - box.top);
        }
        return 0;
    }
    case WM_SETFONT:
        SetWindowLongPtrW(w, 0, static_cast<LONG_PTR>(wp));
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(w, 0);
    case WM_LBUTTONDOWN:
        SendMessageW(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), kLabelPressed), reinterpret_cast<LPARAM>(w));
        return 0;
    default:
        return DefWindowProcW(w, message, wp, lp);
    }
}

}  // namespace

bool Is(const ControlSpec& control, const char* name) { return std::strcmp(control.name, name) == 0; }

bool RegisterWindowClasses(HINSTANCE instance) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hIcon = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                             GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    wc.hIconSm = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&wc)) return false;

    WNDCLASSEXW child = {};
    child.cbSize = sizeof(child);
    child.lpfnWndProc = PaintedChildProc;
    child.cbWndExtra = sizeof(LONG_PTR);
    child.hInstance = instance;
    child.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    child.lpszClassName = kLabelClass;
    if (!RegisterClassExW(&child)) return false;
    child.lpszClassName = kPictureClass;
    if (!RegisterClassExW(&child)) return false;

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

HWND ModalOwner() { return g_modalOwner; }

HWND CreateFromSpec(const WindowSpec& spec, HWND owner) {
    const int x = (GetSystemMetrics(SM_CXSCREEN) - spec.outerWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - spec.outerHeight) / 2;
    HWND w = CreateWindowExW(0, kWindowClass, Widen(spec.title).c_str(), kFrameStyle, x, y, spec.outerWidth,
                             spec.outerHeight, owner, nullptr, GetModuleHandleW(nullptr), const_cast<WindowSpec*>(&spec));
    if (!w) return nullptr;
    RECT made;
    GetWindowRect(w, &made);
    if (made.right - made.left != spec.outerWidth || made.bottom - made.top != spec.outerHeight)
        SetWindowPos(w, nullptr, x, y, spec.outerWidth, spec.outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // Of the system menu, Move and Close alone remain.
    HMENU menu = GetSystemMenu(w, FALSE);
    for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) DeleteMenu(menu, command, MF_BYCOMMAND);
    return w;
}

bool HandleWindowKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    HWND top = GetAncestor(msg.hwnd, GA_ROOT);
    if (!top) return false;
    wchar_t cls[32] = {};
    GetClassNameW(top, cls, 32);
    if (std::wcscmp(cls, kWindowClass) != 0) return false;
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
        return true;
    }
    case VK_TAB:
        MoveFocusAlongOrder(*s, GetKeyState(VK_SHIFT) < 0);
        return true;
    default:
        return false;
    }
}

int LiveWindowCount() { return g_liveWindows; }
void ArmEndOfProgram() { g_endArmed = true; }

void RememberDisabled(HWND modal, HWND other, bool wasEnabled) {
    if (WindowState* s = StateOf(modal)) s->disabled.emplace_back(other, wasEnabled);
}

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

void RememberReturnTo(HWND modal, HWND previous) {
    if (WindowState* s = StateOf(modal)) s->returnTo = previous;
}

}  // namespace vq
