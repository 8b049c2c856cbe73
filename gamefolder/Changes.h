#pragma once
// What an operation has changed in the game folder so far, so that one that fails part-way puts
// the folder back as it found it before it reports the failure (the install, a font button).
//
// Nothing is copied on the way: before a file is replaced, its previous bytes are either absent,
// a block the installer carries (written back from the executable if need be), one of the files
// of an earlier release of the patch (moved out of the way, and removed once the operation has
// finished), or the player's own, which are kept beside it under "<name>.orig" (one rename; an
// older kept copy there moves aside, unchanged, to the next free "<name>.orig.N" first, and a
// kept copy that holds one of the patch's files is nobody's and goes instead). Kept copies stay
// when the operation succeeds; the uninstall gives them back.
//
// The undo is the default: changes that are not committed are put back when the Changes goes,
// whatever ends the operation (a failed step, or an exception on its way to the window's barrier).
#include <string>
#include <vector>

#include "GameFiles.h"
#include "Outcome.h"

namespace vq {

class Changes {
public:
    Changes() = default;
    ~Changes();
    Changes(const Changes&) = delete;
    Changes& operator=(const Changes&) = delete;

    // Creates a folder of the game folder (one that is there already is fine), noting whether
    // it was made here.
    Outcome MakeFolder(const std::wstring& relative);
    // Writes the block over its file, keeping what is there first as above.
    Outcome Replace(PayloadId block);

    // The operation has finished: the changes stay, and the files of the patch's that were moved
    // out of the way go.
    void Commit();

    // What PutBack made of the changes.
    struct PutBackResult {
        bool whole = true;        // every path the operation changed is as it was before
        std::wstring unrestored;  // otherwise each one that is not, and where its bytes are
    };
    // The operation has failed: every change is undone, the last first. Then every path the
    // operation changed is looked at again: what is not as it was before the first change is
    // listed, with where its bytes are now, and is left where it is.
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
        std::optional<PayloadId> previous;  // Wrote: the block that was there; none when nothing was
    };
    // A path the operation changes, as it was before the first change to it.
    struct Before {
        std::wstring relative;
        PathState state;
        std::optional<PayloadId> block;  // the block it held, which the undo writes again
    };

    // Notes what is at the path before it is first changed.
    void Remember(const std::wstring& relative, std::optional<PayloadId> block = {});
    // A file renamed, and so moved back. A file that moved out of the way of a block goes back over
    // whatever is written there; a kept copy that moved aside only to a free name (another might
    // have taken that name by then, should moving it back have failed).
    Outcome Rename(const char* action, const std::wstring& from, const std::wstring& to, bool backOverAnything);
    // Moves one of the patch's files out of the way until the operation has finished; the undo
    // moves it back over anything (the file's own name, where a block is written next) or only to
    // a free name (a kept copy's, which the player's file takes next).
    Outcome SetAside(const std::wstring& relative, bool backOverAnything);
    // Keeps the player's own file at `relative` as its kept copy.
    Outcome Keep(const GameFile& file, const std::wstring& relative);
    // The undo's report on one path that is not back as it was.
    std::wstring NotBack(const Before& before, const std::wstring& reason) const;

    std::vector<Change> changes_;
    std::vector<Before> before_;
    std::vector<std::wstring> setAside_;
};

}  // namespace vq
