#pragma once
// Steps shared by the operations: each returns the system's status, or the outcome with what it
// was doing, and the operation stops at the first one that fails and reports it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameFiles.h"
#include "Outcome.h"

namespace vq {

// Creates a folder of the game folder; one that is there already is fine. `made` (if given) says
// whether this call made it.
[[nodiscard]] Status EnsureFolder(const std::wstring& relative, bool* made = nullptr);
// Deletes a file of the game folder; one that is not there is fine.
[[nodiscard]] Status RemoveIfPresent(const wchar_t* relative);
// Writes a payload block over a file of the game folder (atomic replacement).
[[nodiscard]] Status WriteBlock(const wchar_t* relative, PayloadId id);

// True when the operations can write the game folder: a new file can be made in it and in each of
// its folders that the patch writes into, where they exist.
[[nodiscard]] bool GameFolderWritable();

// The names in the folders of the game folder that the operations look into, each folder listed
// once, by its path relative to the game folder (empty for the game folder itself).
class FolderNames {
public:
    // Lists the folders of the files, and the game folder itself (which holds those folders).
    [[nodiscard]] Outcome ListFoldersOf(const std::vector<const GameFile*>& files);
    const std::vector<std::wstring>& Of(const std::wstring& folder) const;
    // Whether the folder's listing has that name, ignoring case (as the system finds a file).
    bool Has(const std::wstring& folder, const std::wstring& name) const;

private:
    [[nodiscard]] Outcome List(const std::wstring& folder);
    std::map<std::wstring, std::vector<std::wstring>> names_;
};

// Two entries of one folder whose names differ only in case ("text\american.gxt" and
// "text\AMERICAN.GXT") where an operation may write either name: in a folder that tells such
// names apart (Wine on Linux, or a Windows folder with case sensitivity turned on) a write meant
// for one can land on the other. By their paths relative to the game folder.
struct CaseTwins {
    std::wstring one, other;
};
// The first such pair among the names the operation on `files` may write: each file's own name, its
// kept copies and temporary names, and the folders that hold the files; from the listed folders.
std::optional<CaseTwins> CaseTwinsIn(const std::vector<const GameFile*>& files, const FolderNames& names);
// Says that the operation stops because of them, before it has changed anything.
void ShowCaseTwins(const char* failureTitle, const CaseTwins& twins);

// Clears what a run that ended in the middle (killed, power cut) may have left beside the files
// that the operations write, as the listing of their folders shows it. Its temporary files are
// removed, and so are the patch's files it had moved out of the way. An undo copy "<name>.vqundo"
// (the installer's earlier releases set a file's previous bytes aside under that name while they
// installed) goes back over its file where that file is missing, the patch's own or the stock
// copy; beside anything else both stay, the undo copy kept as the next "<name>.orig.N". Each
// operation calls it before its first change; what cannot be cleared (another program holds it) is
// left alone. True when it changed anything (the listing is then out of date).
bool RecoverUnfinishedRun(const FolderNames& names);

// Every file the operations replace.
std::vector<const GameFile*> AllGameFiles();

}  // namespace vq
