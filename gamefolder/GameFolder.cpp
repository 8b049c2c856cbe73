#include "GameFolder.h"

#include <algorithm>
#include <vector>

#include "Handles.h"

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

void InitRunDirectory() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) { g_runDirectory.clear(); return; }
        if (n < buffer.size() - 1) { buffer.resize(n); break; }
        buffer.resize(buffer.size() * 2);
    }
    std::wstring path(buffer.begin(), buffer.end());
    size_t slash = path.find_last_of(L'\\');
    g_runDirectory = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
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

int32_t FileSizeOf(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW(SystemPath(path).c_str(), &data));
    if (!find.valid()) return -1;
    return static_cast<int32_t>(data.nFileSizeLow);
}

Status RemoveFile(const std::wstring& path) {
    if (Faulted(L"DeleteFileW", path) || !DeleteFileW(SystemPath(path).c_str())) return Status::Last();
    return Status::Ok();
}

Status MakeDirectory(const std::wstring& path) {
    if (Faulted(L"CreateDirectoryW", path) || !CreateDirectoryW(SystemPath(path).c_str(), nullptr)) return Status::Last();
    return Status::Ok();
}

std::wstring TemporaryPathFor(const std::wstring& path) { return path + kTemporarySuffix; }

Status WriteFileBytes(const std::wstring& path, PayloadBlock block) {
    if (path.empty()) return {ERROR_INVALID_PARAMETER};
    const std::wstring target = SystemPath(path);
    const std::wstring temporary = SystemPath(TemporaryPathFor(path));

    // A read-only file is never replaced, as the system itself would refuse.
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return {ERROR_ACCESS_DENIED};

    if (Faulted(L"CreateFileW", temporary)) return Status::Last();
    UniqueHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return Status::Last();

    auto abandon = [&](Status failure) {
        file.close();
        RemoveFile(temporary);
        return failure;
    };
    if (block.length > 0) {
        DWORD written = 0;
        if (Faulted(L"WriteFile", temporary) ||
            !WriteFile(file.get(), block.bytes, static_cast<DWORD>(block.length), &written, nullptr))
            return abandon(Status::Last());
        if (written != static_cast<DWORD>(block.length)) return abandon({ERROR_HANDLE_DISK_FULL});
    }
    if (Faulted(L"FlushFileBuffers", temporary) || !FlushFileBuffers(file.get())) return abandon(Status::Last());
    if (Faulted(L"CloseHandle", temporary) || !file.close()) return abandon(Status::Last());

    if (Status moved = MoveFileOver(temporary, target); !moved) {
        RemoveFile(temporary);
        return moved;
    }
    return Status::Ok();
}

bool FileEquals(const std::wstring& path, PayloadBlock block) {
    UniqueHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart != block.length) return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(block.length));
    DWORD read = 0;
    if (block.length > 0 &&
        (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size()))
        return false;
    return std::equal(bytes.begin(), bytes.end(), block.bytes);
}

Status RenameFile(const std::wstring& from, const std::wstring& to) {
    if (Faulted(L"MoveFileExW", from) ||
        !MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return Status::Last();
    return Status::Ok();
}

Status MoveFileOver(const std::wstring& from, const std::wstring& to) {
    if (Faulted(L"MoveFileExW", from) ||
        !MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Status::Last();
    return Status::Ok();
}

}  // namespace vq
