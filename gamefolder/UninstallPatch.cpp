#include "GameFiles.h"
#include "GamePaths.h"
#include "Notice.h"
#include "Operations.h"
#include "RunningGame.h"
#include "Steps.h"

namespace vq {

using namespace paths;

namespace {

constexpr char kFailureTitle[] = "卸载失败";

// A step that failed: what could not be done to which file, and why.
struct Failure {
    const char* action = nullptr;
    std::wstring relative;
    Status status;
    explicit operator bool() const { return !status; }
};

// Whether the patch has left anything in the folder beside its loader: one of its files in place
// of a game file, or a kept copy of the player's. Then an uninstall has work to do even when the
// loader itself is gone (a virus scanner took it).
Failure FindWhatThePatchLeft(bool* found) {
    *found = false;
    for (const GameFile& file : GameFiles()) {
        const std::wstring path = GamePath(file.relative);
        if (FileExists(KeptPathFor(path))) *found = true;
        const Contents now = ContentsOf(path, file);
        if (!now.status) return {"无法读取", file.relative, now.status};
        if (now.holding == Holding::Patch) *found = true;
        if (*found) return {};
    }
    return {};
}

// One file the install replaced, given back. Only the patch's bytes and the game's own are ever
// written over or removed; anything else in the file's place (another program's file, written
// since the install) stays, and so does the kept copy beside it.
//  - A kept copy goes back over the file in one move where the file is missing, the patch's own
//    or the game's own; it is not touched before that move. A kept copy that holds one of the
//    patch's files is nobody's and is removed.
//  - Without one, the game's own file is written where the file is missing or the patch's; the
//    patch's file that the game has no file for (the loader, spanish.gxt) is removed.
Failure GiveBack(const GameFile& file) {
    const std::wstring relative = file.relative, path = GamePath(file.relative);
    const std::wstring keptRelative = KeptPathFor(relative), kept = GamePath(keptRelative.c_str());
    bool hasKept = FileExists(kept) && !IsFolder(kept);
    if (hasKept) {
        const Contents copy = ContentsOf(kept, file);
        if (!copy.status) return {"无法读取", keptRelative, copy.status};
        if (copy.holding == Holding::Patch) {
            if (Status s = RemoveFile(kept); !s) return {"无法删除", keptRelative, s};
            hasKept = false;
        }
    }
    const Contents now = ContentsOf(path, file);
    if (!now.status) return {"无法读取", relative, now.status};
    const bool replaceable =
        now.holding == Holding::Nothing || now.holding == Holding::Patch || now.holding == Holding::Stock;
    if (hasKept) {
        if (!replaceable) return {};
        return {"无法恢复原文件", relative, MoveFileOver(kept, path)};
    }
    if (now.holding == Holding::Patch || now.holding == Holding::Nothing) {
        if (file.stock) return {"无法写入", relative, WriteBlock(file.relative, *file.stock)};
        return {"无法删除", relative, RemoveIfPresent(file.relative)};
    }
    return {};
}

}  // namespace

bool PatchInstalled() { return FileExists(GamePath(kLoader)); }

// The files go back in the reverse of the install's order, so the loader goes last: an uninstall
// that stops part-way leaves the patch counted as installed and can simply be run again.
void UninstallPatch() {
    const bool loaderThere = PatchInstalled();
    if (!loaderThere) {
        // Looking for what the patch left reads the files: the running game is named first.
        if (StopWhileGameRuns()) return;
        bool found = false;
        if (Failure f = FindWhatThePatchLeft(&found))
            return ShowFailure(kFailureTitle, f.action, f.relative.c_str(), f.status);
        if (!found) {
            ShowNotice("程序检测到你没有安装汉化补丁，无法完成卸载！", "找不到相关文件");
            return;
        }
    }
    if (loaderThere && StopWhileGameRuns()) return;
    RecoverUnfinishedRun();
    const std::vector<GameFile>& files = GameFiles();
    for (auto file = files.rbegin(); file != files.rend(); ++file)
        if (Failure f = GiveBack(*file)) return ShowFailure(kFailureTitle, f.action, f.relative.c_str(), f.status);

    ShowNotice("汉化卸载成功完成！", "卸载提示");
}

}  // namespace vq
