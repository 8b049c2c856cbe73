#pragma once
// The files of the game folder that the operations replace, each with the blocks the installer
// carries for it, all read from the catalogue (payload/Blocks.def); and what such a file holds.
#include <optional>
#include <string>
#include <vector>

#include "GameFolder.h"

namespace vq {

struct GameFile {
    const wchar_t* relative;          // its path in the game folder, beginning with a backslash
    PayloadId installed;              // the patch's file, which the install writes there
    std::optional<PayloadId> stock;   // the game's own, where the installer carries it
    std::vector<PayloadId> carried;   // every block for it, in the catalogue's order
    std::vector<EarlierFile> earlier; // the patch's files for it of earlier releases
};

// Every file the operations replace, in the order in which the install writes them (the
// catalogue's order of their first blocks).
const std::vector<GameFile>& GameFiles();
// The file that a block is written to.
const GameFile& GameFileFor(PayloadId block);
// The folders the install makes for those files, in the same order.
const std::vector<std::wstring>& GameFolders();

// What a file of the game folder holds, as far as the operations are concerned.
enum class Holding {
    Missing,  // no file of that name
    Folder,   // a folder in its place
    Stock,    // the game's own file, as the installer carries it
    Patch,    // one of the patch's files for it, of this release or an earlier one
    Own,      // anything else: the player's own, or another program's; never lost
};

struct [[nodiscard]] Contents {
    Status status;  // a file that is there but could not be read is a failure, never "own"
    Holding holding = Holding::Missing;
    // Which block, for Stock and Patch: the installer can write the same bytes again. None for
    // an earlier release's file, whose bytes the installer does not carry.
    std::optional<PayloadId> block;
};

// What the file at `path` holds; `path` is the file's own path or one of its kept copies.
Contents ContentsOf(const std::wstring& path, const GameFile& file);

// The player's own file, kept beside its place by the operation that replaced it ("<name>.orig"),
// and the older kept copies, each moved aside unchanged when a newer one took its name
// ("<name>.orig.1", "<name>.orig.2", ...).
std::wstring KeptPathFor(const std::wstring& path);
std::wstring OlderKeptPathFor(const std::wstring& path, int number);
// The number of the first free name for an older kept copy of the file at `path`.
int NextOlderKeptNumber(const std::wstring& path);
// Of the names of the file's folder, those of its older kept copies ("<name>.orig.<number>",
// with the file's name as the folder spells it).
std::vector<std::wstring> OlderKeptNames(const std::wstring& fileName, const std::vector<std::wstring>& names);

// Where an operation moves one of the patch's files (an earlier release's, or a kept copy holding
// one) out of the way of its write: removed once the operation has finished, moved back should it
// fail, removed by the next run should this one be killed.
std::wstring AsidePathFor(const std::wstring& path);

#ifdef VQ_TEST_SEAMS
namespace seams {
// Makes the earlier releases' files those of the test's choosing instead of the build's table.
void SetEarlierFiles(const std::vector<EarlierFile>& files);
}  // namespace seams
#endif

// The file's name alone, without its folder.
std::wstring NameOf(const std::wstring& path);
// The folder of a path: everything before its last backslash.
std::wstring FolderOf(const std::wstring& path);

}  // namespace vq
