#pragma once
// The operations on the game folder, each run inside the click of its button.

namespace vq {

// Tells the game's version by the size of gta_sa.exe and, for version 1.0, writes the loader,
// the two text files and the default font textures; then opens the group's website.
void InstallPatch();

}  // namespace vq
