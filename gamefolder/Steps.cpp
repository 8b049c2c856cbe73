#include "Steps.h"

#include "GamePaths.h"
#include "Operations.h"

namespace vq {

namespace {
constexpr wchar_t kUndoSuffix[] = L".vqundo";
}  // namespace

bool PatchInstalled() { return FileExists(GamePath(paths::kLoader)); }

Status EnsureFolder(const wchar_t* relative, bool* madeIt) {
    const std::wstring path = GamePath(relative);
    Status made = MakeDirectory(path);
    if (madeIt) *madeIt = bool(made);
    if (made || made.error != ERROR_ALREADY_EXISTS) return made;
    // Something of that name is there: fine if it is a folder.
    DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Status::Ok();
    return made;
}

Status RemoveIfPresent(const wchar_t* relative) {
    Status removed = RemoveFile(GamePath(relative));
    if (!removed && removed.error == ERROR_FILE_NOT_FOUND) return Status::Ok();
    return removed;
}

std::wstring UndoPathFor(const std::wstring& path) { return path + kUndoSuffix; }

void RemoveStaleTemporaries() {
    for (const wchar_t* relative : paths::kWrittenFiles) {
        const std::wstring path = GamePath(relative);
        RemoveFile(TemporaryPathFor(path));
        if (const std::wstring undo = UndoPathFor(path); FileExists(undo)) MoveFileOver(undo, path);
    }
}

Status WriteBlock(const wchar_t* relative, PayloadId id) {
    return WriteFileBytes(GamePath(relative), LookupPayload(id));
}

}  // namespace vq
