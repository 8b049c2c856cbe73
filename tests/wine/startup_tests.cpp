// The start-up's first step: the game folder is the folder of the running program, and a program
// path that cannot be had is a failure the start-up reports, never an empty folder (which would
// put every game path at the root of the current drive). The failure comes through the test seam
// of the file primitives.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "GameFolder.h"
#include "WineTestHelpers.h"

namespace vq {
namespace {

using wine_test::Narrow;

std::wstring FolderOfThisProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\'));
}

DWORD NoProgramPath(const wchar_t* call, const std::wstring&) {
    return std::wstring(call) == L"GetModuleFileNameW" ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

TEST(RunDirectory, IsTheFolderOfTheRunningProgram) {
    seams::SetFileFault(nullptr);
    seams::SetRunDirectory(std::wstring());
    const Status found = InitRunDirectory();
    ASSERT_TRUE(found) << found.error;
    EXPECT_EQ(Narrow(RunDirectory()), Narrow(FolderOfThisProgram()));
    EXPECT_NE(RunDirectory().back(), L'\\');
}

TEST(RunDirectory, AProgramPathThatCannotBeHadIsAFailureAndNoFolder) {
    seams::SetRunDirectory(std::wstring());
    seams::SetFileFault(NoProgramPath);
    const Status found = InitRunDirectory();
    seams::SetFileFault(nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(found.error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(RunDirectory().empty());
}

}  // namespace
}  // namespace vq
