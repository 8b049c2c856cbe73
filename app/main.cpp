// Program entry and start-up; the windows and their message loops are in windows/.
#include <windows.h>

#include <ole2.h>

#include "Dpi.h"
#include "Frame.h"
#include "GameFolder.h"
#include "MainWindow.h"
#include "Modal.h"
#include "Notice.h"
#include "SystemFunction.h"

namespace {

// No DLL is ever loaded from the executable's own folder (an installer in a downloads folder
// must not pick up a planted DLL): System32 only.
void RestrictDllSearch() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const auto setDefault = vq::SystemFunction<SetDefaultDllDirectoriesFn>(L"kernel32.dll", "SetDefaultDllDirectories");
    if (setDefault) setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");
}

// The window classes, the hidden owner of the modal windows, and MainWindow after the licence.
vq::Status OpenFirstWindow(HINSTANCE instance) {
    if (const vq::Status registered = vq::RegisterWindowClasses(instance); !registered) return registered;
    if (const vq::Status owner = vq::CreateModalOwner(instance); !owner) return owner;
    return vq::CreateMainWindow();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    RestrictDllSearch();
    vq::DeclareDpiAwareness();
    OleInitialize(nullptr);
    vq::InitRunDirectory();
    SetCurrentDirectoryW(vq::RunDirectory().empty() ? L"\\" : (vq::RunDirectory() + L"\\").c_str());

    if (const vq::Status opened = OpenFirstWindow(instance); !opened) {
        vq::ShowStartFailure("无法创建主窗口，程序将退出。", "VelquarinDUVA6 - Quenmarro", opened);
        OleUninitialize();
        return 1;
    }

    const int exitCode = vq::RunProgramLoop();
    OleUninitialize();
    return exitCode;
}
