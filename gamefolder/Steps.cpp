#include "Steps.h"

#include <windows.h>

#include "Notice.h"
#include "Text.h"

namespace vq {

namespace {
constexpr wchar_t kUndoSuffix[] = L".vqundo";

std::wstring Upper(std::wstring s) {
    if (!s.empty()) CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// The path of an entry of a folder, relative to the game folder as the notices show it.
std::wstring Inside(const std::wstring& folder, const std::wstring& name) {
    return folder.empty() ? L"\\" + name : folder + L"\\" + name;
}

// True when `name` (in capitals) is one that an operation may write for the file `fileName` (in
// capitals): the file, its kept copies, its temporary name and where one of the patch's files is
// moved out of its way.
bool WrittenFor(const std::wstring& name, const std::wstring& fileName) {
    if (name.compare(0, fileName.size(), fileName) != 0) return false;
    const std::wstring rest = name.substr(fileName.size());
    if (rest.empty() || rest == L".ORIG" || rest == L".VQTMP" || rest == L".VQOLD" || rest == L".ORIG.VQOLD" ||
        rest == L".VQUNDO")
        return true;
    const std::wstring older = L".ORIG.";
    return rest.size() > older.size() && rest.compare(0, older.size(), older) == 0 &&
           rest.find_first_not_of(L"0123456789", older.size()) == std::wstring::npos;
}

}  // namespace

Status EnsureFolder(const std::wstring& relative, bool* madeIt) {
    const std::wstring path = GamePath(relative.c_str());
    Status made = MakeDirectory(path);
    if (madeIt) *madeIt = bool(made);
    if (made || made.error != ERROR_ALREADY_EXISTS) return made;
    // Something of that name is there: fine if it is a folder.
    return IsFolder(path) ? Status::Ok() : made;
}

Status RemoveIfPresent(const wchar_t* relative) {
    Status removed = RemoveFile(GamePath(relative));
    if (!removed && (removed.error == ERROR_FILE_NOT_FOUND || removed.error == ERROR_PATH_NOT_FOUND))
        return Status::Ok();
    return removed;
}

Status WriteBlock(const wchar_t* relative, PayloadId id) {
    return WriteFileBytes(GamePath(relative), LookupPayload(id));
}

bool GameFolderWritable() {
    if (!FolderWritable(RunDirectory())) return false;
    for (const std::wstring& folder : GameFolders())
        if (IsFolder(GamePath(folder.c_str())) && !FolderWritable(GamePath(folder.c_str()))) return false;
    return true;
}

bool RecoverUnfinishedRun(const FolderNames& names) {
    bool changed = false;
    for (const GameFile& file : GameFiles()) {
        const std::wstring folder = FolderOf(file.relative), path = GamePath(file.relative);
        // Only what the listing shows is looked at: a folder without leftovers costs nothing more.
        auto listed = [&](const std::wstring& leftover) { return names.Has(folder, NameOf(leftover)); };
        const std::wstring temporary = TemporaryPathFor(path);
        if (listed(temporary)) changed = bool(RemoveFile(temporary)) || changed;
        // Only the patch's files are ever moved out of the way; anything else of that name stays.
        for (const std::wstring& aside : {AsidePathFor(path), AsidePathFor(KeptPathFor(path))}) {
            if (!listed(aside)) continue;
            const Contents moved = ContentsOf(aside, file);
            if (moved.status && moved.holding == Holding::Patch) changed = bool(RemoveFile(aside)) || changed;
        }
        const std::wstring undo = path + kUndoSuffix;
        if (!listed(undo)) continue;
        const Contents now = ContentsOf(path, file);
        if (!now.status) continue;  // held by another program: left for a later run
        if (now.holding == Holding::Missing || now.holding == Holding::Stock || now.holding == Holding::Patch)
            changed = bool(MoveFileOver(undo, path)) || changed;
        else
            changed = bool(RenameFile(undo, OlderKeptPathFor(path, NextOlderKeptNumber(path)))) || changed;
    }
    return changed;
}

Outcome FolderNames::List(const std::wstring& folder) {
    if (names_.count(folder)) return Outcome::Ok();
    std::vector<std::wstring> names;
    if (Status s = ListFolder(GamePath(folder.c_str()), names); !s)
        return Tried(folder.empty() ? "无法读取游戏目录" : "无法读取", folder, s);
    names_[folder] = std::move(names);
    return Outcome::Ok();
}

Outcome FolderNames::ListFoldersOf(const std::vector<const GameFile*>& files) {
    if (Outcome listed = List(L""); !listed) return listed;
    for (const GameFile* file : files)
        if (Outcome listed = List(FolderOf(file->relative)); !listed) return listed;
    return Outcome::Ok();
}

bool FolderNames::Has(const std::wstring& folder, const std::wstring& name) const {
    const std::wstring upper = Upper(name);
    for (const std::wstring& entry : Of(folder))
        if (Upper(entry) == upper) return true;
    return false;
}

const std::vector<std::wstring>& FolderNames::Of(const std::wstring& folder) const {
    static const std::vector<std::wstring> none;
    const auto it = names_.find(folder);
    return it == names_.end() ? none : it->second;
}

std::vector<const GameFile*> AllGameFiles() {
    std::vector<const GameFile*> files;
    for (const GameFile& file : GameFiles()) files.push_back(&file);
    return files;
}

std::optional<CaseTwins> CaseTwinsIn(const std::vector<const GameFile*>& files, const FolderNames& names) {
    // Each folder with the names written in it: the files' names, and in the game folder the
    // names of the folders that hold them.
    std::map<std::wstring, std::vector<std::wstring>> written;
    for (const GameFile* file : files) {
        const std::wstring folder = FolderOf(file->relative);
        written[folder].push_back(Upper(NameOf(file->relative)));
        if (!folder.empty()) written[L""].push_back(Upper(NameOf(folder)));
    }
    for (const auto& [folder, fileNames] : written) {
        const std::vector<std::wstring>& entries = names.Of(folder);
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::wstring upper = Upper(entries[i]);
            bool ours = false;
            for (const std::wstring& fileName : fileNames) ours = ours || WrittenFor(upper, fileName);
            if (!ours) continue;
            for (size_t j = i + 1; j < entries.size(); ++j)
                if (Upper(entries[j]) == upper) return CaseTwins{Inside(folder, entries[i]), Inside(folder, entries[j])};
        }
    }
    return std::nullopt;
}

void ShowCaseTwins(const char* failureTitle, const CaseTwins& twins) {
    ShowNotice(ShownPath(twins.one) + Widen(" 和 ") + ShownPath(twins.other) +
                   Widen(" 的名称只有大小写不同，无法确定哪一个是游戏使用的文件，没有更改任何文件。\n\n"
                         "请删除其中一个或将其改名后重试。"),
               Widen(failureTitle));
}

}  // namespace vq
