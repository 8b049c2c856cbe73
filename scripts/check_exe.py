#!/usr/bin/env python3
"""Checks a linked Windows executable and fails the build when a check does not hold.

- It imports only from system DLLs on the system's KnownDLLs list, which the loader takes from
  the system folder and never from the executable's own folder; it has no delay-load imports.
- It imports no code-page ("A") function through which the program could pass text: only the
  few that the C runtime calls with no name or a fixed ASCII one are allowed, and no narrow
  path function of the C library.
- DEP and ASLR are on (NX_COMPAT, DYNAMIC_BASE, with relocations kept so that ASLR can act).
- No section is both writable and executable.
- The header carries no time stamp (0, or SOURCE_DATE_EPOCH where the linker was given one).
- It starts on Windows XP SP3: the subsystem version is at most 5.1, and it imports no function
  that XP SP3 lacks (the list below); anything newer is looked up at run time.
- It carries one application manifest (resource 1 of type RT_MANIFEST) that Windows XP SP3 can
  read and that asks to run as invoked: requestedExecutionLevel "asInvoker" with uiAccess false,
  in a trustInfo of the asm.v2 or asm.v3 namespace (XP refuses to start a program whose trustInfo
  has none), no namespace declared twice on one element (XP SP2's loader fails on it), any
  application or windowsSettings element in the asm.v3 namespace, the supportedOS ids of Vista to
  10, and no dependency on common controls 6, which would change how the controls are drawn.
- An Authenticode signature (the certificate table) is accepted; it changes none of the above.

Usage: check_exe.py [--remove-on-failure] [--xp-only] FILE...
--xp-only checks only what Windows XP SP3 needs (for the loader, whose fixed layout has no
relocations and no DEP or ASLR bits).
Exit status 1 and one line per failed check on failure; with --remove-on-failure the failing file
is deleted, so that a build that failed its checks never looks finished.
"""
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

# Present in HKLM\System\CurrentControlSet\Control\Session Manager\KnownDLLs on every Windows
# from 7 on (the 32-bit list), lower case.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "gdi32.dll",
    "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll", "msvcrt.dll",
    "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll", "rpcrt4.dll",
    "sechost.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll",
    "ws2_32.dll",
}

# Code-page functions that the static C runtime imports and calls only with a null name or a
# fixed ASCII one; none of them ever sees a text of the program.
ALLOWED_A_IMPORTS = {
    ("kernel32.dll", "GetModuleHandleA"),    # crtbegin, winpthreads: fixed runtime DLL names
    ("kernel32.dll", "LoadLibraryA"),        # crtbegin: only a runtime DLL that is already loaded
    ("kernel32.dll", "CreateEventA"),        # winpthreads: unnamed events
    ("kernel32.dll", "CreateSemaphoreA"),    # winpthreads: unnamed semaphores
    ("kernel32.dll", "OutputDebugStringA"),  # winpthreads: fixed diagnostic texts
}

# Narrow path and command functions of the C library: a path given to them goes through the
# code page.
NARROW_CRT = {
    "fopen", "freopen", "_fsopen", "_open", "_sopen", "_creat", "_stat", "_stat32", "_stat64",
    "_stati64", "_access", "_mkdir", "_rmdir", "_chdir", "remove", "_unlink", "rename", "system",
    "_popen", "_spawnl", "_spawnv", "_spawnvp", "_execv", "_execvp", "_findfirst", "_fullpath",
    "_getcwd", "getenv", "_putenv",
}

