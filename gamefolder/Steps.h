#pragma once
// Steps shared by the operations: each returns the system's status, and the operation stops at
// the first one that fails and reports it.
#include "GameFolder.h"

namespace vq {

// Creates a folder of the game folder; one that is there already is fine. `made` (if given) says
// whether this call made it.
Status EnsureFolder(const wchar_t* relative, bool* made = nullptr);
// Deletes a file of the game folder; one that is not there is fine.
Status RemoveIfPresent(const wchar_t* relative);
// Writes a payload block over a file of the game folder (atomic replacement).
Status WriteBlock(const wchar_t* relative, PayloadId id);
// The name of the undo copy of a file: the file's previous bytes, set aside by an install that has
// not finished yet (see InstallUndo.h).
std::wstring UndoPathFor(const std::wstring& path);
// Clears what a run ended in the middle (killed, power cut) may have left beside the files that
// the operations write: its temporary files are removed, and an undo copy, which only an
// unfinished install leaves, is moved back over its file, so that the bytes it holds are never
// lost. Each operation calls it first; what cannot be cleared (another run is writing it) is left
// alone.
void RemoveStaleTemporaries();

}  // namespace vq
