#include "GameFolder.h"

#include <algorithm>
#include <vector>

#include "Owners.h"
#include "ProcessImage.h"

namespace vq {
namespace {

std::wstring g_runDirectory;

constexpr wchar_t kTemporarySuffix[] = L".vqtmp";

// Below this length the plain form works with every file function (CreateDirectory is the
// strictest: MAX_PATH less room for an 8.3 name).
constexpr size_t kPlainPathLimit = MAX_PATH - 12;

#ifdef VQ_TEST_SEAMS
seams::FileFault g_fault = nullptr;
#endif

// True when a test has the next system call fail; the call is then not made and the thread's
// last error holds the chosen code. Always false in the installer.
bool Faulted([[maybe_unused]] const wchar_t* call, [[maybe_unused]] const std::wstring& path) {
#ifdef VQ_TEST_SEAMS
    if (DWORD error = g_fault ? g_fault(call, path) : ERROR_SUCCESS) {
        SetLastError(error);
        return true;
    }
#endif
    return false;
}

}  // namespace

#ifdef VQ_TEST_SEAMS
void seams::SetFileFault(FileFault fault) { g_fault = fault; }
void seams::SetRunDirectory(const std::wstring& folder) { g_runDirectory = folder; }
#endif

Status InitRunDirectory() {
    if (Faulted(L"GetModuleFileNameW", std::wstring())) return Status::Last();
    const ProcessImage self = ThisProgramImage();
    if (!self.status) return self.status;
    const size_t slash = self.path.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash == 0) return Status{ERROR_BAD_PATHNAME};
    g_runDirectory = self.path.substr(0, slash);
    return Status::Ok();
}

const std::wstring& RunDirectory() { return g_runDirectory; }

std::wstring GamePath(const wchar_t* relative) { return g_runDirectory + relative; }

std::wstring SystemPath(const std::wstring& path) {
    if (path.size() < kPlainPathLimit || path.compare(0, 4, L"\\\\?\\") == 0) return path;
    if (path.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + path.substr(2);
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
    return path;
}

bool FileExists(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(SystemPath(path).c_str(), &data));
    return find.valid();
}