# Functions the program or its static runtime might import that Windows XP SP3 does not have,
# each with the first version that has it, as the function's page in Microsoft's Win32 API
# reference gives it ("Minimum supported client"). A program that needs one of them must look it
# up with GetProcAddress and have a fallback; a static import would keep it from starting on XP.
NEWER_THAN_XP = {
    "kernel32.dll": {
        # Vista
        "GetTickCount64": "Vista", "QueryFullProcessImageNameW": "Vista",
        "QueryFullProcessImageNameA": "Vista", "GetFinalPathNameByHandleW": "Vista",
        "GetFileInformationByHandleEx": "Vista", "SetFileInformationByHandle": "Vista",
        "CreateSymbolicLinkW": "Vista", "CancelIoEx": "Vista", "CancelSynchronousIo": "Vista",
        "GetErrorMode": "Vista", "GetThreadId": "Vista", "GetCurrentProcessorNumber": "Vista",
        "InitializeSRWLock": "Vista", "AcquireSRWLockExclusive": "Vista",
        "AcquireSRWLockShared": "Vista", "ReleaseSRWLockExclusive": "Vista",
        "ReleaseSRWLockShared": "Vista", "InitializeConditionVariable": "Vista",
        "SleepConditionVariableCS": "Vista", "SleepConditionVariableSRW": "Vista",
        "WakeConditionVariable": "Vista", "WakeAllConditionVariable": "Vista",
        "InitOnceExecuteOnce": "Vista", "InitOnceBeginInitialize": "Vista",
        "InitOnceComplete": "Vista", "InitOnceInitialize": "Vista",
        "InitializeCriticalSectionEx": "Vista", "CreateEventExW": "Vista",
        "CreateMutexExW": "Vista", "CreateSemaphoreExW": "Vista", "CreateWaitableTimerExW": "Vista",
        "FlsAlloc": "Vista", "FlsFree": "Vista", "FlsGetValue": "Vista", "FlsSetValue": "Vista",
        "GetLocaleInfoEx": "Vista", "GetUserDefaultLocaleName": "Vista", "LCMapStringEx": "Vista",
        "CompareStringEx": "Vista", "LocaleNameToLCID": "Vista", "LCIDToLocaleName": "Vista",
        "IsValidLocaleName": "Vista", "EnumSystemLocalesEx": "Vista",
        "GetUserPreferredUILanguages": "Vista", "SetThreadPreferredUILanguages": "Vista",
        "GetDynamicTimeZoneInformation": "Vista", "GetQueuedCompletionStatusEx": "Vista",
        "InitializeProcThreadAttributeList": "Vista", "UpdateProcThreadAttribute": "Vista",
        "QueryThreadCycleTime": "Vista", "CreateFileTransactedW": "Vista",
        "MoveFileTransactedW": "Vista", "Wow64DisableWow64FsRedirection": "Vista",
        "Wow64RevertWow64FsRedirection": "Vista",
        # 7, 8 (SetDefaultDllDirectories and its kin: 8, or 7 with update KB2533623)
        "SetThreadErrorMode": "7", "GetThreadErrorMode": "7", "TryAcquireSRWLockExclusive": "7",
        "TryAcquireSRWLockShared": "7", "K32GetProcessImageFileNameW": "7",
        "K32GetModuleFileNameExW": "7", "K32EnumProcesses": "7", "CreateRemoteThreadEx": "7",
        "ResolveLocaleName": "7", "RaiseFailFastException": "7",
        "SetDefaultDllDirectories": "8", "AddDllDirectory": "8", "RemoveDllDirectory": "8",
        "GetSystemTimePreciseAsFileTime": "8", "CreateFile2": "8",
    },
    "user32.dll": {
        "SetProcessDPIAware": "Vista", "IsProcessDPIAware": "Vista",
        "ChangeWindowMessageFilter": "Vista", "AddClipboardFormatListener": "Vista",
        "ShutdownBlockReasonCreate": "Vista", "LogicalToPhysicalPoint": "Vista",
        "PhysicalToLogicalPoint": "Vista", "RegisterPowerSettingNotification": "Vista",
        "ChangeWindowMessageFilterEx": "7", "CalculatePopupWindowPosition": "7",
        "RegisterTouchWindow": "7", "GetWindowDisplayAffinity": "7",
        "GetPointerInfo": "8",
        "GetDpiForWindow": "10 (1607)", "GetDpiForSystem": "10 (1607)",
        "AdjustWindowRectExForDpi": "10 (1607)", "GetSystemMetricsForDpi": "10 (1607)",
        "SystemParametersInfoForDpi": "10 (1607)", "EnableNonClientDpiScaling": "10 (1607)",
        "SetThreadDpiAwarenessContext": "10 (1607)", "SetProcessDpiAwarenessContext": "10 (1703)",
    },
    "advapi32.dll": {
        "RegGetValueW": "Vista", "RegDeleteTreeW": "Vista", "RegSetKeyValueW": "Vista",
        "RegDeleteKeyExW": "Vista", "RegLoadMUIStringW": "Vista", "RegCopyTreeW": "Vista",
        "EventRegister": "Vista", "EventWrite": "Vista", "EventUnregister": "Vista",
    },
    "shell32.dll": {
        "SHGetKnownFolderPath": "Vista", "SHCreateItemFromParsingName": "Vista",
        "SHGetStockIconInfo": "Vista", "SHOpenWithDialog": "Vista",
        "SHGetPropertyStoreForWindow": "7", "SetCurrentProcessExplicitAppUserModelID": "7",
    },
    "ole32.dll": {"CoDisconnectContext": "Vista", "CoGetApartmentType": "7"},
    # The secure (_s) functions and the 64-bit seek of the C library are exported by the system's
    # msvcrt.dll from Vista on; XP's has none of them (MinGW-w64's runtime looks them up).
    "msvcrt.dll": {
        "_fseeki64": "Vista", "_ftelli64": "Vista", "_get_errno": "Vista", "_set_errno": "Vista",
        "strerror_s": "Vista", "_wcserror_s": "Vista", "memcpy_s": "Vista", "memmove_s": "Vista",
        "strcpy_s": "Vista", "wcscpy_s": "Vista", "strcat_s": "Vista", "wcscat_s": "Vista",
        "strncpy_s": "Vista", "wcsncpy_s": "Vista", "sprintf_s": "Vista", "swprintf_s": "Vista",
        "vsprintf_s": "Vista", "_vsnprintf_s": "Vista", "_vsnwprintf_s": "Vista",
        "fopen_s": "Vista", "_wfopen_s": "Vista", "_localtime64_s": "Vista", "_gmtime64_s": "Vista",
        "qsort_s": "Vista",
    },
}
# The highest subsystem version Windows XP starts (XP is 5.1).
HIGHEST_SUBSYSTEM = (5, 1)

