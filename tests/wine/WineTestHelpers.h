#pragma once
// What the test programs under Wine share (the unit tests and tests/driver's uidriver): reading a
// file whole, removing a folder tree, a window's text and class, waiting for a state, whether a
// message box shows an icon, and UTF-16 text as UTF-8 for the tests' messages.
#include <windows.h>

#include <string>
#include <vector>

namespace vq::wine_test {

// The whole file as bytes (std::string or std::vector<unsigned char>); empty when it cannot be
// opened or read whole.
template <class Container = std::vector<unsigned char>>
Container ReadFileBytes(const std::wstring& path) {
    Container bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty() &&
        (!ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) || got != bytes.size()))
        bytes.clear();
    CloseHandle(file);
    return bytes;
}

// Removes a folder and everything in it, read-only files as well. A path in the `\\?\` form
// may be longer than MAX_PATH.
inline void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring full = dir + L"\\" + name;
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(full);
            else DeleteFileW(full.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
}

inline std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

inline std::wstring WindowClass(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Asks `done` again every 10 ms until it answers true or `ms` milliseconds have passed (a minute
// unless given: long enough for a busy machine, and only a failing test waits it out); answers
// its last answer. What a test waits for is the event itself, never a fixed time.
template <class Done>
bool WaitUntil(Done done, DWORD ms = 60000) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        if (GetTickCount() - start >= ms) return done();
        Sleep(10);
    }
}

// For EnumChildWindows over a message box, with a bool* as its LPARAM: set to true when the box
// shows an icon, that is a visible static control of the icon kind that holds one (Windows numbers
// that control 0x14, Wine 0x440, and Wine keeps it visible and empty when there is no icon). Asked
// with a time limit, so a hung box answers "no icon" instead of hanging its reader.
inline BOOL CALLBACK FindShownIcon(HWND child, LPARAM found) {
    DWORD_PTR icon = 0;
    if (WindowClass(child) == L"Static" && IsWindowVisible(child) &&
        (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &icon) && icon) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

inline bool ShowsIcon(HWND messageBox) {
    bool shown = false;
    EnumChildWindows(messageBox, FindShownIcon, reinterpret_cast<LPARAM>(&shown));
    return shown;
}

// UTF-16 text as UTF-8 (the installer itself only ever widens its texts).
inline std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

}  // namespace vq::wine_test
