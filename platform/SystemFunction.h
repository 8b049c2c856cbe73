#pragma once
// A system function looked up by name at run time instead of imported: how the program uses what
// Windows XP SP3 lacks (scripts/check_exe.py refuses a static import of any of it), and what it
// takes from a DLL it loads by its full path.
#include <windows.h>

#include <string>

namespace vq {

// A DLL of the system folder, loaded by its full path: never one of the same name beside the
// installer (in a downloads folder), even where the system does not count it among its known
// DLLs (psapi on XP) or where it would load its own dependencies by the default search (shell32
// under Wine). Null when it cannot be loaded.
inline HMODULE LoadSystemLibrary(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    return LoadLibraryW((std::wstring(folder, n) + L"\\" + name).c_str());
}

// The function `name` of a loaded module, as a pointer of type Fn; null when the module is null or
// does not have it.
template <class Fn>
Fn SystemFunction(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The same by the module's name, for a DLL the process has loaded already (kernel32, user32).
template <class Fn>
Fn SystemFunction(const wchar_t* module, const char* name) {
    return SystemFunction<Fn>(GetModuleHandleW(module), name);
}

}  // namespace vq
