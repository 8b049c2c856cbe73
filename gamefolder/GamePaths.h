#pragma once
// The paths of the game folder the installer tests, makes and writes, relative to the folder and
// beginning with a backslash, as GamePath takes them.

namespace vq::paths {

constexpr wchar_t kGameExe[] = L"\\gta_sa.exe";
// What a folder holds instead of the 1.0 game: the Steam release and the Definitive Edition.
constexpr wchar_t kSteamGameExe[] = L"\\gta-sa.exe";
constexpr wchar_t kDefinitiveGameExe[] = L"\\Gameface\\Binaries\\Win64\\SanAndreas.exe";
constexpr wchar_t kLoader[] = L"\\gta_cn.exe";  // its presence is the one sign of an installed patch
constexpr wchar_t kTextFolder[] = L"\\text";
constexpr wchar_t kModelsFolder[] = L"\\models";
constexpr wchar_t kAmericanGxt[] = L"\\text\\american.gxt";
constexpr wchar_t kSpanishGxt[] = L"\\text\\spanish.gxt";
// The player's own files, kept by the install before it replaces them, for the uninstall to put back.
constexpr wchar_t kAmericanKept[] = L"\\text\\american.gxt.orig";
constexpr wchar_t kSpanishKept[] = L"\\text\\spanish.gxt.orig";
constexpr wchar_t kFontsKept[] = L"\\models\\fonts.txd.orig";
constexpr wchar_t kFontsTxd[] = L"\\models\\fonts.txd";

// Every file the operations replace, and so every file that may have a temporary file beside it.
constexpr const wchar_t* kWrittenFiles[] = {kLoader, kAmericanGxt, kSpanishGxt, kFontsTxd};

}  // namespace vq::paths
