// uidriver: drives the installer's windows from the tests, as a user and a screen reader would.
// It runs under Wine beside the installer, reads one command a line on standard input (fields
// separated by tabs) and answers each with one line of JSON: {"ok":true,"value":...} or
// {"ok":false,"error":"..."}. Text is UTF-8 both ways. Each command is a function; kCommands,
// near the end, lists them with their arguments.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "WineTestHelpers.h"

namespace {

// The -1 source length makes the count include the terminator; the string is allocated at that
// size and resize then drops the terminator.
std::wstring Wide(const std::string& s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

// The same two-pass conversion in the other direction, for answers written as UTF-8.
std::string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
    s.resize(static_cast<size_t>(n - 1));
    return s;
}

std::string Json(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) { char b[8]; std::snprintf(b, sizeof b, "\\u%04x", c); out += b; }
            else out += static_cast<char>(c);
        }
    }
    return out + "\"";
}
std::string Json(const std::wstring& s) { return Json(Utf8(s)); }
std::string Json(long long v) { return std::to_string(v); }
std::string Json(bool v) { return v ? "true" : "false"; }
// Handles travel as decimal numbers; ToHwnd's stoull throws on anything else, and main turns that
// into a bad-command answer.
std::string Handle(HWND h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }
HWND ToHwnd(const std::string& s) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(s))); }

std::wstring TextOf(HWND w) {
    wchar_t buffer[4096] = {};
    DWORD_PTR got = 0;
    // WM_GETTEXT with a two-second timeout keeps a hung window from stalling the driver, and
    // GetWindowTextW is used only when that fails. Text longer than 4095 characters is cut.
    if (!SendMessageTimeoutW(w, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &got))
        GetWindowTextW(w, buffer, 4096);
    return buffer;
}

std::wstring ClassOf(HWND w) {
    wchar_t buffer[256] = {};
    GetClassNameW(w, buffer, 256);
    return buffer;
}

DWORD PidOf(HWND w) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return pid;
}

std::string Rect(const RECT& r) {
    return "[" + Json((long long)r.left) + "," + Json((long long)r.top) + "," + Json((long long)r.right) + "," +
           Json((long long)r.bottom) + "]";
}

// The client rectangle always starts at 0,0, so only its width and height are sent, while origin
// gives where that area lies on the screen.
std::string WindowInfo(HWND w) {
    RECT window, client;
    GetWindowRect(w, &window);
    GetClientRect(w, &client);
    POINT origin = {0, 0};
    ClientToScreen(w, &origin);
    std::ostringstream o;
    o << "{\"hwnd\":" << Handle(w) << ",\"class\":" << Json(ClassOf(w)) << ",\"text\":" << Json(TextOf(w))
      << ",\"style\":" << static_cast<unsigned long>(GetWindowLongW(w, GWL_STYLE))
      << ",\"exstyle\":" << static_cast<unsigned long>(GetWindowLongW(w, GWL_EXSTYLE)) << ",\"rect\":" << Rect(window)
      << ",\"client\":[" << client.right << "," << client.bottom << "],\"origin\":[" << origin.x << "," << origin.y
      << "],\"visible\":" << Json(IsWindowVisible(w) != FALSE) << ",\"enabled\":" << Json(IsWindowEnabled(w) != FALSE)
      << ",\"owner\":" << Handle(GetWindow(w, GW_OWNER)) << ",\"pid\":" << PidOf(w)
      << ",\"id\":" << GetWindowLongPtrW(w, GWLP_ID) << "}";
    return o.str();
}

struct TopLevels {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND w, LPARAM lp) {
    auto* t = reinterpret_cast<TopLevels*>(lp);
    if (PidOf(w) == t->pid) t->found.push_back(w);
    // Returning TRUE keeps EnumWindows going through every top-level window, and the pid filter is
    // applied here.
    return TRUE;
}

std::vector<HWND> TopLevelWindows(DWORD pid) {
    TopLevels t{pid, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&t));
    return t.found;
}

// Process handles from launch, timed-launch and attach, keyed by pid. Wait-exit, kill and memory
// know only the processes recorded here, and a later entry with the same pid replaces the earlier
// one.
std::map<DWORD, HANDLE> g_processes;

template <class Pred>
HWND WaitFor(DWORD ms, Pred pred) {
    // The predicate runs before the time is checked, so a wait of 0 still looks once. The unsigned
    // subtraction stays correct when GetTickCount wraps around.
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND w = pred()) return w;
        if (GetTickCount() - start > ms) return nullptr;
        Sleep(25);
    }
}

