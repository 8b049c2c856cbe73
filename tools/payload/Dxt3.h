#pragma once
// DXT3 for glyph sheets: the colour is white everywhere and the glyph lies in the alpha, which
// DXT3 keeps explicitly at 4 bits a pixel. Compression goes through libsquish.
//
// One DXT3 block, 16 bytes, for 4 x 4 pixels: 8 bytes of alpha (4 bits a pixel, rows top to
// bottom, the low nibble first), then a DXT1 colour block (u16 colour 0, u16 colour 1, u32 of
// 2-bit indices).
#include "tools/payload/Bytes.h"

#include <cstdint>
#include <vector>

namespace vq {

constexpr size_t kDxtBlockBytes = 16;

// An 8-bit alpha image, row by row.
struct AlphaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> a;
    AlphaImage() = default;
    AlphaImage(int w, int h) : width(w), height(h), a(static_cast<size_t>(w) * h, 0) {}
    uint8_t& At(int x, int y) { return a[static_cast<size_t>(y) * width + x]; }
    uint8_t At(int x, int y) const { return a[static_cast<size_t>(y) * width + x]; }
};

// White pixels with the image's alpha, compressed; width and height are multiples of 4.
Bytes CompressDxt3(const AlphaImage& image);
// Writes the blocks of `part` (a compressed image of part.width x part.height) into `whole`
// (compressed, `wholeWidth` pixels wide) with the part's top-left corner at (0, 0).
void PlaceDxt3(Bytes& whole, int wholeWidth, const Bytes& part, int partWidth, int partHeight);
// The alpha channel of a DXT3 image, expanded to 8 bits.
AlphaImage DecodeDxt3Alpha(const uint8_t* blocks, int width, int height);

}  // namespace vq