IMAGE_FILE_RELOCS_STRIPPED = 0x0001
RT_MANIFEST = 24
MANIFEST_ID = 1  # the manifest Windows reads when it starts a program
ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V2 = "urn:schemas-microsoft-com:asm.v2"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
EXECUTION_LEVEL = "asInvoker"
# The systems the program says it was tested on (Windows 11 uses Windows 10's id).
SUPPORTED_OS = {
    "Vista": "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "7": "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "8": "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "8.1": "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "10": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}

DLL_DYNAMIC_BASE = 0x0040
DLL_NX_COMPAT = 0x0100
SCN_MEM_EXECUTE = 0x20000000
SCN_MEM_WRITE = 0x80000000
SCN_CNT_CODE = 0x00000020


class Pe:
    def __init__(self, data: bytes):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not an MZ file")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, nsections, self.timestamp, _, _, opt_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", data, opt)[0]
        if self.magic != 0x10B:
            raise ValueError("not a PE32 image")
        self.dll_characteristics = struct.unpack_from("<H", data, opt + 70)[0]
        self.subsystem_version = struct.unpack_from("<HH", data, opt + 48)
        ndirs = struct.unpack_from("<I", data, opt + 92)[0]
        self.dirs = [struct.unpack_from("<II", data, opt + 96 + 8 * i) for i in range(min(ndirs, 16))]
        self.sections = []
        for i in range(nsections):
            off = opt + opt_size + 40 * i
            name = data[off:off + 8].rstrip(b"\0").decode("latin-1")
            vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", data, off + 8)
            flags = struct.unpack_from("<I", data, off + 36)[0]
            self.sections.append((name, va, max(vsize, rawsize), rawptr, rawsize, flags))

    def directory(self, index):
        return self.dirs[index] if index < len(self.dirs) else (0, 0)

    def offset(self, rva):
        for _, va, size, rawptr, rawsize, _ in self.sections:
            if va <= rva < va + size and rva - va < rawsize:
                return rawptr + rva - va
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def cstring(self, rva):
        off = self.offset(rva)
        return self.data[off:self.data.index(b"\0", off)].decode("latin-1")

    def resources(self):
        """[(type id, name id, language, file offset of the data, size)] of the resource tree
        (names that are strings, which this program has none of, are given as None)."""
        root = self.directory(2)[0]
        if not root:
            return []

        def entries(rva):
            off = self.offset(rva)
            named, numbered = struct.unpack_from("<HH", self.data, off + 12)
            for i in range(named + numbered):
                ident, target = struct.unpack_from("<II", self.data, off + 16 + 8 * i)
                yield (None if ident & 0x80000000 else ident), root + (target & 0x7FFFFFFF), bool(target & 0x80000000)

        out = []
        for type_id, type_rva, _ in entries(root):
            for name_id, name_rva, _ in entries(type_rva):
                for lang, entry_rva, is_dir in entries(name_rva):
                    if is_dir:
                        continue
                    data_rva, size = struct.unpack_from("<II", self.data, self.offset(entry_rva))
                    out.append((type_id, name_id, lang, self.offset(data_rva), size))
        return out

    def imports(self):
        """[(dll, function name or '#ordinal')] of the import directory."""
        out = []
        rva, size = self.directory(1)
        if not rva:
            return out
        desc = self.offset(rva)
        while True:
            lookup, _, _, name_rva, iat = struct.unpack_from("<IIIII", self.data, desc)
            if not (lookup or name_rva or iat):
                break
            dll = self.cstring(name_rva)
            thunk = self.offset(lookup or iat)
            while True:
                entry = struct.unpack_from("<I", self.data, thunk)[0]
                if entry == 0:
                    break
                if entry & 0x80000000:
                    out.append((dll, f"#{entry & 0xFFFF}"))
                else:
                    out.append((dll, self.cstring(entry + 2)))
                thunk += 4
            desc += 20
        return out