// Timing for the benchmarks: QueryPerformanceCounter in this process, so that nothing between
// the tests and the driver counts. The waits poll every millisecond.
double MillisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

template <class Pred>
HWND WaitFinely(DWORD ms, Pred pred) {
    // Uses the performance counter and polls every millisecond, so benchmark times are not rounded
    // to WaitFor's 25 ms steps.
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    for (;;) {
        if (HWND w = pred()) return w;
        if (MillisecondsSince(start) > ms) return nullptr;
        Sleep(1);
    }
}

// #32770 is the system's dialog class, which message boxes use. The except argument keeps the box
// that was just pressed, and may still be visible for a moment, from being taken for the next one.
HWND VisibleNotice(DWORD pid, HWND except) {
    for (HWND h : TopLevelWindows(pid))
        if (h != except && IsWindowVisible(h) && ClassOf(h) == L"#32770") return h;
    return nullptr;
}

std::string Milliseconds(double ms) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", ms);
    return b;
}

void SendKey(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

std::string Ok(const std::string& value) { return "{\"ok\":true,\"value\":" + value + "}"; }
std::string Err(const std::string& why) { return "{\"ok\":false,\"error\":" + Json(why) + "}"; }

// The fields of one command line, the command's name first; a field not given reads as empty.
class Arguments {
public:
    explicit Arguments(std::vector<std::string> fields) : fields_(std::move(fields)) {}
    const std::string& operator[](size_t i) const {
        // A missing field reads as this empty string, so optional arguments need no count check,
        // and std::stoul on a missing number throws into main's error answer.
        static const std::string none;
        return i < fields_.size() ? fields_[i] : none;
    }

private:
    std::vector<std::string> fields_;
};

// ---- Processes

std::string Launch(const Arguments& a) {
    std::wstring exe = Wide(a[1]), cwd = Wide(a[2]);
    // The program's path is quoted as the first word, so a path with spaces stays one argument;
    // the optional third field follows as given.
    std::wstring line = L"\"" + exe + L"\"";
    if (!a[3].empty()) line += L" " + Wide(a[3]);
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi;
    // CreateProcessW may write into the command line, which is why line's own buffer is passed; an
    // empty cwd lets the child inherit the driver's directory.
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        cwd.empty() ? nullptr : cwd.c_str(), &si, &pi))
        return Err("CreateProcess failed: " + std::to_string(GetLastError()));
    // The thread handle is not needed, while the process handle is kept for wait-exit, kill and
    // memory.
    CloseHandle(pi.hThread);
    g_processes[pi.dwProcessId] = pi.hProcess;
    return Ok(std::to_string(pi.dwProcessId));
}

std::string Attach(const Arguments& a) {
    DWORD pid = std::stoul(a[1]);
    // The rights match what the other commands do with the handle: wait on it (SYNCHRONIZE), read
    // its exit code and memory counters (query), and end it (terminate).
    HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
    if (!h) return Err("OpenProcess failed: " + std::to_string(GetLastError()));
    g_processes[pid] = h;
    return Ok("null");
}

std::string WaitExit(const Arguments& a) {
    DWORD pid = std::stoul(a[1]);
    HANDLE h = g_processes.count(pid) ? g_processes[pid] : nullptr;
    if (!h) return Err("unknown process");
    // A time-out and a failed wait both answer timeout, because only a process that has ended has
    // an exit code to report.
    if (WaitForSingleObject(h, std::stoul(a[2])) != WAIT_OBJECT_0) return Err("timeout");
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    return Ok(std::to_string(code));
}

std::string Kill(const Arguments& a) {
    DWORD pid = std::stoul(a[1]);
    if (g_processes.count(pid)) {
        // 99 becomes the exit code that wait-exit then reports. The wait lets the next command
        // find the process gone, and an unknown pid still answers ok.
        TerminateProcess(g_processes[pid], 99);
        WaitForSingleObject(g_processes[pid], 60000);
    }
    return Ok("null");
}

std::string Memory(const Arguments& a) {
    DWORD pid = std::stoul(a[1]);
    HANDLE h = g_processes.count(pid) ? g_processes[pid] : nullptr;
    if (!h) return Err("unknown process");
    PROCESS_MEMORY_COUNTERS pmc = {sizeof pmc};
    if (!GetProcessMemoryInfo(h, &pmc, sizeof pmc))
        return Err("GetProcessMemoryInfo failed: " + std::to_string(GetLastError()));
    // PagefileUsage and its peak are reported as the private bytes.
    return Ok("{\"peak\":" + std::to_string(pmc.PeakWorkingSetSize) + ",\"current\":" +
              std::to_string(pmc.WorkingSetSize) + ",\"private\":" + std::to_string(pmc.PagefileUsage) +
              ",\"peakPrivate\":" + std::to_string(pmc.PeakPagefileUsage) + "}");
}

