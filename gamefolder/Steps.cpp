#include "Steps.h"

#include "GamePaths.h"
#include "Operations.h"

namespace vq {

bool PatchInstalled() { return FileExists(GamePath(paths::kLoader)); }

Status EnsureFolder(const wchar_t* relative) {
    const std::wstring path = GamePath(relative);
    Status made = MakeDirectory(path);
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

void RemoveStaleTemporaries() {
    for (const wchar_t* relative : paths::kWrittenFiles) RemoveFile(TemporaryPathFor(GamePath(relative)));
}

Status WriteBlock(const wchar_t* relative, PayloadId id) {
    return WriteFileBytes(GamePath(relative), LookupPayload(id));
}

}  // namespace vq
