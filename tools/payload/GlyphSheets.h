#pragma once
// Glyph sheets drawn with FreeType into alpha images: the Latin sheets (16 x 16 cells, the
// character with code c in cell c - 0x20, row by row) and the grid of GlyphMap.h.
#include "tools/payload/Dxt3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

// A typeface as the sheets use it: a font file (and, in a collection, the family to take),
// drawn plainly, emboldened, or traced with a round-jointed stroke that rounds every corner.
struct Typeface {
    std::string file;
    std::string family;       // empty: the first face of the file
    double embolden = 0;      // extra stroke weight as a fraction of the pixel size
    double roundStroke = 0;   // radius of a round-jointed outline stroke, fraction of pixel size
};

// Draws one Latin sheet, side x side pixels, into `image` at its top-left corner.
// Returns an error message, empty on success.
std::string DrawLatinSheet(const Typeface& face, int side, AlphaImage& image);
// Draws glyph g of `codepoints` into its cell of the grid; cell = 64 or 32 pixels.
// Fails naming the first character the typeface lacks.
std::string DrawGlyphGrid(const Typeface& face, const std::vector<uint32_t>& codepoints, int cell, AlphaImage& image);

// UTF-8 to code points (the assets are UTF-8).
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace vq
