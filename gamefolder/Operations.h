#pragma once
// The operations on the game folder, each run inside the click of its button.

namespace vq {

// True when the patch is installed: its loader is in the game folder, the one sign of it.
bool PatchInstalled();

// Tells the game's version by the size of gta_sa.exe and, for version 1.0, writes the loader,
// the two text files and the default font textures; then opens the group's website.
void InstallPatch();

// Takes the patch out again: writes back the game's own English text and font textures, puts
// back the game's own spanish.gxt where the install kept one, and removes the loader last.
void UninstallPatch();

// The five fonts the localised game can draw its Chinese text in, each one texture dictionary.
enum class FontVariant { CompatibleSd, LangmanYayuan, HuawenHupo, FangzhengZongyi, Default };

// Writes the variant's texture dictionary over models\fonts.txd and says which font is now in use.
void ReplaceFont(FontVariant variant);

}  // namespace vq
