#pragma once
// The operations on the game folder, each run inside the click of its button.

namespace vq {

// True when the patch is installed: its loader is in the game folder, the one sign of it.
bool PatchInstalled();

// Tells the game's version by the size of gta_sa.exe and, for version 1.0, writes the loader,
// the two text files and the default font textures, keeping the player's own text and font files
// as "<name>.orig"; then opens the group's website. An install that fails part-way puts the
// folder back as it found it before it reports the failure.
void InstallPatch();

// Takes the patch out again: puts back the player's own text and font files where the install
// kept them, writes the stock English text and font textures where it did not, and removes the
// loader last.
void UninstallPatch();

// The five fonts the localised game can draw its Chinese text in, each one texture dictionary.
enum class FontVariant { CompatibleSd, LangmanYayuan, HuawenHupo, FangzhengZongyi, Default };

// Writes the variant's texture dictionary over models\fonts.txd and says which font is now in use.
// None of the three changes anything while the game runs from the folder.
void ReplaceFont(FontVariant variant);

}  // namespace vq
