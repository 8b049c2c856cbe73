// The fuzz target of the payload readers: the GXT, texture dictionary and PE readers, and the
// soundness check the build runs on every block, on whatever bytes they are given.
// The first byte of an input picks the reader; for a texture dictionary the second byte picks
// the texture size it is read for; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/payload/Gxt.h"
#include "tools/payload/Pe.h"
#include "tools/payload/Soundness.h"
#include "tools/payload/Txd.h"

namespace {

struct Size {
    int width, height;
};
constexpr Size kTxdSizes[] = {{4, 4}, {8, 4}, {16, 16}, {64, 32}, {512, 512}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const unsigned reader = data[0] % 3;
    const Size txd = kTxdSizes[data[1] % (sizeof kTxdSizes / sizeof kTxdSizes[0])];
    const vq::Bytes file(data + 2, data + size);
    std::string fact;

    vq::CatalogueEntry entry{};
    switch (reader) {
    case 0: {
        std::vector<vq::GxtReadTable> tables;
        vq::ReadGxt(file, tables, fact);
        vq::ReadGxt(file, tables, fact, vq::kGxtTableCount);
        entry = vq::CatalogueOf(vq::PayloadId::PatchAmericanGxt);
        break;
    }
    case 1: {
        std::vector<vq::TxdTexture> textures;
        vq::ReadTxd(file, txd.width, txd.height, textures, fact);
        entry = vq::CatalogueOf(vq::PayloadId::StockFontsTxd);
        entry.texWidth = txd.width;
        entry.texHeight = txd.height;
        break;
    }
    default: {
        vq::PeFacts facts;
        vq::ReadPe(file, facts, fact);
        entry = vq::CatalogueOf(vq::PayloadId::LoaderExe);
        break;
    }
    }
    // The build's check, with the length that the catalogue would have to give for this file.
    entry.length = static_cast<int32_t>(file.size());
    vq::CheckBlock(entry, file);
    return 0;
}
