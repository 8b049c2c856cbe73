// Administrator rights: when the installer starts itself again through the elevation prompt
// (never more than once), how it knows that it was, what Wine's token is, and the line a refused
// write adds to the failure notice without administrator rights. Wine runs every program with a
// full administrator's token, so the other kinds of token come through the test seam.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Elevation.h"
#include "Notice.h"
#include "Text.h"
#include "WineTestHelpers.h"

namespace vq {
namespace {

using wine_test::Narrow;

// The folder's answer as the start-up's test of it gives it, counted.
int g_foldersTried = 0;
bool Writable() { return ++g_foldersTried, true; }
bool NotWritable() { return ++g_foldersTried, false; }

TEST(StartAgainElevated, OnlyWithALimitedAdministratorsTokenAnUnwritableFolderAndOnce) {
    for (Elevation elevation : {Elevation::Full, Elevation::Limited, Elevation::Default, Elevation::Unavailable})
        for (bool writable : {false, true})
            for (bool startedAgain : {false, true}) {
                SCOPED_TRACE(testing::Message() << "elevation " << static_cast<int>(elevation) << ", writable "
                                                << writable << ", started again " << startedAgain);
                const bool expected = elevation == Elevation::Limited && !writable && !startedAgain;
                g_foldersTried = 0;
                EXPECT_EQ(ShouldStartAgainElevated(elevation, startedAgain, writable ? Writable : NotWritable),
                          expected);
                // The folder is tried only where its answer decides: a limited token, not started again.
                EXPECT_EQ(g_foldersTried, elevation == Elevation::Limited && !startedAgain ? 1 : 0);
            }
}

TEST(StartAgainElevated, TheMarkIsAnArgumentOfItsOwn) {
    const struct {
        const wchar_t* commandLine;
        bool marked;
    } cases[] = {
        {L"VelquarinSetup.exe", false},
        {L"VelquarinSetup.exe /elevated", true},
        {L"\"C:\\Program Files\\Rockstar Games\\GTA San Andreas\\VelquarinSetup.exe\" /ELEVATED", true},
        {L"VelquarinSetup.exe /elevatedx", false},
        {L"\"C:\\games\\ /elevated\\VelquarinSetup.exe\"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(StartedAgainElevated(c.commandLine), c.marked) << Narrow(c.commandLine);
}

TEST(Elevation, WineGivesEveryProgramAnAdministratorsFullToken) {
    seams::ClearElevation();
    EXPECT_EQ(ProcessElevation(), Elevation::Full);
    EXPECT_TRUE(RunsElevated());
}

std::vector<std::wstring> g_notices;
void Capture(const std::wstring& text, const std::wstring&) { g_notices.push_back(text); }

const std::wstring kRunAsAdministrator = Widen("请右键单击本程序，选择“以管理员身份运行”后重试。");

TEST(FailureNotice, ARefusalWithoutAdministratorRightsSaysHowToRunWithThem) {
    seams::SetNoticeSink(Capture);
    const struct {
        Elevation elevation;
        DWORD error;
        bool hint;
    } cases[] = {
        {Elevation::Limited, ERROR_ACCESS_DENIED, true},
        {Elevation::Default, ERROR_ACCESS_DENIED, true},
        {Elevation::Full, ERROR_ACCESS_DENIED, false},
        {Elevation::Limited, ERROR_DISK_FULL, false},
        {Elevation::Limited, ERROR_SHARING_VIOLATION, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "elevation " << static_cast<int>(c.elevation) << ", error " << c.error);
        seams::SetElevation(c.elevation);
        g_notices.clear();
        ShowFileFailure("安装失败", "无法写入", L"\\text\\american.gxt", {c.error}, Widen("已撤销本次安装所做的更改，游戏目录保持原样。"));
        ASSERT_EQ(g_notices.size(), 1u);
        const std::wstring& text = g_notices[0];
        const std::wstring reasonLine = Widen("原因：") + ReasonWithCode({c.error});
        EXPECT_EQ(text.find(Widen("无法写入 text\\american.gxt。\n\n") + reasonLine), 0u) << Narrow(text);
        if (c.hint) {
            // the line right under the reason, before the paragraph about the undone changes
            EXPECT_NE(text.find(reasonLine + L"\n" + kRunAsAdministrator + L"\n\n"), std::wstring::npos) << Narrow(text);
        } else {
            EXPECT_EQ(text.find(kRunAsAdministrator), std::wstring::npos) << Narrow(text);
        }
    }
    seams::ClearElevation();
    seams::SetNoticeSink(nullptr);
}

}  // namespace
}  // namespace vq
