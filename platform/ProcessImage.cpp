/*
 * Finds the file a process was started from by one of three system calls and returns it with the
 * status of the attempt. ProcessImageOf with a handle alone tries the ways in the enum's order and
 * stops at the first that succeeds. Each way looks up its function at run time, so a function the
 * system lacks gives ERROR_PROC_NOT_FOUND instead of keeping the program from loading. All three
 * ways share AskGrowing for the buffer, and the device-form answer is then passed through
 * DrivePathOf.
 */
#include "ProcessImage.h"

#include <vector>

#include "SystemFunction.h"

namespace vq {

namespace {

using QueryFullProcessImageNameFn = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD);

using ModuleFileNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD);
using ProcessImageFileNameFn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD);

// A function of PSAPI, loaded by its full path in the system folder: XP does not count psapi.dll
// among the known DLLs, so a static import would take a psapi.dll planted beside the installer.
template <typename Fn>
Fn PsapiFunction(const char* name) {
    // Each instantiation of the template has its own static, so the library is loaded once per
    // function type, on first use.
    static const HMODULE psapi = LoadSystemLibrary(L"psapi.dll");
    return SystemFunction<Fn>(psapi, name);
}

QueryFullProcessImageNameFn FullImageNameFunction() {
    // Looked up once; it is null where kernel32 lacks the function, which both ProcessImageAccess
    // and the FullImageName way check.
    static const auto fn = SystemFunction<QueryFullProcessImageNameFn>(L"kernel32.dll", "QueryFullProcessImageNameW");
    return fn;
}

// Calls ask(buffer, capacity) -> characters written (0 on failure) with a buffer that grows
// while the answer fills it, so that a long path is never cut.
template <typename Ask>
ProcessImage AskGrowing(Ask ask) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ask(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            const DWORD error = GetLastError();
            // Only a buffer that is too small is worth another try; any other error, or that error
            // at the largest size, ends the loop with the system's error.
            if (error != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= 32768) return {{}, Status::Last()};
        } else if (n < buffer.size() - 1) {
            // An answer that fills all but the terminator may have been cut, so only a shorter one
            // is kept: with 260 characters, an answer of 259 makes the buffer grow.
            return {std::wstring(buffer.data(), n), Status::Ok()};
        }
        // The size runs 260, 520, and so on to 16640 and then 33280. At 33280, which is above the
        // longest Win32 path of 32767 characters, the buffer stops growing.
        if (buffer.size() >= 32768) return {{}, Status{ERROR_INSUFFICIENT_BUFFER}};
        buffer.resize(buffer.size() * 2);
    }
}

// "\Device\HarddiskVolume1\Games\gta_sa.exe" -> "C:\Games\gta_sa.exe", by the drive whose
// device name begins the path; the path unchanged when no drive matches.
std::wstring DrivePathOf(const std::wstring& device) {
    if (device.compare(0, 4, L"\\??\\") == 0) return device.substr(4);
    wchar_t drives[512];
    const DWORD length = GetLogicalDriveStringsW(ARRAYSIZE(drives) - 1, drives);
    if (length == 0 || length >= ARRAYSIZE(drives)) return device;
    // The drive list holds entries like "C:\", each ended by a null, and the list itself ends with
    // an empty entry.
    for (const wchar_t* drive = drives; *drive; drive += wcslen(drive) + 1) {
        const std::wstring letter(drive, 2);  // "C:"
        wchar_t target[MAX_PATH];
        if (!QueryDosDeviceW(letter.c_str(), target, ARRAYSIZE(target))) continue;
        const size_t n = wcslen(target);
        // The character after the device name must be a backslash, so \Device\HarddiskVolume1 does
        // not match a path on \Device\HarddiskVolume10; the comparison ignores case.
        if (n > 0 && device.size() > n && _wcsnicmp(device.c_str(), target, n) == 0 && device[n] == L'\\')
            return letter + device.substr(n);
    }
    return device;
}

}  // namespace

DWORD ProcessImageAccess() {
    // The rights follow the way that can succeed on this system: the limited query right is enough
    // for the newer call, while PSAPI also needs to read the process's memory.
    return FullImageNameFunction() ? PROCESS_QUERY_LIMITED_INFORMATION
                                   : PROCESS_QUERY_INFORMATION | PROCESS_VM_READ;
}

ProcessImage ProcessImageOf(HANDLE process, ProcessImageWay way) {
    switch (way) {
    case ProcessImageWay::FullImageName: {
        const auto query = FullImageNameFunction();
        if (!query) return {{}, Status{ERROR_PROC_NOT_FOUND}};
        return AskGrowing([&](wchar_t* buffer, DWORD capacity) -> DWORD {
            DWORD size = capacity;
            if (!query(process, 0, buffer, &size)) return 0;
            return size;
        });
    }
    case ProcessImageWay::ModuleFileName: {
        const auto moduleFileName = PsapiFunction<ModuleFileNameFn>("GetModuleFileNameExW");
        if (!moduleFileName) return {{}, Status{ERROR_PROC_NOT_FOUND}};
        return AskGrowing([&](wchar_t* buffer, DWORD capacity) {
            return moduleFileName(process, nullptr, buffer, capacity);
        });
    }
    case ProcessImageWay::DeviceImageName: {
        const auto imageFileName = PsapiFunction<ProcessImageFileNameFn>("GetProcessImageFileNameW");
        if (!imageFileName) return {{}, Status{ERROR_PROC_NOT_FOUND}};
        ProcessImage image = AskGrowing([&](wchar_t* buffer, DWORD capacity) {
            return imageFileName(process, buffer, capacity);
        });
        // Only a successful answer is converted; a failed one keeps its empty path and its error.
        if (image.status) image.path = DrivePathOf(image.path);
        return image;
    }
    }
    // Reached only for a value outside the enum.
    return {{}, Status{ERROR_INVALID_PARAMETER}};
}

ProcessImage ThisProgramImage() {
    return AskGrowing([](wchar_t* buffer, DWORD capacity) { return GetModuleFileNameW(nullptr, buffer, capacity); });
}

ProcessImage ProcessImageOf(HANDLE process) {
    ProcessImage image;
    for (ProcessImageWay way : {ProcessImageWay::FullImageName, ProcessImageWay::ModuleFileName,
                                ProcessImageWay::DeviceImageName}) {
        image = ProcessImageOf(process, way);
        // Each failed way leaves its status in image, so after three failures the caller sees the
        // error of the last way.
        if (image.status) return image;
    }
    return image;
}

}  // namespace vq
