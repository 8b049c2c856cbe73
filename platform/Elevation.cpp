#include "Elevation.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

#include "Owners.h"
#include "ProcessImage.h"
#include "SystemFunction.h"

namespace vq {
namespace {

// The mark StartAgainElevated puts on the new program's command line.
constexpr wchar_t kStartedAgainMark[] = L"/elevated";

#ifdef VQ_TEST_SEAMS
bool g_elevationSet = false;
Elevation g_elevation = Elevation::Full;
#endif

// Windows XP has neither information class: the call fails there.
bool QueryToken(TOKEN_INFORMATION_CLASS what, DWORD* value) {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return false;
    DWORD size = 0;
    return GetTokenInformation(token.get(), what, value, sizeof *value, &size) && size == sizeof *value;
}

bool InAdministratorsGroup() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &administrators))
        return false;
    BOOL member = FALSE;
    const BOOL asked = CheckTokenMembership(nullptr, administrators, &member);
    FreeSid(administrators);
    return asked && member;
}

}  // namespace

#ifdef VQ_TEST_SEAMS
void seams::SetElevation(Elevation elevation) {
    g_elevationSet = true;
    g_elevation = elevation;
}
void seams::ClearElevation() { g_elevationSet = false; }
#endif

Elevation ProcessElevation() {
#ifdef VQ_TEST_SEAMS
    if (g_elevationSet) return g_elevation;
#endif
    DWORD type = 0;
    if (!QueryToken(TokenElevationType, &type)) return Elevation::Unavailable;
    switch (type) {
    case TokenElevationTypeFull: return Elevation::Full;
    case TokenElevationTypeLimited: return Elevation::Limited;
    default: return Elevation::Default;
    }
}

bool RunsElevated() {
#ifdef VQ_TEST_SEAMS
    if (g_elevationSet) return g_elevation == Elevation::Full;
#endif
    DWORD elevated = 0;
    if (QueryToken(TokenElevation, &elevated)) return elevated != 0;
    return InAdministratorsGroup();
}

bool ShouldStartAgainElevated(Elevation elevation, bool startedAgain, bool (*folderWritable)()) {
    if (elevation != Elevation::Limited) return false;
    if (startedAgain) return false;
    return !folderWritable();
}

bool StartedAgainElevated(const wchar_t* commandLine) {
    // The program's own name first, quoted or not (as the system splits a command line), then the
    // arguments, separated by blanks; the mark is an argument of its own.
    const wchar_t* p = commandLine;
    if (*p == L'"') {
        for (++p; *p && *p != L'"'; ++p) {}
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p) {
        while (*p == L' ' || *p == L'\t') ++p;
        const wchar_t* start = p;
        while (*p && *p != L' ' && *p != L'\t') ++p;
        if (lstrcmpiW(std::wstring(start, p).c_str(), kStartedAgainMark) == 0) return true;
    }
    return false;
}

bool StartAgainElevated(const std::wstring& folder) {
    const ProcessImage exe = ThisProgramImage();
    if (!exe.status) return false;
    // The shell is loaded only here, from the system folder, so that no DLL of the folder the
    // installer was started from (a downloads folder) is ever loaded with it.
    using ShellExecuteExFn = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
    const auto shellExecuteEx = SystemFunction<ShellExecuteExFn>(LoadSystemLibrary(L"shell32.dll"), "ShellExecuteExW");
    if (!shellExecuteEx) return false;
    SHELLEXECUTEINFOW run = {};
    run.cbSize = sizeof run;
    run.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    run.lpVerb = L"runas";
    run.lpFile = exe.path.c_str();
    run.lpParameters = kStartedAgainMark;
    run.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    run.nShow = SW_SHOWNORMAL;
    return shellExecuteEx(&run) != FALSE;
}

}  // namespace vq
