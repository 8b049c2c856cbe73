#pragma once
// The six font texture dictionaries: which typefaces draw them and how they are put together.
#include "payload/Catalogue.h"
#include "tools/payload/Bytes.h"
#include "tools/payload/GlyphSheets.h"
#include "tools/payload/Txd.h"

#include <string>
#include <vector>

namespace vq {

// The typeface that draws the Chinese glyph grid of a variant (the Latin sheets are the same in
// all); meaningless for StockFontsTxd.
Typeface GridTypeface(PayloadId id);
// The Latin typefaces of "font2" and "font1".
Typeface LatinTypeface(int texture);
// Bytes 1..31 of the mask-name field of every variant texture.
MaskTail VariantMaskTail();

// Makes the dictionary of a font block from the glyph grid's code points; an error message on
// failure (a missing typeface or glyph).
std::string MakeFontBlock(const CatalogueEntry& entry, const std::vector<uint32_t>& glyphs, Bytes& out);

}  // namespace vq