// ---- Finding and reading windows

std::string Windows(const Arguments& a) {
    std::string out = "[";
    // A comma goes before every entry but the first, which is recognised by the output still being
    // only its opening bracket.
    for (HWND w : TopLevelWindows(std::stoul(a[1]))) out += (out.size() > 1 ? "," : "") + WindowInfo(w);
    return Ok(out + "]");
}

std::string Find(const Arguments& a) {
    DWORD pid = std::stoul(a[1]);
    std::wstring title = Wide(a[2]);
    HWND w = WaitFor(std::stoul(a[3]), [&]() -> HWND {
        // Only visible windows count, and the title must match exactly.
        for (HWND h : TopLevelWindows(pid))
            if (IsWindowVisible(h) && TextOf(h) == title) return h;
        return nullptr;
    });
    return w ? Ok(WindowInfo(w)) : Err("no window titled " + a[2]);
}

std::string FindAny(const Arguments& a) {
    std::wstring title = Wide(a[1]);
    HWND w = WaitFor(std::stoul(a[2]), [&]() -> HWND {
        // FindWindowW returns one window of that title from any process; if that window is hidden,
        // the search repeats until one is shown or the time runs out.
        HWND h = FindWindowW(nullptr, title.c_str());
        return h && IsWindowVisible(h) ? h : nullptr;
    });
    return w ? Ok(WindowInfo(w)) : Err("no window titled " + a[1]);
}

std::string Info(const Arguments& a) { return Ok(WindowInfo(ToHwnd(a[1]))); }

std::string Children(const Arguments& a) {
    HWND parent = ToHwnd(a[1]);
    std::string out = "[";
    // Direct children only, from the top of the z-order down.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        // The rectangle's two corners are mapped from screen coordinates to the parent's client
        // area.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        std::string info = WindowInfo(c);
        // The closing brace of WindowInfo's object is removed so that the position fields join the
        // same object.
        info.pop_back();
        info += ",\"x\":" + std::to_string(r.left) + ",\"y\":" + std::to_string(r.top) +
                ",\"w\":" + std::to_string(r.right - r.left) + ",\"h\":" + std::to_string(r.bottom - r.top) + "}";
        out += (out.size() > 1 ? "," : "") + info;
    }
    return Ok(out + "]");
}

std::string Focus(const Arguments& a) {
    HWND w = ToHwnd(a[1]);
    // The fields after the size start at zero, so a failed GetGUIThreadInfo answers 0 for both
    // windows.
    GUITHREADINFO gi = {sizeof gi};
    GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gi);
    return Ok("{\"focus\":" + Handle(gi.hwndFocus) + ",\"active\":" + Handle(gi.hwndActive) + "}");
}

std::string Screen(const Arguments&) {
    return Ok("[" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "," + std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "]");
}

// An icon's handle and size in pixels; the size is null for another process's icon.
std::string DescribeIcon(HICON icon) {
    ICONINFO ii = {};
    if (!icon) return "null";
    const std::string handle = "{\"handle\":" + Handle(reinterpret_cast<HWND>(icon));
    // GetIconInfo fails for an icon of another process, so only the handle can be given.
    if (!GetIconInfo(icon, &ii)) return handle + ",\"size\":null}";
    BITMAP bm = {};
    GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
    // Without a colour bitmap, the mask holds the AND and XOR masks stacked, twice the icon's
    // height.
    const long h = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    // GetIconInfo makes copies of the bitmaps, and the caller must delete them.
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    return handle + ",\"size\":[" + std::to_string(bm.bmWidth) + "," + std::to_string(h) + "]}";
}

