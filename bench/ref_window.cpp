// The yardsticks for start-up: the least program that shows one window (ref_window), and the same
// program initialising OLE first (ref_window_ole, built with VQ_REF_OLE), as a program must that
// opens a website through the shell, as the installer does after an install.
#include <windows.h>

#ifdef VQ_REF_OLE
#include <ole2.h>
#endif

namespace {
LRESULT CALLBACK Procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(w, message, wp, lp);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
#ifdef VQ_REF_OLE
    OleInitialize(nullptr);
#endif
    WNDCLASSW c = {};
    c.lpfnWndProc = Procedure;
    c.hInstance = instance;
    c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = L"RefWindow";
    RegisterClassW(&c);
    HWND w = CreateWindowExW(0, c.lpszClassName, L"ref_window", WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                             CW_USEDEFAULT, 512, 384, nullptr, nullptr, instance, nullptr);
    ShowWindow(w, SW_SHOW);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
#ifdef VQ_REF_OLE
    OleUninitialize();
#endif
    return 0;
}
