#pragma once
// Administrator rights. Windows Vista and later give an administrator two tokens (UAC): programs
// run with the limited one unless the player confirms the system's elevation prompt. The game's
// own setup puts it under "C:\Program Files", which only an elevated program may write, while a
// game under D:\Games or in a Steam library can be written by anyone.
#include <string>

namespace vq {

// The kind of token the program runs with.
enum class Elevation {
    Full,         // elevated: the full one of an administrator's two tokens (after the elevation prompt)
    Limited,      // an administrator's limited token: the elevation prompt can give the full one
    Default,      // a token that is not split, which no prompt can raise: a standard user's, or with
                  // UAC off anyone's (an administrator's then has its full rights already)
    Unavailable,  // a system without UAC (Windows XP)
};

Elevation ProcessElevation();

// True when the program runs with administrator rights in effect: an elevated token on Vista and
// later, membership of the Administrators group on XP.
bool RunsElevated();

// Whether the program starts itself again through the elevation prompt: only with an
// administrator's limited token, never in a program that was started again already (so there is
// at most one new start, whatever happens), and only when the game folder cannot be written.
// `folderWritable` tries the folder; it is called only when its answer decides.
bool ShouldStartAgainElevated(Elevation elevation, bool startedAgain, bool (*folderWritable)());

// True when the command line carries the mark of a program started again by StartAgainElevated.
bool StartedAgainElevated(const wchar_t* commandLine);

// Starts this program again through the system's elevation prompt (the "runas" verb), in the
// same folder, marked as started again. True when the new program has been started; false when
// the player declined the prompt or it could not be shown (then this one goes on).
bool StartAgainElevated(const std::wstring& folder);

#ifdef VQ_TEST_SEAMS
// Only in the test build of the library: the kind of token the program is taken to run with.
namespace seams {
void SetElevation(Elevation elevation);
void ClearElevation();
}  // namespace seams
#endif

}  // namespace vq
