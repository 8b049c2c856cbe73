// gta_cn.exe run under Wine in a temporary game folder. Each test copies the loader and a
// stand-in game there, starts the loader as the player would, and looks at what happened: the
// exit code, the message box, and the report in which the stand-in game tells its command line
// and the bytes of its patch region after the loader has let it run again.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "PatchTable.h"
#include "WineTestHelpers.h"
#include "resource.h"

namespace {

using namespace vq::wine_test;

const wchar_t MissingGameText[] =
    L"找不到gta_sa.exe文件，请将汉化补丁放置于《圣安地列斯》安装目录下。";
constexpr DWORD WaitMs = 30000;

// The build gives Unix paths; Wine sees the Unix root as drive Z:.
std::wstring WindowsPath(const char* unixPath) {
    std::wstring out = L"Z:";
    for (const char* p = unixPath; *p; ++p) out += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return out;
}

std::wstring LoaderExe() { return WindowsPath(VQ_LOADER_EXE); }
std::wstring StandInExe() { return WindowsPath(VQ_STANDIN_EXE); }
std::wstring PlainStandInExe() { return WindowsPath(VQ_STANDIN_PLAIN_EXE); }

// What the stand-in game wrote after it had been resumed.
struct Report {
    std::wstring commandLine;
    std::vector<unsigned char> region;
};

// A fresh game folder under the temporary directory, removed again with everything in it.
class GameFolder {
public:
    GameFolder() {
        static int counter = 0;
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + L"vq-loader-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        CreateDirectoryW(path_.c_str(), nullptr);
        eventName_ = L"VqStandIn-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter);
        dump_ = CreateEventW(nullptr, TRUE, FALSE, eventName_.c_str());
        done_ = CreateEventW(nullptr, TRUE, FALSE, (eventName_ + L".done").c_str());
    }
    // Removes the folder once it can: a stand-in game that is still ending keeps its program file.
    ~GameFolder() {
        CloseHandle(dump_);
        CloseHandle(done_);
        WaitUntil([&] {
            RemoveTree(path_);
            return GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES;
        }, WaitMs);
    }

    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

    void Copy(const std::wstring& from, const std::wstring& name) const {
        ASSERT_TRUE(CopyFileW(from.c_str(), File(name).c_str(), FALSE)) << "copy to " << name.size();
    }