namespace {

DWORD AttributesOf(const std::wstring& path) { return GetFileAttributesW(SystemPath(path).c_str()); }

// True when the system says there is nothing of that name (a file that is being deleted while
// another program still holds it is there until that program lets it go).
bool Gone(const std::wstring& path) {
    if (AttributesOf(path) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The answers by which the system says that another program has the file open in a way that
// keeps this call out, or has it on its way out (Windows often says "access denied" for both).
bool HeldByAnotherProgram(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// Makes a call, and again after each pause of kHeldFilePauses while the file is held. False with
// the thread's last error set when the call failed.
template <class Call>
bool Retrying(Call call) {
    for (DWORD pause : kHeldFilePauses) {
        if (call()) return true;
        const DWORD error = GetLastError();
        if (!HeldByAnotherProgram(error)) return false;
        Sleep(pause);
    }
    return call();
}

// One call of a primitive: a test's fault first, then the call as above.
template <class Call>
bool Attempt(const wchar_t* name, const std::wstring& path, Call call) {
    return !Faulted(name, path) && Retrying(call);
}

}  // namespace

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsReadOnly(const std::wstring& path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

int32_t FileSizeOf(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(SystemPath(path).c_str(), &data));
    if (!find.valid()) return -1;
    return static_cast<int32_t>(data.nFileSizeLow);
}

Status RemoveFile(const std::wstring& path) {
    const std::wstring target = SystemPath(path);
    bool said = false;  // the system has said once that it deleted the file
    const bool removed = Attempt(L"DeleteFileW", path, [&] {
        if (DeleteFileW(target.c_str())) said = true;
        else if (!said) return false;
        if (Gone(path)) return true;
        // Said to be deleted, but still there: held by another program (it goes when that program
        // lets it go), or not deletable at all.
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    });
    return removed ? Status::Ok() : Status::Last();
}

Status MakeDirectory(const std::wstring& path) {
    if (Faulted(L"CreateDirectoryW", path) || !CreateDirectoryW(SystemPath(path).c_str(), nullptr)) return Status::Last();
    return Status::Ok();
}

Status RemoveFolder(const std::wstring& path) {
    const std::wstring target = SystemPath(path);
    if (!Attempt(L"RemoveDirectoryW", path, [&] { return RemoveDirectoryW(target.c_str()) != FALSE; }))
        return Status::Last();
    return Status::Ok();
}

std::wstring TemporaryPathFor(const std::wstring& path) { return path + kTemporarySuffix; }

Status WriteFileBytes(const std::wstring& path, PayloadBlock block) {
    if (path.empty()) return {ERROR_INVALID_PARAMETER};
    // A read-only file or a folder is never replaced, as the system itself would refuse.
    if (const DWORD attributes = AttributesOf(path);
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return {ERROR_ACCESS_DENIED};
    const std::wstring temporary = TemporaryPathFor(path);

    // The temporary file goes again unless it has been moved over the target, whatever ends the
    // write (a failed call, or an exception on its way out). The failure is the one reported; a
    // temporary file that cannot be removed now holds nobody's bytes and goes with the next run
    // (RecoverUnfinishedRun).
    struct Temporary {
        const std::wstring& path;
        UniqueHandle file;
        bool gone = false;  // moved over the target, or never made
        ~Temporary() {
            if (gone) return;
            file.close();
            try {
                (void)RemoveFile(path);
            } catch (...) {
            }
        }
    } temp{temporary, {}};
    if (!Attempt(L"CreateFileW", temporary, [&] {
            temp.file = UniqueHandle(CreateFileW(SystemPath(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            return temp.file.valid();
        })) {
        temp.gone = true;
        return Status::Last();
    }

    if (block.length > 0) {
        DWORD written = 0;
        if (Faulted(L"WriteFile", temporary) ||
            !WriteFile(temp.file.get(), block.bytes, static_cast<DWORD>(block.length), &written, nullptr))
            return Status::Last();
        if (written != static_cast<DWORD>(block.length)) return {ERROR_HANDLE_DISK_FULL};
    }
    if (Faulted(L"FlushFileBuffers", temporary) || !FlushFileBuffers(temp.file.get())) return Status::Last();
    if (Faulted(L"CloseHandle", temporary) || !temp.file.close()) return Status::Last();

    const Status moved = MoveFileOver(temporary, path);
    temp.gone = bool(moved);
    return moved;
}

BlockMatch MatchingBlock(const std::wstring& path, const std::vector<PayloadBlock>& blocks,
                         const std::vector<EarlierFile>& known) {
    // One question to the file system for what is there (on an install into a folder without the
    // files, the only one).
    const DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES && Gone(path)) return {Status::Ok(), -1, BlockMatch::Found::Missing};
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {Status::Ok(), -1, BlockMatch::Found::Folder};
    UniqueHandle file;
    if (!Attempt(L"CreateFileW", path, [&] {
            file = UniqueHandle(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
            return file.valid();
        })) {
        // Gone since it was looked at: it holds none of the blocks.
        if (Gone(path)) return {Status::Ok(), -1, BlockMatch::Found::Missing};
        return {Status::Last(), -1, BlockMatch::Found::File};
    }
    const auto failed = [] { return BlockMatch{Status::Last(), -1, BlockMatch::Found::File}; };
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) return failed();
    // The blocks still in the running: those of the file's length whose bytes matched so far; and
    // the known files of its length, whose digest is taken while the file is read.
    std::vector<size_t> candidates, knownCandidates;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].length == size.QuadPart) candidates.push_back(i);
    for (size_t i = 0; i < known.size(); ++i)
        if (known[i].length == size.QuadPart) knownCandidates.push_back(i);
    const BlockMatch none{Status::Ok(), -1, BlockMatch::Found::File};
    if (candidates.empty() && knownCandidates.empty()) return none;

    constexpr DWORD kPiece = 1 << 20;
    std::vector<unsigned char> piece(static_cast<size_t>(std::min<LONGLONG>(size.QuadPart, kPiece)));
    Sha256 digest;
    for (LONGLONG done = 0; done < size.QuadPart;) {
        const DWORD want = static_cast<DWORD>(std::min<LONGLONG>(size.QuadPart - done, kPiece));
        DWORD read = 0;
        const auto readPiece = [&] { return ReadFile(file.get(), piece.data(), want, &read, nullptr) != FALSE; };
        if (!Attempt(L"ReadFile", path, readPiece)) return failed();
        if (read != want) return {{ERROR_HANDLE_EOF}, -1, BlockMatch::Found::File};  // shortened while read
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                        [&](size_t i) {
                                            return !std::equal(piece.begin(), piece.begin() + want,
                                                               blocks[i].bytes + done);
                                        }),
                         candidates.end());
        if (!knownCandidates.empty()) digest.Update(piece.data(), want);
        if (candidates.empty() && knownCandidates.empty()) return none;
        done += want;
    }
    if (!candidates.empty()) return {Status::Ok(), static_cast<int>(candidates.front()), BlockMatch::Found::File};
    const Sha256Digest sha256 = digest.Finish();
    for (size_t i : knownCandidates)
        if (known[i].sha256 == sha256) return {Status::Ok(), -1, BlockMatch::Found::File, static_cast<int>(i)};
    return none;
}

bool FolderWritable(const std::wstring& folder) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::wstring probe = folder + L"\\vq-write-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(attempt) + L".tmp";
        if (Faulted(L"CreateFileW", probe)) return false;
        UniqueHandle file(CreateFileW(SystemPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (file.valid()) return true;
        if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

Status ListFolder(const std::wstring& folder, std::vector<std::wstring>& names) {
    names.clear();
    if (Faulted(L"FindFirstFileW", folder)) return Status::Last();
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(SystemPath(folder + L"\\*").c_str(), &data));
    if (!find.valid()) {
        // Nothing there, or a file in the folder's place: no names (the write into it fails later).
        const Status failed = Status::Last();
        if (failed.error == ERROR_FILE_NOT_FOUND || failed.error == ERROR_PATH_NOT_FOUND || Gone(folder) ||
            !IsFolder(folder))
            return Status::Ok();
        return failed;
    }
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find.get(), &data));
    if (GetLastError() != ERROR_NO_MORE_FILES) return Status::Last();
    return Status::Ok();
}

PathState StateOf(const std::wstring& path) {
    PathState state;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        state.kind = missing ? PathState::Kind::Missing : PathState::Kind::Unknown;
        return state;
    }
    const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    state.kind = folder ? PathState::Kind::Folder : PathState::Kind::File;
    state.size = folder ? 0 : (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    state.lastWrite = folder ? 0
                             : (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                   data.ftLastWriteTime.dwLowDateTime;
    // Opened for its attributes alone, which no other program's sharing keeps out.
    UniqueHandle entry(CreateFileW(SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (entry.valid() && GetFileInformationByHandle(entry.get(), &info))
        state.index = {info.dwVolumeSerialNumber,
                       (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return state;
}

bool SameEntry(const PathState& a, const PathState& b) {
    if (a.kind == PathState::Kind::Unknown || a.kind != b.kind) return false;
    if (a.kind == PathState::Kind::Missing) return true;
    if (a.index && b.index && *a.index != *b.index) return false;
    return a.size == b.size && a.lastWrite == b.lastWrite;
}

Status RenameFile(const std::wstring& from, const std::wstring& to) {
    const std::wstring source = SystemPath(from), target = SystemPath(to);
    if (!Attempt(L"MoveFileExW", from,
                 [&] { return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE; }))
        return Status::Last();
    return Status::Ok();
}

Status MoveFileOver(const std::wstring& from, const std::wstring& to) {
    const std::wstring source = SystemPath(from), target = SystemPath(to);
    if (!Attempt(L"MoveFileExW", from, [&] {
            return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
                   FALSE;
        }))
        return Status::Last();
    return Status::Ok();
}

}  // namespace vq
