// The yardstick for an install: the least program that does the installer's disk work. It shows a
// plain window and over it a message box, as the installer shows its main window and the version
// notice; once the box is dismissed it makes text\ and models\ in its current folder, writes the
// four blocks of an install from its own read-only data, each with the same atomic, durable
// replacement as the installer (temporary file, one write, flush, move over the target), and shows
// a second message box. The benchmark times from the first box's OK to the second box, exactly as
// it times the installer.
#include <windows.h>

#include <string>

extern "C" {
extern const unsigned char vq_ref_LoaderExe[];
extern const unsigned char vq_ref_PatchAmericanGxt[];
extern const unsigned char vq_ref_PatchSpanishGxt[];
extern const unsigned char vq_ref_FontsTxdDefault[];
}

namespace {

struct Block {
    const wchar_t* target;
    const unsigned char* envelope;  // u32 marker, u32 length, bytes
};

const Block kBlocks[] = {
    {L"\\gta_cn.exe", vq_ref_LoaderExe},
    {L"\\text\\american.gxt", vq_ref_PatchAmericanGxt},
    {L"\\text\\spanish.gxt", vq_ref_PatchSpanishGxt},
    {L"\\models\\fonts.txd", vq_ref_FontsTxdDefault},
};

bool Write(const std::wstring& target, const unsigned char* envelope) {
    DWORD length;
    CopyMemory(&length, envelope + 4, sizeof length);
    const std::wstring temporary = target + L".vqtmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, envelope + 8, length, &written, nullptr) && written == length &&
              FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    return ok && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    wchar_t here[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, here);
    const std::wstring folder = here;
    WNDCLASSW c = {};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = instance;
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = L"RefWriter";
    RegisterClassW(&c);
    HWND w = CreateWindowExW(0, c.lpszClassName, L"ref_writer window", WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                             CW_USEDEFAULT, 512, 384, nullptr, nullptr, instance, nullptr);
    ShowWindow(w, SW_SHOW);
    // The installer's notices: no owner, task-modal.
    MessageBoxW(nullptr, L"ready", L"ref_writer", MB_OK | MB_TASKMODAL);
    CreateDirectoryW((folder + L"\\text").c_str(), nullptr);
    CreateDirectoryW((folder + L"\\models").c_str(), nullptr);
    bool ok = true;
    for (const Block& b : kBlocks) ok = ok && Write(folder + b.target, b.envelope);
    MessageBoxW(nullptr, ok ? L"done" : L"failed", L"ref_writer", MB_OK | MB_TASKMODAL);
    DestroyWindow(w);
    return ok ? 0 : 1;
}
