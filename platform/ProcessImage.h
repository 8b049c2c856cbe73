#pragma once
// The program a running process (or this one) was started from, as a full Win32 path ("C:\...\gta_sa.exe"), on
// every Windows from XP SP3 on. Vista and later answer QueryFullProcessImageNameW, looked up at
// run time; XP has only PSAPI's GetModuleFileNameExW and GetProcessImageFileNameW, the latter in
// the kernel's device form ("\Device\HarddiskVolume1\..."), which is turned back into a drive path.
#include <windows.h>

#include <string>

#include "Status.h"

namespace vq {

// The ways of asking, newest first; ProcessImageOf takes the first that answers.
enum class ProcessImageWay { FullImageName, ModuleFileName, DeviceImageName };

struct ProcessImage {
    std::wstring path;  // empty on failure
    Status status;      // the system's error of the last way tried
};

// The rights a handle passed to ProcessImageOf needs on this system: the limited query right
// where QueryFullProcessImageNameW exists, query and read rights for PSAPI elsewhere.
DWORD ProcessImageAccess();

// The image path of the process behind the handle, by the first way that answers.
[[nodiscard]] ProcessImage ProcessImageOf(HANDLE process);
// The same by one way only; ERROR_PROC_NOT_FOUND when this system does not have it.
[[nodiscard]] ProcessImage ProcessImageOf(HANDLE process, ProcessImageWay way);

// The image path of this program itself (GetModuleFileNameW), asked for with a buffer that grows
// until it fits, so a long path is never cut into another folder.
[[nodiscard]] ProcessImage ThisProgramImage();

}  // namespace vq