    void WriteIni(const std::string& text) const {
        HANDLE file = CreateFileW(File(L"gta_cn.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }

    // Starts gta_cn.exe from this folder, as the player does, with the folder as current directory.
    PROCESS_INFORMATION StartLoader() const {
        SetEnvironmentVariableW(L"VQ_STANDIN_EVENT", eventName_.c_str());
        std::wstring exe = File(L"gta_cn.exe");
        std::wstring command = L"\"" + exe + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            path_.c_str(), &startup, &process))
            ADD_FAILURE() << "cannot start gta_cn.exe, error " << GetLastError();
        return process;
    }

    // Runs the loader to its end and returns its exit code (or a failure after the time limit).
    DWORD RunLoader() const {
        PROCESS_INFORMATION process = StartLoader();
        if (!process.hProcess) return 0xDEAD;
        DWORD code = 0xDEAD;
        if (WaitForSingleObject(process.hProcess, WaitMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &code);
        else {
            ADD_FAILURE() << "gta_cn.exe did not end";
            TerminateProcess(process.hProcess, 0xDEAD);
        }
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        return code;
    }

    // Asks the running stand-in game for its report and reads it.
    bool TakeReport(Report& report) const {
        SetEvent(dump_);
        if (WaitForSingleObject(done_, WaitMs) != WAIT_OBJECT_0) return false;
        std::vector<unsigned char> bytes;
        // The stand-in sets the event after closing the file; reading may still race a share lock.
        WaitUntil([&] {
            bytes = ReadFileBytes(File(L"standin.report"));
            return !bytes.empty();
        }, WaitMs);
        if (bytes.size() < 4) return false;
        DWORD length = *reinterpret_cast<const DWORD*>(bytes.data());
        if (4 + static_cast<size_t>(length) > bytes.size()) return false;
        report.commandLine.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 4), length / 2);
        report.region.assign(bytes.begin() + 4 + length, bytes.end());
        return true;
    }

private:
    std::wstring path_;
    std::wstring eventName_;
    HANDLE dump_ = nullptr;
    HANDLE done_ = nullptr;
};

// The patch region as it must look after every patch has been written in order.
std::vector<unsigned char> PatchedRegion() {
    using namespace vq_loader;
    std::vector<unsigned char> region(PatchRegionEnd - PatchRegionBegin, 0);
    for (const Patch& patch : Patches)
        for (unsigned i = 0; i < patch.Length; ++i)
            region[patch.Address - PatchRegionBegin + i] = PatchBytes[patch.Offset + i];
    return region;
}

void ExpectAllPatches(const Report& report) {
    using namespace vq_loader;
    std::vector<unsigned char> expected = PatchedRegion();
    ASSERT_EQ(report.region.size(), expected.size());
    unsigned wrong = 0;
    for (const Patch& patch : Patches)
        for (unsigned i = 0; i < patch.Length; ++i) {
            size_t at = patch.Address - PatchRegionBegin + i;
            if (report.region[at] != PatchBytes[patch.Offset + i] && ++wrong <= 5)
                ADD_FAILURE() << std::hex << "byte at 0x" << patch.Address + i << " is 0x"
                              << int(report.region[at]) << ", patch has 0x" << int(PatchBytes[patch.Offset + i]);
        }
    EXPECT_EQ(wrong, 0u) << "bytes of the patches missing in the game";
    EXPECT_TRUE(report.region == expected) << "the game's memory differs outside the patches";
}

struct FindBox {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindBoxOfProcess(HWND window, LPARAM param) {
    auto* find = reinterpret_cast<FindBox*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t cls[64] = {};
    GetClassNameW(window, cls, 64);
    if (owner == find->processId && std::wstring(cls) == L"#32770" && IsWindowVisible(window)) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

TEST(Loader, StartsTheGameAndWritesEveryPatch) {
    GameFolder folder;
    folder.Copy(LoaderExe(), L"gta_cn.exe");
    folder.Copy(StandInExe(), L"gta_sa.exe");
    EXPECT_EQ(folder.RunLoader(), 1u);
    Report report;
    ASSERT_TRUE(folder.TakeReport(report)) << "the game did not run on after the loader";
    EXPECT_EQ(Narrow(report.commandLine), "gta_sa.exe");
    ExpectAllPatches(report);
}

TEST(Loader, MissingGameGivesTheMessageBoxAndExitCodeZero) {
    GameFolder folder;
    folder.Copy(LoaderExe(), L"gta_cn.exe");
    PROCESS_INFORMATION process = folder.StartLoader();
    ASSERT_TRUE(process.hProcess);
    FindBox find{process.dwProcessId, nullptr};
    WaitUntil([&] {
        EnumWindows(FindBoxOfProcess, reinterpret_cast<LPARAM>(&find));
        return find.found != nullptr;
    }, WaitMs);
    if (!find.found) {
        TerminateProcess(process.hProcess, 0xDEAD);
        FAIL() << "no message box";
    }
    HWND box = find.found;
    EXPECT_EQ(Narrow(WindowText(GetDlgItem(box, 0xFFFF))), Narrow(MissingGameText));
    std::wstring caption = WindowText(box);
    EXPECT_NE(caption.find(L"Quenmarro"), std::wstring::npos) << Narrow(caption);
    EXPECT_EQ(Narrow(caption), "Velquarin - Quenmarro & Tessaly");
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr) << "the box has an owner";

