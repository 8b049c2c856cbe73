#pragma once
// The game folder (the folder of the installer's executable), the rule by which every path in it
// is built, and the file primitives the operations are made of. Paths are wide throughout.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EarlierReleases.h"
#include "PayloadStore.h"
#include "Status.h"

namespace vq {

// Takes the folder of the running executable; called once at start-up, which cannot go on without
// it. On failure (the system's error) RunDirectory stays as it was: empty in the installer.
[[nodiscard]] Status InitRunDirectory();
// The folder that holds the executable, without a trailing backslash.
const std::wstring& RunDirectory();
// RunDirectory followed directly by a relative path that begins with a backslash.
std::wstring GamePath(const wchar_t* relative);
// The form of a full path that the file functions accept at any length.
std::wstring SystemPath(const std::wstring& path);

// True when the directory search finds an entry of that name, file or folder.
bool FileExists(const std::wstring& path);
// True when there is a folder of that name.
bool IsFolder(const std::wstring& path);
// True when there is a file or folder of that name with the read-only attribute.
bool IsReadOnly(const std::wstring& path);
// Size of the entry (low 32 bits, signed), or -1 when there is none.
int32_t FileSizeOf(const std::wstring& path);
// Deletes one file. It counts only when the file is gone afterwards: one the system says it
// deleted but that is still there (held open by another program, or undeletable) is a failure.
Status RemoveFile(const std::wstring& path);
// Creates one folder (no intermediate folders).
Status MakeDirectory(const std::wstring& path);
// Removes one empty folder.
Status RemoveFolder(const std::wstring& path);

// The name of the temporary file that WriteFileBytes writes beside its target.
std::wstring TemporaryPathFor(const std::wstring& path);

// Replaces the file at path with the block's bytes, atomically and durably: the bytes go with one
// write call into a temporary file in the same folder, which is flushed and then moved over the
// target. On failure the target is as it was (or still absent) and no temporary file is left.
// A read-only target, or a folder in its place, is not replaced. Never creates a folder.
Status WriteFileBytes(const std::wstring& path, PayloadBlock block);

// Which of the blocks the file at path holds exactly: the index of the first such block, or -1
// when it holds none of them, when there is no such file, or for a folder (as `found` says); and
// failing that, which of the files known by their length and SHA-256 alone (an earlier release's)
// it is. A file that is there but cannot be read is a failure, never "none of them". The file is
// read once, in pieces, and only as far as some block of its length still matches, or whole when
// its length is that of a known file (then its digest is taken on the way); a file of no such
// length is not read at all.
struct [[nodiscard]] BlockMatch {
    enum class Found { Missing, Folder, File };
    Status status;
    int index = -1;
    Found found = Found::Missing;
    int knownIndex = -1;  // the known file it is, when it holds none of the blocks
};
BlockMatch MatchingBlock(const std::wstring& path, const std::vector<PayloadBlock>& blocks,
                         const std::vector<EarlierFile>& known = {});

// True when a new file can be made in the folder: one of a name no other file has is created and
// deleted again (nothing else tells reliably: access lists do not know about a virus scanner's or
// the system's own protection of a folder).
bool FolderWritable(const std::wstring& folder);

// The names of the entries of a folder, files and folders, as the system spells them; none for a
// folder that is not there, or a file in its place.
Status ListFolder(const std::wstring& folder, std::vector<std::wstring>& names);

// What is at a path, as far as telling whether it is still what it was: nothing, a folder or a
// file, which one (its volume and index, which a rename keeps), its size and last write time.
// Asked without opening the file for reading, so a file another program holds is answered too;
// where the system does not say which file it is, `index` is empty and the rest must do.
struct PathState {
    enum class Kind { Missing, Folder, File, Unknown };
    Kind kind = Kind::Missing;
    std::optional<std::pair<DWORD, uint64_t>> index;  // volume serial number, file index
    uint64_t size = 0;
    uint64_t lastWrite = 0;
};
PathState StateOf(const std::wstring& path);
// True when both describe the same entry, unchanged.
bool SameEntry(const PathState& a, const PathState& b);

// Renames a file to a name that must not exist yet.
Status RenameFile(const std::wstring& from, const std::wstring& to);
// Moves a file over another in one step, replacing it (or to a name that does not exist yet).
Status MoveFileOver(const std::wstring& from, const std::wstring& to);

// Every open, read, move and removal of a file above is tried again while the system answers
// that another program holds the file (a virus scanner, an indexer or a sync client opening a
// file for a moment): after a short pause that grows each time, for about two seconds in all,
// then the failure stands. Nothing waits unless a call has failed.
constexpr DWORD kHeldFilePauses[] = {10, 20, 40, 80, 160, 320, 640, 730};

#ifdef VQ_TEST_SEAMS
// Only in the test build of the library (gamefolder_seams), never in the installer.
namespace seams {
// Asked before each system call by which a primitive reads or changes the folder (each piece of
// a read, and the folder test too); call names the system function and path the file it acts on
// (for a move, its source) as the caller gave it. A nonzero answer makes that call fail with that
// error code, without it being made and without the pauses of a held file: it stands for a
// failure that outlasted them.
using FileFault = DWORD (*)(const wchar_t* call, const std::wstring& path);
void SetFileFault(FileFault fault);
// Makes RunDirectory a folder of the test's choosing.
void SetRunDirectory(const std::wstring& folder);
}  // namespace seams
#endif

}  // namespace vq