def xp_failures(pe, imports) -> list:
    """What keeps the image from starting on Windows XP SP3."""
    failures = []
    for dll, name in imports:
        newer = NEWER_THAN_XP.get(dll.lower(), {}).get(name)
        if newer:
            failures.append(f"imports {dll}!{name}, which Windows XP SP3 lacks (Windows {newer} and later)")
    if tuple(pe.subsystem_version) > HIGHEST_SUBSYSTEM:
        failures.append("the subsystem version %d.%d is above Windows XP's 5.1" % tuple(pe.subsystem_version))
    return failures


def manifest_failures(pe) -> list:
    """What is wrong with the image's application manifest, or its absence."""
    manifests = [r for r in pe.resources() if r[0] == RT_MANIFEST]
    if not manifests:
        return ["has no application manifest"]
    if len(manifests) > 1 or manifests[0][1] != MANIFEST_ID:
        return [f"has {len(manifests)} manifests (ids {sorted(str(m[1]) for m in manifests)}), not one of id 1"]
    _, _, _, off, size = manifests[0]
    text = pe.data[off:off + size]
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        return [f"the manifest is not well-formed XML: {e}"]
    failures = []
    if root.tag != f"{{{ASM_V1}}}assembly":
        failures.append(f"the manifest's root is {root.tag}, not an asm.v1 assembly")
    for tag in re.findall(rb"<[^!?/][^>]*>", text):
        uris = re.findall(rb'xmlns(?::[\w.-]+)?\s*=\s*"([^"]*)"', tag)
        if len(uris) != len(set(uris)):
            failures.append(f"the manifest declares a namespace twice on one element: {tag.decode('latin-1')}")
    trust = [e for e in root.iter() if e.tag.split("}")[-1] == "trustInfo"]
    if len(trust) != 1:
        failures.append(f"the manifest has {len(trust)} trustInfo elements, not one")
    for element in trust:
        if element.tag not in (f"{{{ASM_V2}}}trustInfo", f"{{{ASM_V3}}}trustInfo"):
            failures.append("the manifest's trustInfo is not in the asm.v2 or asm.v3 namespace, so Windows XP "
                            "would not start the program")
    levels = [e for e in root.iter() if e.tag.split("}")[-1] == "requestedExecutionLevel"]
    if len(levels) != 1:
        failures.append(f"the manifest has {len(levels)} requestedExecutionLevel elements, not one")
    for e in levels:
        if e.get("level") != EXECUTION_LEVEL:
            failures.append(f"the manifest's execution level is {e.get('level')!r}, not {EXECUTION_LEVEL!r}")
        if e.get("uiAccess") != "false":
            failures.append(f"the manifest's uiAccess is {e.get('uiAccess')!r}, not 'false'")
    for e in root.iter():
        name = e.tag.split("}")[-1]
        if name == "windowsSettings" or (name == "application" and not e.tag.startswith(f"{{{COMPATIBILITY}}}")):
            if not e.tag.startswith(f"{{{ASM_V3}}}"):
                failures.append(f"the manifest's {name} element is not in the asm.v3 namespace")
        if name == "assemblyIdentity" and (e.get("name") or "").lower() == "microsoft.windows.common-controls":
            failures.append("the manifest asks for common controls 6, which change how the controls are drawn")
    ids = {e.get("Id", "").lower() for e in root.iter(f"{{{COMPATIBILITY}}}supportedOS")}
    for system, ident in SUPPORTED_OS.items():
        if ident not in ids:
            failures.append(f"the manifest does not name Windows {system} among the supported systems")
    return failures


