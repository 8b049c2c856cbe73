#pragma once
// The one mapping between the patch text's bytes and the glyph grid of the font sheets.
//
// Grid: the texture is cut into square cells, 64 x 64 pixels in the 4096 x 2048 sheets and
// 32 x 32 in the 2048 x 1024 sheet (the same grid at half scale): 64 columns, 32 rows. The
// 16 x 16 cells of the top-left square hold the Latin sheet. The other 1792 cells, taken row by
// row from the top, left to right, skipping the Latin square, are glyph cells 0..1791; glyph
// cell g holds the g-th character of assets/glyphs/chars.txt.
//
// Text: glyph g is written as two bytes, lead 0x80 + g / 128 (0x80..0x8D), then trail
// 0x80 + g % 128 (0x80..0xFF). Bytes below 0x80 are the Latin sheet's own characters.
#include <cstdint>

namespace vq {

constexpr int kGridColumns = 64;
constexpr int kGridRows = 32;
constexpr int kLatinCells = 16;  // the Latin square is 16 x 16 cells
constexpr int kGlyphCount = kGridColumns * kGridRows - kLatinCells * kLatinCells;  // 1792
constexpr uint8_t kGlyphByteBase = 0x80;
constexpr int kGlyphsPerLead = 128;

struct Cell { int column, row; };

constexpr Cell GlyphCell(int g) {
    // Rows 0..15 have 48 glyph cells (right of the Latin square), the rows below 64.
    constexpr int upper = (kGridColumns - kLatinCells) * kLatinCells;
    if (g < upper) return {kLatinCells + g % (kGridColumns - kLatinCells), g / (kGridColumns - kLatinCells)};
    g -= upper;
    return {g % kGridColumns, kLatinCells + g / kGridColumns};
}

constexpr uint8_t GlyphLead(int g) { return static_cast<uint8_t>(kGlyphByteBase + g / kGlyphsPerLead); }
constexpr uint8_t GlyphTrail(int g) { return static_cast<uint8_t>(kGlyphByteBase + g % kGlyphsPerLead); }
constexpr int GlyphOfBytes(uint8_t lead, uint8_t trail) {
    return (lead - kGlyphByteBase) * kGlyphsPerLead + (trail - kGlyphByteBase);
}

}  // namespace vq
