// Program entry and start-up; the windows and their message loops are in windows/.
#include <windows.h>

#include <ole2.h>

#include "Barrier.h"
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
    const bool startedAgain = vq::StartedAgainElevated(GetCommandLineW());
    if (!vq::ShouldStartAgainElevated(vq::ProcessElevation(), startedAgain, vq::GameFolderWritable)) return false;
    return vq::StartAgainElevated(vq::RunDirectory());
}

// The window classes, the hidden owner of the modal windows, and MainWindow after the licence.
vq::Status OpenFirstWindow(HINSTANCE instance) {
    if (const vq::Status registered = vq::RegisterWindowClasses(instance); !registered) return registered;
    if (const vq::Status owner = vq::CreateModalOwner(instance); !owner) return owner;
    return vq::CreateMainWindow();
}


constexpr char kMainTitle[] = "VelquarinDUVA6 - Quenmarro";

// OLE for the thread, from the start-up to the end of the program.
class OleForThisThread {
public:
    // Also for the shell, which may hand the elevation prompt to extensions.
    OleForThisThread() { OleInitialize(nullptr); }
    ~OleForThisThread() { OleUninitialize(); }
    OleForThisThread(const OleForThisThread&) = delete;
    OleForThisThread& operator=(const OleForThisThread&) = delete;
};

// The start-up, the first window (the licence window opens inside its creation) and the message
// loop; answers the program's exit code. A step that fails ends the program with a notice saying
// why, never silently.
int Run(HINSTANCE instance) {
    if (const vq::Status found = vq::InitRunDirectory(); !found) {
        vq::ShowCannotStart("无法确定本程序所在的文件夹，程序将退出。", kMainTitle, found);
        return 1;
    }
    if (HandedOverToAnElevatedStart()) return 0;
    SetCurrentDirectoryW((vq::RunDirectory() + L"\\").c_str());

    if (const vq::Status opened = OpenFirstWindow(instance); !opened) {
        vq::ShowCannotStart("无法创建主窗口，程序将退出。", kMainTitle, opened);
        return 1;
    }
    return vq::RunProgramLoop();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    RestrictDllSearch();
    vq::DeclareDpiAwareness();
    const OleForThisThread ole;
    // The barrier the window procedures have: whatever throws in the start-up or the message loop
    // outside them ends the program with a notice, never unreported.
    try {
        return Run(instance);
    } catch (...) {
        vq::ShowCannotStart("程序遇到意外错误，将退出。", kMainTitle, vq::StatusOfCurrentException());
        return 1;
    }
}
