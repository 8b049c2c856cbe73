#pragma once
// The ten payload blocks: their ids, their target paths in the game folder and their exact lengths.
// Shared by the installer (PayloadStore) and the host tools that make and check the blocks.
#include <cstddef>
#include <cstdint>

namespace vq {

enum class PayloadId : int {
    LoaderExe,
    PatchAmericanGxt,
    PatchSpanishGxt,
    FontsTxdDefault,
    FontsTxdCompatibleSd,
    FontsTxdLangmanYayuan,
    FontsTxdHuawenHupo,
    FontsTxdFangzhengZongyi,
    StockAmericanGxt,
    StockFontsTxd,
};
constexpr int kPayloadCount = 10;

enum class PayloadFormat { Executable, Gxt, Txd };

struct CatalogueEntry {
    PayloadId id;
    const char* name;        // also the file name of the block in the build: <name>.bin
    const char* target;      // relative path in the game folder, beginning with a backslash
    int32_t length;          // exact length in bytes
    PayloadFormat format;
    int texWidth, texHeight; // texture dictionaries only
};

constexpr CatalogueEntry kCatalogue[kPayloadCount] = {
    {PayloadId::LoaderExe, "LoaderExe", "\\gta_cn.exe", 290816, PayloadFormat::Executable, 0, 0},
    {PayloadId::PatchAmericanGxt, "PatchAmericanGxt", "\\text\\american.gxt", 691768, PayloadFormat::Gxt, 0, 0},
    {PayloadId::PatchSpanishGxt, "PatchSpanishGxt", "\\text\\spanish.gxt", 738268, PayloadFormat::Gxt, 0, 0},
    {PayloadId::FontsTxdDefault, "FontsTxdDefault", "\\models\\fonts.txd", 16777512, PayloadFormat::Txd, 4096, 2048},
    {PayloadId::FontsTxdCompatibleSd, "FontsTxdCompatibleSd", "\\models\\fonts.txd", 4194600, PayloadFormat::Txd, 2048, 1024},
    {PayloadId::FontsTxdLangmanYayuan, "FontsTxdLangmanYayuan", "\\models\\fonts.txd", 16777512, PayloadFormat::Txd, 4096, 2048},
    {PayloadId::FontsTxdHuawenHupo, "FontsTxdHuawenHupo", "\\models\\fonts.txd", 16777512, PayloadFormat::Txd, 4096, 2048},
    {PayloadId::FontsTxdFangzhengZongyi, "FontsTxdFangzhengZongyi", "\\models\\fonts.txd", 16777512, PayloadFormat::Txd, 4096, 2048},
    {PayloadId::StockAmericanGxt, "StockAmericanGxt", "\\text\\american.gxt", 738256, PayloadFormat::Gxt, 0, 0},
    {PayloadId::StockFontsTxd, "StockFontsTxd", "\\models\\fonts.txd", 524584, PayloadFormat::Txd, 512, 512},
};

constexpr const CatalogueEntry& CatalogueOf(PayloadId id) { return kCatalogue[static_cast<int>(id)]; }

}  // namespace vq
