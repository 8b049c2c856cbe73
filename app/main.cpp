// Program entry and start-up; the windows and their message loops are in windows/.
#include <windows.h>

#include <ole2.h>

#include "Dpi.h"
#include "Elevation.h"
#include "Frame.h"
#include "GameFolder.h"
#include "MainWindow.h"
#include "Modal.h"
#include "Notice.h"
#include "Steps.h"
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

// A game folder that only an administrator may write (the game's own setup puts it under
// "C:\Program Files"), with the limited token of an administrator: the program starts itself
// again through the elevation prompt, which is then the first thing the player sees, and this one
// ends. The folder is tried only where its answer can change that. Declined, or not possible
// (a standard user, UAC off, XP): this one goes on, and a refused write says how to go on.
bool HandedOverToAnElevatedStart() {
    const vq::Elevation elevation = vq::ProcessElevation();
    const bool startedAgain = vq::StartedAgainElevated(GetCommandLineW());
    const bool writable = !vq::ShouldStartAgainElevated(elevation, false, startedAgain) || vq::GameFolderWritable();
    return vq::ShouldStartAgainElevated(elevation, writable, startedAgain) && vq::StartAgainElevated(vq::RunDirectory());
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
    OleInitialize(nullptr);  // also for the shell, which may hand the elevation prompt to extensions
    vq::InitRunDirectory();
    if (HandedOverToAnElevatedStart()) {
        OleUninitialize();
        return 0;
    }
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
