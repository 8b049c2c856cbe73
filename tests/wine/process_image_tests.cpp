// The program path of a running process, by each way Windows has for it, under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <string>

#include "ProcessImage.h"

namespace vq {
namespace {

// Started as the child of a test (VQ_CHILD_READY names an event), this program tells its parent
// that it is running, with its modules loaded, and waits to be ended.
const bool kIsChild = [] {
    wchar_t name[128];
    // Runs during static initialisation, before any test. Without the variable the lambda returns
    // false and the program goes on to its tests; in a started copy, Sleep(INFINITE) keeps that
    // copy here until it is terminated, so it never runs a test.
    if (!GetEnvironmentVariableW(L"VQ_CHILD_READY", name, ARRAYSIZE(name))) return false;
    if (HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, name)) SetEvent(ready);
    Sleep(INFINITE);
    return true;
}();

std::wstring OwnPath() {
    // 32768 wide characters is the longest path Windows allows. The returned count is used as the
    // string's length.
    wchar_t path[32768];
    const DWORD n = GetModuleFileNameW(nullptr, path, ARRAYSIZE(path));
    return std::wstring(path, n);
}

// Compares ignoring case, as Windows file names do, so a path the system reports in another letter
// case still matches.
bool SamePath(const std::wstring& a, const std::wstring& b) {
    return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

// A copy of this test program in a folder with Chinese characters and spaces in its name,
// started suspended, and removed with its folder afterwards.
class Child {
public:
    Child() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // Only the process id makes the name unique, so a test program can hold one Child at a
        // time; a second would share the folder and the event.
        folder_ = std::wstring(temp) + L"vq 进程 " + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        path_ = folder_ + L"\\gta_sa.exe";
        CopyFileW(OwnPath().c_str(), path_.c_str(), FALSE);
        const std::wstring event = L"vq-child-ready-" + std::to_wstring(GetCurrentProcessId());
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
        // The child inherits this environment because CreateProcessW gets no environment block; it
        // is cleared again below so later processes do not see it.
        SetEnvironmentVariableW(L"VQ_CHILD_READY", event.c_str());
        // Quoted because the folder name contains spaces.
        std::wstring command = L"\"" + path_ + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (CreateProcessW(path_.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           folder_.c_str(), &si, &pi_)) {
            CloseHandle(pi_.hThread);
            pi_.hThread = nullptr;
            HANDLE both[] = {ready, pi_.hProcess};
            // Returns when the child signals ready or ends early, or after 20 seconds, whichever
            // comes first; the constructor goes on in every case.
            WaitForMultipleObjects(2, both, FALSE, 20000);
        }
        SetEnvironmentVariableW(L"VQ_CHILD_READY", nullptr);
        CloseHandle(ready);
    }
    ~Child() {
        if (pi_.hProcess) {
            // The child sleeps forever, so it must be terminated; the wait lets its program file
            // be released before DeleteFileW.
            TerminateProcess(pi_.hProcess, 0);
            WaitForSingleObject(pi_.hProcess, 10000);
            CloseHandle(pi_.hProcess);
        }
        DeleteFileW(path_.c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    DWORD id() const { return pi_.dwProcessId; }
    const std::wstring& path() const { return path_; }

private:
    std::wstring folder_, path_;
    PROCESS_INFORMATION pi_{};
};

class ByEachWay : public ::testing::TestWithParam<ProcessImageWay> {};

TEST_P(ByEachWay, GivesTheDrivePathOfTheProgram) {
    Child child;
    // An id of 0 means CreateProcessW failed.
    ASSERT_NE(child.id(), 0u);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, child.id());
    ASSERT_NE(process, nullptr) << GetLastError();
    const ProcessImage image = ProcessImageOf(process, GetParam());
    CloseHandle(process);
    ASSERT_TRUE(image.status) << image.status.error;
    EXPECT_TRUE(SamePath(image.path, child.path()));
    // Requires a drive-letter form such as Z:\..., for every way.
    EXPECT_EQ(image.path.substr(1, 2), L":\\");
}

INSTANTIATE_TEST_SUITE_P(Ways, ByEachWay,
                         ::testing::Values(ProcessImageWay::FullImageName, ProcessImageWay::ModuleFileName,
                                           ProcessImageWay::DeviceImageName));

TEST(ProcessImage, FirstWayThatAnswersWithTheRightsThisSystemNeeds) {
    Child child;
    // Opened with only the rights ProcessImageAccess gives, then asked with no way named.
    HANDLE process = OpenProcess(ProcessImageAccess(), FALSE, child.id());
    ASSERT_NE(process, nullptr) << GetLastError();
    const ProcessImage image = ProcessImageOf(process);
    CloseHandle(process);
    ASSERT_TRUE(image.status) << image.status.error;
    EXPECT_TRUE(SamePath(image.path, child.path()));
}

TEST(ProcessImage, OwnProcessThroughItsPseudoHandle) {
    const ProcessImage image = ProcessImageOf(GetCurrentProcess());
    ASSERT_TRUE(image.status) << image.status.error;
    EXPECT_TRUE(SamePath(image.path, OwnPath()));
}

TEST(ProcessImage, AnEndedProcessIsAFailureWithTheSystemsError) {
    HANDLE process = nullptr;
    {
        Child child;
        // SYNCHRONIZE lets the wait below see the end; the handle outlives the Child, whose
        // destructor terminates the process.
        process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, child.id());
        ASSERT_NE(process, nullptr);
    }
    WaitForSingleObject(process, 10000);
    // An ended process must give a failure with a non-zero system error and an empty path.
    const ProcessImage image = ProcessImageOf(process, ProcessImageWay::ModuleFileName);
    CloseHandle(process);
    EXPECT_FALSE(image.status);
    EXPECT_NE(image.status.error, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(image.path.empty());
}

}  // namespace
}  // namespace vq
