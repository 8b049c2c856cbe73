#include "Changes.h"

#include <algorithm>
#include <map>

#include "Notice.h"
#include "Steps.h"
#include "Text.h"

namespace vq {

Changes::~Changes() {
    if (changes_.empty()) return;
    try {
        (void)PutBack();  // nobody is told here: whatever ended the operation reports it
    } catch (...) {
    }
}

void Changes::Remember(const std::wstring& relative, std::optional<PayloadId> block) {
    for (const Before& b : before_)
        if (b.relative == relative) return;
    before_.push_back({relative, StateOf(GamePath(relative.c_str())), block});
}

Outcome Changes::MakeFolder(const std::wstring& relative) {
    Remember(relative);
    bool made = false;
    const Status s = EnsureFolder(relative, &made);
    if (made) changes_.push_back({Kind::MadeFolder, relative, {}, false, {}});
    return Tried("无法创建文件夹", relative, s);
}

Outcome Changes::Rename(const char* action, const std::wstring& from, const std::wstring& to, bool backOverAnything) {
    Remember(from);
    Remember(to);
    const Status s = RenameFile(GamePath(from.c_str()), GamePath(to.c_str()));
    if (s) changes_.push_back({Kind::Renamed, from, to, backOverAnything, {}});
    return Tried(action, from, s);
}

Outcome Changes::SetAside(const std::wstring& relative, bool backOverAnything) {
    const std::wstring aside = AsidePathFor(relative);
    Outcome moved = Rename("无法移开", relative, aside, backOverAnything);
    if (moved) setAside_.push_back(aside);
    return moved;
}

Outcome Changes::Keep(const GameFile& file, const std::wstring& relative) {
    const std::wstring kept = KeptPathFor(relative), keptPath = GamePath(kept.c_str());
    if (FileExists(keptPath)) {
        const Contents copy = ContentsOf(keptPath, file);
        if (!copy.status) return Tried("无法读取", kept, copy.status);
        if (copy.holding == Holding::Patch) {
            // A kept copy of one of the patch's files is nobody's: it goes instead of moving aside
            // (back only to a free name, since the player's file takes that name next).
            if (Outcome o = SetAside(kept, false); !o) return o;
        } else {
            const std::wstring older = OlderKeptPathFor(relative, NextOlderKeptNumber(GamePath(relative.c_str())));
            if (Outcome o = Rename("无法保留原文件", kept, older, false); !o) return o;
        }
    }
    return Rename("无法保留原文件", relative, kept, true);
}

Outcome Changes::Replace(PayloadId block) {
    const GameFile& file = GameFileFor(block);
    const std::wstring relative = file.relative, path = GamePath(file.relative);
    const Contents before = ContentsOf(path, file);
    if (!before.status) return Tried("无法读取", relative, before.status);
    Remember(relative, before.block);
    switch (before.holding) {
    case Holding::Folder:  // the write refuses it, and nothing changes
    case Holding::Missing:
    case Holding::Stock:
        break;
    case Holding::Patch:
        // A file of an earlier release: the installer cannot write it again, so it is moved out of
        // the way, and goes once the operation has finished.
        if (!before.block)
            if (Outcome o = SetAside(relative, true); !o) return o;
        break;
    case Holding::Own:
        // A read-only file is never replaced, as the system itself would refuse.
        if (IsReadOnly(path)) return Tried("无法写入", relative, {ERROR_ACCESS_DENIED});
        if (Outcome o = Keep(file, relative); !o) return o;
        break;
    }
    // The write replaces the file whole or not at all: a failed one has nothing to undo.
    if (Status s = WriteBlock(file.relative, block); !s) return Tried("无法写入", relative, s);
    if (before.holding == Holding::Missing) changes_.push_back({Kind::Wrote, relative, {}, false, {}});
    if (before.block && before.block != block) changes_.push_back({Kind::Wrote, relative, {}, false, before.block});
    return Outcome::Ok();
}

void Changes::Commit() {
    changes_.clear();
    before_.clear();
    const std::vector<std::wstring> aside = std::move(setAside_);
    setAside_.clear();
    for (const std::wstring& relative : aside)
        (void)RemoveFile(GamePath(relative.c_str()));  // what cannot go now goes with the next run
}

std::wstring Changes::NotBack(const Before& before, const std::wstring& reason) const {
    if (before.block)
        return Widen("：未能写回原来的内容。原来的内容是安装程序所带的文件，卸载或更换字体时会再次写入。") + reason;
    if (before.state.kind == PathState::Kind::Missing)
        return Widen(IsFolder(GamePath(before.relative.c_str())) ? "：本次安装新建的文件夹，未能删除。"
                                                                 : "：本次安装新建的文件，未能删除。") +
               reason;
    for (const Before& other : before_)
        if (&other != &before && SameEntry(before.state, StateOf(GamePath(other.relative.c_str()))))
            return Widen("：原文件保存在 ") + ShownPath(other.relative) + Widen("。") + reason;
    return Widen("：未能恢复原样。") + reason;
}

Changes::PutBackResult Changes::PutBack() {
    // The undo, the last change first; a step that fails leaves its path as it is. Each change
    // is forgotten once its step has been tried: should an exception come on the way, the
    // destructor goes on from the step it interrupted and never repeats one that was done.
    std::map<std::wstring, Status> failed;
    while (!changes_.empty()) {
        const Change& c = changes_.back();
        const std::wstring path = GamePath(c.relative.c_str());
        Status s;
        switch (c.kind) {
        case Kind::MadeFolder: s = RemoveFolder(path); break;
        case Kind::Wrote:
            s = c.previous ? WriteBlock(c.relative.c_str(), *c.previous) : RemoveIfPresent(c.relative.c_str());
            break;
        case Kind::Renamed:
            s = c.backOverAnything ? MoveFileOver(GamePath(c.renamedTo.c_str()), path)
                                   : RenameFile(GamePath(c.renamedTo.c_str()), path);
            break;
        }
        if (!s) failed.emplace(c.relative, s);
        changes_.pop_back();
    }
    setAside_.clear();

    // Then each path is looked at again rather than taken to be back: a file whose block was
    // written again must be a file of the block's length; anything else the very entry it was.
    PutBackResult result;
    std::vector<bool> back(before_.size());
    for (size_t i = 0; i < before_.size(); ++i) {
        const Before& b = before_[i];
        const PathState now = StateOf(GamePath(b.relative.c_str()));
        back[i] = b.block ? now.kind == PathState::Kind::File &&
                                now.size == static_cast<uint64_t>(LookupPayload(*b.block).length)
                          : SameEntry(b.state, now);
    }
    // A path that was not there before and now holds another's bytes is named in that one's line.
    std::vector<bool> holdsAnother(before_.size());
    for (size_t i = 0; i < before_.size(); ++i) {
        if (back[i] || before_[i].block || before_[i].state.kind == PathState::Kind::Missing) continue;
        for (size_t j = 0; j < before_.size(); ++j)
            if (j != i && before_[j].state.kind == PathState::Kind::Missing &&
                SameEntry(before_[i].state, StateOf(GamePath(before_[j].relative.c_str()))))
                holdsAnother[j] = true;
    }
    for (size_t i = 0; i < before_.size(); ++i) {
        if (back[i] || holdsAnother[i]) continue;
        const auto failure = failed.find(before_[i].relative);
        const std::wstring reason =
            failure == failed.end() ? std::wstring() : Widen("原因：") + ReasonWithCode(failure->second);
        result.whole = false;
        result.unrestored += L"\n" + ShownPath(before_[i].relative) + NotBack(before_[i], reason);
    }
    before_.clear();
    return result;
}

}  // namespace vq
