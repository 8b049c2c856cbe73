#pragma once
// Steps shared by the operations: each returns the system's status, and the operation stops at
// the first one that fails and reports it.
#include "GameFolder.h"

namespace vq {

// Creates a folder of the game folder; one that is there already is fine.
Status EnsureFolder(const wchar_t* relative);
// Deletes a file of the game folder; one that is not there is fine.
Status RemoveIfPresent(const wchar_t* relative);
// Writes a payload block over a file of the game folder (atomic replacement).
Status WriteBlock(const wchar_t* relative, PayloadId id);
// Removes the temporary files that a run ended in the middle of a write (killed, power cut) may
// have left beside the files that the operations write. Each operation calls it first; a
// temporary file that cannot be removed (another run is writing it) is left alone.
void RemoveStaleTemporaries();

}  // namespace vq
