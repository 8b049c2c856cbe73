// A stand-in for the game, started by gta_cn.exe in the tests. It opens a hidden window and runs
// its message loop, so that the loader's wait for input idle returns; when the test sets the
// event named by VQ_STANDIN_EVENT, it writes "standin.report" to its current directory and sets
// the event of that name followed by ".done", then ends with exit code 0x5A.
//
// The report: u32 length in bytes of the command line, the command line (UTF-16), then the
// bytes of the patch region 0x401000..0x8A0000 when this build has one (STANDIN_PATCH_REGION).
//
// Built without the C runtime, so that nothing of the stand-in lies in the patched range.
#include <windows.h>

#ifdef STANDIN_PATCH_REGION
// Zero-filled, placed at 0x401000 by standin.ld; the loader writes its patches here.
__attribute__((section(".bss.patch"), used)) unsigned char PatchRegion[0x8A0000 - 0x401000];
#endif

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

bool WriteAll(HANDLE file, const void* data, DWORD length) {
    DWORD written = 0;
    return WriteFile(file, data, length, &written, nullptr) && written == length;
}

bool WriteReport() {
    HANDLE file = CreateFileW(L"standin.report", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const wchar_t* command = GetCommandLineW();
    DWORD length = static_cast<DWORD>(lstrlenW(command)) * sizeof(wchar_t);
    bool ok = WriteAll(file, &length, sizeof length) && WriteAll(file, command, length);
#ifdef STANDIN_PATCH_REGION
    ok = ok && WriteAll(file, PatchRegion, sizeof PatchRegion);
#endif
    return CloseHandle(file) && ok;
}

}  // namespace

extern "C" void WINAPI StandInMain() {
    wchar_t name[200];
    DWORD n = GetEnvironmentVariableW(L"VQ_STANDIN_EVENT", name, 190);
    if (n == 0 || n >= 190) ExitProcess(2);
    HANDLE dump = OpenEventW(SYNCHRONIZE, FALSE, name);
    lstrcatW(name, L".done");
    HANDLE done = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
    if (!dump || !done) ExitProcess(3);

    WNDCLASSW cls = {};
    cls.lpfnWndProc = WindowProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"VqStandInGame";
    RegisterClassW(&cls);
    CreateWindowExW(0, cls.lpszClassName, L"stand-in game", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                    nullptr, nullptr, cls.hInstance, nullptr);

    // Runs until the test asks for the report, or gives up after a minute.
    DWORD start = GetTickCount();
    for (;;) {
        DWORD waited = MsgWaitForMultipleObjects(1, &dump, FALSE, 1000, QS_ALLINPUT);
        if (waited == WAIT_OBJECT_0) break;
        if (GetTickCount() - start > 60000) ExitProcess(4);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (!WriteReport()) ExitProcess(5);
    SetEvent(done);
    ExitProcess(0x5A);
}
