#pragma once
// What an operation has changed in the game folder so far, so that one that fails part-way can
// put the folder back as it found it before it reports the failure (the install, a font button).
//
// Nothing is copied on the way: before a file is replaced, its previous bytes are either absent,
// a block the installer carries (written back from the executable if need be), or the player's
// own, which are kept beside it under "<name>.orig" (one rename; an older kept copy there moves
// aside, unchanged, to the next free "<name>.orig.N" first). Kept copies stay when the operation
// succeeds; the uninstall gives them back.
#include <string>
#include <vector>

#include "GameFiles.h"

namespace vq {

class Changes {
public:
    Changes() = default;
    Changes(const Changes&) = delete;
    Changes& operator=(const Changes&) = delete;

    // Creates a folder of the game folder (one that is there already is fine), noting whether
    // it was made here.
    [[nodiscard]] Status MakeFolder(const std::wstring& relative);
    // Writes the block over its file, keeping what is there first as above. On failure `action`
    // says what could not be done, for the notice.
    [[nodiscard]] Status Replace(PayloadId block, const char** action);

    // What PutBack made of the changes.
    struct PutBackResult {
        bool whole = true;        // the folder is as it was before the first change
        std::wstring unrestored;  // otherwise each file not put back, and where its bytes are
    };
    // The operation has failed: every change is undone, the last first. What cannot be put back
    // is left where it is and listed.
    PutBackResult PutBack();

private:
    enum class Kind {
        MadeFolder,  // a folder that was not there: removed
        Wrote,       // a file written over nothing or over a block the installer carries
        Renamed,     // a file renamed: moved back
    };
    struct Change {
        Kind kind;
        std::wstring relative;   // the folder, the file written, or the file's name before the rename
        std::wstring renamedTo;  // Renamed: its name after it
        bool backOverAnything;   // Renamed: moved back over whatever is at its first name by then
        bool previousAbsent;     // Wrote: nothing was there
        PayloadId previous;      // Wrote: the block that was there
    };
    // A file renamed, and so moved back. A file that moved out of the way of a block goes back over
    // whatever is written there; a kept copy that moved aside only to a free name (another might
    // have taken that name by then, should moving it back have failed).
    [[nodiscard]] Status Rename(const std::wstring& from, const std::wstring& to, bool backOverAnything);
    std::vector<Change> changes_;
};

}  // namespace vq