std::string Icons(const Arguments& a) {
    HWND w = ToHwnd(a[1]);
    DWORD_PTR big = 0, small = 0;
    // Each query has a two-second limit; a query left unanswered leaves 0, which DescribeIcon
    // writes as null.
    SendMessageTimeoutW(w, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 2000, &big);
    SendMessageTimeoutW(w, WM_GETICON, ICON_SMALL, 0, SMTO_ABORTIFHUNG, 2000, &small);
    // What the window's own procedure answers for the icons it shows: the class icons.
    DWORD_PTR small2 = 0, drag = 0;
    SendMessageTimeoutW(w, WM_GETICON, ICON_SMALL2, 0, SMTO_ABORTIFHUNG, 2000, &small2);
    SendMessageTimeoutW(w, WM_QUERYDRAGICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &drag);
    return Ok("{\"shownSmall\":" + DescribeIcon(reinterpret_cast<HICON>(small2)) + ",\"shownBig\":" +
              DescribeIcon(reinterpret_cast<HICON>(drag)) + ",\"big\":" + DescribeIcon(reinterpret_cast<HICON>(big)) +
              ",\"small\":" + DescribeIcon(reinterpret_cast<HICON>(small)) + ",\"classBig\":" +
              DescribeIcon(reinterpret_cast<HICON>(GetClassLongPtrW(w, GCLP_HICON))) + ",\"classSmall\":" +
              DescribeIcon(reinterpret_cast<HICON>(GetClassLongPtrW(w, GCLP_HICONSM))) + "}");
}

