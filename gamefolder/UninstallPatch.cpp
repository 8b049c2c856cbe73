#include "BlockCheck.h"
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

// What the uninstall does to one file the install replaced. Only the patch's bytes and the game's
// own are ever written over or removed; anything else in the file's place (another program's
// file, written since the install) stays, and so does the kept copy beside it.
//  - A kept copy goes back over the file in one move where the file is missing, the patch's own
//    or the game's own; it is not touched before that move. A kept copy, older or not, that holds
//    one of the patch's files is nobody's and is removed. A folder at a kept copy's name is the
//    player's, never a kept copy.
//  - Without one, the game's own file is written where the file is missing or the patch's; the
//    patch's file that the game has no file for (the loader, spanish.gxt) is removed.
struct GiveBack {
    const GameFile* file = nullptr;
    std::vector<std::wstring> nobodysCopies;  // kept copies holding the patch's files: removed
    bool keptGoesBack = false;                 // "<name>.orig" moves back over the file
    bool patchThere = false;                   // the file is one of the patch's
    enum class Then { Leave, WriteStock, Remove } then = Then::Leave;

    // True when it takes something of the patch's out or puts something of the player's back.
    bool UndoesThePatch() const { return patchThere || keptGoesBack || !nobodysCopies.empty(); }
};

// Reads what is there for one file and decides; changes nothing.
Outcome Survey(const GameFile& file, const FolderNames& names, GiveBack& plan) {
    plan.file = &file;
    const std::wstring relative = file.relative, path = GamePath(file.relative);
    const std::wstring folder = FolderOf(relative);
    const std::wstring kept = KeptPathFor(relative), keptPath = GamePath(kept.c_str());
    bool hasKept = false;
    if (FileExists(keptPath) && !IsFolder(keptPath)) {
        const Contents copy = ContentsOf(keptPath, file);
        if (!copy.status) return Tried("无法读取", kept, copy.status);
        if (copy.holding == Holding::Patch) plan.nobodysCopies.push_back(kept);
        else hasKept = true;
    }
    for (const std::wstring& name : OlderKeptNames(NameOf(relative), names.Of(folder))) {
        const std::wstring older = folder + L"\\" + name;
        const Contents copy = ContentsOf(GamePath(older.c_str()), file);
        if (!copy.status) return Tried("无法读取", older, copy.status);
        if (copy.holding == Holding::Patch) plan.nobodysCopies.push_back(older);
    }
    const Contents now = ContentsOf(path, file);
    if (!now.status) return Tried("无法读取", relative, now.status);
    plan.patchThere = now.holding == Holding::Patch;
    if (hasKept) {
        plan.keptGoesBack =
            now.holding == Holding::Missing || now.holding == Holding::Patch || now.holding == Holding::Stock;
    } else if (now.holding == Holding::Patch || now.holding == Holding::Missing) {
        if (file.stock) plan.then = GiveBack::Then::WriteStock;
        else if (now.holding == Holding::Patch) plan.then = GiveBack::Then::Remove;
    }
    return Outcome::Ok();
}

Outcome Carry(const GiveBack& plan) {
    const GameFile& file = *plan.file;
    const std::wstring relative = file.relative, path = GamePath(file.relative);
    for (const std::wstring& copy : plan.nobodysCopies)
        if (Outcome o = Tried("无法删除", copy, RemoveFile(GamePath(copy.c_str()))); !o) return o;
    if (plan.keptGoesBack) {
        const std::wstring kept = KeptPathFor(relative);
        return Tried("无法恢复原文件", relative, MoveFileOver(GamePath(kept.c_str()), path));
    }
    switch (plan.then) {
    case GiveBack::Then::Leave: break;
    case GiveBack::Then::WriteStock: return Tried("无法写入", relative, WriteBlock(file.relative, *file.stock));
    case GiveBack::Then::Remove: return Tried("无法删除", relative, RemoveIfPresent(file.relative));
    }
    return Outcome::Ok();
}

}  // namespace

bool PatchInstalled() { return FileExists(GamePath(kLoader)); }

// The files go back in the reverse of the install's order, so the loader goes last: an uninstall
// that stops part-way leaves the patch counted as installed and can simply be run again. Before
// the first change the files are read in that order until one shows something of the patch's to
// take out or put back; when none does, the folder is left as it is. The rest are read in their
// turn.
void UninstallPatch() {
    const std::vector<const GameFile*> files = AllGameFiles();
    if (StopWhileGameRuns()) return;
    auto fail = [](const Outcome& failed) {
        ShowFileFailure(kFailureTitle, failed.action, failed.relative.c_str(), failed.status);
    };
    FolderNames names;
    if (Outcome listed = names.ListFoldersOf(files); !listed) return fail(listed);
    if (const std::optional<CaseTwins> twins = CaseTwinsIn(files, names)) return ShowCaseTwins(kFailureTitle, *twins);
    if (RecoverUnfinishedRun(names)) {
        // Listed again: clearing what a killed run left may have added a kept copy.
        names = FolderNames();
        if (Outcome listed = names.ListFoldersOf(files); !listed) return fail(listed);
    }

    std::vector<GiveBack> plans(files.size());
    std::vector<bool> surveyed(files.size());
    bool undoesThePatch = false;
    for (size_t i = files.size(); i-- > 0 && !undoesThePatch;) {
        if (Outcome read = Survey(*files[i], names, plans[i]); !read) return fail(read);
        surveyed[i] = true;
        undoesThePatch = plans[i].UndoesThePatch();
    }
    if (!undoesThePatch) {
        ShowNotice("程序检测到你没有安装汉化补丁，无法完成卸载！", "找不到相关文件");
        return;
    }
    // Every stock block it may write is checked before the first change.
    std::vector<PayloadId> mayWrite;
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i]->stock && (!surveyed[i] || plans[i].then == GiveBack::Then::WriteStock))
            mayWrite.push_back(*files[i]->stock);
    if (const std::optional<PayloadId> damaged = FirstDamaged(mayWrite)) return ShowDamagedInstaller(*damaged);
    for (size_t i = files.size(); i-- > 0;) {
        if (!surveyed[i])
            if (Outcome read = Survey(*files[i], names, plans[i]); !read) return fail(read);
        if (Outcome done = Carry(plans[i]); !done) return fail(done);
    }

    ShowNotice("汉化卸载成功完成！", "卸载提示");
}

}  // namespace vq
