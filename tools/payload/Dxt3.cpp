/*
 * Turns 8-bit alpha images into DXT3 block data through libsquish, with every pixel white, and
 * expands DXT3 alpha back to 8 bits. Blocks are stored row by row, each block row covering four
 * pixel rows, and both directions use that layout. CompressDxt3 compresses each block of one alpha
 * value only once per call and copies the cached result; PlaceDxt3 copies a compressed part into
 * the top-left corner of a larger compressed image.
 */
#include "tools/payload/Dxt3.h"

#include <squish.h>

#include <array>
#include <cstring>
#include <map>

namespace vq {

Bytes CompressDxt3(const AlphaImage& img) {
    // A 256 x 64 image has 64 x 16 blocks, so `out` holds 16384 bytes.
    const int bw = img.width / 4, bh = img.height / 4;
    Bytes out(static_cast<size_t>(bw) * bh * kDxtBlockBytes);
    // Blocks of one alpha value everywhere (most of the empty space and the glyph interiors)
    // come out the same each time: compress each such value once.
    std::map<uint8_t, std::array<uint8_t, kDxtBlockBytes>> uniform;
    squish::u8 rgba[64];
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            bool same = true;
            const uint8_t first = img.At(bx * 4, by * 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const uint8_t a = img.At(bx * 4 + x, by * 4 + y);
                    same = same && a == first;
                    // Pixel (x, y) of the block goes into squish's 64-byte RGBA array at 4 * (y *
                    // 4 + x), white with its own alpha.
                    uint8_t* p = rgba + 4 * (y * 4 + x);
                    p[0] = p[1] = p[2] = 255;
                    p[3] = a;
                }
            // Block (bx, by) is the (by * bw + bx)-th block of the output.
            uint8_t* dst = out.data() + (static_cast<size_t>(by) * bw + bx) * kDxtBlockBytes;
            if (same) {
                auto it = uniform.find(first);
                if (it == uniform.end()) {
                    std::array<uint8_t, kDxtBlockBytes> block{};
                    // The compressed form of a uniform block depends only on its alpha value, so
                    // it is stored under that value and later blocks of the same alpha copy it.
                    squish::Compress(rgba, block.data(), squish::kDxt3 | squish::kColourRangeFit);
                    it = uniform.emplace(first, block).first;
                }
                std::memcpy(dst, it->second.data(), kDxtBlockBytes);
            } else {
                squish::Compress(rgba, dst, squish::kDxt3 | squish::kColourRangeFit);
            }
        }
    return out;
}

void PlaceDxt3(Bytes& whole, int wholeWidth, const Bytes& part, int partWidth, int partHeight) {
    // A block row of the part is partWidth / 4 blocks long, but rows in `whole` are wholeWidth / 4
    // blocks apart; a 64-wide part in a 256-wide whole copies 256 bytes into every 1024.
    const size_t rowBytes = static_cast<size_t>(partWidth / 4) * kDxtBlockBytes;
    for (int by = 0; by < partHeight / 4; ++by)
        std::memcpy(whole.data() + static_cast<size_t>(by) * (wholeWidth / 4) * kDxtBlockBytes,
                    part.data() + by * rowBytes, rowBytes);
}

AlphaImage DecodeDxt3Alpha(const uint8_t* blocks, int width, int height) {
    AlphaImage img(width, height);
    const int bw = width / 4;
    for (int by = 0; by < height / 4; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            const uint8_t* b = blocks + (static_cast<size_t>(by) * bw + bx) * kDxtBlockBytes;
            for (int i = 0; i < 16; ++i) {
                // Pixel i's alpha is in byte i / 2, low nibble for even i; multiplying by 17
                // spreads 0..15 over 0..255, since 15 * 17 = 255.
                const int nibble = (b[i / 2] >> (4 * (i % 2))) & 0x0F;
                img.At(bx * 4 + i % 4, by * 4 + i / 4) = static_cast<uint8_t>(nibble * 17);
            }
        }
    return img;
}

}  // namespace vq
