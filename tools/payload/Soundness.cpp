/*
 * Runs the build's soundness check on one block. It checks the catalogue length first, then the
 * reader for the block's format, and returns that reader's first failing fact unchanged. A text
 * block must hold exactly kGxtTableCount tables. An executable must also carry the loader's image
 * size.
 */
#include "tools/payload/Soundness.h"

#include "tools/payload/Gxt.h"
#include "tools/payload/Pe.h"
#include "tools/payload/Txd.h"

#include <cstdio>

namespace vq {

std::string CheckBlock(const CatalogueEntry& entry, const Bytes& block) {
    if (block.size() != static_cast<size_t>(entry.length))
        return "length is " + std::to_string(block.size()) + " bytes, expected " + std::to_string(entry.length);
    std::string fact;
    switch (entry.format) {
        case PayloadFormat::Txd: {
            std::vector<TxdTexture> textures;
            if (!ReadTxd(block, entry.texWidth, entry.texHeight, textures, fact)) return fact;
            break;
        }
        case PayloadFormat::Gxt: {
            std::vector<GxtReadTable> tables;
            if (!ReadGxt(block, tables, fact, kGxtTableCount)) return fact;
            break;
        }
        case PayloadFormat::Executable: {
            PeFacts pe;
            if (!ReadPe(block, pe, fact)) return fact;
            // The image size must equal both kLoaderImageSize and the block's length. Together
            // with the length check above, this ties the catalogue length to that figure.
            if (pe.imageSize != kLoaderImageSize || pe.imageSize != block.size()) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "image size is 0x%X, expected 0x%X (the block's length)", pe.imageSize,
                              kLoaderImageSize);
                return buf;
            }
            break;
        }
    }
    return {};
}

}  // namespace vq
