// gta_cn.exe: the loader that the player starts instead of the game. It starts the game named
// in gta_cn.ini (gta_sa.exe by default), waits until the game is ready for input, writes the
// Chinese patches into the game's memory while its main thread is suspended, and lets it run.
//
// Built without the C runtime: the entry point is LoaderMain, and everything it calls comes
// from KERNEL32.dll and USER32.dll. The layout of the file is fixed by loader.ld.
#include <windows.h>

#include "PatchTable.h"

namespace {

// A path with a folder in it, so that the profile functions read the current directory rather
// than the Windows folder.
constexpr wchar_t IniPath[] = L".\\gta_cn.ini";
constexpr wchar_t IniSection[] = L"setting";
constexpr wchar_t IniKey[] = L"file name";
constexpr wchar_t DefaultGame[] = L"gta_sa.exe";
// The longest game name kept; the buffer holds one more for the terminating zero.
constexpr DWORD GameNameChars = 260;

constexpr wchar_t MissingGameText[] =
    L"找不到gta_sa.exe文件，请将汉化补丁放置于《圣安地列斯》安装目录下。";
constexpr wchar_t MissingGameCaption[] = L"Velquarin - Quenmarro & Tessaly";

// Writes the patches in order; stops at the first one that cannot be written whole.
void WritePatches(HANDLE process) {
    for (const vq_loader::Patch& patch : vq_loader::Patches) {
        SIZE_T written = 0;
        if (!WriteProcessMemory(process, reinterpret_cast<LPVOID>(patch.Address),
                                vq_loader::PatchBytes + patch.Offset, patch.Length, &written) ||
            written != patch.Length)
            return;
    }
}

template <typename T>
void Clear(T& value) {
    volatile unsigned char* p = reinterpret_cast<volatile unsigned char*>(&value);
    for (unsigned i = 0; i < sizeof value; ++i) p[i] = 0;
}

}  // namespace

extern "C" void WINAPI LoaderMain() {
    wchar_t game[GameNameChars + 1];
    GetPrivateProfileStringW(IniSection, IniKey, DefaultGame, game, GameNameChars + 1, IniPath);

    STARTUPINFOW startup;
    Clear(startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    Clear(process);
    if (!CreateProcessW(nullptr, game, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                        nullptr, &startup, &process)) {
        MessageBoxW(nullptr, MissingGameText, MissingGameCaption, MB_OK);
        ExitProcess(0);
    }

    if (WaitForInputIdle(process.hProcess, INFINITE) == 0 &&
        SuspendThread(process.hThread) != static_cast<DWORD>(-1))
        WritePatches(process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    ExitProcess(1);
}
