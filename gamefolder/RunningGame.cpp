#include "RunningGame.h"

#include <windows.h>

#include <tlhelp32.h>

#include <string>

#include "GameFolder.h"
#include "GamePaths.h"
#include "Notice.h"
#include "Owners.h"
#include "ProcessImage.h"

namespace vq {
namespace {

std::wstring Upper(std::wstring s) {
    if (!s.empty()) CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// A path as the system reports it for a process, without the prefix of the long form.
std::wstring WithoutLongPathPrefix(std::wstring path) {
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + path.substr(8);
    if (path.compare(0, 4, L"\\\\?\\") == 0) return path.substr(4);
    return path;
}

// The full path of a process's executable, or empty when it cannot be had (a process of another
// user, one that has just ended).
std::wstring ImagePathOf(DWORD pid) {
    UniqueHandle process(OpenProcess(ProcessImageAccess(), FALSE, pid));
    if (!process.valid()) return {};
    return WithoutLongPathPrefix(ProcessImageOf(process.get()).path);
}

}  // namespace

bool GameIsRunning() {
    constexpr const wchar_t* kPrograms[] = {paths::kGameExe, paths::kLoader};
    std::wstring names[2], images[2];
    for (size_t i = 0; i < 2; ++i) {
        names[i] = Upper(kPrograms[i] + 1);
        images[i] = Upper(WithoutLongPathPrefix(GamePath(kPrograms[i])));
    }
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        // Only a program of one of the two names can have been started from either path.
        std::wstring name = Upper(entry.szExeFile);
        if (size_t slash = name.find_last_of(L'\\'); slash != std::wstring::npos) name.erase(0, slash + 1);
        if (name != names[0] && name != names[1]) continue;
        const std::wstring image = Upper(ImagePathOf(entry.th32ProcessID));
        if (image == images[0] || image == images[1]) return true;
    }
    return false;
}

bool StopWhileGameRuns() {
    if (!GameIsRunning()) return false;
    ShowNotice("检测到游戏正在运行，请先退出游戏，再进行此操作。", "游戏正在运行");
    return true;
}

}  // namespace vq