std::string Capture(const Arguments& a) {
    HWND w = ToHwnd(a[1]);
    RECT client;
    GetClientRect(w, &client);
    POINT origin = {0, 0};
    ClientToScreen(w, &origin);
    const int width = client.right, height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    // A positive height makes a bottom-up DIB, which is the row order a bitmap file stores, so the
    // bits can be written as they are.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    // The copy is taken from the screen, so anything covering the window is captured with it.
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    // GDI may batch the copy, so it is flushed before the bits are read.
    GdiFlush();
    // Each row is padded to a multiple of four bytes: a width of 101 gives 303 bytes, stored as
    // 304.
    const DWORD stride = (width * 3 + 3) / 4 * 4, pixels = stride * height;
    // The pixels follow the file header and the info header, so their offset is the sum of the two
    // header sizes, and the file size adds the pixel bytes to that.
    BITMAPFILEHEADER fh = {0x4D42, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + pixels, 0, 0,
                           sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    HANDLE f = CreateFileW(Wide(a[2]).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    bool ok = f != INVALID_HANDLE_VALUE && WriteFile(f, &fh, sizeof fh, &done, nullptr) &&
              WriteFile(f, &bi.bmiHeader, sizeof bi.bmiHeader, &done, nullptr) &&
              WriteFile(f, bits, pixels, &done, nullptr);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok ? Ok("null") : Err("capture failed");
}

// ---- Message boxes

std::string Notice(const Arguments& a) {
    DWORD pid = std::stoul(a[1]);
    // Takes the first visible dialog-class window of the process, so any dialog counts, not only a
    // message box.
    HWND w = WaitFor(std::stoul(a[2]), [&]() -> HWND {
        for (HWND h : TopLevelWindows(pid))
            if (IsWindowVisible(h) && ClassOf(h) == L"#32770") return h;
        return nullptr;
    });
    if (!w) return Err("no message box");
    HWND text = GetDlgItem(w, 0xFFFF);
    std::string buttons = "[";
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (ClassOf(c) == L"Button") buttons += (buttons.size() > 1 ? "," : "") + Json(TextOf(c));
    const bool hasIcon = vq::wine_test::ShowsIcon(w);
    return Ok("{\"hwnd\":" + Handle(w) + ",\"title\":" + Json(TextOf(w)) + ",\"text\":" +
              Json(text ? TextOf(text) : std::wstring()) + ",\"buttons\":" + buttons + "],\"icon\":" +
              Json(hasIcon) + ",\"owner\":" + Handle(GetWindow(w, GW_OWNER)) + "}");
}

std::string Dismiss(const Arguments& a) {
    HWND w = ToHwnd(a[1]);
    // IDOK closes a box that has an OK button; posting does not wait for the box's thread to act.
    PostMessageW(w, WM_COMMAND, IDOK, 0);
    // The predicate answers non-null only once the handle no longer names a window, so WaitFor
    // returns when the box is destroyed, or after a minute.
    bool gone = WaitFor(60000, [&]() -> HWND { return IsWindow(w) ? nullptr : w; }) != nullptr;
    return gone ? Ok("null") : Err("message box stayed");
}

// ---- Input

std::string Click(const Arguments& a) {
    // The click is posted, so the answer comes back before the button's handler runs.
    PostMessageW(ToHwnd(a[1]), BM_CLICK, 0, 0);
    return Ok("null");
}

std::string Close(const Arguments& a) {
    // The same command that the close box and Alt+F4 send.
    PostMessageW(ToHwnd(a[1]), WM_SYSCOMMAND, SC_CLOSE, 0);
    return Ok("null");
}

std::string Activate(const Arguments& a) {
    // The answer is ok whatever SetForegroundWindow returns.
    SetForegroundWindow(ToHwnd(a[1]));
    return Ok("null");
}

std::string Key(const Arguments& a) {
    // Base 0 accepts 13 as well as 0x0D.
    WORD vk = static_cast<WORD>(std::stoul(a[1], nullptr, 0));
    // Any other second field, or none, sends the key alone. A modifier is pressed before the key
    // and released after it.
    WORD modifier = a[2] == "shift" ? VK_SHIFT : a[2] == "alt" ? VK_MENU : 0;
    if (modifier) SendKey(modifier, false);
    SendKey(vk, false);
    SendKey(vk, true);
    if (modifier) SendKey(modifier, true);
    return Ok("null");
}

// The press and the release each carry the point they are made at (absolute, in the 0..65535 of
// the screen that SendInput takes): a press that went by the cursor's position alone could land
// where the cursor was before, when the program under it reports a move from the last click late,
// as a busy machine has it do.
std::string Mouse(const Arguments& a) {
    const int x = std::stoi(a[1]), y = std::stoi(a[2]);
    SetCursorPos(x, y);
    // The system takes a point of the screen as at * extent / 65536, rounded down.
    auto normalized = [](int at, int metric) {
        const long long extent = std::max(GetSystemMetrics(metric), 1);
        // Rounding up makes the system's rounding down land on the same pixel. For x 333 on a
        // 1000-pixel screen, 333 * 65536 / 1000 = 21823.488 rounds up to 21824, and 21824 * 1000 /
        // 65536 = 333.008 gives back 333, where 21823 would give 332. The max with 1 avoids
        // dividing by zero.
        return static_cast<LONG>((at * 65536LL + extent - 1) / extent);
    };
    INPUT in[2] = {};
    for (INPUT& event : in) {
        event.type = INPUT_MOUSE;
        event.mi.dx = normalized(x, SM_CXSCREEN);
        event.mi.dy = normalized(y, SM_CYSCREEN);
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
    // The window the press is aimed at, as the system finds it just before: a test can tell a click
    // that went elsewhere from one whose handler did nothing.
    const HWND under = WindowFromPoint(POINT{x, y});
    // Both events go in one SendInput call, so no other input is inserted between the press and
    // the release.
    if (SendInput(2, in, sizeof(INPUT)) != 2) return Err("SendInput failed: " + std::to_string(GetLastError()));
    return Ok("{\"under\":" + Handle(under) + "}");
}

// ---- Timings for the benchmarks

std::string Timed(const Arguments& a) {
    HWND w = ToHwnd(a[2]);
    DWORD pid = std::stoul(a[3]);
    LARGE_INTEGER start;
    // The clock starts before the post, so the time includes the message's delivery.
    QueryPerformanceCounter(&start);
    // dismiss sends OK to a message box, and any other first field is taken as a button click.
    if (a[1] == "dismiss") PostMessageW(w, WM_COMMAND, IDOK, 0);
    else PostMessageW(w, BM_CLICK, 0, 0);
    HWND notice = WaitFinely(std::stoul(a[4]), [&] { return VisibleNotice(pid, w); });
    double ms = MillisecondsSince(start);
    if (!notice) return Err("no message box");
    return Ok("{\"ms\":" + Milliseconds(ms) + ",\"hwnd\":" + Handle(notice) + ",\"title\":" +
              Json(TextOf(notice)) + "}");
}

std::string TimedLaunch(const Arguments& a) {
    std::wstring exe = Wide(a[1]), cwd = Wide(a[2]);
    std::vector<std::wstring> titles;
    std::stringstream list(a[3]);
    // Titles are separated by |, so a title cannot contain that character.
    for (std::string t; std::getline(list, t, '|');) titles.push_back(Wide(t));
    // The program gets no arguments beyond its own path.
    std::wstring line = L"\"" + exe + L"\"";
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        cwd.empty() ? nullptr : cwd.c_str(), &si, &pi))
        return Err("CreateProcess failed: " + std::to_string(GetLastError()));
    CloseHandle(pi.hThread);
    // Recorded like launch's processes, so wait-exit, kill and memory work on it.
    g_processes[pi.dwProcessId] = pi.hProcess;
    HWND w = WaitFinely(std::stoul(a[4]), [&]() -> HWND {
        for (HWND h : TopLevelWindows(pi.dwProcessId))
            if (IsWindowVisible(h))
                for (const std::wstring& t : titles)
                    if (TextOf(h) == t) return h;
        return nullptr;
    });
    // Read after the wait, so on success the time runs to the poll that saw the window, at most
    // about a millisecond late.
    double ms = MillisecondsSince(start);
    if (!w) return Err("no window titled " + a[3]);
    return Ok("{\"pid\":" + std::to_string(pi.dwProcessId) + ",\"ms\":" + Milliseconds(ms) +
              ",\"title\":" + Json(TextOf(w)) + "}");
}

// ---- The commands

struct Command {
    const char* name;
    std::string (*run)(const Arguments&);
    const char* usage;  // the arguments after the name, and what the command does and answers
};

// Run searches the names in this order, and each usage text gives the command's arguments and
// answer.
const Command kCommands[] = {
    {"launch", Launch, "<exe> <cwd> [arguments]: starts a program, answers its pid"},
    {"attach", Attach, "<pid>: a process started elsewhere, to wait for"},
    {"wait-exit", WaitExit, "<pid> <ms>: answers the exit code"},
    {"kill", Kill, "<pid>: ends a process started or attached here"},
    {"memory", Memory, "<pid>: the process's working set and its peak, in bytes"},
    {"windows", Windows, "<pid>: the process's top-level windows"},
    {"find", Find, "<pid> <title> <ms>: a visible top-level window with that title"},
    {"find-any", FindAny, "<title> <ms>: a visible top-level window of any process"},
    {"info", Info, "<hwnd>: the window's class, text, style, rectangles, state, owner and id"},
    {"children", Children, "<hwnd>: the child windows, top of the z-order first"},
    {"focus", Focus, "<hwnd>: the focus and active window of that window's thread"},
    {"screen", Screen, ": the primary screen's size in pixels"},
    {"icons", Icons, "<hwnd>: the window's own icons and its class icons, with their sizes"},
    {"capture", Capture, "<hwnd> <path>: the client area as on screen, to a 24-bit bitmap file"},
    {"notice", Notice, "<pid> <ms>: a message box of the process"},
    {"dismiss", Dismiss, "<hwnd>: presses OK on a message box and waits for it to go"},
    {"click", Click, "<hwnd>: posts a button click (does not wait for the handler)"},
    {"close", Close, "<hwnd>: the close box"},
    {"activate", Activate, "<hwnd>: brings the window to the foreground"},
    {"key", Key, "<vk> [shift|alt]: a real key press to the foreground window"},
    {"mouse", Mouse, "<x> <y>: a real left-button click at a screen position; answers the window under it"},
    {"timed", Timed,
     "<click|dismiss> <hwnd> <pid> <ms>: presses a button or OK on a message box, then waits for the "
     "next message box of the process; answers its title and the milliseconds from the press to that "
     "box being shown"},
    {"timed-launch", TimedLaunch,
     "<exe> <cwd> <titles> <ms>: starts a program and waits for its first visible top-level window "
     "with one of the titles (separated by |); answers the pid, the title and the milliseconds from "
     "the start to that window"},
};

std::string Run(const Arguments& a) {
    // The match on the first field is exact and case-sensitive.
    for (const Command& command : kCommands)
        if (a[0] == command.name) return command.run(a);
    return Err("unknown command " + a[0]);
}

}  // namespace

int main() {
    // Window positions and sizes in the screen's own pixels, whatever the display scale.
    using SetProcessDpiAwareFn = BOOL(WINAPI*)();
    // SetProcessDPIAware is looked up rather than imported because systems before Vista do not
    // have it.
    if (auto aware = reinterpret_cast<SetProcessDpiAwareFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDPIAware"))))
        aware();
    std::string line;
    while (std::getline(std::cin, line)) {
        // A line ending in CR LF loses the CR, which would otherwise stay in the last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::stringstream in(line);
        std::string field;
        while (std::getline(in, field, '\t')) fields.push_back(field);
        // An empty line gives no fields and so gets no answer.
        if (fields.empty()) continue;
        std::string answer;
        try {
            answer = Run(Arguments(std::move(fields)));
        } catch (const std::exception& e) {
            // std::stoul and std::stoi throw invalid_argument or out_of_range on a bad number,
            // which becomes an error answer instead of ending the driver.
            answer = Err(std::string("bad command: ") + e.what());
        }
        // Flushed after each answer so that the tests, reading line by line, get it at once.
        std::cout << answer << "\n" << std::flush;
    }
    return 0;
}
