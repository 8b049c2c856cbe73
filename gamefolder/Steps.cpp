#include "Steps.h"

#include "GameFiles.h"
#include "GamePaths.h"
#include "Operations.h"

namespace vq {

namespace {
constexpr wchar_t kUndoSuffix[] = L".vqundo";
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

void RecoverUnfinishedRun() {
    for (const GameFile& file : GameFiles()) {
        const std::wstring path = GamePath(file.relative);
        (void)RemoveFile(TemporaryPathFor(path));
        const std::wstring undo = path + kUndoSuffix;
        if (!FileExists(undo)) continue;
        const Contents now = ContentsOf(path, file);
        if (!now.status) continue;  // held by another program: left for a later run
        if (now.holding == Holding::Nothing || now.holding == Holding::Stock || now.holding == Holding::Patch)
            (void)MoveFileOver(undo, path);
        else
            (void)RenameFile(undo, OlderKeptPathFor(path, NextOlderKeptNumber(path)));
    }
}

}  // namespace vq