    // One visible button, OK, and no visible icon.
    std::vector<int> buttons;
    int icons = 0;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        wchar_t cls[64] = {};
        GetClassNameW(child, cls, 64);
        if (std::wstring(cls) == L"Button") buttons.push_back(GetDlgCtrlID(child));
        if (std::wstring(cls) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            SendMessageW(child, STM_GETICON, 0, 0))
            ++icons;
    }
    EXPECT_EQ(buttons, std::vector<int>{IDOK});
    EXPECT_EQ(icons, 0);

    SendMessageW(box, WM_COMMAND, IDOK, 0);
    DWORD code = 0xDEAD;
    if (WaitForSingleObject(process.hProcess, WaitMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 0xDEAD);
    EXPECT_EQ(code, 0u);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

TEST(Loader, InitialisationFileNamesTheProgramToStart) {
    GameFolder folder;
    folder.Copy(LoaderExe(), L"gta_cn.exe");
    folder.Copy(StandInExe(), L"other.exe");
    folder.WriteIni("[setting]\r\nfile name=other.exe\r\n");
    EXPECT_EQ(folder.RunLoader(), 1u);
    Report report;
    ASSERT_TRUE(folder.TakeReport(report)) << "other.exe did not run";
    EXPECT_EQ(Narrow(report.commandLine), "other.exe");
    ExpectAllPatches(report);
}

TEST(Loader, NameLongerThan260CharactersIsCut) {
    GameFolder folder;
    folder.Copy(LoaderExe(), L"gta_cn.exe");
    folder.Copy(StandInExe(), L"other.exe");
    // The program's name, then arguments; the whole value runs past 260 characters.
    std::string name = "other.exe " + std::string(250, 'A') + std::string(40, 'B');
    folder.WriteIni("[setting]\r\nfile name=" + name + "\r\n");
    EXPECT_EQ(folder.RunLoader(), 1u);
    Report report;
    ASSERT_TRUE(folder.TakeReport(report)) << "other.exe did not run";
    EXPECT_EQ(Narrow(report.commandLine), name.substr(0, 260));
}

TEST(Loader, StopsPatchingAtTheFirstFailedWriteAndTheGameRunsOn) {
    GameFolder folder;
    folder.Copy(LoaderExe(), L"gta_cn.exe");
    folder.Copy(PlainStandInExe(), L"gta_sa.exe");
    EXPECT_EQ(folder.RunLoader(), 1u);
    Report report;
    ASSERT_TRUE(folder.TakeReport(report)) << "the game was not resumed";
    EXPECT_EQ(Narrow(report.commandLine), "gta_sa.exe");
    EXPECT_TRUE(report.region.empty());
}

TEST(Loader, CarriesItsResources) {
    HMODULE module = LoadLibraryExW(LoaderExe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    EXPECT_TRUE(FindResourceW(module, MAKEINTRESOURCEW(IDI_LOADER), RT_GROUP_ICON));
    EXPECT_TRUE(FindResourceW(module, MAKEINTRESOURCEW(IDM_LOADER), RT_MENU));
    EXPECT_TRUE(FindResourceW(module, MAKEINTRESOURCEW(IDD_ABOUT), RT_DIALOG));
    EXPECT_TRUE(FindResourceW(module, MAKEINTRESOURCEW(IDA_LOADER), RT_ACCELERATOR));
    wchar_t text[256] = {};
    EXPECT_GT(LoadStringW(module, IDS_MISSING_GAME, text, 256), 0);
    EXPECT_EQ(Narrow(text), Narrow(MissingGameText));
    HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(IDM_LOADER));
    EXPECT_TRUE(menu);
    if (menu) {
        EXPECT_EQ(GetMenuItemCount(menu), 2);
        DestroyMenu(menu);
    }
    HACCEL keys = LoadAcceleratorsW(module, MAKEINTRESOURCEW(IDA_LOADER));
    EXPECT_TRUE(keys);
    if (keys) {
        EXPECT_EQ(CopyAcceleratorTableW(keys, nullptr, 0), 3);
        DestroyAcceleratorTable(keys);
    }
    FreeLibrary(module);
}