def check(path: str, xp_only: bool = False) -> list:
    data = open(path, "rb").read()
    try:
        pe = Pe(data)
        imports = pe.imports()
    except (ValueError, struct.error) as e:
        return [f"cannot read the PE image: {e}"]
    if xp_only:
        return xp_failures(pe, imports)
    failures = []

    for dll in sorted({d.lower() for d, _ in imports} - KNOWN_DLLS):
        failures.append(f"imports from {dll}, which is not a KnownDLL")
    if pe.directory(13)[0]:
        failures.append("has delay-load imports")
    for dll, name in imports:
        key = (dll.lower(), name)
        if re.search(r"[a-z0-9]A$", name) and key not in ALLOWED_A_IMPORTS:
            failures.append(f"imports the code-page function {dll}!{name}")
        if dll.lower() == "msvcrt.dll" and name in NARROW_CRT:
            failures.append(f"imports the narrow path function {dll}!{name}")
    failures += xp_failures(pe, imports)
    failures += manifest_failures(pe)

    if not pe.dll_characteristics & DLL_NX_COMPAT:
        failures.append("DEP is off (no NX_COMPAT)")
    if not pe.dll_characteristics & DLL_DYNAMIC_BASE:
        failures.append("ASLR is off (no DYNAMIC_BASE)")
    if pe.characteristics & IMAGE_FILE_RELOCS_STRIPPED or not pe.directory(5)[0]:
        failures.append("relocations are stripped, so the image cannot move")

    for name, _, _, _, _, flags in pe.sections:
        executable = flags & (SCN_MEM_EXECUTE | SCN_CNT_CODE)
        if executable and flags & SCN_MEM_WRITE:
            failures.append(f"section {name} is writable and executable")

    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if pe.timestamp not in (0, int(epoch) if epoch and epoch.isdigit() else 0):
        failures.append(f"the header carries the time stamp {pe.timestamp}")
    debug_rva, debug_size = pe.directory(6)
    if debug_rva:
        off = pe.offset(debug_rva)
        for i in range(debug_size // 28):
            stamp = struct.unpack_from("<I", data, off + 28 * i + 4)[0]
            if stamp:
                failures.append(f"a debug directory entry carries the time stamp {stamp}")
    return failures


def main(argv):
    args = argv[1:]
    remove = "--remove-on-failure" in args
    xp_only = "--xp-only" in args
    paths = [a for a in args if a not in ("--remove-on-failure", "--xp-only")]
    if not paths:
        print(__doc__, file=sys.stderr)
        return 2
    bad = False
    for path in paths:
        failures = check(path, xp_only)
        for failure in failures:
            print(f"{os.path.basename(path)}: {failure}", file=sys.stderr)
        if failures:
            bad = True
            if remove:
                os.remove(path)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
