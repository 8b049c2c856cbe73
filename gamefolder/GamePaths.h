#pragma once
// The paths of the game folder the installer looks at beside the files it replaces (those come
// from the catalogue, see GameFiles.h), relative to the folder and beginning with a backslash, as
// GamePath takes them.

namespace vq::paths {

constexpr wchar_t kGameExe[] = L"\\gta_sa.exe";
// What a folder holds instead of the 1.0 game: the Steam release and the Definitive Edition.
constexpr wchar_t kSteamGameExe[] = L"\\gta-sa.exe";
constexpr wchar_t kDefinitiveGameExe[] = L"\\Gameface\\Binaries\\Win64\\SanAndreas.exe";
constexpr wchar_t kLoader[] = L"\\gta_cn.exe";  // its presence is the sign of an installed patch

}  // namespace vq::paths
