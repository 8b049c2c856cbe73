#include "BlockCheck.h"
#include "Changes.h"
#include "GamePaths.h"
#include "Notice.h"
#include "Operations.h"
#include "RunningGame.h"
#include "Steps.h"
#include "Text.h"
#include "Website.h"

namespace vq {

using namespace paths;

namespace {

// Version classes by the size of gta_sa.exe, compared as a signed 32-bit number.
constexpr int32_t kVersion10Above = 13000000;   // sizes above this and ...
constexpr int32_t kVersion10UpTo = 14386176;    // ... up to this are version 1.0; above: 1.1

constexpr char kVersionTitle[] = "主程序检测";
constexpr char kFailureTitle[] = "安装失败";

// Without the 1.0 game's program the folder may hold another release of the game: the notice
// names the one found, or says that none is there.
void ShowMissingGameNotice() {
    if (FileExists(GamePath(kSteamGameExe))) {
        ShowNotice("检测到Steam版圣安地列斯（gta-sa.exe），我们的汉化补丁仅支持1.0，请先将游戏降级到1.0。", kVersionTitle);
    } else if (FileExists(GamePath(kDefinitiveGameExe))) {
        ShowNotice("检测到圣安地列斯终极版（Definitive Edition），我们的汉化补丁仅支持原版1.0。", kVersionTitle);
    } else {
        ShowNotice("gta_sa.exe找不到，这是圣安地列斯的主程序，请确认你把安装程序放在了游戏目录下！", "找不到主程序");
    }
}

}  // namespace

void InstallPatch() {
    const std::wstring game = GamePath(kGameExe);
    if (!FileExists(game)) {
        ShowMissingGameNotice();
        return;
    }
    if (FileSizeOf(game) > kVersion10UpTo) {
        ShowNotice("这是1.1的游戏主程序，但是我们的汉化补丁并不支持1.1，所以，请使用1.0的圣安地列斯。", kVersionTitle);
        return;
    }
    if (FileSizeOf(game) <= kVersion10Above) {
        ShowNotice("未知版本，我们的汉化补丁仅支持1.0，所以，请确认是1.0的圣安地列斯。", kVersionTitle);
        return;
    }
    // The blocks are checked before anything else is said: a damaged installer installs nothing.
    std::vector<PayloadId> blocks;
    for (const GameFile& file : GameFiles()) blocks.push_back(file.installed);
    if (const std::optional<PayloadId> damaged = FirstDamaged(blocks)) return ShowDamagedInstaller(*damaged);
    ShowNotice("这是1.0的游戏主程序，我们的汉化补丁支持1.0，所以，游戏愉快。", kVersionTitle);
    if (StopWhileGameRuns()) return;

    // Either every step is done, or the folder is put back as it was before the failure is shown.
    Changes changes;
    auto fail = [&](const Outcome& failed) {
        const Changes::PutBackResult back = changes.PutBack();
        ShowFileFailure(kFailureTitle, failed.action, failed.relative.c_str(), failed.status,
                        back.whole ? Widen("已撤销本次安装所做的更改，游戏目录保持原样。")
                                   : Widen("本次安装所做的更改未能全部撤销，以下文件未能恢复原样：") + back.unrestored);
    };
    const std::vector<const GameFile*> files = AllGameFiles();
    FolderNames names;
    if (Outcome listed = names.ListFoldersOf(files); !listed) return fail(listed);
    if (const std::optional<CaseTwins> twins = CaseTwinsIn(files, names)) return ShowCaseTwins(kFailureTitle, *twins);
    (void)RecoverUnfinishedRun(names);
    for (const std::wstring& folder : GameFolders())
        if (Outcome made = changes.MakeFolder(folder); !made) return fail(made);
    for (const GameFile& file : GameFiles())
        if (Outcome written = changes.Replace(file.installed); !written) return fail(written);
    changes.Commit();

    ShowNotice("汉化安装成功完成!", "安装提示");
    OpenWebsite(kWebsiteAddress);
}

}  // namespace vq
