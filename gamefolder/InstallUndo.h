#pragma once
// What an install has changed so far, so that an install that fails part-way can put the game
// folder back as it found it before it reports the failure.
//
// Nothing is copied on the way: before a file is replaced, its previous bytes are either absent,
// a block the installer carries (written back from the executable if need be), the player's own
// file kept once under "<name>.orig" for the uninstall (one rename), or, for a file that is none
// of these and has no kept copy to go to (another program's gta_cn.exe), an undo copy
// "<name>.vqundo" (one rename), which goes when the install has finished.
#include <cstddef>
#include <string>
#include <vector>

#include "GameFolder.h"

namespace vq {

// A file the install replaces: the block it writes there, where the player's own file is kept
// (nullptr: never kept), and every block the installer carries for that path.
struct ReplacedFile {
    const wchar_t* relative;
    PayloadId block;
    const wchar_t* kept;
    PayloadId carried[6];
    size_t carriedCount;
};

class InstallUndo {
public:
    InstallUndo() = default;
    InstallUndo(const InstallUndo&) = delete;
    InstallUndo& operator=(const InstallUndo&) = delete;

    // Creates a folder of the game folder (one that is there already is fine), noting whether
    // it was made here.
    Status MakeFolder(const wchar_t* relative);
    // Keeps what is at the file's path safe as above and writes the file's block there. On
    // failure `action` says what could not be done, for the notice.
    Status Replace(const ReplacedFile& file, const char** action);
    // The install has finished: the undo copies are removed (one that resists is put back by the
    // next run, see RemoveStaleTemporaries, so its bytes are never lost).
    void Finish();
    // The install has failed: every change is undone, the last first. Gives the paragraph for
    // the failure notice: that the folder is as it was, or each file that could not be put back
    // and where its previous bytes are; those are left where they are.
    std::wstring PutBack();

private:
    enum class Before {
        MadeFolder,  // the folder was not there
        Absent,      // no file was there
        Carried,     // a block the installer carries, other than the one written
        Kept,        // the player's own file, now under its kept name
        SetAside,    // another file, now under its undo name
    };
    struct Change {
        Before before;
        const wchar_t* relative;
        std::wstring saved;  // the kept or undo name, relative
        PayloadId previous;  // for Carried
        bool written;
    };
    std::vector<Change> changes_;
};

}  // namespace vq
