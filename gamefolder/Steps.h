#pragma once
// Steps shared by the operations: each returns the system's status, and the operation stops at
// the first one that fails and reports it.
#include <string>

#include "GameFolder.h"

namespace vq {

// Creates a folder of the game folder; one that is there already is fine. `made` (if given) says
// whether this call made it.
[[nodiscard]] Status EnsureFolder(const std::wstring& relative, bool* made = nullptr);
// Deletes a file of the game folder; one that is not there is fine.
[[nodiscard]] Status RemoveIfPresent(const wchar_t* relative);
// Writes a payload block over a file of the game folder (atomic replacement).
[[nodiscard]] Status WriteBlock(const wchar_t* relative, PayloadId id);

// Clears what a run that ended in the middle (killed, power cut) may have left beside the files
// that the operations write. Its temporary files are removed. An undo copy "<name>.vqundo" (the
// installer's earlier releases set a file's previous bytes aside under that name while they
// installed) goes back over its file where that file is missing, the patch's own or the stock
// copy; beside anything else both stay, the undo copy kept as the next "<name>.orig.N". Each
// operation calls it first; what cannot be cleared (another program holds it) is left alone.
void RecoverUnfinishedRun();

}  // namespace vq
