#include "Changes.h"

#include "Notice.h"
#include "Steps.h"
#include "Text.h"

namespace vq {

Status Changes::MakeFolder(const std::wstring& relative) {
    bool made = false;
    Status s = EnsureFolder(relative, &made);
    if (made) changes_.push_back({Kind::MadeFolder, relative, {}, false, false, {}});
    return s;
}

Status Changes::Rename(const std::wstring& from, const std::wstring& to, bool backOverAnything) {
    Status s = RenameFile(GamePath(from.c_str()), GamePath(to.c_str()));
    if (s) changes_.push_back({Kind::Renamed, from, to, backOverAnything, false, {}});
    return s;
}

Status Changes::Replace(PayloadId block, const char** action) {
    const GameFile& file = GameFileFor(block);
    const std::wstring relative = file.relative, path = GamePath(file.relative);
    *action = "无法读取";
    const Contents before = ContentsOf(path, file);
    if (!before.status) return before.status;
    switch (before.holding) {
    case Holding::Folder:  // the write refuses it, and nothing changes
    case Holding::Nothing:
    case Holding::Stock:
    case Holding::Patch:
        break;
    case Holding::Own: {
        // A read-only file is never replaced, as the system itself would refuse.
        *action = "无法写入";
        if (IsReadOnly(path)) return {ERROR_ACCESS_DENIED};
        *action = "无法保留原文件";
        const std::wstring kept = KeptPathFor(relative);
        if (FileExists(GamePath(kept.c_str()))) {
            const std::wstring older = OlderKeptPathFor(relative, NextOlderKeptNumber(path));
            if (Status s = Rename(kept, older, false); !s) return s;
        }
        if (Status s = Rename(relative, kept, true); !s) return s;
        break;
    }
    }
    *action = "无法写入";
    // The write replaces the file whole or not at all: a failed one has nothing to undo.
    if (Status s = WriteBlock(file.relative, block); !s) return s;
    if (before.holding == Holding::Nothing) changes_.push_back({Kind::Wrote, relative, {}, false, true, {}});
    if ((before.holding == Holding::Stock || before.holding == Holding::Patch) && before.block != block)
        changes_.push_back({Kind::Wrote, relative, {}, false, false, before.block});
    return Status::Ok();
}

Changes::PutBackResult Changes::PutBack() {
    PutBackResult result;
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
        const Change& c = *it;
        const std::wstring path = GamePath(c.relative.c_str());
        Status s;
        const char* what = nullptr;
        switch (c.kind) {
        case Kind::MadeFolder:
            s = RemoveFolder(path);
            what = "：本次安装新建的文件夹，未能删除。";
            break;
        case Kind::Wrote:
            if (c.previousAbsent) {
                s = RemoveIfPresent(c.relative.c_str());
                what = "：本次安装新建的文件，未能删除。";
            } else {
                s = WriteBlock(c.relative.c_str(), c.previous);
                what = "：未能写回原来的内容。原来的内容是安装程序所带的文件，卸载或更换字体时会再次写入。";
            }
            break;
        case Kind::Renamed:
            s = c.backOverAnything ? MoveFileOver(GamePath(c.renamedTo.c_str()), path)
                                   : RenameFile(GamePath(c.renamedTo.c_str()), path);
            break;
        }
        if (s) continue;
        result.whole = false;
        result.unrestored += L"\n" + ShownPath(c.relative);
        if (what) result.unrestored += Widen(what);
        else result.unrestored += Widen("：原文件保存在 ") + ShownPath(c.renamedTo) + Widen("。");
        result.unrestored += Widen("原因：") + ReasonWithCode(s);
    }
    changes_.clear();
    return result;
}

}  // namespace vq
