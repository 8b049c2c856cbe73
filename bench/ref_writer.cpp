// The yardstick for the operations that write the game folder: the least program that does the
// installer's disk work, each block written from its own read-only data with the same atomic,
// durable replacement as the installer (temporary file, one write, flush, move over the target).
//
// ref_writer (no argument), for an install: it shows a plain window and over it a message box, as
// the installer shows its main window and the version notice; once the box is dismissed it makes
// text\ and models\ in its current folder, writes the four blocks of an install and shows a second
// message box. The benchmark times from the first box's OK to the second box.
//
// ref_writer change, for a font change and an uninstall: a plain window with two buttons. "font"
// writes one 16 MiB texture dictionary over models\fonts.txd; "uninstall" writes the game's own
// american.gxt and fonts.txd, moves text\spanish.gxt.orig back over text\spanish.gxt and removes
// gta_cn.exe. Each shows a message box when done. The benchmark times from the press to that box,
// as it times the installer's buttons.
#include <windows.h>

#include <string>

extern "C" {
extern const unsigned char vq_ref_LoaderExe[];
extern const unsigned char vq_ref_PatchAmericanGxt[];
extern const unsigned char vq_ref_PatchSpanishGxt[];
extern const unsigned char vq_ref_FontsTxdDefault[];
extern const unsigned char vq_ref_FontsTxdLangmanYayuan[];
extern const unsigned char vq_ref_StockAmericanGxt[];
extern const unsigned char vq_ref_StockFontsTxd[];
}

namespace {

struct Block {
    const wchar_t* target;
    const unsigned char* envelope;  // u32 marker, u32 length, bytes
};

const Block kInstall[] = {
    {L"\\gta_cn.exe", vq_ref_LoaderExe},
    {L"\\text\\american.gxt", vq_ref_PatchAmericanGxt},
    {L"\\text\\spanish.gxt", vq_ref_PatchSpanishGxt},
    {L"\\models\\fonts.txd", vq_ref_FontsTxdDefault},
};
const Block kFont = {L"\\models\\fonts.txd", vq_ref_FontsTxdLangmanYayuan};
const Block kUninstall[] = {
    {L"\\text\\american.gxt", vq_ref_StockAmericanGxt},
    {L"\\models\\fonts.txd", vq_ref_StockFontsTxd},
};

constexpr int kFontButton = 1, kUninstallButton = 2;

std::wstring g_folder;
bool g_ok = true;

bool Write(const Block& block) {
    const std::wstring target = g_folder + block.target;
    DWORD length;
    CopyMemory(&length, block.envelope + 4, sizeof length);
    const std::wstring temporary = target + L".vqtmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, block.envelope + 8, length, &written, nullptr) && written == length &&
              FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    return ok && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool Uninstall() {
    bool ok = true;
    for (const Block& b : kUninstall) ok = ok && Write(b);
    ok = ok && MoveFileExW((g_folder + L"\\text\\spanish.gxt.orig").c_str(), (g_folder + L"\\text\\spanish.gxt").c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return ok && DeleteFileW((g_folder + L"\\gta_cn.exe").c_str());
}

// The installer's notices: no owner, task-modal.
void Done(bool ok) {
    g_ok = g_ok && ok;
    MessageBoxW(nullptr, ok ? L"done" : L"failed", L"ref_writer", MB_OK | MB_TASKMODAL);
}

LRESULT CALLBACK Procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        if (LOWORD(wp) == kFontButton) Done(Write(kFont));
        if (LOWORD(wp) == kUninstallButton) Done(Uninstall());
        return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(w, message, wp, lp);
}

HWND MakeWindow(HINSTANCE instance) {
    WNDCLASSW c = {};
    c.lpfnWndProc = Procedure;
    c.hInstance = instance;
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = L"RefWriter";
    RegisterClassW(&c);
    HWND w = CreateWindowExW(0, c.lpszClassName, L"ref_writer window", WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                             CW_USEDEFAULT, 512, 384, nullptr, nullptr, instance, nullptr);
    return w;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int) {
    wchar_t here[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, here);
    g_folder = here;
    HWND w = MakeWindow(instance);
    if (std::wstring(arguments) == L"change") {
        CreateWindowExW(0, L"BUTTON", L"font", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 16, 16, 100, 50, w,
                        reinterpret_cast<HMENU>(kFontButton), instance, nullptr);
        CreateWindowExW(0, L"BUTTON", L"uninstall", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 128, 16, 100, 50, w,
                        reinterpret_cast<HMENU>(kUninstallButton), instance, nullptr);
        ShowWindow(w, SW_SHOW);
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        return g_ok ? 0 : 1;
    }
    ShowWindow(w, SW_SHOW);
    MessageBoxW(nullptr, L"ready", L"ref_writer", MB_OK | MB_TASKMODAL);
    CreateDirectoryW((g_folder + L"\\text").c_str(), nullptr);
    CreateDirectoryW((g_folder + L"\\models").c_str(), nullptr);
    bool ok = true;
    for (const Block& b : kInstall) ok = ok && Write(b);
    MessageBoxW(nullptr, ok ? L"done" : L"failed", L"ref_writer", MB_OK | MB_TASKMODAL);
    DestroyWindow(w);
    return ok ? 0 : 1;
}
