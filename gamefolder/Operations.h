#pragma once
// The operations on the game folder, each run inside the click of its button.
//
// None of them ever loses a file of the player's: bytes that are neither the game's own file as
// the installer carries it nor one of the patch's files are never overwritten or removed unless
// they are kept first, as "<name>.orig" (an older kept copy moving aside to "<name>.orig.N").
#include "PayloadStore.h"

namespace vq {

// True when the patch is installed: its loader is in the game folder.
bool PatchInstalled();

// Tells the game's version by the size of gta_sa.exe and, for version 1.0, writes the loader,
// the two text files and the default font textures, keeping the player's own files first; then
// opens the group's website. An install that fails part-way puts the folder back as it found it
// before it reports the failure.
void InstallPatch();

// Takes the patch out again: puts back the player's kept files where the patch's (or the game's
// own) are in their place, writes the game's own text and font files over the patch's where
// nothing was kept, and removes the patch's loader last. It works too when the loader alone is
// gone (a virus scanner took it) but the patch's files or kept copies are still there.
void UninstallPatch();

// One of the fonts the localised game can draw its Chinese text in: its texture dictionary and
// the message that names it.
struct FontVariant {
    PayloadId block;
    const char* message;
};

// Writes the font's texture dictionary over models\fonts.txd (keeping another program's fonts
// first) and says which font is now in use. None of the three changes anything while the game
// runs from the folder.
void ReplaceFont(const FontVariant& font);

}  // namespace vq
