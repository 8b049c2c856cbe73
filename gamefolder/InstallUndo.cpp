/*
 * Records each change an install makes, in order, so that it can be undone. MakeFolder and Replace
 * append Change entries to changes_. After them, Finish drops the undo copies or PutBack reverses
 * every entry; both empty the list, so it is done only once.
 */
#include "InstallUndo.h"

#include "Notice.h"
#include "Steps.h"
#include "Text.h"

namespace vq {
namespace {

// Drops one leading backslash for the notice, so "\models\x" shows as "models\x"; an empty path
// stays empty.
std::wstring Shown(const std::wstring& relative) {
    return !relative.empty() && relative[0] == L'\\' ? relative.substr(1) : relative;
}

}  // namespace

Status InstallUndo::MakeFolder(const wchar_t* relative) {
    bool made = false;
    Status s = EnsureFolder(relative, &made);
    // Only a folder made by this call is noted, so PutBack never removes one that was already
    // there; PutBack reads neither the block nor the flag for MadeFolder.
    if (made) changes_.push_back({Before::MadeFolder, relative, {}, PayloadId::LoaderExe, true});
    return s;
}

Status InstallUndo::Replace(const ReplacedFile& file, const char** action) {
    *action = "无法写入";
    const std::wstring path = GamePath(file.relative);
    Change change{Before::Absent, file.relative, {}, file.block, false};
    bool record = true;
    if (FileExists(path)) {
        DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
        PayloadBlock carried[6];
        for (size_t i = 0; i < file.carriedCount; ++i) carried[i] = LookupPayload(file.carried[i]);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            record = false;  // a folder in the file's place: the write fails and nothing changes
        } else if (int match = MatchingBlock(path, carried, file.carriedCount); match >= 0) {
            // Bytes the installer can write again whenever they are needed.
            change.before = Before::Carried;
            change.previous = file.carried[match];
            // If the matched carried block is the one about to be written, there is no change to
            // undo.
            record = change.previous != file.block;  // the same bytes again: nothing to undo
        } else {
            // A read-only file is never replaced, as the system itself would refuse.
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
                return {ERROR_ACCESS_DENIED};
            // Made once: a kept copy that is there already is never overwritten.
            const bool keep = file.kept && !FileExists(GamePath(file.kept));
            change.before = keep ? Before::Kept : Before::SetAside;
            change.saved = keep ? std::wstring(file.kept) : UndoPathFor(file.relative);
            // The action names the keep step only while the rename runs; after it, a failure is a
            // write failure again.
            if (keep) *action = "无法保留原文件";
            if (Status moved = RenameFile(path, GamePath(change.saved.c_str())); !moved) return moved;
            *action = "无法写入";
        }
    }
    // The change is recorded before the write, so a renamed original is still moved back if the
    // write then fails; written marks whether the new bytes landed.
    if (record) changes_.push_back(change);
    Status written = WriteBlock(file.relative, file.block);
    if (written && record) changes_.back().written = true;
    return written;
}

void InstallUndo::Finish() {
    for (const Change& c : changes_)
        if (c.before == Before::SetAside) RemoveFile(GamePath(c.saved.c_str()));
    changes_.clear();
}

std::wstring InstallUndo::PutBack() {
    std::wstring unrestored;
    // Last change first, so files go back before their folder is removed and RemoveFolder finds it
    // empty.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        const Change& c = *it;
        const std::wstring path = GamePath(c.relative);
        Status s;
        const char* what = nullptr;
        switch (c.before) {
        case Before::MadeFolder:
            s = RemoveFolder(path);
            what = "：本次安装新建的文件夹，未能删除。";
            break;
        case Before::Absent:
            // An entry that was never written is skipped, so another program's file is never
            // removed.
            if (c.written && FileExists(path)) s = RemoveFile(path);
            what = "：本次安装新建的文件，未能删除。";
            break;
        case Before::Carried:
            if (c.written) s = WriteBlock(c.relative, c.previous);
            what = "：未能写回原来的内容。原来的内容是安装程序所带的文件，卸载或更换字体时会再次写入。";
            break;
        case Before::Kept:
        case Before::SetAside:
            s = MoveFileOver(GamePath(c.saved.c_str()), path);
            what = nullptr;
            break;
        }
        // A case that does nothing leaves s default, and that counts as success.
        if (s) continue;
        unrestored += L"\n" + Shown(c.relative);
        if (what) unrestored += Widen(what);
        else unrestored += Widen("：原文件保存在 ") + Shown(c.saved) + Widen("。");
        unrestored += Widen("原因：") + ReasonWithCode(s);
    }
    changes_.clear();
    if (unrestored.empty()) return Widen("已撤销本次安装所做的更改，游戏目录保持原样。");
    return Widen("本次安装所做的更改未能全部撤销，以下文件未能恢复原样：") + unrestored;
}

}  // namespace vq
