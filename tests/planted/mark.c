/* A stand-in for a DLL or program that someone planted beside the installer. It does nothing but
 * leave a mark when it runs: a file "<its own path>.loaded" holding the path of the program that
 * loaded it. The tests copy it under the names of DLLs and programs that a Windows program might
 * look for in its own folder, and check that no mark appears. */
#include <windows.h>

static void LeaveMark(HMODULE self) {
    wchar_t own[1024], host[1024];
    DWORD n = GetModuleFileNameW(self, own, 1000);
    if (n == 0 || n >= 1000) return;
    lstrcpyW(own + n, L".loaded");
    DWORD h = GetModuleFileNameW(NULL, host, 1024);
    HANDLE f = CreateFileW(own, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(f, host, h * sizeof(wchar_t), &written, NULL);
    WriteFile(f, L"\n", sizeof(wchar_t), &written, NULL);
    CloseHandle(f);
}

#ifdef PLANTED_EXE
int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmd, int show) {
    (void)prev; (void)cmd; (void)show;
    LeaveMark(instance);
    return 0;
}
#else
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) LeaveMark(instance);
    return TRUE;
}

/* An entry point for rundll32, so that a test can load the DLL on purpose. */
__declspec(dllexport) void CALLBACK Touch(HWND window, HINSTANCE instance, LPSTR cmd, int show) {
    (void)window; (void)instance; (void)cmd; (void)show;
}
#endif
